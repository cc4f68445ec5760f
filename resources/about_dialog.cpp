// The About box.
#include "platform/win/resources.h"
#include "resources/aboutids.h"
#include "resources/resources.h"

// Registers the About box template under the name "TABOUT", which has to happen before the dialog
// can be opened by that name. The text lines share the id -1 because no code needs to address
// them; only the default button has an id of its own.
void RegisterAboutDialog() {
  RegisterDialogResource(
      "TABOUT",
      DialogTemplate{"About Paxim",
                     40,
                     30,
                     180,
                     96,
                     WS_POPUP | WS_CAPTION | DS_MODALFRAME,
                     {
                         {ControlKind::Static, -1, "Paxim 1.5", 10, 8, 160, 10},
                         {ControlKind::Static, -1, "Image viewer, converter and editor", 10, 20, 160, 10},
                         {ControlKind::Static, -1, "JPEG, BMP, GIF, Targa and PNG files", 10, 32, 160, 10},
                         {ControlKind::Static, -1, "Copyright (C) 2026 The Paxim developers", 10, 48, 160, 10},
                         {ControlKind::DefPushButton, IdClickToContinue, "&Click to Continue", 50, 70, 80, 16},
                     }});
}
