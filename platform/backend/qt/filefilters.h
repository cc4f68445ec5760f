// The Windows filter list of the common file dialogs, in Qt's terms.
#pragma once
#include <QString>
#include <QStringList>
#include <string>
#include <utility>
#include <vector>

namespace qtbackend {

// Pairs of description and pattern from a list of '\0'-terminated strings that ends
// with an empty one. A description without its pattern is dropped.
std::vector<std::pair<std::string, std::string>> ParseFilterList(const char* list);

// "*.bmp;*.dib" as Qt wildcards matching without regard to case, "*.jpg" also
// taking "*.jpeg": "*.[bB][mM][pP] *.[dD][iI][bB]".
QString QtPatterns(const std::string& pattern);

// The Qt name filter of one entry: the description, then the patterns in brackets
// (the dialog shows only the description).
QString QtNameFilter(const std::pair<std::string, std::string>& entry);

// Whether a file name matches a Windows pattern list, without regard to case.
bool MatchesPatterns(const std::string& name, const std::string& pattern);

}  // namespace qtbackend
