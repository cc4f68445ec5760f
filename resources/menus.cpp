// The main menu and the one-item menus of the long operations.
#include "app/commands.h"
#include "platform/win/resources.h"
#include "resources/resources.h"

// The View menu's last item (its text and key are longer than the layout's lines).
constexpr const char* PropertiesItem = "Picture P&roperties...\tAlt+Enter";

// Registers the main menu as one nested tree, then four menus of a single item each. Each menu is
// filed under a string name, so a name changed here must change wherever the menu is asked for. In
// an item's text, & marks the letter that picks it, && shows one real ampersand ("1&&4" reads
// "1&4"), and a tab sets off the key shown at the right. That key is text only: writing "Ctrl+O"
// here does not bind it, so a changed shortcut has to be changed where keys are handled too.
void RegisterMenus() {
  // Each command id stands once in this tree. Windows looks up an item by command through the
  // popups as well, so a lookup such as the tests' tick on CM_FILEDELETE has one match; a second
  // item with the same id would make it ambiguous. The popups on the bar have no id and are
  // reached by position, counted from 0: File is 0 and Help is 4, so a popup put in front shifts
  // the rest. In the View menu P belongs to Previous Picture, so Play Animation is picked by Y and
  // Picture Properties by R.
  RegisterMenuResource("PAXIM_MAIN", {
                                         MenuPopup("&File",
                                                   {
                                                       MenuCommand("&Open...\tCtrl+O", CM_FILEOPEN),
                                                       MenuCommand("&Save\tCtrl+S", CM_FILESAVE),
                                                       MenuCommand("Save &as...\tCtrl+Shift+S", CM_FILESAVEAS),
                                                       MenuSeparator(),
                                                       MenuCommand("&Delete\tDel", CM_FILEDELETE),
                                                       MenuCommand("Delete &Permanently...", CM_FILEDELETEPERMANENTLY),
                                                       MenuSeparator(),
                                                       MenuCommand("E&xit\tCtrl+Q", CM_FILEEXIT),
                                                   }),
                                         MenuPopup("&Edit",
                                                   {
                                                       MenuCommand("U&ndo\tCtrl+Z", CM_UNDO),
                                                       MenuCommand("Red&o\tCtrl+Y", CM_REDO),
                                                       MenuSeparator(),
                                                       MenuCommand("C&ut\tCtrl+X", CM_EDITCUT),
                                                       MenuCommand("&Copy\tCtrl+C", CM_EDITCOPY),
                                                       MenuCommand("&Paste\tCtrl+V", CM_EDITPASTE),
                                                       MenuCommand("&Delete", CM_EDITDELETE),
                                                       MenuSeparator(),
                                                       MenuCommand("C&rop", CM_CROP),
                                                       MenuCommand("Re&size", CM_RESIZE),
                                                       MenuSeparator(),
                                                       MenuCommand("HSV &Adjustment", CM_HSVADJUST),
                                                       MenuCommand("Color &Balance", CM_COLORBALANCE),
                                                       MenuCommand("Contrast &Enhancement", CM_CONTRAST),
                                                       MenuCommand("&Gamma Correction", CM_GAMMA),
                                                       MenuSeparator(),
                                                       MenuCommand("Flip &Horizontal", CM_FLIPHORIZONTAL),
                                                       MenuCommand("Flip &Vertical", CM_FLIPVERTICAL),
                                                       MenuCommand("Rotate Clock&Wise\tCtrl+R", CM_ROTATECW),
                                                       MenuCommand("Rot Co&unterClkWise\tCtrl+Shift+R", CM_ROTATECCW),
                                                   }),
                                         MenuPopup("&View",
                                                   {
                                                       MenuCommand("Zoom &In\t+", CM_ZOOMIN),
                                                       MenuCommand("Zoom &Out\t-", CM_ZOOMOUT),
                                                       MenuCommand("&Actual Size\t1", CM_ACTUALSIZE),
                                                       MenuCommand("&Fit to Window\tF", CM_FITTOWINDOW),
                                                       MenuSeparator(),
                                                       MenuCommand("F&ull Screen\tF11", CM_FULLSCREEN),
                                                       MenuSeparator(),
                                                       MenuCommand("&Next Picture\tSpace", CM_NEXTPICTURE),
                                                       MenuCommand("&Previous Picture\tBackSpace", CM_PREVIOUSPICTURE),
                                                       MenuCommand("&Slideshow of Folder", CM_FOLDERSLIDESHOW),
                                                       MenuSeparator(),
                                                       MenuCommand("Pla&y Animation\tP", CM_PLAYANIMATION),
                                                       MenuSeparator(),
                                                       MenuCommand(PropertiesItem, CM_PICTUREPROPERTIES),
                                                   }),
                                         MenuPopup("&Options",
                                                   {
                                                       MenuCommand("&8-bit Bitmap", CM_READ8BIT),
                                                       MenuCommand("&Write 1&&4 bit Bitmaps", CM_WRITE14BMPS),
                                                       MenuCommand("&Auto-resize", CM_AUTORESIZE),
                                                       MenuSeparator(),
                                                       MenuPopup("&Drop to: Slideshow",
                                                                 {
                                                                     MenuCommand("Slideshow", CM_DROPSLIDESHOW),
                                                                     MenuCommand("Compress", CM_DROPCOMPRESS),
                                                                     MenuCommand("Contact Sheet", CM_DROPCONTACTSHEET),
                                                                 }),
                                                       MenuSeparator(),
                                                       MenuCommand("&JPEG Options", CM_JPEGOPTIONS),
                                                       MenuCommand("W&ebP Options", CM_WEBPOPTIONS),
                                                       MenuCommand("&TIFF Options", CM_TIFFOPTIONS),
                                                       MenuCommand("&Slideshow Options", CM_SLIDESHOWOPTIONS),
                                                       MenuCommand("&Contact Sheet Options", CM_CONTACTSHEETOPTIONS),
                                                       MenuSeparator(),
                                                       MenuCommand("&Load all Options", CM_LOADOPTIONS),
                                                       MenuCommand("Save a&ll Options", CM_SAVEOPTIONS),
                                                       MenuCommand("De&fault Options", CM_DEFAULTOPTIONS),
                                                       MenuSeparator(),
                                                       MenuCommand("Shrink Large Pictures to F&it", CM_SHRINKLARGE),
                                                       MenuCommand("Turn Photos &Upright", CM_AUTOORIENT),
                                                       MenuCommand("Color &Management", CM_COLORMANAGE),
                                                       MenuCommand("Ask to Save C&hanges", CM_ASKSAVECHANGES),
                                                   }),
                                         MenuPopup("&Help",
                                                   {
                                                       MenuCommand("&Contents", CM_HELPCONTENTS),
                                                       MenuSeparator(),
                                                       MenuCommand("&About Paxim...", CM_ABOUT),
                                                   }),
                                     });
  // Each long operation replaces the bar by one item that cancels it.
  RegisterMenuResource("LOAD_MENU", {MenuCommand("&Loading (click here to cancel)...", CM_CANCEL)});
  // The single item is a command on the bar itself, not a popup, so one click on the bar sends
  // CM_CANCEL. While such a menu is up, position 0 holds this text instead of "&File", which is
  // how the tests tell that the bar was swapped. Ticks set on the main menu while the program runs
  // do not outlast a swap: a test ticks Delete before a save and finds it clear afterwards.
  RegisterMenuResource("SAVE_MENU", {MenuCommand("&Saving (click here to cancel)...", CM_CANCEL)});
  // The command is the same CM_CANCEL as in the other three menus, so the command alone does not
  // say which operation is meant. Whoever handles it has to know from elsewhere what is running,
  // as the window's operation code tells during a load.
  RegisterMenuResource("COMPRESS_MENU", {MenuCommand("&Compressing (click here to cancel)...", CM_CANCEL)});
  // This differs from the menus above only in its name and text. The item carries no shortcut
  // text, so the wording in brackets is what tells the user that a click cancels.
  RegisterMenuResource("PAUSE_MENU", {MenuCommand("&Pausing (click here to cancel)...", CM_CANCEL)});
}
