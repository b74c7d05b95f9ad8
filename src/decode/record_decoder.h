// The decoder of records: picks each record's layout by the --select rules,
// resolves its ODO counts and REDEFINES choices, runs the plan over its
// bytes and appends one JSON Lines object or one CSV row to the output of
// that layout, telling the caller how the record came out.
//
// Use: one RecordDecoder per thread (Setup once, or copy a set-up one; the
// layouts and the code page passed to Setup must outlive it). For each
// record the caller has framed, call Decode with its bytes, its 1-based
// number and its offset in the file. After the first records the decoder
// allocates nothing more. CSV: call AppendHeaders once per output first.
//
//   RecordDecoder decoder;
//   if (!decoder.Setup(layouts, setup, page, error)) -> message, exit 8
//   std::vector<std::string> outputs(decoder.OutputCount());
//   const RecordOutcome& outcome = decoder.Decode(bytes, n, number, offset, outputs);
//
// Fixed-length files with ODO tables: RecordLength gives the length of the
// record that starts at some bytes (its layout picked first).
//
// Speed: a record is written into a buffer of the decoder's own and
// appended to its output in one piece. A layout without REDEFINES sets and
// ODO tables is written from its flat plan (FieldPlan::Flat: each field
// after a constant text) through one pointer; others walk the nodes. Zoned,
// packed, binary and one-byte-per-character text go straight into the
// buffer (number_fields.h, WriteValueAt); the other fields, and those
// without a value, are decoded into a string first (EmitDecoded), which
// also gives the reason of an invalid one. Measured on the benchmark's
// records: the copy of a record into its output costs next to nothing
// (dropping it gained nothing), calls per field cost more (the hot writers
// are inline in the flat loop), and writers that trade instructions for
// longer chains of dependent ones (digits a word at a time) were slower.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "decode/code_page.h"
#include "decode/field_plan.h"
#include "decode/record_writers.h"
#include "layout/record_layout.h"

// A --select rule as written: "TARGET:FIELD=VALUE" or "TARGET:*".
struct RuleText {
  std::string target, field, value;
  bool fallback = false;
};

enum class DecodeFormat : uint8_t { kJsonLines = 0, kCsv = 1 };

enum class DecodeStatus : uint8_t {
  kClean = 0,        // every field decoded (empty numbers and invalid alternatives allowed)
  kFieldErrors = 1,  // written, with nulls and _errors for fields that are not alternatives
  kBad = 2,          // not written: reason says why (too short, ODO count, no --select match)
  kUnmatched = 3,    // not written: no --select rule matched and --unmatched=skip
};

struct RecordOutcome {
  DecodeStatus status = DecodeStatus::kClean;
  int layout = -1;              // index of the layout used (RecordDecoder::Plan), -1 when none
  int64_t length = 0;           // bytes of the record its layout covers (with ODO: for its counts)
  int field_errors = 0;         // invalid fields that count against the record
  int alternative_errors = 0;   // REDEFINES alternatives found invalid (null, marked in _errors)
  int empty_fields = 0;         // numbers all spaces or LOW-VALUES (null, not errors)
  std::string reason;           // kBad and kUnmatched: one line
};

struct DecodeSetup {
  std::string record;               // --record: the 01 to decode; empty for the first
  // --select texts: "RECORD:FIELD=VALUE" or "RECORD:*". RECORD is a 01 of
  // the source or a REDEFINES alternative inside one. With rules naming
  // 01s, those records (in the order first named) are the layouts used and
  // --record is not; FIELD is found in the first of them that holds it.
  // VALUE is compared with the field's decoded value, both trimmed of
  // spaces; numbers compare by value ("007" = "7.0").
  std::vector<std::string> select;
  bool skip_unmatched = false;      // --unmatched=skip
  DecodeFormat format = DecodeFormat::kJsonLines;
  PlanOptions options;
};

class RecordDecoder {
 public:
  // Compiles the plans of the records used and the --select rules; the
  // code page family of the options is that of PAGE. False
  // with a one-line error (an unknown --record, --select record or field, a
  // malformed rule, an ODO count that is not in its record).
  bool Setup(const std::vector<RecordLayout>& records, const DecodeSetup& setup, const CodePage& page,
             std::string& error);

  // The layouts used, in order: the one of --record, or those the --select rules name.
  int LayoutCount() const { return static_cast<int>(plans_.size()); }
  const FieldPlan& Plan(int layout) const { return plans_[layout]; }
  // The largest and smallest length of the layouts used (the default LRECL
  // of a fixed-length file is the largest).
  int64_t MaxLength() const;
  int64_t MinLength() const;

  // The outputs Decode writes to: one for JSON Lines, one per layout for
  // CSV (the file OUT.RECORD.csv for OutputName(i) = RECORD).
  int OutputCount() const { return format_ == DecodeFormat::kCsv ? LayoutCount() : 1; }
  const std::string& OutputName(int output) const { return plans_[output].Name(); }
  // CSV: the header row of each output appended to it. JSON Lines: nothing.
  void AppendHeaders(std::vector<std::string>& outputs) const;

  // The layout of the record in DATA (LENGTH bytes), -1 when no rule matches.
  int Select(const uint8_t* data, int64_t length);
  // The length of the record that starts at DATA, AVAILABLE bytes at hand:
  // its layout's length for its ODO counts. -1 with reason set when no
  // layout matches or a count cannot be read.
  int64_t RecordLength(const uint8_t* data, int64_t available, std::string& reason);

  // Decodes one record and appends it to its output: outputs[0] for JSON
  // Lines, outputs[outcome.layout] for CSV (OUTPUTS grows to OutputCount()
  // when shorter). Nothing is appended for a bad or unmatched record. The
  // outcome stays valid until the next call.
  const RecordOutcome& Decode(const uint8_t* data, int64_t length, int64_t number, int64_t offset,
                              std::vector<std::string>& outputs);
  // Resolves ODO counts and REDEFINES choices of the record for LAYOUT
  // without writing it (the field map uses it). False with reason set.
  bool Prepare(int layout, const uint8_t* data, int64_t length, std::string& reason);
  // Per alternative of the plan Prepare ran for: how it is to be treated.
  enum class AlternativeMode : uint8_t { kNormal = 0, kLeftOut = 1, kSelected = 2 };
  AlternativeMode ModeOf(int alternative) const {
    return alternative < static_cast<int>(alt_mode_.size()) ? alt_mode_[alternative] : AlternativeMode::kNormal;
  }
  const CodePage& Page() const { return *page_; }

 private:
  // The writer of a field of a flat plan, chosen once for the code page.
  enum class FlatWrite : uint8_t { kText = 0, kZoned = 1, kPacked = 2, kBinaryInteger = 3, kNumber = 4, kDecoded = 5 };
  static FlatWrite ChooseFlatWrite(const FieldFormat& format, const CodePage& page);
  struct Rule {
    int layout = -1;         // record rules: the layout picked
    int alternative = -1;    // alternative rules: the alternative of plans_[layout]
    bool fallback = false;   // RECORD:*
    int field_layout = -1;   // where FIELD is laid out
    int64_t field_offset = 0;
    FieldFormat field_format;
    std::string value;
  };
  struct AltFrame {
    size_t mark = 0;
    int node = 0;
    bool invalid = false;
  };
  bool ResolveAlternative(const RuleText& text, Rule& rule, std::string& error);
  bool ResolveRuleField(Rule& rule, std::string_view field, std::string& error);
  bool Matches(const Rule& rule, const uint8_t* data, int64_t length);
  void ChooseAlternatives(int layout, const uint8_t* data, int64_t length);

  template <class Writer>
  void EmitNode(Writer& writer, int node, int64_t delta);
  template <class Writer>
  void EmitTable(Writer& writer, int node, int64_t delta);
  template <class Writer>
  void EmitOccurrence(Writer& writer, int node, int64_t delta);
  template <class Writer>
  void EmitField(Writer& writer, const PlanNode& node, int64_t delta);
  template <class Writer>
  [[gnu::noinline]] void EmitDecoded(Writer& writer, const PlanNode& node, int64_t at);
  template <class Writer>
  void EmitFlat(Writer& writer, const FlatWrite* writes);
  template <bool IsJson>
  char* WriteFlatValue(FlatWrite how, const FieldFormat& format, const uint8_t* bytes, char* p) const;
  void AddError(const PlanNode& node, int64_t at, const char* reason);
  void FillPath(std::string& path) const;

  std::vector<FieldPlan> plans_;
  // Per plan, per step of its flat plan: the writer EmitFlat calls for it.
  std::vector<std::vector<FlatWrite>> flat_writes_;
  std::vector<Rule> record_rules_;
  std::vector<std::vector<Rule>> alternative_rules_;  // per layout
  bool skip_unmatched_ = false;
  DecodeFormat format_ = DecodeFormat::kJsonLines;
  const CodePage* page_ = nullptr;

  // The record being decoded.
  const FieldPlan* plan_ = nullptr;
  const uint8_t* data_ = nullptr;
  int64_t length_ = 0;
  int64_t file_offset_ = 0;
  bool bad_ = false;
  RecordOutcome outcome_;
  OdoState odo_;
  std::vector<AlternativeMode> alt_mode_;
  std::vector<int> set_choice_;  // per REDEFINES set: the alternative a rule chose, -1
  std::vector<AltFrame> frames_;
  std::vector<std::pair<int, int32_t>> path_;  // node and 1-based subscript (0 outside tables)
  const FlatStep* flat_step_ = nullptr;          // the field being written by EmitFlat
  std::vector<FieldError> errors_;
  size_t error_count_ = 0;
  std::string value_;
  std::string scratch_;
  RecordBuffer buffer_;  // the record being written
  RecordCounts counts_;  // the texts of its number and offset
  std::string text_;     // the writers' scratch
};
