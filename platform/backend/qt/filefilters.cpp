/*
 * Splits Windows pattern lists into single wildcards, then either spells them out for Qt's dialogs
 * or matches a name against them directly. Both uses share the same splitting.
 */
#include "platform/backend/qt/filefilters.h"

#include <QRegularExpression>
#include <cstring>

namespace qtbackend {

namespace {

// Semicolons, commas and spaces all separate; empty pieces are dropped, so "*.bmp; *.dib" gives
// two patterns.
QStringList SplitPatterns(const std::string& pattern) {
  return QString::fromStdString(pattern).split(QRegularExpression(QStringLiteral("[;, ]")), Qt::SkipEmptyParts);
}

// Characters without two cases, such as digits, dots and wildcards, pass through unchanged.
QString Caseless(const QString& pattern) {
  QString out;
  for (QChar c : pattern) {
    if (c.isLetter() && c.toLower() != c.toUpper()) {
      out += u'[';
      out += c.toLower();
      out += c.toUpper();
      out += u']';
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

QString QtPatterns(const std::string& pattern) {
  QStringList out;
  for (const QString& p : SplitPatterns(pattern)) out << Caseless(p);
  return out.join(u' ');
}

QString QtNameFilter(const std::pair<std::string, std::string>& entry) {
  return QString::fromStdString(entry.first) + QStringLiteral(" (") + QtPatterns(entry.second) + u')';
}

bool MatchesPatterns(const std::string& name, const std::string& pattern) {
  const QString file = QString::fromStdString(name);
  for (const QString& p : SplitPatterns(pattern)) {
    // The converted expression is anchored, so a pattern has to match the whole name: "*.bmp"
    // refuses "a.bmp.txt".
    const QRegularExpression re(QRegularExpression::wildcardToRegularExpression(p),
                                QRegularExpression::CaseInsensitiveOption);
    if (re.match(file).hasMatch()) return true;
  }
  return false;
}

}  // namespace qtbackend
