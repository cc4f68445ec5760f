// The library's input: a source manager over a buffered stream that tells its read
// each time it refills its buffer or passes over data, so that a read which takes
// input for long without a row (a marker scan through garbage) still lets a cancel
// in. It reads as the library's own stdio source does: an empty file is its error,
// a file that ends early its warning and a fake end-of-image marker.
#pragma once
#include <cstdint>
#include <cstdio>

#include "formats/jpeg/jpegglue.h"

// Called before every refill with the bytes taken so far; may leave through the
// read's abandon point (longjmp), as the library's own hooks do.
using JpegRefillHook = void (*)(j_decompress_ptr cinfo, std::uint64_t taken);

// Installs the source on a created decompression object; its memory is the
// library's (freed with the object).
void InstallJpegSource(j_decompress_ptr cinfo, std::FILE* file, JpegRefillHook hook);
// The bytes the source has taken from the file so far.
std::uint64_t JpegBytesTaken(j_decompress_ptr cinfo);
