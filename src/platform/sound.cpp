// Beeps and the pause that a key ends.
#include "platform/sound.h"

#include <chrono>

#include "platform/keyboard.h"
#include "platform/curses_terminal.h"

namespace SOUND {
namespace {
int COUNT = 0;
}

void BEEP() {
  ++COUNT;
  if (TERMINAL::ACTIVE()) TERMINAL::BELL();
}

// A terminal has only its bell; the pitch and length are lost.
void TONE(int16_t, int16_t) { BEEP(); }

int BEEPS() { return COUNT; }
void RESET() { COUNT = 0; }
}  // namespace SOUND

namespace TIMER {
namespace {
int16_t LAST = -1;
}

void PAUSE(int16_t seconds) {
  LAST = seconds;
  if (!TERMINAL::ACTIVE()) return;
  using CLOCKTYPE = std::chrono::steady_clock;
  auto until = CLOCKTYPE::now() + std::chrono::seconds(seconds);
  while (!KEYBOARD::KEYWAITING()) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - CLOCKTYPE::now()).count();
    if (left <= 0) return;
    int16_t k = TERMINAL::GETKEY(static_cast<int>(left > 100 ? 100 : left));
    if (k != 0) {
      KEYBOARD::PUSHKEYS({k});
      return;
    }
  }
}

int16_t LASTPAUSE() { return LAST; }
void RESET() { LAST = -1; }
}  // namespace TIMER
