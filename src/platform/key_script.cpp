// The key script, the keyboard's source in tests.
#include "platform/key_script.h"

#include "platform/keys.h"

namespace keyboard {
namespace {

// Empty polls a caller may spin on before the script counts as exhausted.
constexpr int kIdlePollLimit = 10000;

class KeyScript : public KeySource {
 public:
  int16_t NextKey(int milliseconds) override {
    if (milliseconds == 0) return 0;  // flushing: nothing held here
    if (idle_hook) idle_hook();
    if (PendingKeyCount() != 0) {
      idle_polls = 0;
      return 0;
    }
    if (milliseconds > 0 && ++idle_polls < kIdlePollLimit) return 0;
    // Exhausted: Escape, so that every caller gets out.
    ++underruns;
    idle_polls = 0;
    return keys::kEscape;
  }

  int underruns = 0;
  int idle_polls = 0;
  std::function<void()> idle_hook;
};

KeyScript script;

}  // namespace

void Reset() {
  SetKeySource(nullptr);
  FlushKeys();
  script = KeyScript{};
  SetKeySource(&script);
}

int UnderrunCount() { return script.underruns; }
void SetIdleHook(std::function<void()> hook) { script.idle_hook = std::move(hook); }

}  // namespace keyboard
