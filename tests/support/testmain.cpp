// The tests' main: remembers where the tests started (the project's root).
#include <gtest/gtest.h>

#include "tests/support/fixture.h"

int main(int argc, char** argv) {
  ProjectRoot();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
