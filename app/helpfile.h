// Where the help file is: beside the executable (a build tree, or a program
// unpacked into one folder), else in the installed prefix's share/paxim/.
#pragma once
#include <string>

constexpr const char* HelpFileName = "PAXIM.HLP";

// The help file for an executable at exePath: the first of DIR/PAXIM.HLP and
// DIR/../share/paxim/PAXIM.HLP that exists, where DIR is the executable's folder;
// DIR/PAXIM.HLP when neither does (or the path names no folder), so that the help
// command names where it looked first.
std::string HelpFileFor(const std::string& exePath);

// The same for the running program; empty when no help file exists.
std::string FoundHelpFile();
