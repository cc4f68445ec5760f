// Ctrl-C and termination: the signal is noted, the codec at work is cancelled at its
// next progress report (so its half-written file is removed), and the run ends by
// the same signal once everything is cleaned up.
#pragma once

namespace cli {

void InstallInterruptHandlers();
// The signal received, 0 when none.
int InterruptSignal();
// Ends the process by the signal received (default action), when there was one.
void ExitIfInterrupted();

}  // namespace cli
