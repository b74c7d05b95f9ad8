// The keyboard: the keys waiting to be read and the source they come from.
//
// Keys are the codes of keys.h. A key source delivers them: the terminal
// backend while interactive mode runs, the key script of key_script.h in
// tests. Without a source there is no keyboard: a wait ends at once with
// Escape, so nothing can hang on a key that never comes.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace keyboard {

// Where keys come from.
class KeySource {
 public:
  virtual ~KeySource() = default;
  // A key within milliseconds (-1: as long as it takes), or 0 when none
  // came. A source may instead queue keys with PushKeys and return 0.
  virtual int16_t NextKey(int milliseconds) = 0;
};

// Makes source the keyboard's source (nullptr: none); the caller keeps it
// alive while it is installed. Returns the source it replaces.
KeySource* SetKeySource(KeySource* source);

// True when a key is waiting; the key stays waiting.
bool IsKeyWaiting();
// Waits until a key is waiting, without taking it.
void WaitForKey();
// Waits for a key and takes it.
int16_t ReadKey();
// Takes a waiting key, or returns 0 when none is waiting.
int16_t TakeKey();
// Discards every waiting key, those the source holds included.
void FlushKeys();

// Queues keys to be read after those already waiting (a key that arrived
// while the program waited for something else, or a test's keys).
void PushKeys(std::initializer_list<int16_t> keys);
void PushKeys(const std::vector<int16_t>& keys);
// Keys waiting.
std::size_t PendingKeyCount();

}  // namespace keyboard
