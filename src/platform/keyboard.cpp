// Keys from the terminal or from a test script.
#include "platform/keyboard.h"

#include <deque>

#include "platform/keys.h"
#include "platform/curses_terminal.h"

namespace KEYBOARD {
namespace {

// Polls of an empty script that a caller may spin on before the script
// counts as exhausted and hands out ESCAPE.
constexpr int IDLELIMIT = 10000;
// Milliseconds a poll of the terminal waits for a key.
constexpr int POLLMS = 10;

struct STATE {
  std::deque<int16_t> QUEUE;
  int UNDERRUNS = 0;
  int IDLEPOLLS = 0;
  std::function<void()> IDLE;
};
STATE S;

// Script exhausted: make ESCAPE the waiting key so every caller gets out.
void UNDERRUN() {
  ++S.UNDERRUNS;
  S.IDLEPOLLS = 0;
  S.QUEUE.push_back(ESCAPE);
}

bool RUNIDLE() {
  if (S.IDLE) S.IDLE();
  return !S.QUEUE.empty();
}

}  // namespace

bool KEYWAITING() {
  if (!S.QUEUE.empty()) return true;
  if (TERMINAL::ACTIVE()) {
    // A short wait keeps polling loops from spinning the processor.
    int16_t k = TERMINAL::GETKEY(POLLMS);
    if (k != 0) S.QUEUE.push_back(k);
    return k != 0;
  }
  if (RUNIDLE()) {
    S.IDLEPOLLS = 0;
    return true;
  }
  if (++S.IDLEPOLLS >= IDLELIMIT) {
    UNDERRUN();
    return true;
  }
  return false;
}

void WAITFORKEY() {
  if (!S.QUEUE.empty()) return;
  if (TERMINAL::ACTIVE()) {
    int16_t k = 0;
    while (k == 0) k = TERMINAL::GETKEY(-1);
    S.QUEUE.push_back(k);
    return;
  }
  if (!RUNIDLE()) UNDERRUN();
}

int16_t READKEY() {
  WAITFORKEY();
  int16_t k = S.QUEUE.front();
  S.QUEUE.pop_front();
  S.IDLEPOLLS = 0;
  return k;
}

int16_t TAKEKEY() {
  if (!KEYWAITING()) return 0;
  return READKEY();
}

void FLUSHKEYS() {
  S.QUEUE.clear();
  if (TERMINAL::ACTIVE())
    while (TERMINAL::GETKEY(0) != 0) {
    }
}

void PUSHKEYS(std::initializer_list<int16_t> keys) { S.QUEUE.insert(S.QUEUE.end(), keys.begin(), keys.end()); }
void PUSHKEYS(const std::vector<int16_t>& keys) { S.QUEUE.insert(S.QUEUE.end(), keys.begin(), keys.end()); }
void PUSHTEXT(std::string_view text) {
  for (char c : text) S.QUEUE.push_back(static_cast<uint8_t>(c));
}

std::size_t PENDING() { return S.QUEUE.size(); }
int UNDERRUNS() { return S.UNDERRUNS; }
void SETIDLEHOOK(std::function<void()> hook) { S.IDLE = std::move(hook); }
void RESET() { S = STATE{}; }

}  // namespace KEYBOARD
