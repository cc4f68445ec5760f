// JPEG (JFIF) files through libjpeg.
#pragma once

int ReadJPEG(const char* path);
int WriteJPEG(const char* path);
void AbortJPEGRead();
void AbortJPEGWrite();
