// The maker's notice texts, kept together as settings. Their lengths are
// fixed by the places that show them.
#pragma once

#include <array>
#include <string_view>

namespace NOTICE {

// The version banner, one blank before and after.
inline constexpr std::string_view PROGRAMNAME = " KARTO v 1.50 ";

// Follows PROGRAMNAME on the batch banner line and in the help output.
inline constexpr std::string_view BANNERNOTICE = "COBOL record layouts - karto developers";

// The credit block of the batch-mode trailer: a heading line, then the
// maker's name, trade and contact address.
inline constexpr std::string_view CREDITHEADING = "     Report made with KARTO";
inline constexpr std::array<std::string_view, 3> CREDITLINES = {
    "The karto developers, open source",
    "Record layout tool for COBOL shops",
    "Contact: see the README of karto",
};

// Right-justified in the page header.
inline constexpr std::string_view HEADERNOTICE = "(c) 2026, karto developers";

// Follows "Analyze KARTO v 1.50 " in the input form's title.
inline constexpr std::string_view FORMTITLENOTICE = "(c) 2026 karto project";

// The notice box of interactive mode: six text lines (the third a single
// blank) and the tag line.
inline constexpr std::array<std::string_view, 6> NOTICELINES = {
    "KARTO reads a COBOL program or copybook and reports, for every data",
    "item, its picture, type, occurrences, size and offset in its record.",
    " ",
    "Alt-D on the Input File field opens a directory window to pick a file.",
    "F10 starts the analysis; Esc leaves the program.",
    "Written by the karto developers.",
};
inline constexpr std::string_view NOTICETAGLINE = "KARTO v 1.50 - record layouts for COBOL maintainers";

static_assert(PROGRAMNAME.size() == 14);
static_assert(BANNERNOTICE.size() == 39);
static_assert(CREDITHEADING.size() == 27 && CREDITHEADING.substr(0, 5) == "     ");
static_assert(CREDITLINES[0].size() == 33 && CREDITLINES[1].size() == 34 && CREDITLINES[2].size() == 32);
static_assert(HEADERNOTICE.size() == 26);
static_assert(FORMTITLENOTICE.size() == 22);
static_assert(NOTICETAGLINE.size() <= 72);
constexpr bool NOTICELINESFIT() {
  for (auto l : NOTICELINES)
    if (l.size() > 71) return false;
  return NOTICELINES[2] == " ";
}
static_assert(NOTICELINESFIT());

}  // namespace NOTICE
