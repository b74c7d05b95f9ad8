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

constexpr char32_t kCp437ToUnicode[256] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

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
  const uint8_t* buf = text_screen::Buffer();
  cchar_t cell;
  // On a terminal of 24 rows the last row of the text screen is left out.
  const int rows = LINES < text_screen::kRows ? LINES : text_screen::kRows;
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < text_screen::kColumns; ++c) {
      const uint8_t* p = buf + r * text_screen::kRowBytes + 2 * c;
      wchar_t wc[2] = {static_cast<wchar_t>(kCp437ToUnicode[p[0]]), 0};
      attr_t a;
      short pair;
      ToCursesAttributes(p[1], a, pair);
      setcchar(&cell, wc, a, pair, nullptr);
      mvadd_wch(r, c, &cell);  // the last cell of the screen reports an error; it is drawn all the same
    }
  }
  int16_t top, bottom;
  text_screen::GetCursorShape(top, bottom);
  int mode = 0;
  if (text_screen::IsCursorVisible()) mode = (bottom - top <= 1) ? 1 : 2;
  move(text_screen::CursorRow() - 1, text_screen::CursorColumn() - 1);
  refresh();
  SendCursorShape(mode);
}

void CheckTerminalSize() {
  state.too_small = LINES < kMinimumRows || COLS < text_screen::kColumns;
  state.drawn_generation = ~uint64_t{0};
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

char32_t UnicodeOf(uint8_t ch) { return kCp437ToUnicode[ch]; }

int16_t Cp437Of(char32_t ch) {
  for (int i = 1; i < 256; ++i)
    if (kCp437ToUnicode[i] == ch) return static_cast<int16_t>(i);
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
  text_screen::SetVideoMode(state.has_color ? text_screen::kColorMode : text_screen::kMonoMode);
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
  for (int sig : kHandledSignals) std::signal(sig, SIG_DFL);
  if (state.curses_screen) {
    delscreen(state.curses_screen);
    state.curses_screen = nullptr;
  }
}

bool IsActive() { return state.active; }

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
