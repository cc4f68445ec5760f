/*
 * Makes picture files from computed pixels, drops them on the headless window and records what the
 * window shows while the batch runs. MakeFile uses the window's own image and writers, so sources
 * are made before the drop. SetUp registers a watcher that fills Samples_, and HoldStarts and
 * MenuSeen read that record afterwards.
 */
#include "batch/batch_support.h"

#include <algorithm>
#include <new>

#include "app/longops.h"
#include "batch/batch.h"
#include "formats/codec.h"
#include "formats/formattable.h"
#include "platform/win/input.h"

namespace batchtest {

TestPicture Pattern24(LONG width, LONG height, int seed) {
  TestPicture p{width, height, 24, {}, {}};
  p.pixels.reserve(static_cast<std::size_t>(width * height * 3));
  for (LONG y = 0; y < height; ++y)
    for (LONG x = 0; x < width; ++x) {
      // The casts keep the low eight bits: with seed 0, x = 40 gives 280, stored as 24. Rows are
      // packed without padding.
      p.pixels.push_back(static_cast<BYTE>(x * 7 + seed * 31));
      p.pixels.push_back(static_cast<BYTE>(y * 5 + seed * 17));
      p.pixels.push_back(static_cast<BYTE>(x * y + seed * 53));
    }
  return p;
}

TestPicture Pattern8(LONG width, LONG height, int seed) {
  TestPicture p{width, height, 8, {}, {}};
  // Blue is i * 4, at most 252, so it never wraps and the 64 entries differ whatever the seed.
  for (int i = 0; i < 64; ++i)
    p.colors.push_back(
        RGBQUAD{static_cast<BYTE>(i * 4), static_cast<BYTE>(255 - i * 3), static_cast<BYTE>(i * 13 + seed), 0});
  for (LONG y = 0; y < height; ++y)
    for (LONG x = 0; x < width; ++x) p.pixels.push_back(static_cast<BYTE>((x + y * 3 + seed) % 64));
  return p;
}

void BatchTest::SetUp() {
  ProgramTest::SetUp();
  // The condition is there for its side effect: it always returns false, so it stays registered
  // and adds a sample at each intake, while the empty action never runs.
  Headless().When(
      [this] {
        TImageWindow& w = Window();
        HMENU bar = GetMenu(Hwnd());
        Samples_.push_back(Sample{Headless().NowMs(), w.Operation.Code(), w.Batch.WaitingForNext != 0, w.File.Title,
                                  GetMenuText(bar, 0, MF_BYPOSITION), GetMenuItemCount(bar)});
        return false;
      },
      [] {});
}

std::string BatchTest::MakeFile(const std::string& name, const TestPicture& picture) {
  PlaceImage(picture.width, picture.height, picture.bits, picture.pixels, picture.colors);
  const std::string path = TempPath(name);
  const std::size_t dot = name.find_last_of('.');
  const FileFormatEntry* f = FindFileFormat(FormatFromExtension(name.substr(dot + 1)));
  EXPECT_TRUE(f && f->writer) << name;
  if (f && f->writer) {
    // The writer runs under its own operation code, which is cleared again so that the window is
    // idle before the drop.
    Window().SetOperation(f->writeOperation);
    EXPECT_EQ(RunWriter(Window(), f->code, path), 1) << name;
    Window().SetOperation(0);
  }
  Window().DiscardImage();
  return path;
}

std::string BatchTest::MakeFile(const std::string& name, LONG width, LONG height, int seed) {
  // GIF pixels are palette indexes, so these files need the 8-bit pattern. The test is
  // case-sensitive.
  const bool gif = name.size() > 4 && name.substr(name.size() - 4) == ".gif";
  return MakeFile(name, gif ? Pattern8(width, height, seed) : Pattern24(width, height, seed));
}

void BatchTest::Drop(const std::vector<std::string>& paths) {
  win::input::DropFiles(Hwnd(), paths);
  RunUntilIdle();
}

void BatchTest::LeftClick() { win::input::MouseButton(Hwnd(), WM_LBUTTONDOWN, 10, 10); }

void BatchTest::RightClick() { win::input::MouseButton(Hwnd(), WM_RBUTTONDOWN, 10, 10); }

void BatchTest::ChooseCancel() {
  // Queued first, because the question comes up while the command is being handled.
  Headless().QueueMessageBoxAnswer(IDYES);
  win::input::ChooseMenuCommand(Hwnd(), 1058);
}

void BatchTest::When(std::function<bool()> condition, std::function<void()> action) {
  Headless().When(std::move(condition), std::move(action));
}

std::vector<std::int64_t> BatchTest::HoldStarts() const {
  std::vector<std::int64_t> starts;
  bool waiting = false;
  for (const Sample& s : Samples_) {
    // Only a change from not waiting to waiting counts: 0, 1, 1, 0, 1 gives the times of the
    // second and fifth samples.
    if (s.waiting && !waiting) starts.push_back(s.now);
    waiting = s.waiting;
  }
  return starts;
}

bool BatchTest::MenuSeen(const std::string& item) const {
  return std::any_of(Samples_.begin(), Samples_.end(), [&](const Sample& s) { return s.menu == item; });
}

std::vector<std::string> BatchTest::BoxTexts() {
  std::vector<std::string> texts;
  for (const auto& b : Headless().MessageBoxes()) texts.push_back(b.text);
  return texts;
}

}  // namespace batchtest
