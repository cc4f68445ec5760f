// Writes the program's icon as PNG files for the desktop's icon theme:
//   paxim-makeicons DIR SIZE...   writes DIR/SIZExSIZE/apps/paxim.png for each size
#include <QDir>
#include <QImage>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "resources/icondrawing.h"

// Draws the icon separately for each requested size and saves it in that size's folder. Sizes are
// checked as they are reached, so a bad one ends the run with 2, and a failed write with 1, after
// earlier files are already written.
int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s DIR SIZE...\n", argv[0]);
    return 2;
  }
  const QString dir = QString::fromLocal8Bit(argv[1]);
  for (int i = 2; i < argc; ++i) {
    char* end = nullptr;
    const long size = std::strtol(argv[i], &end, 10);
    // The empty string needs its own test because strtol leaves end at its terminator too; "48x"
    // fails because end stops at the x.
    if (*argv[i] == '\0' || *end != '\0' || size < 1 || size > 1024) {
      std::fprintf(stderr, "%s: not an icon size: %s\n", argv[0], argv[i]);
      return 2;
    }
    const int n = static_cast<int>(size);
    const std::vector<std::uint32_t> pixels = DrawIcon(n);
    QImage image(n, n, QImage::Format_ARGB32);
    for (int y = 0; y < n; ++y) std::memcpy(image.scanLine(y), pixels.data() + static_cast<std::size_t>(y) * n, n * 4u);
    const QString folder = QStringLiteral("%1/%2x%2/apps").arg(dir).arg(n);
    const QString file = folder + QStringLiteral("/paxim.png");
    if (!QDir().mkpath(folder) || !image.save(file, "PNG")) {
      std::fprintf(stderr, "%s: cannot write %s\n", argv[0], file.toLocal8Bit().constData());
      return 1;
    }
  }
  return 0;
}
