// Registration of the program's resources (menus, dialog templates, icon), done once
// at start by the application and by the converter.
#pragma once

void RegisterProgramResources();

// One function per resource file.
void RegisterMenus();                      // resources/menus.cpp
void RegisterAboutDialog();                // resources/about_dialog.cpp
void RegisterJpegOptionsDialog();          // resources/jpegoptions_dialog.cpp
void RegisterResizeDialog();               // resources/resize_dialog.cpp
void RegisterSlideshowOptionsDialog();     // resources/slideshowoptions_dialog.cpp
void RegisterContactSheetOptionsDialog();  // resources/contactsheetoptions_dialog.cpp
void RegisterIcon();                       // resources/icon.cpp
void RegisterHsvAdjustDialog();            // resources/hsvadjust_dialog.cpp
void RegisterColorBalanceDialog();         // resources/colorbalance_dialog.cpp
void RegisterContrastDialog();             // resources/contrast_dialog.cpp
void RegisterGammaDialog();                // resources/gamma_dialog.cpp
void RegisterWebpOptionsDialog();          // resources/webpoptions_dialog.cpp
void RegisterTiffOptionsDialog();          // resources/webpoptions_dialog.cpp
void RegisterPropertiesDialog();           // resources/properties_dialog.cpp
