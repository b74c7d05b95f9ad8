// Keys from the terminal or from a test script.
#include "platform/keyboard.h"

#include <deque>

#include "platform/keys.h"
#include "platform/curses_terminal.h"

namespace keyboard {
namespace {

// Polls of an empty script that a caller may spin on before the script
// counts as exhausted and hands out ESCAPE.
constexpr int kIdlePollLimit = 10000;
// Milliseconds a poll of the terminal waits for a key.
constexpr int kPollMilliseconds = 10;

struct STATE {
  std::deque<int16_t> pending_keys;
  int underruns = 0;
  int idle_polls = 0;
  std::function<void()> idle_hook;
};
STATE state;

// Script exhausted: make ESCAPE the waiting key so every caller gets out.
void UNDERRUN() {
  ++state.underruns;
  state.idle_polls = 0;
  state.pending_keys.push_back(kEscape);
}

bool RUNIDLE() {
  if (state.idle_hook) state.idle_hook();
  return !state.pending_keys.empty();
}

}  // namespace

bool KEYWAITING() {
  if (!state.pending_keys.empty()) return true;
  if (terminal::ACTIVE()) {
    // A short wait keeps polling loops from spinning the processor.
    int16_t k = terminal::GETKEY(kPollMilliseconds);
    if (k != 0) state.pending_keys.push_back(k);
    return k != 0;
  }
  if (RUNIDLE()) {
    state.idle_polls = 0;
    return true;
  }
  if (++state.idle_polls >= kIdlePollLimit) {
    UNDERRUN();
    return true;
  }
  return false;
}

void WAITFORKEY() {
  if (!state.pending_keys.empty()) return;
  if (terminal::ACTIVE()) {
    int16_t k = 0;
    while (k == 0) k = terminal::GETKEY(-1);
    state.pending_keys.push_back(k);
    return;
  }
  if (!RUNIDLE()) UNDERRUN();
}

int16_t READKEY() {
  WAITFORKEY();
  int16_t k = state.pending_keys.front();
  state.pending_keys.pop_front();
  state.idle_polls = 0;
  return k;
}

int16_t TAKEKEY() {
  if (!KEYWAITING()) return 0;
  return READKEY();
}

void FLUSHKEYS() {
  state.pending_keys.clear();
  if (terminal::ACTIVE())
    while (terminal::GETKEY(0) != 0) {
    }
}

void PUSHKEYS(std::initializer_list<int16_t> keys) { state.pending_keys.insert(state.pending_keys.end(), keys.begin(), keys.end()); }
void PUSHKEYS(const std::vector<int16_t>& keys) { state.pending_keys.insert(state.pending_keys.end(), keys.begin(), keys.end()); }
void PUSHTEXT(std::string_view text) {
  for (char c : text) state.pending_keys.push_back(static_cast<uint8_t>(c));
}

std::size_t PENDING() { return state.pending_keys.size(); }
int UNDERRUNS() { return state.underruns; }
void SETIDLEHOOK(std::function<void()> hook) { state.idle_hook = std::move(hook); }
void RESET() { state = STATE{}; }

}  // namespace KEYBOARD
