// Windows and OS/2 bitmap files.
#pragma once

enum BmpForm : int { BmpWindowsForm = 0, BmpOs2Form = 1 };

int ReadBMP(const char* path);
int WriteBMP(const char* path, int form);
void AbortBMPRead();
