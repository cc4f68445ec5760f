// paxim-convert --to-srgb: a Display P3 picture's pixels converted to sRGB as
// Pillow's ImageCms converts them (perceptual, black-point compensation), the PNG
// saved with an sRGB chunk and no other profile, the JPEG with the sRGB profile.
#include <gtest/gtest.h>

#include <cstdio>

#include "tests/cli/cli_support.h"
#include "tests/support/wideprofile.h"

namespace {

int ColorFiles(const std::vector<std::string>& args, std::string& out) {
  std::string command = "/usr/bin/python3 '" + ProjectRoot() + "/tests/support/colorfiles.py'";
  for (const std::string& a : args) command += " '" + a + "'";
  command += " 2>&1";
  std::FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return -1;
  char buffer[4096];
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, got);
  const int status = pclose(pipe);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class ToSrgbTest : public ProgramTest {};

TEST_F(ToSrgbTest, PixelsGoToSrgbAndTheFilesSaySrgb) {
  const std::string profile = TempPath("p3.icc"), picture = TempPath("p3.png");
  wideprofile::WriteFile(profile, wideprofile::DisplayP3());
  std::string out;
  ASSERT_EQ(ColorFiles({"make", profile, picture}, out), 0) << out;
  for (const char* name : {"web.png", "web.jpg"}) {
    SCOPED_TRACE(name);
    const clitest::RunResult r = clitest::RunConvert({"--to-srgb", "--quality", "95", picture, TempPath(name)});
    ASSERT_EQ(r.status, 0) << r.err;
    out.clear();
    EXPECT_EQ(ColorFiles({"srgb", profile, picture, TempPath(name)}, out), 0) << out;
  }
  // Without --to-srgb the pixels and the profile stay as they were: the check fails.
  ASSERT_EQ(clitest::RunConvert({picture, TempPath("kept.png")}).status, 0);
  out.clear();
  EXPECT_NE(ColorFiles({"srgb", profile, picture, TempPath("kept.png")}, out), 0);
}

}  // namespace
