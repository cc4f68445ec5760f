// The PNG writer: the bit depth that the colors need, files read back by our reader,
// by Pillow and by libpng, the compression level, and saves that fail or are
// cancelled.
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/commands.h"
#include "png_testing.h"

#ifdef PAXIM_HAVE_LIBPNG
#include <png.h>
#endif

namespace {

using namespace pngtest;

// How libpng reads a file, as RGB; an empty picture when it cannot.
Rgb LibpngPicture(const std::string& path) {
#ifdef PAXIM_HAVE_LIBPNG
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
  image.format = PNG_FORMAT_RGB;
  Rgb p{static_cast<int>(image.width), static_cast<int>(image.height), {}};
  p.Pixels.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, p.Pixels.data(), 0, nullptr)) return {};
  return p;
#else
  (void)path;
  return {};
#endif
}

// Pillow's indexes (top row first) and palette of a palette file, as hex text.
std::string PillowIndexes(const std::string& path) {
  const std::string python = targatest::PillowPython();
  if (python.empty()) return std::string();
  const std::string command = python +
                              " -c 'import sys; from PIL import Image; im = Image.open(sys.argv[1]); "
                              "print(im.mode, im.tobytes().hex(), bytes(im.getpalette()).hex())' '" +
                              path + "' 2>/dev/null";
  std::FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return std::string();
  std::string text;
  char chunk[4096];
  std::size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0) text.append(chunk, n);
  pclose(pipe);
  while (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

std::string Hex(const Bytes& bytes) {
  std::string s;
  char b[3];
  for (BYTE v : bytes) {
    std::snprintf(b, sizeof b, "%02x", v);
    s += b;
  }
  return s;
}

class PngWriteTest : public PngTest {
 protected:
  void SaveAs(const std::string& path) {
    Headless().QueueFileDialogAnswer({path, 6});
    Command(CM_FILESAVEAS);
  }

  std::set<std::string> FilesInTempDir() {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(TempDir()))
      if (e.path().filename() != "windir") names.insert(e.path().filename());
    return names;
  }

  // A 24-bit picture: smooth ramps with some grain, so that it neither packs to
  // nothing nor refuses to pack.
  Bytes PlaceTrueColor(LONG width, LONG height) {
    Bytes pixels;
    std::uint32_t seed = 12345;
    for (LONG y = 0; y < height; ++y)
      for (LONG x = 0; x < width; ++x) {
        seed = seed * 1103515245u + 12345u;
        const int grain = static_cast<int>((seed >> 16) & 7);
        pixels.push_back(static_cast<BYTE>((x + grain) & 0xFF));
        pixels.push_back(static_cast<BYTE>((y * 3) & 0xFF));
        pixels.push_back(static_cast<BYTE>((x * y / 7 + grain) & 0xFF));
      }
    PlaceImage(width, height, 24, pixels);
    return pixels;
  }
};

TEST_F(PngWriteTest, PaletteFilesTakeTheSmallestDepthThatHoldsTheColors) {
  struct Case {
    int colors, depth;
  };
  const Case cases[] = {{1, 1}, {2, 1}, {3, 2}, {4, 2}, {5, 4}, {16, 4}, {17, 8}, {200, 8}, {256, 8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.colors);
    const LONG width = 37, height = 11;  // rows whose packed bits end mid-byte
    Bytes pixels;
    for (LONG i = 0; i < width * height; ++i) pixels.push_back(static_cast<BYTE>((i * 7 + i / 5) % c.colors));
    std::vector<RGBQUAD> colors;
    for (int i = 0; i < c.colors; ++i)
      colors.push_back(RGBQUAD{static_cast<BYTE>(i), static_cast<BYTE>(255 - i), static_cast<BYTE>(i * 3), 0});
    PlaceImage(width, height, 8, pixels, colors);
    const Rgb picture = Picture();
    const std::string path = TempPath("palette.png");
    ASSERT_EQ(SavePng(path), 1);
    EXPECT_TRUE(Messages().empty());

    const Bytes file = ReadFileBytes(path);
    ASSERT_GT(file.size(), 8u + 25u + 12u);
    EXPECT_EQ(file[8 + 8 + 8], c.depth);  // IHDR: bit depth
    EXPECT_EQ(file[8 + 8 + 9], 3);        // palette
    EXPECT_EQ(file[8 + 8 + 12], 0);       // not interlaced
    const std::size_t plte = 8 + 25;
    EXPECT_EQ(Bytes(file.begin() + plte + 4, file.begin() + plte + 8), (Bytes{'P', 'L', 'T', 'E'}));
    EXPECT_EQ(file[plte + 3] + 256 * file[plte + 2], 3 * c.colors);

    const std::string pillow = PillowIndexes(path);
    if (!pillow.empty()) {
      Bytes palette;
      for (const RGBQUAD& q : colors) palette.insert(palette.end(), {q.rgbRed, q.rgbGreen, q.rgbBlue});
      EXPECT_EQ(pillow, "P " + Hex(pixels) + " " + Hex(palette));
    }
#ifdef PAXIM_HAVE_LIBPNG
    EXPECT_EQ(LibpngPicture(path), picture);
#endif
    ASSERT_EQ(LoadPng(path), 1);
    EXPECT_EQ(RawPixels(), pixels);
    EXPECT_EQ(Window().NumColors, static_cast<DWORD>(c.colors));
    EXPECT_EQ(Picture(), picture);
  }
}

TEST_F(PngWriteTest, TrueColorFilesReadBackPixelForPixelAtEveryLevel) {
  struct Case {
    LONG width, height;
  };
  // Padded rows, one pixel, and a picture of several bands of rows.
  const Case sizes[] = {{1, 1}, {7, 5}, {31, 9}, {700, 700}};
  for (const Case& s : sizes) {
    for (int level : {0, 1, 6, 9}) {
      SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height) + " level " + std::to_string(level));
      PlaceTrueColor(s.width, s.height);
      Window().PngLevel = static_cast<std::int16_t>(level);
      const Rgb picture = Picture();
      const std::string path = TempPath("rgb.png");
      ASSERT_EQ(SavePng(path), 1);
      const Bytes file = ReadFileBytes(path);
      EXPECT_EQ(file[8 + 8 + 8], 8);
      EXPECT_EQ(file[8 + 8 + 9], 2);
      Rgb pillow;
      if (targatest::PillowPicture(path, pillow)) {
        EXPECT_EQ(pillow, picture) << "Pillow";
      }
#ifdef PAXIM_HAVE_LIBPNG
      EXPECT_EQ(LibpngPicture(path), picture) << "libpng";
#endif
      ASSERT_EQ(LoadPng(path), 1);
      EXPECT_TRUE(Messages().empty());
      EXPECT_EQ(Picture(), picture);
    }
  }
}

TEST_F(PngWriteTest, TheLevelOptionTradesSizeForSpeed) {
  PlaceTrueColor(300, 200);
  std::vector<std::size_t> sizes;
  for (int level : {0, 1, 9}) {
    Window().PngLevel = static_cast<std::int16_t>(level);
    ASSERT_EQ(SavePng(TempPath("level.png")), 1);
    sizes.push_back(ReadFileBytes(TempPath("level.png")).size());
  }
  // Level 0 stores the filtered rows.
  EXPECT_GT(sizes[0], 300u * 200u * 3u);
  EXPECT_LT(sizes[1], sizes[0]);
  EXPECT_LE(sizes[2], sizes[1]);
  // Out of range in paxim.ini: taken as the nearest level.
  Window().PngLevel = 42;
  ASSERT_EQ(SavePng(TempPath("level.png")), 1);
  EXPECT_EQ(ReadFileBytes(TempPath("level.png")).size(), sizes[2]);
}

TEST_F(PngWriteTest, ACancelledSaveLeavesTheEarlierFileAsItWas) {
  for (bool earlierFile : {false, true}) {
    SCOPED_TRACE(earlierFile);
    PlaceTrueColor(1000, 1500);  // several bands, so that progress comes between them
    const std::string path = TempPath("target.png");
    const Bytes earlier = {'e', 'a', 'r', 'l', 'i', 'e', 'r'};
    std::filesystem::remove(path);
    if (earlierFile) WriteFileBytes(path, earlier);
    const std::set<std::string> before = FilesInTempDir();
    Headless().ClearLogs();
    Headless().When(
        [this] { return Caption().find("%") != std::string::npos && Caption().find("  0%") == std::string::npos; },
        [this] {
          Headless().QueueMessageBoxAnswer(IDYES);
          PostMessage(Hwnd(), WM_COMMAND, CM_CANCEL, 0);
        });
    SaveAs(path);
    EXPECT_EQ(Messages(), std::vector<std::string>{"Are you sure you want to cancel ?"});
    EXPECT_EQ(FilesInTempDir(), before);
    if (earlierFile) {
      EXPECT_EQ(ReadFileBytes(path), earlier);
    }
    EXPECT_EQ(Window().ImageLoaded, 1);
    EXPECT_EQ(Window().Operation.Code(), 0);
  }
}

// Runs body in a child process and returns what it wrote to the pipe it is given.
std::string InChild(const std::function<void(int out)>& body) {
  int fds[2];
  if (pipe(fds) != 0) return "no pipe";
  const pid_t child = fork();
  if (child < 0) return "no child";
  if (child == 0) {
    close(fds[0]);
    body(fds[1]);
    _exit(0);
  }
  close(fds[1]);
  std::string text;
  char chunk[512];
  ssize_t n;
  while ((n = read(fds[0], chunk, sizeof chunk)) > 0) text.append(chunk, static_cast<std::size_t>(n));
  close(fds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  return text;
}

void Say(int out, const std::string& text) {
  if (write(out, text.data(), text.size()) < 0) _exit(1);
}

// This process alone sees a file system of 64 KB mounted on folder; false when the
// system does not allow it (no mount namespace to be had).
bool MountSmallFileSystem(const std::string& folder) {
  const uid_t uid = getuid();
  const gid_t gid = getgid();
  if (unshare(CLONE_NEWNS) != 0) {
    if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
    // Ourselves inside as outside, so that the files we make have an owner.
    const std::string uidMap = std::to_string(uid) + " " + std::to_string(uid) + " 1";
    const std::string gidMap = std::to_string(gid) + " " + std::to_string(gid) + " 1";
    WriteFileBytes("/proc/self/setgroups", Bytes{'d', 'e', 'n', 'y'});
    WriteFileBytes("/proc/self/uid_map", Bytes(uidMap.begin(), uidMap.end()));
    WriteFileBytes("/proc/self/gid_map", Bytes(gidMap.begin(), gidMap.end()));
  }
  // Nothing mounted here may show outside.
  if (mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return false;
  return mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=64k") == 0;
}

TEST_F(PngWriteTest, AFullDiskReportsAWriteErrorWithItsReasonAndKeepsTheEarlierFile) {
  PlaceTrueColor(300, 300);
  const std::string earlierPath = TempPath("earlier.png");
  const Bytes earlier(100, 'x');
  WriteFileBytes(earlierPath, earlier);
  const std::set<std::string> before = FilesInTempDir();
  for (const std::string& target : {TempPath("new.png"), earlierPath}) {
    SCOPED_TRACE(target);
    const std::string said = InChild([&](int out) {
      // No file may grow beyond 4 KB: the save fails part-way.
      signal(SIGXFSZ, SIG_IGN);
      rlimit limit{4096, 4096};
      setrlimit(RLIMIT_FSIZE, &limit);
      Headless().ClearLogs();
      SaveAs(target);
      for (const std::string& m : Messages()) Say(out, m + "|");
    });
    EXPECT_EQ(said, "Output file write error\nFile too large.|");
    EXPECT_EQ(FilesInTempDir(), before);
    EXPECT_EQ(ReadFileBytes(earlierPath), earlier);
  }

  // A file system that fills up: its earlier file stays, and nothing else is left.
  const std::string small = TempPath("small");
  std::filesystem::create_directory(small);
  const std::string said = InChild([&](int out) {
    if (!MountSmallFileSystem(small)) {
      Say(out, "unavailable");
      return;
    }
    const std::string kept = small + "/earlier.png";
    WriteFileBytes(kept, earlier);
    for (const std::string& target : {small + "/new.png", kept}) {
      Headless().ClearLogs();
      SaveAs(target);
      for (const std::string& m : Messages()) Say(out, m + "|");
    }
    for (const auto& e : std::filesystem::directory_iterator(small)) Say(out, e.path().filename().string() + "|");
    Say(out, ReadFileBytes(kept) == earlier ? "kept" : "changed");
  });
  if (said == "unavailable") GTEST_SKIP() << "no mount namespace for a small file system";
  EXPECT_EQ(said,
            "Output file write error\nNo space left on device.|Output file write error\nNo space left on "
            "device.|earlier.png|kept");

  // A folder that does not exist.
  Headless().ClearLogs();
  SaveAs(TempPath("no/such/dir.png"));
  EXPECT_EQ(Messages(),
            std::vector<std::string>{"Can't create '" + TempPath("no/such/dir.png") + "'\nNo such file or directory."});
}

// Save as PNG makes the file the document, as for every format but GIF.
TEST_F(PngWriteTest, SaveAsRecordsTheFileAndOpenReadsIt) {
  PlaceTrueColor(20, 10);
  const Rgb picture = Picture();
  const std::string path = TempPath("doc.PNG");
  SaveAs(path);
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(Window().File.Format, 6);
  EXPECT_EQ(Window().File.Path, path);
  EXPECT_EQ(Window().File.LastPath, path);
  Window().DiscardImage();
  ASSERT_NE(Window().OpenNamedFile(path.c_str()), 0);
  EXPECT_EQ(Window().File.Format, 6);
  EXPECT_EQ(Picture(), picture);
  EXPECT_NE(Caption().find("doc.PNG"), std::string::npos);
}

}  // namespace
