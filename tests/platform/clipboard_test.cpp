// The clipboard over the headless backend: opening, who owns the blocks, failures.
#include "platform/win/clipboard.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/backend/headless/headless.h"
#include "platform/win/globalmem.h"
#include "platform/win/internal.h"

namespace {

// Exercises the clipboard calls against the headless backend, which stands in for the system
// clipboard and holds plain DIB bytes. Two things are followed side by side: the bytes the backend
// sees, and the life of the global memory blocks passed to or obtained from the clipboard. The
// fixture resets the clipboard before global memory, both before and after each test, so that no
// block or open state carries over. Most checks depend on whether a block is still live after a
// call.
class ClipboardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Headless_ = &headless::Install();
    win::ResetClipboard();
    win::ResetGlobalMemory();
  }
  void TearDown() override {
    win::ResetClipboard();
    win::ResetGlobalMemory();
  }

  // The bytes only count upward from the seed, wrapping at 256, and form no valid header.
  // Different seeds therefore give contents that can be told apart: Dib(3) starts 3, 4, 5 and
  // Dib(9) starts 9, 10, 11.
  static std::vector<BYTE> Dib(BYTE seed, std::size_t size = 40 + 12) {
    std::vector<BYTE> v(size);
    for (std::size_t i = 0; i < size; ++i) v[i] = static_cast<BYTE>(seed + i);
    return v;
  }
  // The caller owns the returned block until SetClipboardData accepts it; after a refusal the
  // caller still has to free it.
  static HGLOBAL Block(const std::vector<BYTE>& bytes) {
    HGLOBAL h = GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, static_cast<DWORD>(bytes.size()));
    std::memcpy(GlobalLock(h), bytes.data(), bytes.size());
    GlobalUnlock(h);
    return h;
  }
  static std::vector<BYTE> Bytes(HGLOBAL h) {
    const BYTE* p = static_cast<const BYTE*>(GlobalLock(h));
    if (!p) return {};
    std::vector<BYTE> v(p, p + GlobalSize(h));
    GlobalUnlock(h);
    return v;
  }
  // Relies on GlobalSize giving 0 for a freed handle, so it suits only blocks allocated with a
  // size above 0.
  static bool Live(HGLOBAL h) { return GlobalSize(h) != 0; }

  headless::HeadlessBackend& Headless() { return *Headless_; }
  headless::HeadlessBackend* Headless_ = nullptr;
  HWND const Owner = reinterpret_cast<HWND>(std::uintptr_t{1});
};

TEST_F(ClipboardTest, OpensOnceAtATime) {
  EXPECT_FALSE(CloseClipboard());
  EXPECT_TRUE(OpenClipboard(Owner));
  EXPECT_FALSE(OpenClipboard(Owner));
  EXPECT_FALSE(OpenClipboard(nullptr));
  EXPECT_TRUE(CloseClipboard());
  EXPECT_FALSE(CloseClipboard());
  EXPECT_TRUE(OpenClipboard(nullptr));
  EXPECT_TRUE(CloseClipboard());
}

TEST_F(ClipboardTest, CopyHandsTheBytesToTheSystemAndTheBlockToTheClipboard) {
  std::vector<BYTE> dib = Dib(3);
  HGLOBAL block = Block(dib);
  ASSERT_TRUE(OpenClipboard(Owner));
  ASSERT_TRUE(EmptyClipboard());
  EXPECT_EQ(SetClipboardData(CF_DIB, block), block);
  EXPECT_TRUE(CloseClipboard());
  EXPECT_TRUE(Headless().ClipboardHasDib());
  EXPECT_EQ(Headless().ClipboardGetDib(), dib);
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_DIB));

  // The next copy empties the clipboard, which frees the block it held.
  HGLOBAL second = Block(Dib(9));
  ASSERT_TRUE(OpenClipboard(Owner));
  ASSERT_TRUE(EmptyClipboard());
  // It is EmptyClipboard that frees the old block: closing left it with the clipboard, and the
  // second block has not been handed over yet.
  EXPECT_FALSE(Live(block));
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_DIB));
  EXPECT_EQ(SetClipboardData(CF_DIB, second), second);
  EXPECT_TRUE(CloseClipboard());
  EXPECT_EQ(Headless().ClipboardGetDib(), Dib(9));
}

TEST_F(ClipboardTest, SettingDataAgainFreesTheBlockBefore) {
  HGLOBAL first = Block(Dib(1));
  HGLOBAL second = Block(Dib(2));
  ASSERT_TRUE(OpenClipboard(Owner));
  EXPECT_EQ(SetClipboardData(CF_DIB, first), first);
  EXPECT_EQ(SetClipboardData(CF_DIB, second), second);
  // There is no EmptyClipboard between the two calls, so replacing the data must itself release
  // the first block, or it would leak.
  EXPECT_FALSE(Live(first));
  EXPECT_EQ(Headless().ClipboardGetDib(), Dib(2));
  CloseClipboard();
  win::ResetClipboard();
  // The clipboard still owned the second block after closing, so the reset has to free it.
  EXPECT_FALSE(Live(second));
}

TEST_F(ClipboardTest, PasteGivesTheSystemBytesInABlockTheClipboardKeeps) {
  std::vector<BYTE> dib = Dib(7, 40 + 1024 + 4000);
  Headless().ClipboardSetDib(dib);
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_DIB));
  ASSERT_TRUE(OpenClipboard(Owner));
  HGLOBAL got = GetClipboardData(CF_DIB);
  ASSERT_NE(got, 0u);
  EXPECT_EQ(GlobalSize(got), dib.size());
  EXPECT_EQ(Bytes(got), dib);
  EXPECT_EQ(GetClipboardData(CF_DIB), got);  // the same block while open
  EXPECT_TRUE(CloseClipboard());

  // Opened again, the clipboard lets the old block go and makes a new one.
  ASSERT_TRUE(OpenClipboard(Owner));
  // Checked before the next GetClipboardData, which shows that opening alone ends the old block's
  // life. A pasted handle must therefore not be used once the clipboard is reopened.
  EXPECT_FALSE(Live(got));
  HGLOBAL again = GetClipboardData(CF_DIB);
  EXPECT_NE(again, got);
  EXPECT_EQ(Bytes(again), dib);
  EXPECT_TRUE(EmptyClipboard());
  EXPECT_FALSE(Live(again));
  EXPECT_EQ(GetClipboardData(CF_DIB), 0u);
  CloseClipboard();
  // Emptying also clears the system's copy, not just the block made for pasting.
  EXPECT_FALSE(Headless().ClipboardHasDib());
}

TEST_F(ClipboardTest, CallsFailWhileClosed) {
  Headless().ClipboardSetDib(Dib(5));
  HGLOBAL block = Block(Dib(6));
  EXPECT_FALSE(EmptyClipboard());
  EXPECT_EQ(SetClipboardData(CF_DIB, block), 0u);
  EXPECT_EQ(GetClipboardData(CF_DIB), 0u);
  EXPECT_EQ(Headless().ClipboardGetDib(), Dib(5));  // untouched
  // The refused block is still the caller's.
  EXPECT_TRUE(Live(block));
  // GlobalFree returns 0 on success, so this confirms that the refused call did not take or free
  // the block.
  EXPECT_EQ(GlobalFree(block), 0u);
}

TEST_F(ClipboardTest, OnlyDibsAndLiveBlocksAreTaken) {
  HGLOBAL block = Block(Dib(4));
  HGLOBAL freed = Block(Dib(4));
  GlobalFree(freed);
  Headless().ClipboardSetDib(Dib(5));
  ASSERT_TRUE(OpenClipboard(Owner));
  EXPECT_EQ(SetClipboardData(2, block), 0u);  // another format
  EXPECT_EQ(SetClipboardData(CF_DIB, freed), 0u);
  EXPECT_EQ(SetClipboardData(CF_DIB, 0), 0u);
  EXPECT_EQ(GetClipboardData(2), 0u);
  EXPECT_FALSE(IsClipboardFormatAvailable(2));
  // None of the refused calls may disturb what the system already holds.
  EXPECT_EQ(Headless().ClipboardGetDib(), Dib(5));
  CloseClipboard();
  EXPECT_TRUE(Live(block));
  GlobalFree(block);
}

TEST_F(ClipboardTest, NothingToPaste) {
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_DIB));
  ASSERT_TRUE(OpenClipboard(Owner));
  EXPECT_EQ(GetClipboardData(CF_DIB), 0u);
  CloseClipboard();
}

}  // namespace
