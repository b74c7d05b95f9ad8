// Records decoded through hand-built layouts: JSON Lines and CSV output,
// tables with and without ODO, REDEFINES alternatives, --select rules and
// the errors of fields, records and rules.
#include "decode/record_decoder.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "layout_maker.h"

namespace {

using nlohmann::json;

// Checks RecordDecoder from setup to written text: a layout is built with LayoutMaker, a DecodeRun
// sets the decoder up with it and decodes short ASCII records, and the output is compared as text
// or parsed back as JSON. Setup has to come before AppendHeaders and Decode, because it sizes the
// list of output strings they fill. Decode appends to these strings, so a test that decodes twice
// either clears them in between or expects both lines. Expected error offsets are the record's own
// offset plus the field's place in the layout.
CodePage Ascii() {
  CodePage page;
  std::string error;
  EXPECT_TRUE(CodePage::Make("ascii", page, error)) << error;
  return page;
}

// The family option has to agree with the code page that DecodeRun passes, so both say ASCII.
// Everything else keeps its default, and a test changes what it needs on the returned copy.
DecodeSetup AsciiSetup(DecodeFormat format = DecodeFormat::kJsonLines) {
  DecodeSetup setup;
  setup.format = format;
  setup.options.family = CodePageFamily::kAscii;
  return setup;
}

std::vector<uint8_t> Bytes(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

// A record of every shape: numbers, text, a group with a FILLER, a table.
RecordLayout Customer() {
  // The items fill the 20 bytes: 3 + 5 + 3 + 6 + 3 x 1. Offsets count from the start of the
  // record, also for the items inside ADDR, so a changed size means moving every later offset and
  // the total.
  LayoutMaker m("CUSTOMER", 20);
  m.Add(5, "ID", DataType::kNumeric, 3, 0, "9(3)");
  m.Add(5, "NAME", DataType::kAlphanumeric, 5, 3, "X(5)");
  m.Add(5, "AMOUNT", DataType::kComp3, 3, 8, "S9(3)V99");
  // A level 88 item takes no bytes. Done links it under AMOUNT, the item before it, and the
  // expected lines hold nothing for it.
  m.Add(88, "NONE", DataType::kCondition, 0, 8);
  m.Add(5, "ADDR", DataType::kGroupItem, 6, 11);
  m.Add(10, "CITY", DataType::kAlphanumeric, 2, 11, "XX");
  m.Add(10, "FILLER", DataType::kAlphanumeric, 1, 13, "X");
  m.Add(10, "ZIP", DataType::kNumeric, 3, 14, "999");
  m.Add(5, "DIGIT", DataType::kNumeric, 1, 17, "9");
  // Occurs changes the item added last, so it has to follow DIGIT directly.
  m.Occurs(3, 3);
  return m.Done();
}

std::vector<uint8_t> CustomerBytes(const std::string& id) {
  // The literal gives NAME its 5 bytes: A, a quote, a backslash, the control byte 1 and a space.
  // The id must be 3 bytes long, or everything after it shifts.
  std::vector<uint8_t> data = Bytes(id + "A\"\\\x01 ");
  // AMOUNT in packed form: the nibbles 0 1 2 5 0 are the digits and D is the minus sign, which
  // with the two decimals of V99 gives -12.50.
  for (uint8_t b : {0x01, 0x25, 0x0D}) data.push_back(b);
  // CITY is xy, the space is the FILLER, ZIP is 042 and the three DIGITs are 1, 2 and 3.
  for (uint8_t b : Bytes("xy 042123")) data.push_back(b);
  return data;
}

// Holds the decoder together with the page and the records it is set up from, so that these live
// as long as it does. A test fills records first, then calls Setup, then Decode.
struct DecodeRun {
  RecordDecoder decoder;
  CodePage page = Ascii();
  std::vector<RecordLayout> records;
  std::vector<std::string> outputs;
  bool Setup(const DecodeSetup& setup, std::string& error) {
    bool ok = decoder.Setup(records, setup, page, error);
    // One empty string for each output, so a second Setup on the same run also drops the text of
    // the first.
    outputs.assign(decoder.OutputCount(), std::string());
    return ok;
  }
  RecordOutcome Decode(const std::vector<uint8_t>& data, int64_t number = 1, int64_t offset = 0) {
    // The decoder gets the whole list and writes to the output of the layout it picked: a record
    // of layout 1 ends up in outputs[1].
    return decoder.Decode(data.data(), static_cast<int64_t>(data.size()), number, offset, outputs);
  }
};

TEST(RecordDecoderTest, JsonLineHoldsGroupsTablesNumbersAndEscapedText) {
  DecodeRun run;
  run.records = {Customer()};
  std::string error;
  ASSERT_TRUE(run.Setup(AsciiSetup(), error)) << error;
  RecordOutcome outcome = run.Decode(CustomerBytes("007"), 4, 60);
  EXPECT_EQ(outcome.status, DecodeStatus::kClean);
  EXPECT_EQ(outcome.layout, 0);
  EXPECT_EQ(outcome.length, 20);
  // Compared as text, because parsing would hide the form of the numbers: -12.50 keeps its last
  // zero, while 007 is written as 7 and 042 as 42.
  EXPECT_EQ(run.outputs[0],
            "{\"_record\":4,\"_offset\":60,\"_layout\":\"CUSTOMER\",\"ID\":7,\"NAME\":\"A\\\"\\\\\\u0001\","
            "\"AMOUNT\":-12.50,\"ADDR\":{\"CITY\":\"xy\",\"ZIP\":42},\"DIGIT\":[1,2,3]}\n");
  json parsed = json::parse(run.outputs[0]);
  // Parsed back, the escapes give the four bytes of the record again; the space that filled NAME
  // up to 5 bytes is trimmed.
  EXPECT_EQ(parsed["NAME"], "A\"\\\x01");
  EXPECT_FALSE(parsed.contains("_errors"));
}

TEST(RecordDecoderTest, InvalidFieldIsNullWithItsErrorAndTheRecordGoesOn) {
  DecodeRun run;
  run.records = {Customer()};
  std::string error;
  ASSERT_TRUE(run.Setup(AsciiSetup(), error)) << error;
  // The x is no digit, so ID fails. The fields after it have fixed offsets and are decoded all the
  // same.
  RecordOutcome outcome = run.Decode(CustomerBytes("0x7"), 2, 100);
  EXPECT_EQ(outcome.status, DecodeStatus::kFieldErrors);
  EXPECT_EQ(outcome.field_errors, 1);
  json parsed = json::parse(run.outputs[0]);
  EXPECT_TRUE(parsed["ID"].is_null());
  EXPECT_EQ(parsed["ADDR"]["ZIP"], 42);
  ASSERT_EQ(parsed["_errors"].size(), 1u);
  EXPECT_EQ(parsed["_errors"][0]["field"], "ID");
  // ID is at offset 0 of a record at 100. The hex text below spells the field's raw bytes, 30 78
  // 37 for 0x7.
  EXPECT_EQ(parsed["_errors"][0]["offset"], 100);
  EXPECT_EQ(parsed["_errors"][0]["hex"], "307837");
  EXPECT_FALSE(parsed["_errors"][0].contains("alternative"));
}

TEST(RecordDecoderTest, EmptyNumberIsNullAndNotAnError) {
  DecodeRun run;
  run.records = {Customer()};
  std::string error;
  ASSERT_TRUE(run.Setup(AsciiSetup(), error)) << error;
  // Three spaces in a numeric field mean no value: the field is counted in empty_fields and leaves
  // the status clean, unlike the 0x7 of a damaged number.
  RecordOutcome outcome = run.Decode(CustomerBytes("   "));
  EXPECT_EQ(outcome.status, DecodeStatus::kClean);
  EXPECT_EQ(outcome.empty_fields, 1);
  EXPECT_TRUE(json::parse(run.outputs[0])["ID"].is_null());
}

TEST(RecordDecoderTest, ShortRecordIsBadAndWritesNothing) {
  DecodeRun run;
  run.records = {Customer()};
  std::string error;
  ASSERT_TRUE(run.Setup(AsciiSetup(), error)) << error;
  std::vector<uint8_t> data = CustomerBytes("007");
  // The cut falls inside ZIP, which takes bytes 14 to 16. ID, NAME and AMOUNT are complete, but
  // the record is refused as a whole.
  data.resize(15);
  RecordOutcome outcome = run.Decode(data);
  EXPECT_EQ(outcome.status, DecodeStatus::kBad);
  EXPECT_NE(outcome.reason.find("15 bytes"), std::string::npos) << outcome.reason;
  EXPECT_TRUE(run.outputs[0].empty());
}

TEST(RecordDecoderTest, FillersAreLeftOutUnlessAsked) {
  DecodeRun run;
  run.records = {Customer()};
  DecodeSetup setup = AsciiSetup();
  setup.options.fillers = true;
  std::string error;
  ASSERT_TRUE(run.Setup(setup, error)) << error;
  run.Decode(CustomerBytes("007"));
  // The FILLER holds one space, which is trimmed like that of other text, so the value is an empty
  // string.
  EXPECT_EQ(json::parse(run.outputs[0])["ADDR"]["FILLER"], "");
}

// 05 N PIC 9. 05 ITEMS PIC 99 OCCURS 1 TO 3 DEPENDING ON N. 05 TAIL PIC XX.
RecordLayout Orders() {
  // The layout is given at its greatest length: 1 + 3 x 2 + 2 = 9, with TAIL at 7 behind three
  // ITEMS.
  LayoutMaker m("ORDERS", 9);
  m.Add(5, "N", DataType::kNumeric, 1, 0, "9");
  m.Add(5, "ITEMS", DataType::kNumeric, 2, 1, "99");
  m.Occurs(1, 3, "N");
  m.Add(5, "TAIL", DataType::kAlphanumeric, 2, 7, "XX");
  // With one ITEMS entry a record has 1 + 2 + 2 = 5 bytes. Without this call both lengths would
  // stay at the 9 given to the constructor.
  m.Lengths(5, 9);
  return m.Done();
}

TEST(RecordDecoderTest, OdoCountSetsTheArrayTheLengthAndWhatFollows) {
  DecodeRun run;
  run.records = {Orders()};
  std::string error;
  ASSERT_TRUE(run.Setup(AsciiSetup(), error)) << error;
  // N is 2, so ITEMS takes bytes 1 to 4, TAIL moves from offset 7 to 5, and the length is 1 + 2 x
  // 2 + 2 = 7.
  std::vector<uint8_t> data = Bytes("21122ZZ");
  std::string reason;
  EXPECT_EQ(run.decoder.RecordLength(data.data(), 7, reason), 7);
  RecordOutcome outcome = run.Decode(data);
  EXPECT_EQ(outcome.status, DecodeStatus::kClean);
  EXPECT_EQ(outcome.length, 7);
  json parsed = json::parse(run.outputs[0]);
  EXPECT_EQ(parsed["ITEMS"], json::array({11, 22}));
  EXPECT_EQ(parsed["TAIL"], "ZZ");
}

TEST(RecordDecoderTest, OdoCountOutsideItsRangeMakesTheRecordBad) {
  struct Case {
    const char* data;
    const char* reason;
  };
  // The first record has the full 9 bytes, so it is the count that gets it refused and not its
  // length. 0 is below the minimum of 1, and ? is no digit.
  for (const Case& c : {Case{"4112233ZZ", "is 4, outside 1 to 3"}, Case{"0ZZ", "is 0, outside 1 to 3"},
                        Case{"?11ZZ", "not a number"}}) {
    DecodeRun run;
    run.records = {Orders()};
    std::string error;
    ASSERT_TRUE(run.Setup(AsciiSetup(), error)) << error;
    std::vector<uint8_t> data = Bytes(c.data);
    std::string reason;
    // RecordLength refuses the same counts as Decode, with -1 for the length, so framing and
    // decoding agree on what a bad record is.
    EXPECT_EQ(run.decoder.RecordLength(data.data(), static_cast<int64_t>(data.size()), reason), -1) << c.data;
    RecordOutcome outcome = run.Decode(data);
    EXPECT_EQ(outcome.status, DecodeStatus::kBad) << c.data;
    EXPECT_NE(outcome.reason.find(c.reason), std::string::npos) << outcome.reason;
    EXPECT_TRUE(run.outputs[0].empty());
  }
}

TEST(RecordDecoderTest, OdoTableInsideATableCountsEachOccurrence) {
  // 05 G OCCURS 2. 10 K PIC 9. 10 V PIC X OCCURS 0 TO 2 DEPENDING ON K.
  LayoutMaker m("NEST", 6);
  // G has 3 bytes with V at its maximum of two, and repeats at that step: the second K is at
  // offset 3 whatever the first one says.
  m.Add(5, "G", DataType::kGroupItem, 3, 0);
  m.Occurs(2, 2);
  m.Add(10, "K", DataType::kNumeric, 1, 0, "9");
  m.Add(10, "V", DataType::kAlphanumeric, 1, 1, "X");
  m.Occurs(0, 2, "K");
  DecodeRun run;
  run.records = {m.Done()};
  std::string error;
  ASSERT_TRUE(run.Setup(AsciiSetup(), error)) << error;
  // The first K is 1, so V holds only a and the space after it is an unused place. The second K is
  // 2 and takes both b and c.
  EXPECT_EQ(run.Decode(Bytes("1a 2bc")).status, DecodeStatus::kClean);
  json parsed = json::parse(run.outputs[0]);
  EXPECT_EQ(parsed["G"][0]["V"], json::array({"a"}));
  EXPECT_EQ(parsed["G"][1]["V"], json::array({"b", "c"}));
  // Decode appends, so the line of the good record has to go before the output can be checked for
  // being empty.
  run.outputs[0].clear();
  // Only the second K, a 3, is out of range. The first occurrence is valid by then, yet nothing of
  // it may stay in the output.
  RecordOutcome outcome = run.Decode(Bytes("1a 3bc"));
  EXPECT_EQ(outcome.status, DecodeStatus::kBad);
  EXPECT_NE(outcome.reason.find("is 3, outside 0 to 2"), std::string::npos) << outcome.reason;
  EXPECT_TRUE(run.outputs[0].empty());
}

TEST(RecordDecoderTest, CsvRowsKeepTheMaximumColumnsOfAnOdoTable) {
  DecodeRun run;
  run.records = {Orders()};
  std::string error;
  ASSERT_TRUE(run.Setup(AsciiSetup(DecodeFormat::kCsv), error)) << error;
  run.decoder.AppendHeaders(run.outputs);
  run.Decode(Bytes("21122ZZ"), 1, 0);
  // N is 2, so ITEMS_3 is an empty cell that keeps TAIL in its column. The empty cell at the end
  // is _errors, and rows end with CR LF.
  EXPECT_EQ(run.outputs[0], "_record,_offset,N,ITEMS_1,ITEMS_2,ITEMS_3,TAIL,_errors\r\n1,0,2,11,22,,ZZ,\r\n");
}

// 05 KIND PIC X. 05 BODY PIC X(4). 05 NUM REDEFINES BODY PIC 9(4).
// 05 PK REDEFINES BODY. 10 P1 PIC S9(3) COMP-3. 10 P2 PIC XX.
RecordLayout Mixed() {
  LayoutMaker m("MIXED", 5);
  m.Add(5, "KIND", DataType::kAlphanumeric, 1, 0, "X");
  m.Add(5, "BODY", DataType::kAlphanumeric, 4, 1, "X(4)");
  // Add returns a reference into the maker's vector, which the next Add may invalidate, so the
  // name is set in the same statement. NUM and PK lie at offset 1 like BODY and add nothing to the
  // 5 bytes.
  m.Add(5, "NUM", DataType::kNumeric, 4, 1, "9(4)").redefines = "BODY";
  m.Add(5, "PK", DataType::kGroupItem, 4, 1).redefines = "BODY";
  m.Add(10, "P1", DataType::kComp3, 2, 1, "S9(3)");
  m.Add(10, "P2", DataType::kAlphanumeric, 2, 3, "XX");
  return m.Done();
}

TEST(RecordDecoderTest, InvalidAlternativesAreNullMarkedAndLeaveTheRecordClean) {
  DecodeRun run;
  run.records = {Mixed()};
  std::string error;
  ASSERT_TRUE(run.Setup(AsciiSetup(), error)) << error;
  // BODY takes ab12 as text. NUM fails on the letters, and P1 gets the bytes 61 62, whose last
  // nibble 2 is no packed sign. That one field makes all of PK null, although P2 could be read as
  // 12.
  RecordOutcome outcome = run.Decode(Bytes("Aab12"), 1, 10);
  EXPECT_EQ(outcome.status, DecodeStatus::kClean);
  EXPECT_EQ(outcome.alternative_errors, 2);
  json parsed = json::parse(run.outputs[0]);
  EXPECT_EQ(parsed["BODY"], "ab12");
  EXPECT_TRUE(parsed["NUM"].is_null());
  EXPECT_TRUE(parsed["PK"].is_null());
  ASSERT_EQ(parsed["_errors"].size(), 2u);
  EXPECT_EQ(parsed["_errors"][0]["field"], "NUM");
  // The record is at 10 and NUM at offset 1 in it.
  EXPECT_EQ(parsed["_errors"][0]["offset"], 11);
  EXPECT_EQ(parsed["_errors"][0]["alternative"], true);
  EXPECT_EQ(parsed["_errors"][1]["field"], "PK.P1");

  // The same record as CSV: the alternative's columns are empty.
  DecodeRun csv;
  csv.records = {Mixed()};
  ASSERT_TRUE(csv.Setup(AsciiSetup(DecodeFormat::kCsv), error)) << error;
  csv.decoder.AppendHeaders(csv.outputs);
  csv.Decode(Bytes("Aab12"), 1, 10);
  EXPECT_EQ(csv.outputs[0].substr(0, csv.outputs[0].find("\r\n")), "_record,_offset,KIND,BODY,NUM,P1,P2,_errors");
  // The 20 characters end just inside the error text, so its wording is left open. Between ab12
  // and the quoted cell are the empty NUM, P1 and P2.
  EXPECT_EQ(csv.outputs[0].substr(csv.outputs[0].find("\r\n") + 2, 20), "1,10,A,ab12,,,,\"NUM ");
}

TEST(RecordDecoderTest, SelectedAlternativeIsDecodedAloneWhereItsFieldMatches) {
  DecodeRun run;
  run.records = {Mixed()};
  DecodeSetup setup = AsciiSetup();
  // The rule names the alternative first, then the field and value that choose it: NUM is used
  // where KIND holds N.
  setup.select = {"NUM:KIND=N"};
  std::string error;
  ASSERT_TRUE(run.Setup(setup, error)) << error;

  RecordOutcome outcome = run.Decode(Bytes("N0042"));
  EXPECT_EQ(outcome.status, DecodeStatus::kClean);
  json parsed = json::parse(run.outputs[0]);
  EXPECT_EQ(parsed["NUM"], 42);
  // The alternatives that were not chosen are left out altogether; a null would mean that they
  // were tried and failed.
  EXPECT_FALSE(parsed.contains("BODY"));
  EXPECT_FALSE(parsed.contains("PK"));

  // Elsewhere the alternative is left out and the others decoded.
  run.outputs[0].clear();
  run.Decode(Bytes("Aab12"));
  parsed = json::parse(run.outputs[0]);
  EXPECT_FALSE(parsed.contains("NUM"));
  EXPECT_EQ(parsed["BODY"], "ab12");

  // Where it was chosen, its bad data is an error of the record.
  run.outputs[0].clear();
  outcome = run.Decode(Bytes("N00x2"));
  EXPECT_EQ(outcome.status, DecodeStatus::kFieldErrors);
  parsed = json::parse(run.outputs[0]);
  // The absent key tells this error from that of an alternative tried without a rule, which leaves
  // the record clean.
  EXPECT_FALSE(parsed["_errors"][0].contains("alternative"));
}

// Header and Detail both have 6 bytes with TYPE at offset 0, so a record's length cannot tell them
// apart and the --select rules have to.
RecordLayout Header() {
  LayoutMaker m("HDR", 6);
  m.Add(5, "TYPE", DataType::kAlphanumeric, 1, 0, "X");
  m.Add(5, "RUN-DATE", DataType::kAlphanumeric, 5, 1, "X(5)");
  return m.Done();
}

RecordLayout Detail() {
  LayoutMaker m("DTL", 6);
  m.Add(5, "TYPE", DataType::kAlphanumeric, 1, 0, "X");
  m.Add(5, "CODE", DataType::kNumeric, 3, 1, "9(3)");
  m.Add(5, "QTY", DataType::kNumeric, 2, 4, "99");
  return m.Done();
}

TEST(RecordDecoderTest, SelectRulesPickTheLayoutOfEachRecord) {
  DecodeRun run;
  run.records = {Header(), Detail()};
  DecodeSetup setup = AsciiSetup(DecodeFormat::kCsv);
  setup.select = {"DTL:TYPE=D", "HDR:TYPE=H"};
  std::string error;
  ASSERT_TRUE(run.Setup(setup, error)) << error;
  ASSERT_EQ(run.decoder.LayoutCount(), 2);
  // Layouts and outputs are numbered in the order of the rules: the records list HDR first, but
  // DTL is layout 0 here.
  EXPECT_EQ(run.decoder.OutputName(0), "DTL");
  EXPECT_EQ(run.decoder.OutputName(1), "HDR");
  run.decoder.AppendHeaders(run.outputs);
  // The H record is number 1 and goes to output 1, the D record is number 2 and goes to output 0.
  // Record numbers count the input, not the rows of an output.
  EXPECT_EQ(run.Decode(Bytes("H2026X"), 1, 0).layout, 1);
  EXPECT_EQ(run.Decode(Bytes("D00705"), 2, 6).layout, 0);
  EXPECT_EQ(run.outputs[0], "_record,_offset,TYPE,CODE,QTY,_errors\r\n2,6,D,7,5,\r\n");
  EXPECT_EQ(run.outputs[1], "_record,_offset,TYPE,RUN-DATE,_errors\r\n1,0,H,2026X,\r\n");

  RecordOutcome outcome = run.Decode(Bytes("X00000"), 3, 12);
  EXPECT_EQ(outcome.status, DecodeStatus::kBad);
  EXPECT_EQ(outcome.reason, "no --select rule matches the record");

  setup.skip_unmatched = true;
  // Setup on a decoder already in use replaces its rules. The same record is now reported as
  // unmatched instead of bad.
  ASSERT_TRUE(run.Setup(setup, error)) << error;
  EXPECT_EQ(run.Decode(Bytes("X00000")).status, DecodeStatus::kUnmatched);

  setup.skip_unmatched = false;
  // The star matches whatever the rules before it left over, so X00000 becomes a DTL, now layout 1
  // as the second rule.
  setup.select = {"HDR:TYPE=H", "DTL:*"};
  ASSERT_TRUE(run.Setup(setup, error)) << error;
  EXPECT_EQ(run.Decode(Bytes("X00000")).layout, 1);
}

TEST(RecordDecoderTest, SelectValuesCompareByValueAndMayBeQuoted) {
  DecodeRun run;
  run.records = {Detail(), Header()};
  DecodeSetup setup = AsciiSetup();
  setup.select = {"DTL:CODE=7", "HDR:TYPE='H'"};
  std::string error;
  ASSERT_TRUE(run.Setup(setup, error)) << error;
  // CODE holds 007, which equals 7 as a number. In the next record it holds 070, which is 70, and
  // TYPE is not H either, so no rule is left.
  EXPECT_EQ(run.Decode(Bytes("D00705")).layout, 0);
  EXPECT_EQ(run.Decode(Bytes("D07005")).status, DecodeStatus::kBad);
  // A value may be quoted as in a VALUE clause.
  EXPECT_EQ(run.Decode(Bytes("H07005")).layout, 1);
}

TEST(RecordDecoderTest, BadSelectRulesAndRecordsAreOneLineErrors) {
  struct Case {
    std::vector<std::string> select;
    std::string record;
    const char* message;
  };
  // One case for each kind of mistake: an unknown record, an unknown field, a rule without a
  // colon, a field that is no alternative, and an unknown --record without any rule.
  const Case cases[] = {
      {{"NOPE:TYPE=H"}, "", "no record or REDEFINES alternative named NOPE"},
      {{"HDR:NOFIELD=1"}, "", "no field NOFIELD"},
      {{"HDR"}, "", "expected RECORD:FIELD=VALUE or RECORD:*"},
      {{"TYPE:TYPE=1"}, "", "TYPE is neither a record nor a REDEFINES alternative"},
      {{}, "OTHER", "--record=OTHER: no such 01 record"},
  };
  for (const Case& c : cases) {
    DecodeRun run;
    run.records = {Header(), Detail()};
    DecodeSetup setup = AsciiSetup();
    setup.select = c.select;
    setup.record = c.record;
    std::string error;
    EXPECT_FALSE(run.Setup(setup, error));
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos);
  }
}

TEST(RecordDecoderTest, CsvColumnsAreQualifiedJustEnoughAndValuesQuoted) {
  // X is in both A and B, so its columns carry the group's name; Y and Z are unique and stay as
  // they are. The 9 bytes are 2 + 3 + 2 x 2.
  LayoutMaker m("REC", 9);
  m.Add(5, "A", DataType::kGroupItem, 2, 0);
  m.Add(10, "X", DataType::kAlphanumeric, 1, 0, "X");
  m.Add(10, "Y", DataType::kAlphanumeric, 1, 1, "X");
  m.Add(5, "B", DataType::kGroupItem, 3, 2);
  m.Add(10, "X", DataType::kAlphanumeric, 1, 2, "X");
  m.Add(10, "Z", DataType::kAlphanumeric, 2, 3, "XX");
  m.Add(5, "L", DataType::kGroupItem, 2, 5);
  m.Occurs(2, 2);
  m.Add(10, "M", DataType::kAlphanumeric, 1, 5, "X");
  // M repeats inside L, which repeats too. The column names give the outer index first: M_1_2 is
  // the second M of the first L.
  m.Occurs(2, 2);
  DecodeRun run;
  run.records = {m.Done()};
  std::string error;
  ASSERT_TRUE(run.Setup(AsciiSetup(DecodeFormat::kCsv), error)) << error;
  run.decoder.AppendHeaders(run.outputs);
  // B.X gets the comma and is quoted for it. Z gets two quotes; each is doubled and the cell
  // enclosed, which makes six.
  run.Decode(Bytes("pq,\"\"1234"), 1, 0);
  EXPECT_EQ(run.outputs[0],
            "_record,_offset,A.X,Y,B.X,Z,M_1_1,M_1_2,M_2_1,M_2_2,_errors\r\n"
            "1,0,p,q,\",\",\"\"\"\"\"\",1,2,3,4,\r\n");
}

TEST(RecordDecoderTest, ManyRecordsGiveOneParsableObjectPerLine) {
  DecodeRun run;
  run.records = {Customer()};
  std::string error;
  ASSERT_TRUE(run.Setup(AsciiSetup(), error)) << error;
  // Every seventh record, from the first on, has a bad ID. It must still give a line of its own,
  // in its place between the good ones.
  for (int i = 0; i < 50; ++i) run.Decode(CustomerBytes(i % 7 == 0 ? "9z9" : "123"), i + 1, i * 20);
  size_t lines = 0, start = 0;
  // The counter moves on after the body, so inside it the line being parsed is number lines + 1.
  // Text without a line break at its end would not be counted.
  for (size_t end; (end = run.outputs[0].find('\n', start)) != std::string::npos; start = end + 1, ++lines) {
    json parsed = json::parse(run.outputs[0].substr(start, end - start));
    EXPECT_EQ(parsed["_record"], lines + 1);
  }
  EXPECT_EQ(lines, 50u);
}

}  // namespace

// The texts of record numbers and offsets are kept from one record to the
// next above their last 4 digits: values that cross or jump over such a
// step, or go back (a thread's next chunk), still come out exact, in the
// flat writer's lines, the node walk's and CSV rows.
TEST(RecordDecoderTest, RecordNumbersAndOffsetsStayExactAcrossTheirSteps) {
  const std::vector<int64_t> numbers = {1,     9999, 10000, 10001,        19999,        20000, 99999,
                                        5,     10000, 123456789012, 123456789013, 10000, 70000,
                                        9223372036854775807};
  // The remainder is taken first because the last number is the largest int64_t, and 100 times
  // that would overflow. It gives 854775807 x 100 = 85477580700.
  auto offset_of = [](int64_t n) { return n % 1000000000 * 100; };
  for (DecodeFormat format : {DecodeFormat::kJsonLines, DecodeFormat::kCsv}) {
    for (bool flat : {true, false}) {
      DecodeRun run;
      run.records = {flat ? Customer() : Orders()};
      std::string error;
      ASSERT_TRUE(run.Setup(AsciiSetup(format), error)) << error;
      // One decoder takes all numbers in a row, since what it keeps from one record to the next is
      // what is tested. No headers are written, so the first row starts at 0.
      for (int64_t n : numbers) run.Decode(flat ? CustomerBytes("123") : Bytes("21122ZZ"), n, offset_of(n));
      const std::string& out = run.outputs[0];
      size_t start = 0;
      for (int64_t n : numbers) {
        size_t end = out.find('\n', start);
        ASSERT_NE(end, std::string::npos);
        std::string line = out.substr(start, end - start);
        std::string head = format == DecodeFormat::kCsv
                               ? std::to_string(n) + "," + std::to_string(offset_of(n)) + ","
                               : "{\"_record\":" + std::to_string(n) + ",\"_offset\":" + std::to_string(offset_of(n)) +
                                     ",\"_layout\":\"" + (flat ? "CUSTOMER" : "ORDERS") + "\",";
        // Only the start of the line is compared. A CSV line still has its CR here, as the text is
        // split at the LF.
        EXPECT_EQ(line.substr(0, head.size()), head);
        if (format == DecodeFormat::kJsonLines) {
          EXPECT_NO_THROW(json::parse(line)) << line;
        }
        start = end + 1;
      }
    }
  }
}
