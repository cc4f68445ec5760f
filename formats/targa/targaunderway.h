// Marks a Targa load or save as running for as long as its entry frame lives, so that
// its cancel step abandons only an operation that is under way.
#pragma once

class TargaUnderWay {
 public:
  explicit TargaUnderWay(bool& flag) : Flag_(flag) { Flag_ = true; }
  ~TargaUnderWay() { Flag_ = false; }
  TargaUnderWay(const TargaUnderWay&) = delete;
  TargaUnderWay& operator=(const TargaUnderWay&) = delete;

 private:
  bool& Flag_;
};
