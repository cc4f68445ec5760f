// GIF files: the first image of 87a and 89a files is read; 87a files are written.
#pragma once

int ReadGIF(const char* path);
void AbortGIFRead();
int WriteGIF(const char* path);
void AbortGIFWrite();
