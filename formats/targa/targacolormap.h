// Color map entries of a Targa file: 15 or 16 bits (5-5-5 in a little-endian word,
// widened by the reader's 5-bit table), 24 bits (blue, green, red) or 32 bits (blue,
// green, red and an alpha byte that is ignored).
#pragma once
#include "platform/win/types.h"

// Whether the reader takes color maps of that entry size.
bool TargaMapEntrySizeSupported(int entryBits);
// Bytes one entry of that size takes in the file.
inline int TargaMapEntryBytes(int entryBits) { return (entryBits + 7) / 8; }

// Turns length entries of entryBits bits (a supported size) into table entries
// (reserved bytes 0).
void DecodeTargaColorMap(const BYTE* entries, int entryBits, int length, RGBQUAD* table);
