// The key script: the keyboard's test backend. Tests push the keys a user
// would type; the script never blocks.
//
// keyboard::Reset installs the script as the key source. A read that finds
// no key waiting first runs the idle hook, which may push keys (or post
// mouse presses) to go on with; when it pushes none the read delivers
// Escape and counts an underrun, so a test that supplies too few keys ends
// instead of hanging. A polling loop gets the same Escape after many empty
// polls.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/keyboard.h"

namespace keyboard {

// Installs the script as the key source and empties the keys, the counters
// and the hook.
void Reset();
// Reads and waits that found the script empty.
int UnderrunCount();
// Called when a poll or wait finds no key; empty to remove.
void SetIdleHook(std::function<void()> hook);

}  // namespace keyboard
