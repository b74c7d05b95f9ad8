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
#include "platform/key_script.h"
#include "platform/keyboard.h"
#include "platform/keys.h"
#include "platform/mouse.h"
#include "platform/screen.h"

namespace {

const int16_t kKeys[] = {keys::kEnter,     keys::kEscape,  keys::kUpArrow, keys::kDownArrow, keys::kHome,   keys::kEnd, keys::kPageUp, keys::kPageDown, keys::kUpArrow,
                        keys::kDownArrow, keys::kDownArrow, keys::kTab,  'A',       keys::kLeftArrow, keys::kF10, 0};

struct InputEvent {
  bool is_press;
  int16_t key, row, column;
};
std::vector<InputEvent> ops;
size_t next_op = 0;

void FeedNextEvent() {
  if (next_op >= ops.size()) return;
  const InputEvent& op = ops[next_op++];
  if (op.is_press)
    mouse::PostPress(op.row, op.column);
  else
    keyboard::PushKeys({op.key});
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::MakeScratchDir();
  fuzz::MakeTree();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  fuzz::ScratchDirGuard scratch;
  // Inside the scratch tree: the window may still climb out of it, but
  // starting in SRC gives it a parent and a subdirectory to move between.
  dos::ChangeDirectory("SRC");
  ops.clear();
  next_op = 0;
  for (size_t i = 1; i + 1 < size && ops.size() < 400; i += 2) {
    uint8_t a = data[i], b = data[i + 1];
    if (a & 0x80)
      ops.push_back({true, 0, static_cast<int16_t>(1 + (a & 0x7f) % 25), static_cast<int16_t>(1 + b % 80)});
    else
      ops.push_back({false, kKeys[b % (sizeof kKeys / sizeof kKeys[0])], 0, 0});
  }

  text_screen::Reset();
  keyboard::Reset();
  mouse::Reset();
  mouse::SetPresent((data[0] & 1) != 0);
  for (int16_t r = 1; r <= text_screen::kRows; ++r)
    for (int16_t c = 1; c <= text_screen::kColumns; ++c) {
      const int i = text_screen::CellIndex(r, c);
      text_screen::SetCell(r, c, {static_cast<uint8_t>(i * 26 + 5), static_cast<uint8_t>(i * 26 + 18)});
    }
  text_screen::SetAttribute(0x2e);
  text_screen::MoveCursor(7, 33);
  const text_screen::Cells before = text_screen::AllCells();
  // Compared as host paths: the short alias of a long directory name may
  // change when other programs add entries beside it.
  const std::string cwd = std::filesystem::current_path().string();
  const bool visible = text_screen::IsCursorVisible();
  keyboard::SetIdleHook(FeedNextEvent);

  const std::string chosen = DirectoryWindow().Run("*.*", false);
  keyboard::SetIdleHook({});

  FUZZCHECK(before == text_screen::AllCells(), "screen not restored");
  FUZZCHECK(text_screen::CursorRow() == 7 && text_screen::CursorColumn() == 33, "cursor at %d,%d", text_screen::CursorRow(),
            text_screen::CursorColumn());
  FUZZCHECK(text_screen::IsCursorVisible() == visible, "cursor visibility changed");
  FUZZCHECK(text_screen::GetAttribute() == 0x2e, "colour %d", text_screen::GetAttribute());
  FUZZCHECK(std::filesystem::current_path().string() == cwd, "current directory %s, was %s",
            std::filesystem::current_path().string().c_str(), cwd.c_str());
  // Only files are chosen; the name must name something.
  uint8_t attr = 0;
  if (!chosen.empty())
    FUZZCHECK(dos::GetAttribute(chosen, attr) == 0, "returned [%s], which names nothing", chosen.c_str());
  return 0;
}
