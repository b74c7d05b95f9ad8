// The data description entry parser: one sentence into one entry.
#include "cobol/entry_parser.h"

#include <array>
#include <cstring>
#include <string_view>
#include <vector>

#include "cobol/blank_scan.h"
#include "cobol/picture.h"
#include "cobol/source_line.h"
#include "cobol/word_splitter.h"

void InitializeEntry(DataEntry& data_name) {
  data_name.level = {'0', '0'};
  data_name.data_name.fill(' ');
  data_name.picture.fill(' ');
  data_name.data_type = DataType::kUnset;  // the two blanks of an unparsed record
  data_name.digits = 0;
  data_name.redefines.fill(' ');
  data_name.has_redefines = false;
  data_name.size = 0;
  data_name.occurs = 1;
  data_name.is_signed = false;
  data_name.sign_separate = false;
  data_name.sign_leading = false;
  data_name.offset = 0;
  data_name.binary_storage = BinaryStorage::kUnset;
  data_name.full_picture.clear();
  data_name.usage = DataType::kUnset;
  data_name.usage_size = 0;
  data_name.is_synchronized = false;
  data_name.has_sign_clause = false;
}

namespace {

using WordView = std::string_view;

bool IsAllDigits(WordView word) {
  if (word.empty()) return false;
  for (const char c : word)
    if (c < '0' || c > '9') return false;
  return true;
}

// The value of an OCCURS operand when it is an unsigned integer that fits the
// 16-bit OCCURS field; -1 when it is not a number, -2 when the count is too
// large to be stored.
int32_t ParseOccursCount(WordView word) {
  if (!IsAllDigits(word)) return -1;
  int32_t value = 0;
  for (const char c : word) {
    value = value * 10 + (c - '0');
    if (value > 32767) return -2;
  }
  return value;
}

// A count too large for the record would give every later item a wrong
// offset, so it gets a status of its own that the driver does not let pass.
Status OccursFailureStatus(int32_t value) { return value == -2 ? Status::kOccursTooLarge : Status::kOccursWithoutNumber; }

bool IsAllBlank(WordView word) {
  for (const char c : word)
    if (c != ' ') return false;
  return true;
}

template <std::size_t N>
void SetFieldFromView(std::array<char, N>& field, WordView value) {
  // Blanks over the whole field first: a store of known size.
  field.fill(' ');
  const std::size_t n = value.size() < N ? value.size() : N;
  if (n > 0) std::memcpy(field.data(), value.data(), n);  // an empty view may hold no pointer
}

// A comma before a blank separates like a blank: the comma that ends a word
// goes, and a word that was nothing but the comma goes with it.
void DropSeparatorCommas(std::vector<WordView>& words) {
  std::size_t out = 1;
  for (std::size_t i = 1; i < words.size(); ++i) {
    WordView w = words[i];
    if (!w.empty() && w.back() == ',') {
      w.remove_suffix(1);
      if (w.empty()) continue;
    }
    words[out++] = w;
  }
  // A sentence of commas only still splits into one empty word.
  if (out == 1) words[out++] = WordView();
  words.resize(out);
}

// Picture symbols count in either letter case.
bool IsNumericPicture(std::string_view picture) {
  for (const char c : picture) {
    if (c >= '0' && c <= '9') continue;
    const char symbol = PictureSymbol(c);
    if (c == '(' || c == ')' || symbol == 'S' || symbol == 'V' || symbol == 'P' || c == ' ') continue;
    return false;
  }
  return true;
}

// A national picture: N (or G) positions only, with repeat factors.
bool IsNationalPicture(std::string_view picture) {
  bool any = false;
  bool in_parens = false;
  for (const char c : picture) {
    const char symbol = PictureSymbol(c);
    if (c == '(') {
      in_parens = true;
    } else if (c == ')') {
      in_parens = false;
    } else if (in_parens || c == ' ') {
      continue;
    } else if (symbol == 'N' || symbol == 'G') {
      any = true;
    } else {
      return false;
    }
  }
  return any;
}

// The words a clause is known by, and the words that, right after a level
// number, show an entry without a data name (clause keywords and usage
// words). A word matches when its letters, upper-cased, are the keyword; the
// keywords hold no letters outside A-Z, and the case rule maps nothing else
// onto A-Z.
enum class Clause { kNone, kOccurs, kRedefines, kPicture, kSeparate, kLeading, kSign, kSync, kUsage };

struct Keyword {
  std::string_view text;
  Clause kind = Clause::kNone;   // kNone: a clause this parser passes over
  DataType data_type = DataType::kUnset;  // the usage, for USAGE words
  int16_t usage_size = 0;        // the bytes of a usage that takes no picture
  bool starts_clause = true;     // false: no word for a FILLER entry to start with
};

constexpr Keyword kKeywords[] = {
    {"OCCURS", Clause::kOccurs},
    {"REDEFINES", Clause::kRedefines},
    {"PIC", Clause::kPicture},
    {"PICTURE", Clause::kPicture},
    {"SEPARATE", Clause::kSeparate, DataType::kUnset, 0, false},
    {"LEADING", Clause::kLeading, DataType::kUnset, 0, false},
    {"COMP", Clause::kUsage, DataType::kComp},
    {"COMPUTATIONAL", Clause::kUsage, DataType::kComp},
    {"BINARY", Clause::kUsage, DataType::kComp},
    {"COMP-1", Clause::kUsage, DataType::kComp1, 4},
    {"COMPUTATIONAL-1", Clause::kUsage, DataType::kComp1, 4},
    {"COMP-2", Clause::kUsage, DataType::kComp2, 8},
    {"COMPUTATIONAL-2", Clause::kUsage, DataType::kComp2, 8},
    {"COMP-3", Clause::kUsage, DataType::kComp3},
    {"COMPUTATIONAL-3", Clause::kUsage, DataType::kComp3},
    {"PACKED-DECIMAL", Clause::kUsage, DataType::kPackedDecimal},
    {"COMP-4", Clause::kUsage, DataType::kComp4},
    {"COMPUTATIONAL-4", Clause::kUsage, DataType::kComp4},
    {"COMP-5", Clause::kUsage, DataType::kComp5},
    {"COMPUTATIONAL-5", Clause::kUsage, DataType::kComp5},
    {"COMP-X", Clause::kUsage, DataType::kCompX},
    {"COMPUTATIONAL-X", Clause::kUsage, DataType::kCompX},
    {"SIGN", Clause::kSign},
    {"TRAILING", Clause::kSign, DataType::kUnset, 0, false},
    {"SYNC", Clause::kSync},
    {"SYNCHRONIZED", Clause::kSync},
    {"DISPLAY", Clause::kUsage, DataType::kAlphanumeric},
    {"NATIONAL", Clause::kUsage, DataType::kNational},
    {"POINTER", Clause::kUsage, DataType::kPointer, 8},
    {"PROCEDURE-POINTER", Clause::kUsage, DataType::kPointer, 8},
    {"PROGRAM-POINTER", Clause::kUsage, DataType::kPointer, 8},
    {"FUNCTION-POINTER", Clause::kUsage, DataType::kPointer, 8},
    {"INDEX", Clause::kUsage, DataType::kIndex, 4},
    {"BINARY-CHAR", Clause::kUsage, DataType::kComp5, 1},
    {"BINARY-SHORT", Clause::kUsage, DataType::kComp5, 2},
    {"BINARY-LONG", Clause::kUsage, DataType::kComp5, 4},
    {"BINARY-DOUBLE", Clause::kUsage, DataType::kComp5, 8},
    {"FLOAT-SHORT", Clause::kUsage, DataType::kComp1, 4},
    {"FLOAT-LONG", Clause::kUsage, DataType::kComp2, 8},
    // Clauses that carry nothing for the layout.
    {"USAGE"}, {"VALUE"}, {"VALUES"}, {"JUST"}, {"JUSTIFIED"}, {"BLANK"}, {"EXTERNAL"}, {"GLOBAL"},
    {"COMP-6"}, {"COMPUTATIONAL-6"},
};

constexpr std::size_t kLongestKeyword = 17;

// The keywords in order of length, and where the keywords of each length
// start among them, so that a word is compared with those of its length only.
constexpr auto kKeywordsByLength = [] {
  std::array<Keyword, std::size(kKeywords)> sorted{};
  std::size_t out = 0;
  for (std::size_t length = 0; length <= kLongestKeyword; ++length)
    for (const Keyword& k : kKeywords)
      if (k.text.size() == length) sorted[out++] = k;
  return sorted;
}();

constexpr auto kFirstOfLength = [] {
  std::array<uint8_t, kLongestKeyword + 2> first{};
  std::size_t at = 0;
  for (std::size_t length = 0; length <= kLongestKeyword + 1; ++length) {
    while (at < kKeywordsByLength.size() && kKeywordsByLength[at].text.size() < length) ++at;
    first[length] = static_cast<uint8_t>(at);
  }
  return first;
}();
static_assert(kFirstOfLength[kLongestKeyword + 1] == std::size(kKeywords), "a keyword is longer than kLongestKeyword");

// Word and keyword of the same length.
bool MatchesLetters(WordView word, std::string_view keyword) {
  for (std::size_t i = 0; i < word.size(); ++i) {
    const char k = keyword[i];
    const char c = word[i];
    if (c != k && !(k >= 'A' && k <= 'Z' && c == k + ('a' - 'A'))) return false;
  }
  return true;
}

bool MatchesKeyword(WordView word, std::string_view keyword) {
  return word.size() == keyword.size() && MatchesLetters(word, keyword);
}

const Keyword* FindKeyword(WordView word) {
  if (word.size() > kLongestKeyword) return nullptr;
  if (word.empty()) return nullptr;
  // Keywords of one length mostly differ in their first or last character
  // (COMP-1, COMP-2, ...): those two are compared first.
  const char first = PictureSymbol(word.front());
  const char last = PictureSymbol(word.back());
  for (std::size_t i = kFirstOfLength[word.size()]; i < kFirstOfLength[word.size() + 1]; ++i) {
    const std::string_view keyword = kKeywordsByLength[i].text;
    if (keyword.front() == first && keyword.back() == last && MatchesLetters(word, keyword)) return &kKeywordsByLength[i];
  }
  return nullptr;
}

bool IsClauseWord(WordView word) {
  const Keyword* k = FindKeyword(word);
  return k != nullptr && k->starts_clause;
}

// PROCEDURE DIVISION ends the data descriptions; each word may be followed
// by more characters, as in PROCEDURE DIVISION USING.
bool StartsWithWord(WordView word, std::string_view keyword) {
  return word.size() >= keyword.size() && MatchesKeyword(word.substr(0, keyword.size()), keyword);
}

// What the clauses of one entry say, before they are stored in it.
struct EntryClauses {
  bool has_picture = false;
  int32_t occurs_count = 1;
  DataType data_type = DataType::kAlphanumeric;
  DataType usage = DataType::kUnset;
  int16_t usage_size = 0;
  bool is_synchronized = false;
  bool has_sign_clause = false;
  bool sign_separate = false;
  bool sign_leading = false;
  WordView picture_word;
  WordView redefined_name;
};

// Trailing blanks and NULs go (the blanks, that every line of the sentence
// ends with, eight at a time), then the closing period and the literals.
void TrimSentence(std::string& sentence, char quote_character) {
  std::size_t keep = sentence.size();
  for (;;) {
    keep = blank_scan::LengthWithoutTrailingBlanks(std::string_view(sentence.data(), keep));
    if (keep == 0 || sentence[keep - 1] != '\0') break;
    --keep;
  }
  sentence.resize(keep);
  if (!sentence.empty() && sentence.back() == '.') sentence.pop_back();
  EraseQuotedStrings(sentence, quote_character);
}

// Reads the clause texts of a sentence whose words, as written, are not
// the parser's, from a copy of it; false for any other sentence.
bool ReadClauseTextsApart(std::string_view sentence, EntryDetails& details, ClauseTexts& texts) {
  if (ClauseWordsAreEntryWords(sentence)) return false;
  texts.copy.assign(sentence);
  SplitClauseWords(texts.copy, texts.words);
  ReadClauseTexts(texts.words, details, texts);
  return true;
}

// OCCURS n, or OCCURS n TO m: a variable table takes the room of its
// largest size.
Status ReadOccurs(const std::vector<WordView>& words, std::size_t word_index, EntryClauses& clauses) {
  const std::size_t last_word = words.size() - 1;
  if (word_index + 1 > last_word) return Status::kOccursWithoutNumber;
  clauses.occurs_count = ParseOccursCount(words[word_index + 1]);
  if (clauses.occurs_count < 0) return OccursFailureStatus(clauses.occurs_count);
  if (word_index + 3 <= last_word && MatchesKeyword(words[word_index + 2], "TO") && IsAllDigits(words[word_index + 3])) {
    clauses.occurs_count = ParseOccursCount(words[word_index + 3]);
    if (clauses.occurs_count < 0) return OccursFailureStatus(clauses.occurs_count);
  }
  return Status::kOk;
}

// PICTURE [IS] string.
Status ReadPicture(const std::vector<WordView>& words, std::size_t word_index, EntryClauses& clauses) {
  const std::size_t last_word = words.size() - 1;
  clauses.has_picture = true;
  if (word_index + 1 > last_word) return Status::kMissingPictureClause;
  if (!MatchesKeyword(words[word_index + 1], "IS")) {
    clauses.picture_word = words[word_index + 1];
    return Status::kOk;
  }
  if (word_index + 2 > last_word) return Status::kMissingPictureClause;
  clauses.picture_word = words[word_index + 2];
  return Status::kOk;
}

// The clause whose keyword is word word_index. An operand is taken as
// written, and is still looked at as a word of its own on the next pass.
Status ReadClause(const Keyword& k, const std::vector<WordView>& words, std::size_t word_index,
                  EntryClauses& clauses) {
  switch (k.kind) {
    case Clause::kOccurs: return ReadOccurs(words, word_index, clauses);
    case Clause::kRedefines:
      if (word_index + 1 >= words.size()) return Status::kBadRedefinesName;
      clauses.redefined_name = words[word_index + 1];
      break;
    case Clause::kPicture: return ReadPicture(words, word_index, clauses);
    case Clause::kSeparate: clauses.sign_separate = true; clauses.has_sign_clause = true; break;
    case Clause::kLeading: clauses.sign_leading = true; clauses.has_sign_clause = true; break;
    case Clause::kSign: clauses.has_sign_clause = true; break;
    case Clause::kSync: clauses.is_synchronized = true; break;
    case Clause::kUsage:
      clauses.usage = k.data_type;
      clauses.usage_size = k.usage_size;
      clauses.data_type = k.data_type;
      break;
    case Clause::kNone: break;
  }
  return Status::kOk;
}

Status ReadClauses(const std::vector<WordView>& words, std::size_t first_clause_word, EntryClauses& clauses) {
  for (std::size_t word_index = first_clause_word; word_index < words.size(); ++word_index) {
    const Keyword* k = FindKeyword(words[word_index]);
    if (k == nullptr || k->kind == Clause::kNone) continue;
    const Status status = ReadClause(*k, words, word_index, clauses);
    if (status != Status::kOk) return status;
  }
  return Status::kOk;
}

// The type of an entry without a picture, from its usage.
DataType GroupTypeOfUsage(DataType data_type) {
  switch (data_type) {
    case DataType::kComp: return DataType::kGroupComp;
    case DataType::kComp3: return DataType::kGroupComp3;
    case DataType::kPackedDecimal: return DataType::kGroupPackedDecimal;
    case DataType::kComp4: return DataType::kGroupComp4;
    case DataType::kComp5: return DataType::kGroupComp5;
    case DataType::kCompX: return DataType::kGroupCompX;
    // COMP-1, COMP-2, POINTER, INDEX and BINARY-xxx take no picture; such
    // an entry becomes an item of its usage's size unless members follow
    // it, and then its members are items of that usage.
    default: return DataType::kGroupItem;
  }
}

// The type of an entry of display usage, from its picture as written (the
// entry's picture text without the blanks that pad the field).
DataType DisplayTypeOfPicture(std::string_view picture) {
  if (IsNationalPicture(picture)) return DataType::kNational;
  if (!picture.empty() && PictureSymbol(picture[0]) == 'X') return DataType::kAlphanumeric;
  if (IsNumericPicture(picture)) return DataType::kNumeric;
  return DataType::kEditedNumeric;
}

void StoreClauses(const EntryClauses& clauses, WordView level, WordView name, DataEntry& data_name) {
  SetFieldFromView(data_name.level, level);
  SetFieldFromView(data_name.data_name, name);
  SetFieldFromView(data_name.picture, clauses.picture_word);
  if (clauses.picture_word.size() > data_name.picture.size()) data_name.full_picture.assign(clauses.picture_word);
  SetFieldFromView(data_name.redefines, clauses.redefined_name);
  data_name.has_redefines = !IsAllBlank(clauses.redefined_name.substr(0, data_name.redefines.size()));
  data_name.data_type = clauses.data_type;
  data_name.occurs = static_cast<int16_t>(clauses.occurs_count);
  data_name.sign_separate = clauses.sign_separate;
  data_name.sign_leading = clauses.sign_leading;
  data_name.usage = clauses.usage;
  data_name.usage_size = clauses.usage_size;
  data_name.is_synchronized = clauses.is_synchronized;
  data_name.has_sign_clause = clauses.has_sign_clause;

  if (!clauses.has_picture) data_name.data_type = GroupTypeOfUsage(clauses.data_type);
  // A national item stays one, whatever its picture.
  if (data_name.data_type == DataType::kAlphanumeric)
    data_name.data_type = DisplayTypeOfPicture(clauses.picture_word);
}

}  // namespace

Status EntryParser::Parse(std::string& sentence, DataEntry& data_name, char quote_character) {
  return ParseWith(sentence, data_name, quote_character, nullptr, nullptr);
}

Status EntryParser::Parse(std::string& sentence, DataEntry& data_name, char quote_character, EntryDetails& details,
                          ClauseTexts& texts) {
  return ParseWith(sentence, data_name, quote_character, &details, &texts);
}

Status EntryParser::ParseWith(std::string& sentence, DataEntry& data_name, char quote_character,
                              EntryDetails* details, ClauseTexts* texts) {
  if (sentence.empty()) return Status::kNullLine;
  // Most sentences split into the words their clauses are written with;
  // one with a literal or a comma is split as written before it is trimmed.
  const bool own_words = details != nullptr && ReadClauseTextsApart(sentence, *details, *texts);
  TrimSentence(sentence, quote_character);

  // The words point into the sentence, which stays as it is from here on.
  std::vector<WordView>& words = words_;
  SplitWords(std::string_view(sentence), words);
  DropSeparatorCommas(words);
  if (details != nullptr && !own_words) ReadClauseTexts(words, *details, *texts);
  const std::size_t last_word = words.size() - 1;

  if (last_word >= 2 && StartsWithWord(words[1], "PROCEDURE") && StartsWithWord(words[2], "DIVISION")) {
    return Status::kLogicalEof;
  }

  InitializeEntry(data_name);

  // The level is the last two characters of "00" and word 1.
  const WordView level_word = words[1];
  char level_chars[2];
  level_chars[1] = level_word.size() >= 1 ? level_word[level_word.size() - 1] : '0';
  level_chars[0] = level_word.size() >= 2 ? level_word[level_word.size() - 2] : '0';
  const WordView level(level_chars, 2);
  WordView name = last_word >= 2 ? words[2] : WordView();

  if (level == "66" || level == "88") {
    SetFieldFromView(data_name.level, level);
    SetFieldFromView(data_name.data_name, name);
    data_name.data_type = level == "66" ? DataType::kRenames : DataType::kCondition;
    return Status::kOk;
  }
  // Compared as characters, so pairs such as 0A pass as well.
  if (!(level == "77" || (level >= "00" && level <= "49"))) {
    return Status::kBadLevel;
  }
  // An entry without a data name is FILLER: the level stands alone or a
  // clause follows it at once.
  std::size_t first_clause_word = 3;
  if (!level_word.empty() && (last_word < 2 || IsClauseWord(name))) {
    name = "FILLER";
    first_clause_word = 2;
  }
  if (name.empty() || IsAllBlank(name)) {
    return Status::kBadDataName;
  }

  EntryClauses clauses;
  const Status status = ReadClauses(words, first_clause_word, clauses);
  if (status != Status::kOk) return status;
  StoreClauses(clauses, level, name, data_name);
  return Status::kOk;
}

Status ParseEntry(std::string& sentence, DataEntry& data_name, char quote_character) {
  return EntryParser().Parse(sentence, data_name, quote_character);
}
