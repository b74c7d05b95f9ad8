// Timer and sound.
#pragma once

#include <cstdint>

namespace sound {
// A short beep; on a terminal, its bell.
void Beep();
// Beeps sounded since the last Reset, for tests.
int BeepCount();
void Reset();
}  // namespace sound

namespace timer {
// Waits seconds seconds or until a key is waiting; the key stays waiting.
// Without a terminal the wait is skipped (tests).
void Pause(int16_t seconds);
// The length asked for by the last Pause, for tests (-1 when none).
int16_t LastPause();
void Reset();
}  // namespace timer
