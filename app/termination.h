// SIGTERM and SIGHUP end the desktop program as they end the converter: with no
// reader or writer at work, at once (the signal's own action); during one, the codec
// is cancelled at its next progress report (a save's temporary file is removed as it
// unwinds) and the program then ends by the same signal.
#pragma once

void InstallTerminationHandlers();
// The signal received during a codec's work, 0 when none.
int TerminationSignal();
// Ends the process by the signal received, when there was one.
void EndIfTerminated();

// While one lives, a reader or writer is at work: the signal is only noted.
class CodecAtWork {
 public:
  CodecAtWork();
  ~CodecAtWork();
  CodecAtWork(const CodecAtWork&) = delete;
  CodecAtWork& operator=(const CodecAtWork&) = delete;

 private:
  bool Outer_;
};
