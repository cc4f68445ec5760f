// The Qt backend's tests run on the offscreen platform unless told otherwise.
#include <gtest/gtest.h>

#include <cstdlib>

#include "qt/qtfixture.h"

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  ::testing::InitGoogleTest(&argc, argv);
  qttest::Argc = argc;
  qttest::Argv = argv;
  qtbackend::Install(qttest::Argc, qttest::Argv);  // the application object, for every test
  return RUN_ALL_TESTS();
}
