// The brands of an ISO media file's first box ("ftyp"), which tell an AVIF file from
// a HEIC file.
#pragma once
#include <cstddef>
#include <cstdint>

enum class HeifFamily { None, Avif, Heic, TooShort };

// What the head shows: an ftyp box whose major or compatible brands (those within
// the head) name AVIF ("avif", "avis") or HEIC ("heic", "heix", "heim", "heis",
// "hevc", "hevx", "mif1", "msf1"); AVIF wins where both are named (an AV1 file
// declaring the general "mif1" too). TooShort: a head cut before its major brand
// that agrees with an ftyp box so far.
HeifFamily HeifFamilyOf(const std::uint8_t* head, std::size_t size);
