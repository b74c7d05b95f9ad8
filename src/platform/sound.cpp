// Beeps and the pause that a key ends.
#include "platform/sound.h"

#include <chrono>

#include "platform/keyboard.h"
#include "platform/curses_terminal.h"

namespace sound {
namespace {
int count = 0;
}

void BEEP() {
  ++count;
  if (terminal::ACTIVE()) terminal::BELL();
}

// A terminal has only its bell; the pitch and length are lost.
void TONE(int16_t, int16_t) { BEEP(); }

int BEEPS() { return count; }
void RESET() { count = 0; }
}  // namespace SOUND

namespace timer {
namespace {
int16_t last_pause = -1;
}

void PAUSE(int16_t seconds) {
  last_pause = seconds;
  if (!terminal::ACTIVE()) return;
  using CLOCKTYPE = std::chrono::steady_clock;
  auto until = CLOCKTYPE::now() + std::chrono::seconds(seconds);
  while (!keyboard::KEYWAITING()) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - CLOCKTYPE::now()).count();
    if (left <= 0) return;
    int16_t k = terminal::GETKEY(static_cast<int>(left > 100 ? 100 : left));
    if (k != 0) {
      keyboard::PUSHKEYS({k});
      return;
    }
  }
}

int16_t LASTPAUSE() { return last_pause; }
void RESET() { last_pause = -1; }
}  // namespace TIMER
