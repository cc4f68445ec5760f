// PNG files.
#pragma once

int ReadPNG(const char* path);
int WritePNG(const char* path);
void AbortPNGRead();
void AbortPNGWrite();
