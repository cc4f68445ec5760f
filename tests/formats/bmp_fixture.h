// The program with what the BMP read tests share: files put into the test's
// directory, the reader called on them, and the message boxes it showed.
#pragma once
#include <string>
#include <vector>

#include "app/longops.h"
#include "formats/bmp/bmp.h"
#include "tests/support/fixture.h"

class BmpFileTest : public ProgramTest {
 protected:
  std::string Put(const std::string& name, const std::vector<BYTE>& bytes) {
    const std::string path = TempPath(name);
    WriteFileBytes(path, bytes);
    return path;
  }
  int Read(const std::string& path) { return RunReader(Window(), FormatWindowsBmp, path); }
  // The texts of the boxes of one kind ("Error", "Confirmation").
  std::vector<std::string> Texts(const std::string& kind) {
    std::vector<std::string> out;
    for (const auto& b : Headless().MessageBoxes())
      if (b.title == "Paxim 1.5 " + kind) out.push_back(b.text);
    return out;
  }
  std::vector<std::string> ErrorTexts() { return Texts("Error"); }
};
