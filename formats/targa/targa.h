// Targa files.
#pragma once

int ReadTarga(const char* path);
int WriteTarga(const char* path);
void AbortTargaRead();
void AbortTargaWrite();
