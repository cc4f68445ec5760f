#include "platform/backend/qt/filefilters.h"

#include <QRegularExpression>
#include <cstring>

namespace qtbackend {

std::vector<std::pair<std::string, std::string>> ParseFilterList(const char* list) {
  std::vector<std::pair<std::string, std::string>> out;
  if (!list) return out;
  const char* p = list;
  while (*p) {
    std::string description = p;
    p += description.size() + 1;
    if (!*p) break;
    std::string pattern = p;
    p += pattern.size() + 1;
    out.emplace_back(std::move(description), std::move(pattern));
  }
  return out;
}

namespace {

QStringList SplitPatterns(const std::string& pattern) {
  return QString::fromStdString(pattern).split(QRegularExpression(QStringLiteral("[;, ]")), Qt::SkipEmptyParts);
}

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

QStringList WithJpeg(const QStringList& patterns) {
  QStringList out;
  for (const QString& p : patterns) {
    out << p;
    if (p.endsWith(QStringLiteral(".jpg"), Qt::CaseInsensitive)) {
      const QString jpeg = p.left(p.size() - 4) + QStringLiteral(".jpeg");
      if (!patterns.contains(jpeg, Qt::CaseInsensitive)) out << jpeg;
    }
  }
  return out;
}

}  // namespace

QString QtPatterns(const std::string& pattern) {
  QStringList out;
  for (const QString& p : WithJpeg(SplitPatterns(pattern))) out << Caseless(p);
  return out.join(u' ');
}

QString QtNameFilter(const std::pair<std::string, std::string>& entry) {
  return QString::fromStdString(entry.first) + QStringLiteral(" (") + QtPatterns(entry.second) + u')';
}

bool MatchesPatterns(const std::string& name, const std::string& pattern) {
  const QString file = QString::fromStdString(name);
  for (const QString& p : WithJpeg(SplitPatterns(pattern))) {
    const QRegularExpression re(QRegularExpression::wildcardToRegularExpression(p),
                                QRegularExpression::CaseInsensitiveOption);
    if (re.match(file).hasMatch()) return true;
  }
  return false;
}

}  // namespace qtbackend
