// Beeps and the pause that a key ends.
#include "platform/sound.h"

#include <chrono>

#include "platform/keyboard.h"
#include "platform/curses_terminal.h"

namespace sound {
namespace {
// Counts beeps and notes the last pause asked for, even without an active terminal; Pause polls
// for a key until its deadline and pushes back the one it reads.
int count = 0;
}

void Beep() {
  ++count;
  if (terminal::IsActive()) terminal::RingBell();
}

int BeepCount() { return count; }
void Reset() { count = 0; }
}  // namespace

namespace timer {
namespace {
int16_t last_pause = -1;
}

void Pause(int16_t seconds) {
  last_pause = seconds;
  if (!terminal::IsActive()) return;
  using SteadyClock = std::chrono::steady_clock;
  auto until = SteadyClock::now() + std::chrono::seconds(seconds);
  while (!keyboard::IsKeyWaiting()) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - SteadyClock::now()).count();
    if (left <= 0) return;
    // Waits at most 100 ms at a time, so IsKeyWaiting is asked again in between; 250 ms are waited
    // as about 100, 100 and 50.
    int16_t k = terminal::GetKey(static_cast<int>(left > 100 ? 100 : left));
    if (k != 0) {
      keyboard::PushKeys({k});
      return;
    }
  }
}

int16_t LastPause() { return last_pause; }
void Reset() { last_pause = -1; }
}  // namespace
