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
bool KEYWAITING();
// Waits until a key is waiting, without taking it.
void WAITFORKEY();
// Waits for a key and takes it.
int16_t READKEY();
// Takes a waiting key, or returns 0 when none is waiting.
int16_t TAKEKEY();
// Discards every waiting key.
void FLUSHKEYS();

// The script. PUSHKEYS appends codes; PUSHTEXT appends one code per byte.
void PUSHKEYS(std::initializer_list<int16_t> keys);
void PUSHKEYS(const std::vector<int16_t>& keys);
void PUSHTEXT(std::string_view text);
// Keys still in the script.
std::size_t PENDING();
// Reads and waits that found the script empty.
int UNDERRUNS();
// Called when a poll or wait finds the script empty, before it gives up;
// it may push keys (or post mouse presses) to go on with. Empty to remove.
void SETIDLEHOOK(std::function<void()> hook);
// Empties the script, the counters and the hook.
void RESET();

}  // namespace KEYBOARD
