// The Qt backend on the offscreen platform, fresh for every test: the platform state
// cleared, a new backend installed, one window class whose procedure a test can
// hook, and the messages the backend posted collected for assertions.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/backend/backend.h"
#include "platform/win/model.h"
#include "platform/win/win.h"

class QWidget;

namespace qttest {

// main() keeps these for QApplication.
extern int Argc;
extern char** Argv;

class QtBackendTest : public ::testing::Test {
 public:
  const std::function<void(HWND, UINT, WPARAM, LPARAM)>& OnMessageHook() const { return OnMessage; }

 protected:
  void SetUp() override;
  void TearDown() override;

  // A shown top-level window of the test class (480 x 320 unless told), with the
  // named menu resource when given.
  HWND MakeWindow(const char* menuName = nullptr, DWORD style = WS_OVERLAPPEDWINDOW, int width = 480, int height = 320);
  // A dialog from a registered template, owned by owner.
  HWND MakeDialog(const char* templateName, HWND owner);

  // Lets Qt deliver what is pending, then takes every posted message off the queue
  // (paints are dispatched, not returned).
  std::vector<MSG> TakeMessages();
  // Only the messages of one kind.
  std::vector<MSG> TakeMessages(UINT message);

  // Runs for every message the test window's procedure receives (sent ones too).
  std::function<void(HWND, UINT, WPARAM, LPARAM)> OnMessage;
};

// Lets Qt run until the condition holds (a few seconds at most).
bool RunUntil(const std::function<bool()>& condition);

// The widget that shows a window record, cast to the expected class.
template <typename W>
W* Widget(HWND hwnd);

}  // namespace qttest

#include "platform/backend/qt/qtbackend.h"

template <typename W>
W* qttest::Widget(HWND hwnd) {
  return dynamic_cast<W*>(qtbackend::WidgetOf(hwnd));
}
