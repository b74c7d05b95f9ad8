// Small flat copybooks taken through the whole analysis chain of one entry:
// sentence collection, parsing and sizing. The expected sizes are those a
// COBOL compiler allocates for the same text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cobol/data_entry.h"
#include "cobol/entry_parser.h"
#include "cobol/picture.h"
#include "cobol/source_line.h"

namespace {

// Takes short copybooks line by line through sentence collection, parsing and sizing, and compares
// name, size and occurrence count of the items below level 01 with a fixed list. Analyse gathers
// lines into one sentence until it is complete, then parses it into a fresh entry; only the quote
// state and the sentence buffer carry over between lines.
struct Item {
  std::string name;
  int32_t size;
  int16_t occurs;
  bool operator==(const Item&) const = default;
};

// GoogleTest prints a mismatch through this: a table of ten 3-byte items shows as "T 3x10".
std::ostream& operator<<(std::ostream& os, const Item& i) {
  return os << i.name << ' ' << i.size << 'x' << i.occurs;
}

// The items below the 01 record, in order.
std::vector<Item> Analyse(const std::vector<std::string>& lines) {
  QuoteState quote;
  std::vector<Item> items;
  std::string sentence;
  SourceLine line;
  for (const auto& l : lines) {
    FillSourceLine(l, line);
    // False means the sentence goes on: "COMP-" and the continued "3." must meet in the buffer
    // before the parser can see COMP-3.
    if (!CollectSentenceLine(line, sentence, quote)) continue;
    DataEntry rec;
    InitializeEntry(rec);
    const Status status = ParseEntry(sentence, rec, quote.character);
    sentence.clear();
    EXPECT_EQ(status, Status::kOk) << l;
    if (status != Status::kOk || FieldText(rec.level) == "01") continue;
    // Digits and sign are settled before the size: PIC 9(3) COMP-3 has three digits and a sign
    // half-byte, four halves, so 2 bytes.
    ComputeDigitsAndSign(rec);
    ComputeEntrySize(rec, BinaryStorage::kByte);
    std::string name = FieldText(rec.data_name);
    name.erase(name.find_last_not_of(' ') + 1);
    items.push_back({name, rec.size, rec.occurs});
  }
  return items;
}

}  // namespace

TEST(FlatCopybooks, SizesMatchCompiledLayout) {
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    // The size is that of one occurrence: T, with 1 TO 10, is listed as 3 bytes and 10
    // occurrences, not 30 bytes.
    std::vector<Item> items;
  } cases[] = {
      {"pictures longer than the picture field",
       {"       01 R2.",
        "           05 E PIC ZZZ,ZZZ,ZZZ,ZZ9.99-.",
        "           05 F PIC S999999999999999999 COMP.",
        "           05 G PIC 999999999999999.99."},
       {{"E", 19, 1}, {"F", 8, 1}, {"G", 18, 1}}},
      {"variable table at its largest",
       {"       01 R3.",
        "           05 N PIC 9(2).",
        "           05 T PIC X(3) OCCURS 1 TO 10 DEPENDING ON N."},
       {{"N", 2, 1}, {"T", 3, 10}}},
      {"continued literal and continued word",
       {"       01 R4.",
        "           05 M1 PIC X(60) VALUE 'AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA",
        "      -    'BBBB'.",
        "           05 M2 PIC X(5).",
        "           05 M3 PIC 9(3) COMP-",
        "      -    3."},
       {{"M1", 60, 1}, {"M2", 5, 1}, {"M3", 2, 1}}},
      {"comma separators",
       {"       01 R6.",
        "           05 A PIC X(5), VALUE SPACES.",
        "           05 T PIC 9 OCCURS 3, INDEXED BY I.",
        "           05 E PIC ZZ,ZZ9.99, VALUE ZERO."},
       {{"A", 5, 1}, {"T", 1, 3}, {"E", 9, 1}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Analyse(c.lines), c.items);
  }
}
