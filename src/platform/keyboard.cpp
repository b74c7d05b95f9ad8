// The keys waiting to be read, fed by the installed key source.
#include "platform/keyboard.h"

#include <deque>

#include "platform/keys.h"

namespace keyboard {
namespace {

// Milliseconds a poll waits for a key, so that polling loops do not spin.
constexpr int kPollMilliseconds = 10;

std::deque<int16_t> pending_keys;
KeySource* key_source = nullptr;

// Asks the source once; without one, the answer is Escape.
void AskSource(int milliseconds) {
  const int16_t key = key_source ? key_source->NextKey(milliseconds) : keys::kEscape;
  if (key != 0) pending_keys.push_back(key);
}

}  // namespace

KeySource* SetKeySource(KeySource* source) {
  KeySource* previous = key_source;
  key_source = source;
  return previous;
}

bool IsKeyWaiting() {
  if (pending_keys.empty()) AskSource(kPollMilliseconds);
  return !pending_keys.empty();
}

void WaitForKey() {
  while (pending_keys.empty()) AskSource(-1);
}

int16_t ReadKey() {
  WaitForKey();
  const int16_t key = pending_keys.front();
  pending_keys.pop_front();
  return key;
}

int16_t TakeKey() {
  if (!IsKeyWaiting()) return 0;
  return ReadKey();
}

void FlushKeys() {
  if (key_source)
    while (key_source->NextKey(0) != 0) {
    }
  pending_keys.clear();
}

void PushKeys(std::initializer_list<int16_t> keys) { pending_keys.insert(pending_keys.end(), keys.begin(), keys.end()); }
void PushKeys(const std::vector<int16_t>& keys) { pending_keys.insert(pending_keys.end(), keys.begin(), keys.end()); }
std::size_t PendingKeyCount() { return pending_keys.size(); }

}  // namespace keyboard
