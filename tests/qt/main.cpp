// The Qt backend's tests run on the offscreen platform unless told otherwise.
#include <gtest/gtest.h>

#include <cstdlib>

#include "qt/qtfixture.h"

// Under LeakSanitizer: the font configuration library keeps a cache for the whole
// process, which is not ours to free.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  ::testing::InitGoogleTest(&argc, argv);
  qttest::Argc = argc;
  qttest::Argv = argv;
  qtbackend::Install(qttest::Argc, qttest::Argv);  // the application object, for every test
  return RUN_ALL_TESTS();
}
