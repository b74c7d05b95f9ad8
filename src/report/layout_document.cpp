// The layout as a JSON document or a CSV table.
#include "report/layout_document.h"

#include <array>
#include <memory>
#include <charconv>
#include <cstring>
#include <string_view>

#include <nlohmann/json.hpp>

#include "cobol/blank_scan.h"
#include "common/code_page_437.h"
#include "layout/saturating_math.h"
#include "platform/dos_files.h"
#include "report/layout_report.h"

namespace {

using Json = nlohmann::ordered_json;

// The start of a JSON document, with the version of its layout.
constexpr std::string_view kJsonStart = "{\"karto\":\"1.50\",\"sources\":[";

int32_t OccursMax(const DataEntry& entry, const EntryDetails& details) {
  return details.has_occurs ? details.occurs_max : (entry.occurs > 1 ? entry.occurs : 1);
}

// The UTF-8 form of each of the bytes 128 to 255: its bytes, then its length.
constexpr std::array<std::array<char, 4>, 128> kCp437Utf8 = [] {
  std::array<std::array<char, 4>, 128> table{};
  for (std::size_t i = 0; i < table.size(); ++i) {
    const char32_t cp = code_page_437::kToUnicode[0x80 + i];
    if (cp < 0x800) {
      table[i] = {static_cast<char>(0xC0 | (cp >> 6)), static_cast<char>(0x80 | (cp & 0x3F)), 0, 2};
    } else {
      table[i] = {static_cast<char>(0xE0 | (cp >> 12)), static_cast<char>(0x80 | ((cp >> 6) & 0x3F)),
                  static_cast<char>(0x80 | (cp & 0x3F)), 3};
    }
  }
  return table;
}();

// The most bytes one byte of the source takes in the document: a control
// character escaped in JSON (\u001f).
constexpr std::size_t kMaxBytesPerByte = 6;

// A byte of 128 or more as UTF-8, at P; returns the end.
char* PutHighByte(char* p, unsigned char c) {
  const std::array<char, 4>& utf8 = kCp437Utf8[c - 0x80];
  std::memcpy(p, utf8.data(), 3);  // the third is harmless when it is not used
  return p + utf8[3];
}

// TEXT as the inside of a JSON string at P, with the escapes of the JSON
// library: UTF-8, a quote and a backslash after a backslash, the short forms
// of \b \t \n \f \r and \u00xx for other control characters. Returns the end.
char* PutJsonEscaped(char* p, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (u >= 0x80) {
      p = PutHighByte(p, u);
      continue;
    }
    char escape = 0;
    switch (u) {
      case '"': escape = '"'; break;
      case '\\': escape = '\\'; break;
      case '\b': escape = 'b'; break;
      case '\t': escape = 't'; break;
      case '\n': escape = 'n'; break;
      case '\f': escape = 'f'; break;
      case '\r': escape = 'r'; break;
      default: break;
    }
    if (escape != 0) {
      *p++ = '\\';
      *p++ = escape;
    } else if (u < 0x20) {
      std::memcpy(p, "\\u00", 4);
      p[4] = kHex[u >> 4];
      p[5] = kHex[u & 0xF];
      p += 6;
    } else {
      *p++ = c;
    }
  }
  return p;
}

// True when TEXT goes into a JSON string as it is: printable ASCII without
// a quote or a backslash. Looks at eight bytes at a time.
bool IsPlainJson(std::string_view text) {
  using blank_scan::BytesEqual;
  constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FULL;
  constexpr uint64_t kLift = 0x6060606060606060ULL;  // carries a byte of 0x20 or more into its high bit
  const std::size_t n = text.size();
  std::size_t at = 0;
  for (; at + 8 <= n; at += 8) {
    const uint64_t v = blank_scan::LoadEight(text.data() + at);
    const uint64_t control = ~(((v & kLow7) + kLift) | v) & blank_scan::kHighBits;
    if (((v & blank_scan::kHighBits) | control | BytesEqual(v, '"') | BytesEqual(v, '\\')) != 0) return false;
  }
  for (; at < n; ++at) {
    const auto u = static_cast<unsigned char>(text[at]);
    if (u < 0x20 || u >= 0x80 || u == '"' || u == '\\') return false;
  }
  return true;
}

// True when TEXT is a CSV field as it stands: ASCII without a comma, a quote
// or a line end. Looks at eight bytes at a time.
bool IsPlainCsv(std::string_view text) {
  using blank_scan::BytesEqual;
  const std::size_t n = text.size();
  std::size_t at = 0;
  for (; at + 8 <= n; at += 8) {
    const uint64_t v = blank_scan::LoadEight(text.data() + at);
    if (((v & blank_scan::kHighBits) | BytesEqual(v, ',') | BytesEqual(v, '"') | BytesEqual(v, '\r') |
         BytesEqual(v, '\n')) != 0)
      return false;
  }
  for (; at < n; ++at) {
    const char c = text[at];
    if (static_cast<unsigned char>(c) >= 0x80 || c == ',' || c == '"' || c == '\r' || c == '\n') return false;
  }
  return true;
}

// Writes into room made beforehand.
struct Cursor {
  char* p;

  template <std::size_t N>
  void Lit(const char (&literal)[N]) {
    std::memcpy(p, literal, N - 1);
    p += N - 1;
  }
  void Char(char c) { *p++ = c; }
  void Raw(std::string_view text) {
    // An empty view may have no data at all.
    if (text.empty()) return;
    std::memcpy(p, text.data(), text.size());
    p += text.size();
  }
  void Num(long long value) { p = std::to_chars(p, p + 24, value).ptr; }

  // A JSON string: names and pictures are mostly plain ASCII and go as they
  // are; anything else is converted from code page 437 and escaped.
  void Str(std::string_view text) {
    *p++ = '"';
    if (IsPlainJson(text))
      Raw(text);
    else
      p = PutJsonEscaped(p, text);
    *p++ = '"';
  }
  void StrOrNull(std::string_view text) {
    if (text.empty())
      Lit("null");
    else
      Str(text);
  }

  // One field of RFC 4180 and its comma: quoted when it holds a comma, a
  // quote or a line end; at most three bytes per byte and three more.
  void CsvField(std::string_view text) {
    if (IsPlainCsv(text)) {
      Raw(text);
      *p++ = ',';
      return;
    }
    bool special = false;
    for (const char c : text) special = special || c == ',' || c == '"' || c == '\r' || c == '\n';
    if (special) *p++ = '"';
    for (const char c : text) {
      const auto u = static_cast<unsigned char>(c);
      if (u >= 0x80) {
        p = PutHighByte(p, u);
        continue;
      }
      if (c == '"') *p++ = '"';
      *p++ = c;
    }
    if (special) *p++ = '"';
    *p++ = ',';
  }
  void CsvNum(long long value) {
    Num(value);
    *p++ = ',';
  }
};

}  // namespace

// Writes the items of one source in source order. Items nest as the levels
// say: subordinate items under their group, condition names under their
// item, RENAMES entries under their record; the groups still open are kept
// on a stack. The text is made in one buffer that is reused: each piece is
// written into room made for it at its longest.
class SourceWriter {
 public:
  SourceWriter(DocumentFormat format, ReportSink& out) : format_(format), out_(out) {
    LoadDataTypeLiterals(type_literals_);
    text_.resize(kFlushSize + kSlack);
  }

  void Start(std::string_view prefix) {
    Cursor c = Room(prefix.size());
    c.Raw(prefix);
    Used(c);
  }

  int16_t Add(const DataEntry& e, const EntryDetails& d) {
    const int level = saturating::LevelNumber(e);
    if (level == 88 && !open_.empty()) {
      Add(e, d, false);
    } else if (level == 66 && !open_.empty()) {
      while (open_.size() > 1) Close();
      Add(e, d, false);
    } else {
      if (level == 1 || level == 77)
        while (!open_.empty()) Close();
      while (!open_.empty() && open_.back().level >= level) Close();
      Add(e, d, true);
    }
    if (used_ <= kFlushSize) return 0;
    return WriteOut();
  }

  int16_t Finish() {
    while (!open_.empty()) Close();
    if (format_ == DocumentFormat::kJson) {
      Cursor c = Room(2);
      c.Lit("]}");
      Used(c);
    }
    return WriteOut();
  }

 private:
  static constexpr std::size_t kFlushSize = 1 << 16;
  static constexpr std::size_t kSlack = 1 << 13;

  struct Open {
    int level;
    int64_t storage;         // size times its own OCCURS
    int32_t occurs;          // its own OCCURS, 1 without
    std::string usage;       // its own or the one its group passes on
    int64_t multiplier;      // product of the OCCURS of the groups above it
    bool has_children;
    std::size_t path_length;  // of the path before this item's name
    int64_t shrink;          // a record: bytes its tables may be shorter
  };

  // Room for SIZE more bytes after the text so far. The buffer only grows:
  // the bytes past the text are left as they are, to be written over.
  Cursor Room(std::size_t size) {
    if (used_ + size > text_.size()) text_.resize(used_ + size + kSlack);
    return Cursor{text_.data() + used_};
  }
  void Used(const Cursor& c) { used_ = static_cast<std::size_t>(c.p - text_.data()); }

  int16_t WriteOut() {
    const std::string_view text(text_.data(), used_);
    used_ = 0;
    return out_.Write(text);
  }

  void Add(const DataEntry& e, const EntryDetails& d, bool opens) {
    std::string_view usage = d.usage;
    int64_t multiplier = 1;
    if (!open_.empty()) {
      Open& parent = open_.back();
      if (usage.empty()) usage = parent.usage;
      multiplier = parent.multiplier * parent.occurs;
      if (format_ == DocumentFormat::kJson && parent.has_children) {
        Cursor c = Room(1);
        c.Char(',');
        Used(c);
      }
      parent.has_children = true;
      if (!d.depending_on.empty() && !e.has_redefines)
        open_.front().shrink += static_cast<int64_t>(e.size) * (d.occurs_max - d.occurs_min) * multiplier;
    } else if (format_ == DocumentFormat::kJson) {
      Cursor c = Room(2);
      if (!first_record_) c.Char(',');
      c.Char('\n');
      Used(c);
      first_record_ = false;
    }
    const std::size_t path_length = path_.size();
    if (format_ == DocumentFormat::kCsv) {
      if (!path_.empty()) path_ += '.';
      path_.append(TrimmedField(e.data_name));
    }
    if (format_ == DocumentFormat::kJson)
      ItemJson(e, d, usage);
    else
      ItemCsv(e, d);
    if (opens) {
      open_.push_back({saturating::LevelNumber(e), static_cast<int64_t>(e.size) * OccursMax(e, d), OccursMax(e, d),
                       std::string(usage), multiplier, false, path_length, 0});
    } else {
      if (format_ == DocumentFormat::kJson) {
        Cursor c = Room(2);
        c.Lit("]}");
        Used(c);
      }
      path_.resize(path_length);
    }
  }

  void Close() {
    Open& item = open_.back();
    path_.resize(item.path_length);
    if (format_ == DocumentFormat::kJson) {
      Cursor c = Room(80);
      c.Char(']');
      if (open_.size() == 1) {
        // A record gives its length, the shortest when tables depend on a count.
        c.Lit(",\"length\":{\"min\":");
        c.Num(item.storage - item.shrink);
        c.Lit(",\"max\":");
        c.Num(item.storage);
        c.Char('}');
      }
      c.Char('}');
      Used(c);
    }
    open_.pop_back();
  }

  std::string_view Picture(const DataEntry& e, const EntryDetails& d) const {
    return d.picture.empty() ? TrimmedField(e.picture) : d.picture;
  }

  std::string_view Type(const DataEntry& e) const { return TypeCode(e, type_literals_); }

  // The item's members; its children follow, then the closing "]}".
  void ItemJson(const DataEntry& e, const EntryDetails& d, std::string_view usage) {
    const bool condition = e.data_type == DataType::kCondition;
    const bool group = e.data_type == DataType::kGroupItem;
    const int level = saturating::LevelNumber(e);
    const std::string_view name = TrimmedField(e.data_name);
    const std::string_view picture = Picture(e, d);
    const std::string_view type = Type(e);
    const std::string_view redefines = TrimmedField(e.redefines);
    // Room for the fixed text, the numbers and every string escaped at its
    // longest; the item is written straight into it.
    const std::size_t strings = name.size() + picture.size() + type.size() + usage.size() + d.depending_on.size() +
                                redefines.size() + d.values.size() + d.line.size();
    Cursor out = Room(640 + kMaxBytesPerByte * strings + 2 * d.values.size());
    out.Lit("{\"level\":");
    out.Num(level);
    out.Lit(",\"name\":");
    out.Str(name);
    out.Lit(",\"picture\":");
    out.StrOrNull(picture);
    out.Lit(",\"type\":");
    out.Str(type);
    out.Lit(",\"usage\":");
    if (!usage.empty())
      out.Str(usage);
    else if (condition || group || level == 66)
      out.Lit("null");
    else
      out.Lit("\"DISPLAY\"");
    out.Lit(",\"occurs\":");
    if (d.has_occurs || e.occurs > 1) {
      out.Lit("{\"min\":");
      out.Num(d.has_occurs ? d.occurs_min : e.occurs);
      out.Lit(",\"max\":");
      out.Num(OccursMax(e, d));
      out.Lit(",\"depending_on\":");
      out.StrOrNull(d.depending_on);
      out.Lit("}");
    } else {
      out.Lit("null");
    }
    const int64_t storage = static_cast<int64_t>(e.size) * OccursMax(e, d);
    if (condition) {
      out.Lit(",\"size\":null,\"storage\":null");
    } else {
      out.Lit(",\"size\":");
      out.Num(e.size);
      out.Lit(",\"storage\":");
      out.Num(storage);
    }
    out.Lit(",\"offset\":");
    out.Num(e.offset);
    if (condition || storage <= 0) {
      out.Lit(",\"start\":null,\"end\":null");
    } else {
      out.Lit(",\"start\":");
      out.Num(static_cast<int64_t>(e.offset) + 1);
      out.Lit(",\"end\":");
      out.Num(static_cast<int64_t>(e.offset) + storage);
    }
    out.Lit(",\"redefines\":");
    out.StrOrNull(redefines);
    if (e.is_signed || e.sign_separate || e.sign_leading) {
      if (e.sign_leading)
        out.Lit(",\"sign\":{\"leading\":true");
      else
        out.Lit(",\"sign\":{\"leading\":false");
      if (e.sign_separate)
        out.Lit(",\"separate\":true}");
      else
        out.Lit(",\"separate\":false}");
    } else {
      out.Lit(",\"sign\":null");
    }
    if (d.sync)
      out.Lit(",\"sync\":true");
    else
      out.Lit(",\"sync\":false");
    out.Lit(",\"values\":");
    if (condition) {
      out.Lit("[");
      bool first = true;
      for (std::size_t at = 0, end; at < d.values.size(); at = end + 1) {
        end = d.values.find('\n', at);
        if (end == std::string_view::npos) end = d.values.size();
        if (!first) out.Lit(",");
        first = false;
        out.Str(d.values.substr(at, end - at));
      }
      out.Lit("]");
    } else {
      out.Lit("null");
    }
    out.Lit(",\"line\":");
    if (d.line.empty())
      out.Lit("null");
    else if (d.line.find(':') == std::string_view::npos)
      out.Raw(d.line);
    else
      out.Str(d.line);
    out.Lit(",\"children\":[");
    Used(out);
  }

  void ItemCsv(const DataEntry& e, const EntryDetails& d) {
    const bool condition = e.data_type == DataType::kCondition;
    const int64_t storage = static_cast<int64_t>(e.size) * OccursMax(e, d);
    const std::string_view name = TrimmedField(e.data_name);
    const std::string_view picture = Picture(e, d);
    const std::string_view type = Type(e);
    const std::string_view redefines = TrimmedField(e.redefines);
    const std::size_t strings = path_.size() + name.size() + picture.size() + type.size() + redefines.size() + d.line.size();
    Cursor out = Room(320 + 3 * strings);
    out.CsvField(path_);
    out.CsvNum(saturating::LevelNumber(e));
    out.CsvField(name);
    out.CsvField(picture);
    out.CsvField(type);
    if (d.has_occurs || e.occurs > 1)
      out.CsvNum(OccursMax(e, d));
    else
      out.Char(',');
    if (condition) {
      out.Lit(",,");
    } else {
      out.CsvNum(e.size);
      out.CsvNum(storage);
    }
    out.CsvNum(e.offset);
    if (condition || storage <= 0) {
      out.Lit(",,");
    } else {
      out.CsvNum(static_cast<int64_t>(e.offset) + 1);
      out.CsvNum(static_cast<int64_t>(e.offset) + storage);
    }
    out.CsvField(redefines);
    out.CsvField(d.line);
    out.p[-1] = '\n';
    Used(out);
  }

  DocumentFormat format_;
  ReportSink& out_;
  DataTypeLiterals type_literals_;
  std::vector<Open> open_;
  std::string path_;
  // The text not yet written: its first used_ bytes.
  std::string text_;
  std::size_t used_ = 0;
  bool first_record_ = true;
};

std::string Cp437ToUtf8(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x80) {
      out += c;
    } else {
      const std::array<char, 4>& utf8 = kCp437Utf8[u - 0x80];
      out.append(utf8.data(), static_cast<std::size_t>(utf8[3]));
    }
  }
  return out;
}

int16_t LayoutDocument::Begin() {
  if (format_ == DocumentFormat::kCsv)
    return out_.Write("path,level,name,picture,type,occurs,size,storage,offset,start,end,redefines,line\n");
  return out_.Write(kJsonStart);
}

LayoutDocument::LayoutDocument(DocumentFormat format, ReportSink& out) : format_(format), out_(out) {}
LayoutDocument::~LayoutDocument() = default;

void LayoutDocument::BeginSource(const std::string& name, BinaryStorage binary_storage) {
  source_ = std::make_unique<SourceWriter>(format_, out_);
  if (format_ == DocumentFormat::kCsv) return;
  std::string prefix = first_source_ ? "\n" : ",\n";
  first_source_ = false;
  // The name is a host path, not text of the source: it is written as the
  // host gives it, any byte that is not UTF-8 replaced.
  prefix += "{\"name\":";
  prefix += Json(name).dump(-1, ' ', false, Json::error_handler_t::replace);
  prefix += ",\"storage\":\"";
  prefix += BinaryStorageName(binary_storage);
  prefix += "\",\"records\":[";
  source_->Start(prefix);
}

int16_t LayoutDocument::AddEntry(const DataEntry& entry, const EntryDetails& details) { return source_->Add(entry, details); }

int16_t LayoutDocument::EndSource() {
  const int16_t err = source_->Finish();
  source_.reset();
  return err;
}

namespace {

// Reads the closed work file back, each record with the next details of the
// queue: begin once the file is open, then add(entry, details) for each
// record, which returns 0 or the error of a failed write (a failure with no
// file name: the caller knows where it wrote). A failure of the queue names
// its scratch file.
template <typename Begin, typename Add>
ReportOutcome ReadWorkFileBack(const std::string& work_file_name, DetailsQueue& details, const Begin& begin,
                               const Add& add) {
  const auto store_failed = [&details] { return ReportOutcome::Failure(details.ScratchFileName(), details.Error()); };
  if (details.Error() != 0) return store_failed();
  dos::RecordFile work;
  if (int16_t e = work.Open(work_file_name, kDataEntrySize, false)) return ReportOutcome::Failure(work_file_name, e);
  const long record_count = work.RecordCount();
  begin();
  DataEntryImage image;
  for (long record_number = 1; record_number <= record_count; ++record_number) {
    if (int16_t e = work.ReadInto(record_number, reinterpret_cast<char*>(image.data())))
      return ReportOutcome::Failure(work_file_name, e);
    const DataEntry entry = DecodeEntry(image);
    // Every record has its details; a missing one leaves the clauses out.
    const EntryDetails entry_details = details.Pop();
    if (details.Error() != 0) return store_failed();
    if (int16_t e = add(entry, entry_details)) return ReportOutcome::Failure("", e);
  }
  work.Close();
  ReportOutcome outcome;
  outcome.entry_count = static_cast<int32_t>(record_count);
  return outcome;
}

}  // namespace

ReportOutcome AddWorkFileToDocument(LayoutDocument& document, const std::string& work_file_name, DetailsQueue& details,
                                    const std::string& source_name, BinaryStorage binary_storage) {
  const ReportOutcome outcome = ReadWorkFileBack(
      work_file_name, details, [&] { document.BeginSource(source_name, binary_storage); },
      [&document](const DataEntry& entry, const EntryDetails& entry_details) {
        return document.AddEntry(entry, entry_details);
      });
  if (outcome.error != 0) return outcome;
  if (int16_t e = document.EndSource()) return ReportOutcome::Failure("", e);
  return outcome;
}

ReportOutcome AddWorkFileToLayout(RecordLayoutBuilder& builder, const std::string& work_file_name, DetailsQueue& details) {
  return ReadWorkFileBack(
      work_file_name, details, [] {},
      [&builder](const DataEntry& entry, const EntryDetails& entry_details) -> int16_t {
        builder.Add(entry, entry_details);
        return 0;
      });
}

int16_t LayoutDocument::End() {
  if (format_ == DocumentFormat::kCsv) return 0;
  return out_.Write("]}\n");
}
