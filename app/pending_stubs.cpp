// TEMPORARY: weak stand-ins so the tree links while the file commands are written.
#include "app/imagewindow.h"
__attribute__((weak)) void TImageWindow::CMFileOpen(RTMessage) {}
__attribute__((weak)) void TImageWindow::CMFileSave(RTMessage) {}
__attribute__((weak)) void TImageWindow::CMFileSaveAs(RTMessage) {}
__attribute__((weak)) void TImageWindow::CMFileDelete(RTMessage) {}
__attribute__((weak)) int TImageWindow::OpenNamedFile(const char*) { return 0; }
__attribute__((weak)) void TImageWindow::SetCurrentDir(const char*) {}
__attribute__((weak)) void TImageWindow::CMJpegOptions(RTMessage) {}
__attribute__((weak)) void RegisterJpegOptionsDialog() {}
