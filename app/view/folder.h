// The pictures of a folder: the files the program reads (by extension, without
// regard to case), in natural name order ("img2" before "img10").
#pragma once
#include <string>
#include <vector>

// Natural order: runs of digits compare by their value, the rest without regard
// to case; names equal that way compare as they are.
bool NaturalLess(const std::string& a, const std::string& b);
// Whether the program reads files of this name (its extension names a readable format).
bool PictureName(const std::string& name);
// The names (not paths) of the folder's pictures, in natural order; none when the
// folder cannot be read. Sub-folders and other non-regular files are left out.
std::vector<std::string> FolderPictures(const std::string& folder);
// The paths of the pictures to step through from `current` (a path in the folder,
// listed or not) by `step` (+1 next, -1 previous), in the order they are to be
// tried, wrapping around the folder's ends; `current` itself is left out. Empty
// `current`: from the start (or the end).
std::vector<std::string> FolderSteps(const std::string& folder, const std::vector<std::string>& names,
                                     const std::string& current, int step);
// Whether the path names a folder.
bool IsFolder(const std::string& path);
