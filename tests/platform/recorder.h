// A bare window whose procedure records every message it receives, for the
// conformance tests of the platform layer.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/backend/headless/headless.h"
#include "platform/win/model.h"
#include "platform/win/win.h"

struct Received {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

class PlatformTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // A visible overlapped window (WS_OVERLAPPEDWINDOW) of the given whole size.
  HWND MakeWindow(int width = 480, int height = 320, DWORD extraStyle = 0);
  // Messages received of one kind (all when 0).
  std::vector<Received> Got(UINT message = 0) const;
  void Forget() { Log.clear(); }
  // Dispatches everything waiting, without waiting.
  void Drain();

  headless::HeadlessBackend* Headless = nullptr;
  std::vector<Received> Log;
  // Runs inside the window procedure for each message before it is recorded.
  std::function<void(HWND, UINT, WPARAM, LPARAM)> OnMessage;
};
