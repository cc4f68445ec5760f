// The texts the AVIF and HEIC reader and writer show.
#pragma once

inline constexpr const char* HeifCantOpen = "Can't open '%s'";
// The file is not an ISO media file of an image brand (one format renamed as the other
// is read: the library reads both).
inline constexpr const char* AvifNotAvif = "'%s' is not an AVIF file";
inline constexpr const char* HeicNotHeic = "'%s' is not a HEIC file";
// A damaged file: the library's own words follow on a line of their own.
inline constexpr const char* AvifInvalid = "Invalid or unsupported AVIF file";
inline constexpr const char* HeicInvalid = "Invalid or unsupported HEIC file";
// The reason given when a canvas or coded frame is far larger than the picture it makes.
inline constexpr const char* HeifCodedTooLarge = "The picture is coded far larger than its stated size";
// The reasons given when an item the picture is made from cannot be read as located.
inline constexpr const char* HeifItemTwice = "An item of the picture is described twice";
inline constexpr const char* HeifItemPastFile = "An item's data runs past the end of the file";
inline constexpr const char* HeifItemPastIdat = "An item's data runs past the end of its data box";
inline constexpr const char* HeifItemTooLong = "An item claims more data than the file holds";

inline constexpr const char* AvifNoEncoder = "AVIF files cannot be written on this system (no AV1 encoder).";
inline constexpr const char* AvifCantEncode = "Can't encode the AVIF image";
inline constexpr const char* AvifCantCreate = "Can't create '%s'";
inline constexpr const char* AvifWriteError = "Output file write error";
