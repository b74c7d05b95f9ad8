// The terminal backend: the text screen and the keyboard on a real terminal
// through the wide-character curses library.
#include "platform/curses_terminal.h"

#define NCURSES_WIDECHAR 1
#ifndef _XOPEN_SOURCE_EXTENDED
#define _XOPEN_SOURCE_EXTENDED 1
#endif

#include <clocale>
#include <cstdio>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>
#include <unistd.h>

#include <ncursesw/curses.h>

#include "common/code_page_437.h"
#include "platform/interrupt.h"
#include "platform/keyboard.h"
#include "platform/keys.h"
#include "platform/mouse.h"
#include "platform/screen.h"

// The mouse unit is reached through weak references, so that the backend
// links (without a mouse) into programs that leave the mouse unit out.
namespace mouse {
void SetPresent(bool present) __attribute__((weak));
void PostPress(int16_t row, int16_t column) __attribute__((weak));
void PostWheel(int16_t steps) __attribute__((weak));
}  // namespace mouse

namespace terminal {
namespace {

void ReportMousePresent(bool present) {
  if (mouse::SetPresent) mouse::SetPresent(present);
}

// Code page 437 colour numbers (blue 1, green 2, cyan 3, red 4, magenta 5,
// brown 6, light grey 7) in the terminal's colour numbering.
constexpr short kCursesColors[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN, COLOR_CYAN,
                                COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

// Scan codes of Alt+A .. Alt+Z and of Alt+1 .. Alt+9, Alt+0.
constexpr int16_t kAltLetterScanCodes[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                   49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};

// Rows the terminal needs: the 25th row of the text screen holds only the
// shadow of the notice box, so a terminal of 24 rows shows all that matters.
constexpr int kMinimumRows = text_screen::kRows - 1;

// The cursor style sequences of xterm and the terminals and multiplexers
// that follow it, for descriptions that do not list them.
constexpr const char* kFallbackCursorStyle = "\033[%p1%d q";
constexpr const char* kFallbackCursorReset = "\033[0 q";

// Codes of our own for keys that curses has no name for.
constexpr int kCtrlHomeCode = KEY_MAX + 1;
constexpr int kCtrlEndCode = KEY_MAX + 2;

// The keyboard's source while the terminal runs.
class TerminalKeys : public keyboard::KeySource {
 public:
  int16_t NextKey(int milliseconds) override { return GetKey(milliseconds); }
};

struct State {
  bool active = false;
  TerminalKeys keys;
  keyboard::KeySource* previous_key_source = nullptr;
  bool has_color = false;
  bool has_bright_colors = false;  // colours 8-15 exist; else bold stands for them
  short color_pairs[16][8];          // colour pair of a foreground/background, 0 = none yet
  short next_pair = 1;
  uint64_t drawn_generation = ~uint64_t{0};  // screen generation last shown
  bool too_small = false;
  bool follow_size = false;  // the text screen takes the terminal's size
  int cursor_mode = -1;            // last shape sent: 0 hidden, 1 underline, 2 block
  const char* cursor_style_cap = nullptr;  // terminal's cursor style string, if any
  const char* cursor_style_reset = nullptr;
  SCREEN* curses_screen = nullptr;
};
State state;

void ClearColorPairs() {
  for (auto& row : state.color_pairs)
    for (auto& p : row) p = 0;
  state.next_pair = 1;
}

short ColorPairFor(int fg, int bg) {
  short& p = state.color_pairs[fg][bg];
  if (p != 0) return p;
  if (state.next_pair >= COLOR_PAIRS) return 0;  // out of pairs: the terminal's default colours
  short tfg = kCursesColors[fg & 7];
  if (fg >= 8 && state.has_bright_colors) tfg = static_cast<short>(tfg + 8);
  init_pair(state.next_pair, tfg, kCursesColors[bg]);
  p = state.next_pair++;
  return p;
}

void ToCursesAttributes(uint8_t att, attr_t& a, short& pair) {
  int fg = att & 15, bg = (att >> 4) & 7;
  a = A_NORMAL;
  pair = 0;
  if (att & 128) a |= A_BLINK;
  if (state.has_color) {
    if (fg >= 8 && !state.has_bright_colors) a |= A_BOLD;
    pair = ColorPairFor(state.has_bright_colors ? fg : fg & 7, bg);
  } else {
    // Monochrome terminal: a lit background shows reversed, a bright
    // foreground bold.
    if (bg != 0) a |= A_REVERSE;
    if (fg >= 8) a |= A_BOLD;
  }
}

void SendCursorShape(int mode) {
  if (mode == state.cursor_mode) return;
  state.cursor_mode = mode;
  if (mode == 0) {
    curs_set(0);
    return;
  }
  if (state.cursor_style_cap) {
    // Cursor styles: 4 a steady underline, 2 a steady block. The sequence
    // goes out through the standard output's buffer, which is sent at once
    // so that the shape changes while the program runs.
    curs_set(1);
    putp(tiparm(state.cursor_style_cap, mode == 1 ? 4 : 2));
    std::fflush(stdout);
  } else {
    curs_set(mode == 1 ? 1 : 2);
  }
}

void DrawTooSmallMessage() {
  erase();
  static const char* const kTooSmallMessage = "KARTO needs a terminal of at least 80 x 24; please enlarge it.";
  int width = COLS;
  if (LINES > 0 && width > 0) mvaddnstr(0, 0, kTooSmallMessage, width);
  curs_set(0);
  state.cursor_mode = -1;
  refresh();
}

void DrawScreen() {
  const text_screen::Cells& cells = text_screen::AllCells();
  const int width = text_screen::Columns();
  cchar_t cell;
  // On a terminal of 24 rows the last row of the standard screen is left out.
  const int rows = LINES < text_screen::Rows() ? LINES : text_screen::Rows();
  const int columns = COLS < width ? COLS : width;
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      const text_screen::Cell& shown = cells[static_cast<std::size_t>(r * width + c)];
      wchar_t wc[2] = {static_cast<wchar_t>(code_page_437::kToUnicode[shown.character]), 0};
      attr_t a;
      short pair;
      ToCursesAttributes(shown.attribute, a, pair);
      setcchar(&cell, wc, a, pair, nullptr);
      mvadd_wch(r, c, &cell);  // the last cell of the screen reports an error; it is drawn all the same
    }
  }
  int mode = 0;
  if (text_screen::IsCursorVisible()) mode = text_screen::GetCursorShape() == text_screen::CursorShape::kUnderline ? 1 : 2;
  move(text_screen::CursorRow() - 1, text_screen::CursorColumn() - 1);
  refresh();
  SendCursorShape(mode);
}

void CheckTerminalSize() {
  state.too_small = LINES < kMinimumRows || COLS < text_screen::kColumns;
  state.drawn_generation = ~uint64_t{0};
  // A screen that follows the terminal keeps at least 80 x 24 while the
  // terminal is smaller (and says so instead of drawing it).
  if (state.follow_size)
    text_screen::SetSize(static_cast<int16_t>(LINES < kMinimumRows ? kMinimumRows : LINES),
                         static_cast<int16_t>(COLS < text_screen::kColumns ? text_screen::kColumns : COLS));
}

void RestoreTerminal() {
  if (!state.active) return;
  state.active = false;
  if (state.cursor_style_reset) {
    putp(state.cursor_style_reset);
    std::fflush(stdout);
  }
  curs_set(1);
  endwin();
}

extern "C" void OnSignal(int sig) {
  if (sig == SIGINT || sig == SIGTERM || sig == SIGHUP) interrupt::RemoveFileNow();
  RestoreTerminal();
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

extern "C" void OnExit() { RestoreTerminal(); }

constexpr int kHandledSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGABRT, SIGSEGV, SIGBUS, SIGFPE};

int16_t KeyFromChar(wint_t wc) {
  if (wc == 127 || wc == 8) return keys::kBackspace;
  if (wc == '\n' || wc == '\r') return keys::kEnter;
  if (wc < 128) return static_cast<int16_t>(wc);
  int16_t b = Cp437Of(static_cast<char32_t>(wc));
  return b > 0 ? b : 0;
}

// After an Escape: a letter or digit that follows at once is Alt with it.
int16_t KeyAfterEscape() {
  wint_t wc;
  timeout(0);
  int rc = get_wch(&wc);
  if (rc == OK) {
    if (wc >= 'a' && wc <= 'z') return static_cast<int16_t>(-kAltLetterScanCodes[wc - 'a']);
    if (wc >= 'A' && wc <= 'Z') return static_cast<int16_t>(-kAltLetterScanCodes[wc - 'A']);
    if (wc >= '1' && wc <= '9') return static_cast<int16_t>(-(120 + (wc - '1')));
    if (wc == '0') return -129;
    unget_wch(static_cast<wchar_t>(wc));
  } else if (rc == KEY_CODE_YES) {
    ungetch(static_cast<int>(wc));  // a function key after a lone Escape: keep both
  }
  return keys::kEscape;
}

int16_t KeyFromKeyCode(wint_t k) {
  if (k >= static_cast<wint_t>(KEY_F(1)) && k <= static_cast<wint_t>(KEY_F(10)))
    return static_cast<int16_t>(keys::kF1 - static_cast<int>(k - KEY_F(1)));
  if (k == static_cast<wint_t>(KEY_F(11))) return keys::kF11;
  if (k == static_cast<wint_t>(KEY_F(12))) return keys::kF12;
  switch (k) {
    case KEY_UP: return keys::kUpArrow;
    case KEY_DOWN: return keys::kDownArrow;
    case KEY_LEFT: return keys::kLeftArrow;
    case KEY_RIGHT: return keys::kRightArrow;
    case KEY_HOME: return keys::kHome;
    case KEY_END: return keys::kEnd;
    case KEY_PPAGE: return keys::kPageUp;
    case KEY_NPAGE: return keys::kPageDown;
    case KEY_IC: return keys::kInsert;
    case KEY_DC: return keys::kDelete;
    case KEY_BTAB: return keys::kShiftTab;
    case KEY_ENTER: return keys::kEnter;
    case KEY_BACKSPACE: return keys::kBackspace;
    default: break;
  }
  if (k == kCtrlHomeCode) return keys::kCtrlHome;
  if (k == kCtrlEndCode) return keys::kCtrlEnd;
  const char* name = keyname(static_cast<int>(k));
  if (name) {
    if (std::strcmp(name, "kHOM5") == 0) return keys::kCtrlHome;
    if (std::strcmp(name, "kEND5") == 0) return keys::kCtrlEnd;
  }
  return 0;
}

// Terminals and multiplexers send some keys in forms that the terminal
// description does not list (a VT220 Home is ESC [ 1 ~ where xterm sends
// ESC O H). The common forms are taught to curses unless already known.
void DefineKeySequences() {
  static const struct {
    const char* seq;
    int code;
  } kKeySequences[] = {
      {"\033[1~", KEY_HOME},  {"\033[7~", KEY_HOME},  {"\033[H", KEY_HOME},    {"\033OH", KEY_HOME},
      {"\033[4~", KEY_END},   {"\033[8~", KEY_END},   {"\033[F", KEY_END},     {"\033OF", KEY_END},
      {"\033[2~", KEY_IC},    {"\033[3~", KEY_DC},    {"\033[5~", KEY_PPAGE},  {"\033[6~", KEY_NPAGE},
      {"\033[A", KEY_UP},     {"\033[B", KEY_DOWN},   {"\033[C", KEY_RIGHT},   {"\033[D", KEY_LEFT},
      {"\033OA", KEY_UP},     {"\033OB", KEY_DOWN},   {"\033OC", KEY_RIGHT},   {"\033OD", KEY_LEFT},
      {"\033[Z", KEY_BTAB},   {"\033OP", KEY_F(1)},   {"\033OQ", KEY_F(2)},    {"\033OR", KEY_F(3)},
      {"\033OS", KEY_F(4)},   {"\033[11~", KEY_F(1)}, {"\033[12~", KEY_F(2)},  {"\033[13~", KEY_F(3)},
      {"\033[14~", KEY_F(4)}, {"\033[15~", KEY_F(5)}, {"\033[17~", KEY_F(6)},  {"\033[18~", KEY_F(7)},
      {"\033[19~", KEY_F(8)}, {"\033[20~", KEY_F(9)}, {"\033[21~", KEY_F(10)}, {"\033[23~", KEY_F(11)},
      {"\033[24~", KEY_F(12)}, {"\033[1;5H", kCtrlHomeCode},
      {"\033[1;5F", kCtrlEndCode}, {"\033[7^", kCtrlHomeCode}, {"\033[8^", kCtrlEndCode},
  };
  for (const auto& f : kKeySequences)
    if (key_defined(f.seq) == 0) define_key(f.seq, f.code);
}

bool IsXtermLike(const char* term) {
  for (const char* prefix : {"xterm", "tmux", "screen", "rxvt", "vte", "alacritty", "foot"})
    if (std::strncmp(term, prefix, std::strlen(prefix)) == 0) return true;
  return false;
}

void HandleMouseEvent() {
  MEVENT ev;
  if (getmouse(&ev) != OK) return;
  if (ev.bstate & (BUTTON1_PRESSED | BUTTON1_CLICKED))
    if (mouse::PostPress) mouse::PostPress(static_cast<int16_t>(ev.y + 1), static_cast<int16_t>(ev.x + 1));
  // The wheel: away from the user scrolls up, towards the user down.
  if (ev.bstate & BUTTON4_PRESSED)
    if (mouse::PostWheel) mouse::PostWheel(-1);
  if (ev.bstate & BUTTON5_PRESSED)
    if (mouse::PostWheel) mouse::PostWheel(1);
}

}  // namespace

char32_t UnicodeOf(uint8_t ch) { return code_page_437::kToUnicode[ch]; }

int16_t Cp437Of(char32_t ch) {
  for (int i = 1; i < 256; ++i)
    if (code_page_437::kToUnicode[i] == ch) return static_cast<int16_t>(i);
  return -1;
}

int16_t Start() {
  if (state.active) return 0;
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) return kNoTerminal;
  std::setlocale(LC_ALL, "");
  const char* term = std::getenv("TERM");
  if (!term || !*term) return kNoTerminal;
  state.curses_screen = newterm(nullptr, stdout, stdin);
  if (!state.curses_screen) return kNoTerminal;
  set_term(state.curses_screen);
  // A terminal that cannot place the cursor (TERM=dumb) cannot show the
  // form; it is refused like an unknown one.
  const char* cup = tigetstr(const_cast<char*>("cup"));
  if (!cup || cup == reinterpret_cast<char*>(-1)) {
    endwin();
    delscreen(state.curses_screen);
    state.curses_screen = nullptr;
    return kNoTerminal;
  }
  state.active = true;
  static bool hooked = false;
  if (!hooked) {
    hooked = true;
    std::atexit(OnExit);
  }
  for (int sig : kHandledSignals) std::signal(sig, OnSignal);
  set_escdelay(25);
  cbreak();
  noecho();
  nonl();
  keypad(stdscr, TRUE);
  DefineKeySequences();
  meta(stdscr, TRUE);
  intrflush(stdscr, FALSE);
  state.has_color = has_colors();
  if (state.has_color) {
    start_color();
    state.has_bright_colors = COLORS >= 16;
  }
  // Without colours the screens draw in their monochrome attributes.
  text_screen::SetHasColors(state.has_color);
  ClearColorPairs();
  char* ss = tigetstr(const_cast<char*>("Ss"));
  char* se = tigetstr(const_cast<char*>("Se"));
  state.cursor_style_cap = (ss && ss != reinterpret_cast<char*>(-1)) ? ss : nullptr;
  state.cursor_style_reset = (se && se != reinterpret_cast<char*>(-1)) ? se : nullptr;
  if (IsXtermLike(term)) {
    if (!state.cursor_style_cap) state.cursor_style_cap = kFallbackCursorStyle;
    // The description's reset is a block; style 0 gives the user's own
    // cursor back.
    state.cursor_style_reset = kFallbackCursorReset;
  }
  state.cursor_mode = -1;
  mouseinterval(0);
  bool mouse = mousemask(BUTTON1_PRESSED | BUTTON4_PRESSED | BUTTON5_PRESSED, nullptr) != 0;
  ReportMousePresent(mouse);
  state.previous_key_source = keyboard::SetKeySource(&state.keys);
  CheckTerminalSize();
  Refresh();
  return 0;
}

void Stop() {
  if (!state.active) return;
  // The last changes reach the terminal: without an alternate screen they
  // stay on it after the program has ended.
  Refresh();
  RestoreTerminal();
  keyboard::SetKeySource(state.previous_key_source);
  ReportMousePresent(false);
  FollowTerminalSize(false);
  for (int sig : kHandledSignals) std::signal(sig, SIG_DFL);
  if (state.curses_screen) {
    delscreen(state.curses_screen);
    state.curses_screen = nullptr;
  }
}

bool IsActive() { return state.active; }

void FollowTerminalSize(bool follow) {
  const bool was = state.follow_size;
  state.follow_size = follow;
  if (follow && state.active) CheckTerminalSize();
  if (was && !follow) text_screen::SetSize(text_screen::kRows, text_screen::kColumns);
}

void Refresh() {
  if (!state.active) return;
  if (state.too_small) {
    if (state.drawn_generation != 0) {
      DrawTooSmallMessage();
      state.drawn_generation = 0;
    }
    return;
  }
  uint64_t gen = text_screen::Generation();
  if (gen == state.drawn_generation) return;
  state.drawn_generation = gen;
  DrawScreen();
}

int16_t GetKey(int timeoutms) {
  if (!state.active) return 0;
  for (;;) {
    Refresh();
    timeout(timeoutms);
    wint_t wc;
    int rc = get_wch(&wc);
    int16_t key = 0;
    if (rc == OK) {
      key = wc == 27 ? KeyAfterEscape() : KeyFromChar(wc);
    } else if (rc == KEY_CODE_YES) {
      if (wc == KEY_RESIZE) {
        CheckTerminalSize();
        if (state.follow_size && !state.too_small) key = keys::kResize;
      } else if (wc == KEY_MOUSE) {
        HandleMouseEvent();
      } else {
        key = KeyFromKeyCode(wc);
      }
    } else {
      return 0;  // no key within the time
    }
    // While the terminal is too small the program waits for it to grow;
    // only Escape gets through, so that the user can still leave.
    if (key != 0 && (!state.too_small || key == keys::kEscape)) return key;
    if (timeoutms >= 0 && !state.too_small) return 0;
  }
}

void RingBell() {
  if (state.active) beep();
}

}  // namespace terminal
