// Entry texts through the entry parser's reading of clause texts and the details queue (a small
// memory budget, so that details go through the scratch file), and data-name
// records with those details into the layout document, as JSON and as CSV.
//
// The input: one byte picks the queue's budget, then entries, each a 97-byte
// record image followed by the text of its sentence up to a line end.
//
// Checked on every input:
// - the clause texts lie within the sentence as parsed or the parser's
//   strings;
// - the queue gives back every detail as it was given, without a failure;
// - the JSON document is valid JSON with one item per record, and every
//   condition's values are its value texts in UTF-8;
// - the CSV table has a header and one row of 13 fields per record, each
//   row naming its record in UTF-8.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "cobol/clause_texts.h"
#include "cobol/data_entry.h"
#include "cobol/entry_parser.h"
#include "fuzz_support.h"
#include "report/details_queue.h"
#include "report/layout_document.h"
#include "support/owned_details.h"

namespace {

using Json = nlohmann::json;

using test_support::OwnedDetails;

bool Within(std::string_view part, const std::string& whole) {
  return part.empty() || (part.data() >= whole.data() && part.data() + part.size() <= whole.data() + whole.size());
}

class StringSink : public ReportSink {
 public:
  int16_t Write(std::string_view text) override {
    text_ += text;
    return 0;
  }
  int16_t WriteLine(std::string_view text) override {
    text_ += text;
    text_ += "\r\n";
    return 0;
  }
  std::string text_;
};

std::string Trimmed(const std::array<char, 30>& field) {
  std::string s(field.data(), field.size());
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

std::string Document(DocumentFormat format, const std::vector<DataEntry>& entries,
                     const std::vector<OwnedDetails>& owned, std::size_t budget) {
  DetailsQueue store("KARTO@@.DTL", budget);
  for (const OwnedDetails& d : owned) store.Push(d.View());
  StringSink sink;
  LayoutDocument document(format, sink);
  FUZZCHECK(document.Begin() == 0, "begin");
  document.BeginSource("IN.CPY", BinaryStorage::kByte);
  for (std::size_t n = 0; n < entries.size(); ++n) FUZZCHECK(document.AddEntry(entries[n], store.Pop()) == 0, "add");
  FUZZCHECK(store.Error() == 0, "store failed with %d", store.Error());
  FUZZCHECK(document.EndSource() == 0 && document.End() == 0, "end");
  return sink.text_;
}

void CountItems(const Json& item, std::size_t& count, std::vector<const Json*>& in_order) {
  ++count;
  in_order.push_back(&item);
  for (const Json& child : item["children"]) CountItems(child, count, in_order);
}

// The rows of an RFC 4180 table.
std::vector<std::vector<std::string>> CsvRows(const std::string& text) {
  std::vector<std::vector<std::string>> rows(1);
  std::string field;
  bool quoted = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        field += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        field += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',' || c == '\n') {
      rows.back().push_back(field);
      field.clear();
      if (c == '\n') rows.emplace_back();
    } else {
      field += c;
    }
  }
  FUZZCHECK(!quoted && field.empty() && rows.back().empty(), "the table ends inside a row");
  rows.pop_back();
  return rows;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::MakeScratchDir();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::ScratchDirGuard scratch;
  if (size < 1) return 0;
  DetailsQueue store("KARTO@@.DTL", data[0]);
  const std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::vector<DataEntry> entries;
  std::vector<OwnedDetails> owned;
  EntryParser parser;
  ClauseTexts texts;
  for (std::size_t at = 0; at + kDataEntrySize <= input.size() && entries.size() < 2000;) {
    entries.push_back(StringToEntry(input.substr(at, kDataEntrySize)));
    at += kDataEntrySize;
    std::size_t end = input.find('\n', at);
    if (end == std::string::npos) end = input.size();
    std::string sentence = input.substr(at, end - at);
    at = end + 1;
    const std::string line = std::to_string(entries.size());
    EntryDetails d;
    d.line = line;
    DataEntry parsed{};
    InitializeEntry(parsed);
    parser.Parse(sentence, parsed, '"', d, texts);
    const auto in_sentence = [&](std::string_view text) { return Within(text, sentence) || Within(text, texts.copy); };
    FUZZCHECK(in_sentence(d.picture) && in_sentence(d.depending_on), "a clause outside its sentence");
    FUZZCHECK(Within(d.values, texts.values) && Within(d.usage, texts.usage), "values or usage outside their strings");
    owned.push_back({std::string(d.line), std::string(d.picture), std::string(d.usage), std::string(d.depending_on),
                     std::string(d.values), d.has_occurs, d.occurs_min, d.occurs_max, d.sync});
    store.Push(d);
  }
  for (std::size_t n = 0; n < owned.size(); ++n) {
    const EntryDetails got = store.Pop();
    const OwnedDetails& want = owned[n];
    FUZZCHECK(got.line == want.line && got.picture == want.picture && got.usage == want.usage &&
                  got.depending_on == want.depending_on && got.values == want.values &&
                  got.has_occurs == want.has_occurs && got.occurs_min == want.occurs_min &&
                  got.occurs_max == want.occurs_max && got.sync == want.sync,
              "record %zu came back changed", n);
  }
  FUZZCHECK(store.Error() == 0, "store failed with %d", store.Error());
  // Each document reads the details through a queue of its own.
  store.Clear();

  const std::string json_text = Document(DocumentFormat::kJson, entries, owned, data[0]);
  FUZZCHECK(Json::accept(json_text), "not JSON: %s", json_text.c_str());
  const Json doc = Json::parse(json_text);
  std::size_t items = 0;
  std::vector<const Json*> in_order;
  for (const Json& record : doc["sources"][0]["records"]) CountItems(record, items, in_order);
  FUZZCHECK(items == entries.size(), "%zu items for %zu records", items, entries.size());
  for (std::size_t n = 0; n < entries.size(); ++n) {
    const Json& item = *in_order[n];
    FUZZCHECK(item["name"] == Cp437ToUtf8(Trimmed(entries[n].data_name)), "name of item %zu", n);
    if (entries[n].data_type != DataType::kCondition) continue;
    Json expected = Json::array();
    const std::string& v = owned[n].values;
    for (std::size_t at = 0, end; at < v.size(); at = end + 1) {
      end = v.find('\n', at);
      if (end == std::string::npos) end = v.size();
      expected.push_back(Cp437ToUtf8(v.substr(at, end - at)));
    }
    FUZZCHECK(item["values"] == expected, "values of item %zu", n);
  }

  const std::vector<std::vector<std::string>> rows = CsvRows(Document(DocumentFormat::kCsv, entries, owned, data[0]));
  FUZZCHECK(rows.size() == entries.size() + 1, "%zu rows for %zu records", rows.size(), entries.size());
  for (std::size_t n = 0; n < entries.size(); ++n) {
    FUZZCHECK(rows[n + 1].size() == 13, "row %zu has %zu fields", n, rows[n + 1].size());
    FUZZCHECK(rows[n + 1][2] == Cp437ToUtf8(Trimmed(entries[n].data_name)), "name in row %zu", n);
  }
  return 0;
}
