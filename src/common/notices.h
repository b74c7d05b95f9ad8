// The maker's notice texts, kept together as settings. Their lengths are
// fixed by the places that show them.
#pragma once

#include <array>
#include <string_view>

namespace notice {

// The version banner, one blank before and after.
inline constexpr std::string_view kProgramName = " KARTO v 1.50 ";

// Follows kProgramName on the batch banner line and in the help output.
inline constexpr std::string_view kBannerNotice = "COBOL record layouts - karto developers";

// The credit block of the batch-mode trailer: a heading line, then the
// maker's name, trade and contact address.
inline constexpr std::string_view kCreditHeading = "     Report made with KARTO";
inline constexpr std::array<std::string_view, 3> kCreditLines = {
    "The karto developers, open source",
    "Record layout tool for COBOL shops",
    "Contact: see the README of karto",
};

// The title in the first line of every report page.
inline constexpr std::string_view kReportTitle = "Bex Studios' KARTO Analyzer v 1.50";

// Right-justified in the page header.
inline constexpr std::string_view kHeaderNotice = "(c) 2026, karto developers";

// Follows "Analyze KARTO v 1.50 " in the input form's title.
inline constexpr std::string_view kFormTitleNotice = "(c) 2026 karto project";

// The notice box of interactive mode: six text lines (the third a single
// blank) and the tag line.
inline constexpr std::array<std::string_view, 6> kNoticeLines = {
    "KARTO reads a COBOL program or copybook and reports, for every data",
    "item, its picture, type, occurrences, size and offset in its record.",
    " ",
    "Alt-D on the Input File field opens a directory window to pick a file.",
    "F10 starts the analysis; Esc leaves the program.",
    "Written by the karto developers.",
};
inline constexpr std::string_view kNoticeTagLine = "KARTO v 1.50 - record layouts for COBOL maintainers";

static_assert(kProgramName.size() == 14);
static_assert(kBannerNotice.size() == 39);
static_assert(kCreditHeading.size() == 27 && kCreditHeading.substr(0, 5) == "     ");
static_assert(kCreditLines[0].size() == 33 && kCreditLines[1].size() == 34 && kCreditLines[2].size() == 32);
static_assert(kReportTitle.size() == 34);
static_assert(kHeaderNotice.size() == 26);
static_assert(kFormTitleNotice.size() == 22);
static_assert(kNoticeTagLine.size() <= 72);
constexpr bool NoticeLinesFit() {
  for (auto l : kNoticeLines)
    if (l.size() > 71) return false;
  return kNoticeLines[2] == " ";
}
static_assert(NoticeLinesFit());

}  // namespace notice
