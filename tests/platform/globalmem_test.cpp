// Global memory blocks: zero-filled allocation, locking, and handles that are bad.
#include "platform/win/globalmem.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "platform/win/internal.h"

namespace {

class GlobalMemTest : public ::testing::Test {
 protected:
  void SetUp() override { win::ResetGlobalMemory(); }
  void TearDown() override { win::ResetGlobalMemory(); }
};

TEST_F(GlobalMemTest, ZeroInitFillsWithZeros) {
  // Leave dirty memory behind first, so that a block which is not cleared shows it.
  constexpr DWORD Size = 300000;
  for (int i = 0; i < 4; ++i) {
    HGLOBAL dirty = GlobalAlloc(GMEM_FIXED, Size);
    ASSERT_NE(dirty, 0u);
    std::memset(GlobalLock(dirty), 0xAB, Size);
    GlobalUnlock(dirty);
    ASSERT_EQ(GlobalFree(dirty), 0u);
    HGLOBAL clean = GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, Size);
    ASSERT_NE(clean, 0u);
    const BYTE* p = static_cast<const BYTE*>(GlobalLock(clean));
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(std::all_of(p, p + Size, [](BYTE b) { return b == 0; }));
    GlobalUnlock(clean);
    GlobalFree(clean);
  }
}

TEST_F(GlobalMemTest, ABlockKeepsItsSizeAndAddress) {
  HGLOBAL a = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 40);
  HGLOBAL b = GlobalAlloc(GMEM_FIXED, 70000);
  ASSERT_NE(a, 0u);
  ASSERT_NE(b, 0u);
  EXPECT_NE(a, b);
  EXPECT_EQ(GlobalSize(a), 40u);
  EXPECT_EQ(GlobalSize(b), 70000u);
  auto* pa = static_cast<BYTE*>(GlobalLock(a));
  ASSERT_NE(pa, nullptr);
  std::memset(pa, 0x5A, 40);
  EXPECT_EQ(GlobalLock(a), pa);  // a second lock gives the same place
  EXPECT_TRUE(GlobalUnlock(a));  // still locked once
  EXPECT_FALSE(GlobalUnlock(a));
  EXPECT_FALSE(GlobalUnlock(a));  // not locked at all
  auto* again = static_cast<BYTE*>(GlobalLock(a));
  EXPECT_EQ(again, pa);
  EXPECT_EQ(again[39], 0x5A);
  GlobalUnlock(a);
  EXPECT_EQ(GlobalFree(a), 0u);
  EXPECT_EQ(GlobalFree(b), 0u);
}

TEST_F(GlobalMemTest, BadHandlesAreRefused) {
  HGLOBAL freed = GlobalAlloc(GMEM_FIXED, 16);
  ASSERT_EQ(GlobalFree(freed), 0u);
  HGLOBAL beforeReset = GlobalAlloc(GMEM_FIXED, 16);
  win::ResetGlobalMemory();
  for (HGLOBAL bad : {HGLOBAL{0x7777}, freed, beforeReset}) {
    EXPECT_EQ(GlobalLock(bad), nullptr) << bad;
    EXPECT_FALSE(GlobalUnlock(bad)) << bad;
    EXPECT_EQ(GlobalSize(bad), 0u) << bad;
    EXPECT_EQ(GlobalFree(bad), bad) << bad;
  }
  EXPECT_EQ(GlobalLock(0), nullptr);
  EXPECT_EQ(GlobalSize(0), 0u);
}

TEST_F(GlobalMemTest, AFreedHandleIsNotGivenOutAgain) {
  // A stale handle must not reach a newer block.
  HGLOBAL old = GlobalAlloc(GMEM_FIXED, 32);
  GlobalFree(old);
  for (int i = 0; i < 100; ++i) {
    HGLOBAL h = GlobalAlloc(GMEM_FIXED, 32);
    EXPECT_NE(h, old);
    GlobalFree(h);
  }
}

TEST_F(GlobalMemTest, AnEmptyBlockIsRefused) { EXPECT_EQ(GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, 0), 0u); }

TEST_F(GlobalMemTest, CompactReportsRoomForAnyBlock) {
  EXPECT_GE(GlobalCompact(0x7FFFFFFF), 0x7FFFFFFFu);
  EXPECT_GE(GlobalCompact(40), 40u);
}

#if !defined(__SANITIZE_ADDRESS__)
TEST_F(GlobalMemTest, AFailedAllocationReturnsZero) {
  // In a child whose address space is small, a block of nearly 4 GB cannot be had.
  pid_t pid = fork();
  if (pid == 0) {
    struct rlimit rl {
      512u << 20, 512u << 20
    };
    if (setrlimit(RLIMIT_AS, &rl) != 0) _exit(90);
    if (GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, 0xFFFFFFF0u) != 0) _exit(91);
    if (GlobalAlloc(GMEM_FIXED, 0xFFFFFFF0u) != 0) _exit(92);
    if (GlobalAlloc(GMEM_FIXED, 64) == 0) _exit(93);  // small blocks still come
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}
#endif

}  // namespace
