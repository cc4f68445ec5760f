// The image data of a PNG file as one zlib stream, compressed in bands of rows on
// several threads (the technique of parallel gzip): each band is a raw deflate
// stream primed with the 32 KB before it and ended by a sync flush, the last band
// by the final block; the bands' Adler-32 sums are combined into the stream's.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>

#include "platform/win/types.h"

// Writes the filtered rows first to first + count - 1 (each with its filter byte
// first) to out. Called on any thread; it may only read the image.
using PngFilterRows = std::function<void(std::uint32_t first, std::uint32_t count, BYTE* out)>;
// Receives the stream in order, on the calling thread, with the rows done so far.
// It may throw (a cancel or a write error); the threads are then stopped.
using PngStreamSink = std::function<void(const BYTE* data, std::size_t bytes, std::uint32_t rowsDone)>;

// Compresses rows of filteredRowBytes bytes (filter byte included) at the zlib
// level (0 to 9), with zlib's filtered strategy when the rows are filtered (their
// bytes are small differences, best matched by short strings and Huffman codes).
// False when memory for a band ran out.
bool PngDeflateRows(int level, bool filteredRows, std::size_t filteredRowBytes, std::uint32_t rows,
                    const PngFilterRows& filter, const PngStreamSink& sink);
