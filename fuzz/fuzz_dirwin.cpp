// The directory window on the virtual screen, fed random keys and mouse
// presses, in a directory tree of files and subdirectories.
//
// Input: one byte for the mouse (present or not), then operations of two
// bytes each: a key from a table, or a left-button press at a screen cell.
// The keyboard's idle hook hands them over one at a time, so presses and
// keys arrive interleaved as they would from a user.
//
// Checked: the window comes back (the script ends in Escape); the screen,
// cursor, colour and current directory are as they were; the name returned
// is empty or an existing file.
#include <cstdint>
#include <string>
#include <vector>

#include "dir_window/dir_window.h"
#include "fuzz_dir.h"
#include "platform/dos_files.h"
#include "platform/keyboard.h"
#include "platform/keys.h"
#include "platform/mouse.h"
#include "platform/screen.h"

namespace {

const int16_t KEYS[] = {CR,     ESCAPE,  UPARROW, DOWNARROW, HOME,   ENDKEY, PAGEUP, PAGEDOWN, UPARROW,
                        DOWNARROW, DOWNARROW, TABKEY,  'A',       LEFTARROW, F10KEY, 0};

struct OP {
  bool PRESS;
  int16_t KEY, ROW, COLUMN;
};
std::vector<OP> OPS;
size_t NEXTOP = 0;

void FEED() {
  if (NEXTOP >= OPS.size()) return;
  const OP& op = OPS[NEXTOP++];
  if (op.PRESS)
    MOUSE::POSTPRESS(op.ROW, op.COLUMN);
  else
    KEYBOARD::PUSHKEYS({op.KEY});
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  FUZZ::MAKESCRATCHDIR();
  FUZZ::MAKETREE();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  FUZZ::INSCRATCH scratch;
  // Inside the scratch tree: the window may still climb out of it, but
  // starting in SRC gives it a parent and a subdirectory to move between.
  DOSFS::CHANGEDIRECTORY("SRC");
  OPS.clear();
  NEXTOP = 0;
  for (size_t i = 1; i + 1 < size && OPS.size() < 400; i += 2) {
    uint8_t a = data[i], b = data[i + 1];
    if (a & 0x80)
      OPS.push_back({true, 0, static_cast<int16_t>(1 + (a & 0x7f) % 25), static_cast<int16_t>(1 + b % 80)});
    else
      OPS.push_back({false, KEYS[b % (sizeof KEYS / sizeof KEYS[0])], 0, 0});
  }

  SCREEN::RESET();
  KEYBOARD::RESET();
  MOUSE::RESET();
  DWIN::RESET();
  MOUSE::SETPRESENT((data[0] & 1) != 0);
  for (uint16_t off = 0; off < SCREEN::BUFFERBYTES; ++off)
    SCREEN::POKE(SCREEN::COLORSEGMENT, off, static_cast<uint8_t>(off * 13 + 5));
  SCREEN::SETATTRIBUTE(0x2e);
  SCREEN::LOCATE(7, 33);
  std::vector<uint8_t> before(SCREEN::BUFFER(), SCREEN::BUFFER() + SCREEN::BUFFERBYTES);
  // Compared as host paths: the short alias of a long directory name may
  // change when other programs add entries beside it.
  const std::string cwd = std::filesystem::current_path().string();
  const bool visible = SCREEN::CURSORVISIBLE();
  KEYBOARD::SETIDLEHOOK(FEED);

  std::string chosen = "stale";
  DIRECTORYWINDOW(chosen, "*.*", 0);
  KEYBOARD::SETIDLEHOOK({});

  FUZZCHECK(std::equal(before.begin(), before.end(), SCREEN::BUFFER()), "screen not restored");
  FUZZCHECK(SCREEN::CURSORROW() == 7 && SCREEN::CURSORCOL() == 33, "cursor at %d,%d", SCREEN::CURSORROW(),
            SCREEN::CURSORCOL());
  FUZZCHECK(SCREEN::CURSORVISIBLE() == visible, "cursor visibility changed");
  FUZZCHECK(SCREEN::GETATTRIBUTE() == 0x2e, "colour %d", SCREEN::GETATTRIBUTE());
  FUZZCHECK(std::filesystem::current_path().string() == cwd, "current directory %s, was %s",
            std::filesystem::current_path().string().c_str(), cwd.c_str());
  // A directory with more than the directory bit (a hidden one) is chosen
  // like a file, so the name may be a directory; it must name something.
  uint8_t attr = 0;
  if (!chosen.empty())
    FUZZCHECK(DOSFS::GETATTRIBUTE(chosen, attr) == 0, "returned [%s], which names nothing", chosen.c_str());
  return 0;
}
