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

struct State {
  std::deque<int16_t> pending_keys;
  int underruns = 0;
  int idle_polls = 0;
  std::function<void()> idle_hook;
};
State state;

// Script exhausted: make ESCAPE the waiting key so every caller gets out.
void RecordUnderrun() {
  ++state.underruns;
  state.idle_polls = 0;
  state.pending_keys.push_back(keys::kEscape);
}

bool RunIdleHook() {
  if (state.idle_hook) state.idle_hook();
  return !state.pending_keys.empty();
}

}  // namespace

bool IsKeyWaiting() {
  if (!state.pending_keys.empty()) return true;
  if (terminal::IsActive()) {
    // A short wait keeps polling loops from spinning the processor.
    int16_t k = terminal::GetKey(kPollMilliseconds);
    if (k != 0) state.pending_keys.push_back(k);
    return k != 0;
  }
  if (RunIdleHook()) {
    state.idle_polls = 0;
    return true;
  }
  if (++state.idle_polls >= kIdlePollLimit) {
    RecordUnderrun();
    return true;
  }
  return false;
}

void WaitForKey() {
  if (!state.pending_keys.empty()) return;
  if (terminal::IsActive()) {
    int16_t k = 0;
    while (k == 0) k = terminal::GetKey(-1);
    state.pending_keys.push_back(k);
    return;
  }
  if (!RunIdleHook()) RecordUnderrun();
}

int16_t ReadKey() {
  WaitForKey();
  int16_t k = state.pending_keys.front();
  state.pending_keys.pop_front();
  state.idle_polls = 0;
  return k;
}

int16_t TakeKey() {
  if (!IsKeyWaiting()) return 0;
  return ReadKey();
}

void FlushKeys() {
  state.pending_keys.clear();
  if (terminal::IsActive())
    while (terminal::GetKey(0) != 0) {
    }
}

void PushKeys(std::initializer_list<int16_t> keys) { state.pending_keys.insert(state.pending_keys.end(), keys.begin(), keys.end()); }
void PushKeys(const std::vector<int16_t>& keys) { state.pending_keys.insert(state.pending_keys.end(), keys.begin(), keys.end()); }
void PushText(std::string_view text) {
  for (char c : text) state.pending_keys.push_back(static_cast<uint8_t>(c));
}

std::size_t PendingKeyCount() { return state.pending_keys.size(); }
int UnderrunCount() { return state.underruns; }
void SetIdleHook(std::function<void()> hook) { state.idle_hook = std::move(hook); }
void Reset() { state = State{}; }

}  // namespace keyboard
