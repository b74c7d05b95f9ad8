// The keyboard.
//
// Keys are the codes of keys.h. In interactive mode they come from the
// terminal backend (which redraws the screen before every wait); otherwise
// from a script that tests fill. An empty script never blocks: a read of an
// empty script delivers ESCAPE and counts an underrun, so a test that
// supplies too few keys ends instead of hanging.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string_view>
#include <vector>

namespace keyboard {

// True when a key is waiting; the key stays waiting.
bool IsKeyWaiting();
// Waits until a key is waiting, without taking it.
void WaitForKey();
// Waits for a key and takes it.
int16_t ReadKey();
// Takes a waiting key, or returns 0 when none is waiting.
int16_t TakeKey();
// Discards every waiting key.
void FlushKeys();

// The script. PushKeys appends codes; PushText appends one code per byte.
void PushKeys(std::initializer_list<int16_t> keys);
void PushKeys(const std::vector<int16_t>& keys);
void PushText(std::string_view text);
// Keys still in the script.
std::size_t PendingKeyCount();
// Reads and waits that found the script empty.
int UnderrunCount();
// Called when a poll or wait finds the script empty, before it gives up;
// it may push keys (or post mouse presses) to go on with. Empty to remove.
void SetIdleHook(std::function<void()> hook);
// Empties the script, the counters and the hook.
void Reset();

}  // namespace keyboard
