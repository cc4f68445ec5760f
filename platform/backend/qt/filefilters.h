// The Windows filter list of the common file dialogs, in Qt's terms.
#pragma once
#include <QString>
#include <QStringList>
#include <string>
#include <utility>
#include <vector>

namespace qtbackend {

// "*.bmp;*.dib" as Qt wildcards matching without regard to case:
// "*.[bB][mM][pP] *.[dD][iI][bB]". The list itself is the program's (its patterns
// say which extensions it takes), read with ParseFilterList of platform/win.
QString QtPatterns(const std::string& pattern);

// The Qt name filter of one entry: the description, then the patterns in brackets
// (the dialog shows only the description).
QString QtNameFilter(const std::pair<std::string, std::string>& entry);

// Whether a file name matches a Windows pattern list, without regard to case.
bool MatchesPatterns(const std::string& name, const std::string& pattern);

}  // namespace qtbackend
