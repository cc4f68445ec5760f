// Path helpers: POSIX paths held whole in std::string, split on '/'.
#pragma once
#include <string>

// The path made absolute against the working directory, with "." segments and
// doubled slashes dropped. ".." is kept: through a symbolic link it may name another
// folder than the text suggests. An empty path stays empty (it names no file). Where
// the working folder is too long to be part of a usable path (PATH_MAX), a relative
// path stays relative, only cleaned.
std::string AbsolutePath(const std::string& path);
// The folder of a path: the text before its last slash, "/" for a name in the root,
// "." for a name without any slash (also for "").
std::string FolderOf(const std::string& path);
// The name of a path: the text after its last slash.
std::string NameOf(const std::string& path);
// The extension of the path's name without its dot; "" when it has none (a name's
// leading dot, as in a hidden file, starts no extension).
std::string ExtensionOf(const std::string& path);
// The path without its name's extension and the dot before it; "a." loses its dot.
// A name without a dot, or with only a leading one, is left as it is.
std::string WithoutExtension(const std::string& path);
// The name in the folder of the path, written with the path's own folder text: what
// the path holds up to and including its last slash, then the name; the name alone
// for a path without a slash.
std::string SiblingPath(const std::string& path, const std::string& name);
