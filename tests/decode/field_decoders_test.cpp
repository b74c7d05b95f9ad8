// Field decoders: IBM's published byte examples, the sign conventions of
// ASCII files, scaling, floating point, edited numbers, national text and
// every reason a field is invalid.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "decode/code_page.h"
#include "decode/field_decoders.h"

namespace {

// DecodeField is run on hand-written bytes and its answer compared as one short string. In the
// table tests a Case goes to Check, where Bytes turns the hex into bytes and Decode sets the
// length, fetches the code page from Page, calls DecodeField and folds the outcome into text.
// IbmLongValuesReadBackExactly works without a table: it builds random 8-byte words, calls
// DecodeField itself and turns the text back into a word with NearestIbmLong. The tests share no
// state but the two constant code pages, each built once.
const CodePage& Page(const char* name) {
  // A function-local static is built on the first call and lives until the program ends, so the
  // reference returned below stays valid for the callers.
  static const CodePage kAscii = [] {
    CodePage p;
    std::string e;
    CodePage::Make("ascii", p, e);
    return p;
  }();
  static const CodePage kEbcdic = [] {
    CodePage p;
    std::string e;
    CodePage::Make("cp037", p, e);
    return p;
  }();
  // The std::string makes this a comparison of characters, not of pointers. A name other than
  // "ascii" gives the EBCDIC page.
  return std::string(name) == "ascii" ? kAscii : kEbcdic;
}

// Two hex digits make one byte, so "123C" gives X'12' X'3C'. The bound i + 1 < size leaves out an
// odd last digit.
std::string Bytes(const std::string& hex) {
  std::string b;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) b.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return b;
}

// "=TEXT" for a value, "empty", or "!REASON" with the byte it names.
std::string Decode(const FieldFormat& format, const std::string& bytes, const char* page = "cp037") {
  // A copy, because the length is set per call and the caller's format is const.
  FieldFormat s = format;
  // The length comes from the bytes, so a case needs no length of its own: "123C" is a field of 2
  // bytes. Cases of a wrong size simply give more or fewer bytes.
  s.length = static_cast<int32_t>(bytes.size());
  // The marker stands for output already written. The decoder has to append after it: if it
  // overwrote the string, substr(1) would cut off the first character of the value and the case
  // would fail.
  std::string out = "<";
  FieldResult r = DecodeField(s, reinterpret_cast<const uint8_t*>(bytes.data()), Page(page), out);
  switch (r.outcome) {
    case FieldOutcome::kValue:
      return "=" + out.substr(1);
    case FieldOutcome::kEmpty:
      // An empty field must leave the output as it was. EXPECT is used because gtest's ASSERT
      // macros cannot stand in a function that returns a value.
      EXPECT_EQ(out, "<");
      return "empty";
    case FieldOutcome::kInvalid:
      break;
  }
  EXPECT_EQ(out, "<") << "an invalid field appended to the output";
  std::string reason = "!";
  // AppendReason adds to the string, so the "!" stays in front, as in "!not a digit: byte 1 is
  // X'20'".
  AppendReason(r, reason);
  return reason;
}

// A signed format starts with the sign in the last digit; tests of leading or separate signs
// overwrite sign afterwards. The scale counts decimal places, and a negative one adds zeros: the
// digits 123 give 1.23 at scale 2 and 12300 at scale -2.
FieldFormat Format(FieldKind kind, bool is_signed = true, int scale = 0) {
  FieldFormat s;
  s.kind = kind;
  s.is_signed = is_signed;
  s.sign = is_signed ? SignPosition::kTrailing : SignPosition::kNone;
  s.scale = static_cast<int16_t>(scale);
  return s;
}

// Short or long is not said here: the number of bytes in the case decides it, 4 or 8.
FieldFormat Float(FloatFormat format) {
  FieldFormat s = Format(FieldKind::kFloat);
  s.float_format = format;
  return s;
}

// One row of a table: the label shown on failure, the format, the bytes as hex, the code page for
// Page, and the result in Decode's notation.
struct Case {
  const char* what;
  FieldFormat format;
  std::string hex;
  const char* page;
  std::string expected;
};

// A failed EXPECT does not stop the loop over the table, so one run reports each bad row by its
// label and hex.
void Check(const Case& c) { EXPECT_EQ(Decode(c.format, Bytes(c.hex), c.page), c.expected) << c.what << " " << c.hex; }

}  // namespace

TEST(FieldDecoders, PublishedByteExamples) {
  // The same number in both orders: 1234 is X'04D2', so a little-endian field holds D2 04.
  FieldFormat comp_le = Format(FieldKind::kBinary);
  comp_le.byte_order = ByteOrder::kLittle;
  // The scale of 2 is there to show that a pointer ignores it: X'10' must read as 16, not 0.16.
  FieldFormat pointer_le = Format(FieldKind::kPointer, false, 2);
  pointer_le.byte_order = ByteOrder::kLittle;
  FieldFormat lead_sep = Format(FieldKind::kZoned);
  lead_sep.sign = SignPosition::kLeadingSeparate;
  FieldFormat trail_sep = Format(FieldKind::kZoned);
  trail_sep.sign = SignPosition::kTrailingSeparate;
  // Here the sign shares the first byte with a digit: in D1 F2 F3 the zone D says minus and the
  // digit is still 1, which gives -123.
  FieldFormat leading = Format(FieldKind::kZoned);
  leading.sign = SignPosition::kLeading;
  const Case cases[] = {
      {"packed +123", Format(FieldKind::kPacked), "123C", "cp037", "=123"},
      {"packed -123", Format(FieldKind::kPacked), "123D", "cp037", "=-123"},
      {"packed unsigned", Format(FieldKind::kPacked, false), "123F", "cp037", "=123"},
      {"packed A E B", Format(FieldKind::kPacked), "123A", "cp037", "=123"},
      {"packed E", Format(FieldKind::kPacked), "123E", "cp037", "=123"},
      {"packed B", Format(FieldKind::kPacked), "123B", "cp037", "=-123"},
      {"packed S9(5)V99", Format(FieldKind::kPacked, true, 2), "1234567C", "cp037", "=12345.67"},
      {"packed even digits", Format(FieldKind::kPacked), "01234C", "cp037", "=1234"},
      {"packed unsigned with D", Format(FieldKind::kPacked, false), "123D", "cp037", "=-123"},
      {"comp -1", Format(FieldKind::kBinary), "FFFF", "cp037", "=-1"},
      {"comp 1234", Format(FieldKind::kBinary), "04D2", "cp037", "=1234"},
      {"comp unsigned beyond picture", Format(FieldKind::kBinary, false), "FFFF", "cp037", "=65535"},
      {"comp-5 little", comp_le, "D204", "ascii", "=1234"},
      {"comp-5 little negative", comp_le, "FEFFFFFF", "ascii", "=-2"},
      {"3 bytes", Format(FieldKind::kBinary), "800000", "cp037", "=-8388608"},
      {"int64 min", Format(FieldKind::kBinary), "8000000000000000", "cp037", "=-9223372036854775808"},
      {"uint64 max", Format(FieldKind::kBinary, false), "FFFFFFFFFFFFFFFF", "cp037", "=18446744073709551615"},
      {"16 bytes", Format(FieldKind::kBinary), "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFE", "cp037", "=-2"},
      {"16 bytes min", Format(FieldKind::kBinary), "80000000000000000000000000000000", "cp037",
       "=-170141183460469231731687303715884105728"},
      {"16 bytes large", Format(FieldKind::kBinary, false), "00000000000000010000000000000000", "cp037",
       "=18446744073709551616"},
      {"binary zero is a value", Format(FieldKind::kBinary), "0000", "cp037", "=0"},
      {"pointer", pointer_le, "10000000", "ascii", "=16"},
      {"pointer big", Format(FieldKind::kPointer, false, 2), "0000000000000010", "cp037", "=16"},
      {"zoned -123", Format(FieldKind::kZoned), "F1F2D3", "cp037", "=-123"},
      {"zoned +123", Format(FieldKind::kZoned), "F1F2C3", "cp037", "=123"},
      {"zoned F", Format(FieldKind::kZoned), "F1F2F3", "cp037", "=123"},
      {"zoned A and B", Format(FieldKind::kZoned), "F1F2B3", "cp037", "=-123"},
      {"zoned E", Format(FieldKind::kZoned), "F1F2E3", "cp037", "=123"},
      {"zoned unsigned with D", Format(FieldKind::kZoned, false), "F1F2D3", "cp037", "=-123"},
      {"zoned leading", leading, "D1F2F3", "cp037", "=-123"},
      {"leading separate +", lead_sep, "4EF1F2F3", "cp037", "=123"},
      {"trailing separate -", trail_sep, "F1F2F360", "cp037", "=-123"},
      {"ascii separate -", lead_sep, "2D303132", "ascii", "=-12"},
      {"ascii -123", Format(FieldKind::kZoned), "313273", "ascii", "=-123"},
      {"ascii +123", Format(FieldKind::kZoned), "313233", "ascii", "=123"},
      {"overpunch {", Format(FieldKind::kZoned), "31327B", "ascii", "=120"},
      {"overpunch }", Format(FieldKind::kZoned), "31327D", "ascii", "=-120"},
      {"overpunch C", Format(FieldKind::kZoned), "313243", "ascii", "=123"},
      {"overpunch L", Format(FieldKind::kZoned), "31324C", "ascii", "=-123"},
      {"overpunch R", Format(FieldKind::kZoned), "3152", "ascii", "=-19"},
      {"overpunch leading J", leading, "4A3233", "ascii", "=-123"},
  };
  for (const Case& c : cases) Check(c);
}

// The expected texts are exact to the last digit. Decimal places are kept even for zero (0.00 at
// scale 2), leading zeros go except the one before the point, and a negative zero loses its sign.
TEST(FieldDecoders, ScaleGivesExactText) {
  // The scale may reach far beyond the digits held: the single digit of 1D gives -1 and 90 zeros
  // at scale -90, and 89 zeros after the point before the 1 at scale 90.
  const Case cases[] = {
      {"S9(3)V99", Format(FieldKind::kPacked, true, 2), "01250D", "cp037", "=-12.50"},
      {"9(3)PP", Format(FieldKind::kZoned, false, -2), "F1F2F3", "cp037", "=12300"},
      {"9(3)PP zero", Format(FieldKind::kZoned, false, -2), "F0F0F0", "cp037", "=0"},
      {"VPP9", Format(FieldKind::kZoned, false, 3), "F5", "cp037", "=0.005"},
      {"leading zeros", Format(FieldKind::kZoned, false), "F0F0F7", "cp037", "=7"},
      {"0.05", Format(FieldKind::kZoned, false, 2), "F0F0F5", "cp037", "=0.05"},
      {"zero keeps places", Format(FieldKind::kZoned, false, 2), "F0F0F0", "cp037", "=0.00"},
      {"-0", Format(FieldKind::kPacked), "000D", "cp037", "=0"},
      {"-0.00", Format(FieldKind::kZoned, true, 2), "F0F0D0", "cp037", "=0.00"},
      {"binary scaled", Format(FieldKind::kBinary, true, 2), "FFFF", "cp037", "=-0.01"},
      {"binary beyond picture scaled", Format(FieldKind::kBinary, false, 2), "FFFF", "cp037", "=655.35"},
      {"binary P", Format(FieldKind::kBinary, true, -3), "FFFE", "cp037", "=-2000"},
      {"wide P", Format(FieldKind::kPacked, true, -90), "1D", "cp037", "=-1" + std::string(90, '0')},
      {"wide places", Format(FieldKind::kPacked, true, 90), "1D", "cp037", "=-0." + std::string(89, '0') + "1"},
      {"all fraction", Format(FieldKind::kPacked, true, 5), "12345C", "cp037", "=0.12345"},
  };
  for (const Case& c : cases) Check(c);
}

// A number is empty when its bytes are all spaces of its own code page or all X'00'. A mixture is
// read as a number and fails: in 4000 the last nibble is 0, which is no sign. Binary fields
// differ, as 0000 there is the value 0.
TEST(FieldDecoders, BlankNumbersAreEmpty) {
  FieldFormat sep = Format(FieldKind::kZoned);
  // With a separate sign the sign byte has to be blank too, hence four spaces for three digits.
  sep.sign = SignPosition::kTrailingSeparate;
  const Case cases[] = {
      {"zoned spaces", Format(FieldKind::kZoned), "404040", "cp037", "empty"},
      {"zoned ascii spaces", Format(FieldKind::kZoned), "202020", "ascii", "empty"},
      {"zoned low-values", Format(FieldKind::kZoned), "000000", "ascii", "empty"},
      {"separate sign spaces", sep, "40404040", "cp037", "empty"},
      {"packed spaces", Format(FieldKind::kPacked), "4040", "cp037", "empty"},
      {"packed low-values", Format(FieldKind::kPacked), "0000", "cp037", "empty"},
      {"ascii space in an EBCDIC page is no blank", Format(FieldKind::kZoned), "2020", "cp037",
       "!not a digit: byte 1 is X'20'"},
      {"mixed spaces and low-values", Format(FieldKind::kPacked), "4000", "cp037",
       "!the sign nibble is a digit: byte 2 is X'00'"},
  };
  for (const Case& c : cases) Check(c);
}

// The byte named in a reason counts from 1. For a bad surrogate it is the first byte of the
// two-byte unit, so D800 after 0041 is reported at byte 3. Reasons about the size, and the one for
// infinity or NaN, name no byte.
TEST(FieldDecoders, InvalidFieldsSayWhy) {
  FieldFormat sep = Format(FieldKind::kZoned);
  sep.sign = SignPosition::kLeadingSeparate;
  FieldFormat odd = Format(FieldKind::kNational);
  FieldFormat ieee = Float(FloatFormat::kIeeeBig);
  // The long strings sit past the size limits: 34 hex digits are 17 bytes, one more than a binary
  // number may have, and 162 are 81 zoned digits. A space before digits is an error, since only a
  // wholly blank field is empty.
  const Case cases[] = {
      {"packed sign digit", Format(FieldKind::kPacked), "1234", "cp037", "!the sign nibble is a digit: byte 2 is X'34'"},
      {"packed digit nibble", Format(FieldKind::kPacked), "1A3C", "cp037", "!a digit nibble above 9: byte 1 is X'1A'"},
      {"packed last high nibble", Format(FieldKind::kPacked), "12FC", "cp037",
       "!a digit nibble above 9: byte 2 is X'FC'"},
      {"zoned middle zone", Format(FieldKind::kZoned), "F1C2F3", "cp037", "!not a digit: byte 2 is X'C2'"},
      {"zoned ascii letter", Format(FieldKind::kZoned), "314133", "ascii", "!not a digit: byte 2 is X'41'"},
      {"zoned sign position", Format(FieldKind::kZoned), "F1F283", "cp037",
       "!the sign position holds no signed digit: byte 3 is X'83'"},
      {"zoned sign digit above 9", Format(FieldKind::kZoned), "F1F2CA", "cp037",
       "!the sign position holds no signed digit: byte 3 is X'CA'"},
      {"ascii sign position", Format(FieldKind::kZoned), "313221", "ascii",
       "!the sign position holds no signed digit: byte 3 is X'21'"},
      {"zoned leading space", Format(FieldKind::kZoned), "40F1C2", "cp037", "!not a digit: byte 1 is X'40'"},
      {"separate sign", sep, "5AF1F2", "cp037", "!the separate sign is neither + nor -: byte 1 is X'5A'"},
      {"separate sign digits", sep, "4EF1C2", "cp037", "!not a digit: byte 3 is X'C2'"},
      {"lone high surrogate", odd, "D8000041", "cp037",
       "!a high surrogate without a low one after it: byte 1 is X'D8'"},
      {"high surrogate at the end", odd, "0041D800", "cp037",
       "!a high surrogate without a low one after it: byte 3 is X'D8'"},
      {"lone low surrogate", odd, "0041DC00", "cp037",
       "!a low surrogate without a high one before it: byte 3 is X'DC'"},
      {"odd national", odd, "004100", "cp037", "!a national item has an odd number of bytes"},
      {"NaN", ieee, "7FC00000", "cp037", "!an IEEE infinity or NaN"},
      {"infinity", Float(FloatFormat::kIeeeLittle), "000000000000F0FF", "ascii", "!an IEEE infinity or NaN"},
      {"float size", ieee, "000000000000", "cp037", "!a floating-point item of other than 4 or 8 bytes"},
      {"binary size", Format(FieldKind::kBinary), std::string(34, '0'), "cp037",
       "!a binary number of other than 1 to 16 bytes"},
      {"long zoned", Format(FieldKind::kZoned), std::string(162, 'F'), "cp037",
       "!a zoned number of more digits than are read"},
  };
  for (const Case& c : cases) Check(c);
}

// An IBM value is the fraction times 16 to the power of the exponent byte less 64. In C276A000 the
// top bit is the sign, the exponent is X'42' - 64 = 2, and the fraction .76A moves two hex digits
// to 76.A, which is 118.625, so the text is -118.625.
TEST(FieldDecoders, FloatsAreShortestText) {
  // The table fixes where the notation changes: 1e20 is written out and 1e+21 is not, 0.0000001 is
  // written out and 1e-08 is not. A 4-byte field gets the few digits its own precision needs, so
  // 4019999A is 0.1. Negative zero prints as 0.
  const Case cases[] = {
      {"ibm 1.0", Float(FloatFormat::kIbmHex), "41100000", "cp037", "=1"},
      {"ibm -118.625", Float(FloatFormat::kIbmHex), "C276A000", "cp037", "=-118.625"},
      {"ibm 0.5", Float(FloatFormat::kIbmHex), "40800000", "cp037", "=0.5"},
      {"ibm 0.1 short", Float(FloatFormat::kIbmHex), "4019999A", "cp037", "=0.1"},
      {"ibm zero", Float(FloatFormat::kIbmHex), "00000000", "cp037", "=0"},
      {"ibm minus zero", Float(FloatFormat::kIbmHex), "80000000", "cp037", "=0"},
      {"ibm short beyond float", Float(FloatFormat::kIbmHex), "7F100000", "cp037", "=4.52313e+74"},
      {"ibm long 1.0", Float(FloatFormat::kIbmHex), "4110000000000000", "cp037", "=1"},
      {"ibm long -118.625", Float(FloatFormat::kIbmHex), "C276A00000000000", "cp037", "=-118.625"},
      {"ibm long 0.1", Float(FloatFormat::kIbmHex), "401999999999999A", "cp037", "=0.1"},
      {"ibm long 1/3", Float(FloatFormat::kIbmHex), "4055555555555555", "cp037", "=0.33333333333333333"},
      {"ibm long unnormalised", Float(FloatFormat::kIbmHex), "4201000000000000", "cp037", "=1"},
      {"ieee little 1.0f", Float(FloatFormat::kIeeeLittle), "0000803F", "ascii", "=1"},
      {"ieee big 1.0f", Float(FloatFormat::kIeeeBig), "3F800000", "ascii", "=1"},
      {"ieee 0.1f", Float(FloatFormat::kIeeeBig), "3DCCCCCD", "ascii", "=0.1"},
      {"ieee little 0.1", Float(FloatFormat::kIeeeLittle), "9A9999999999B93F", "ascii", "=0.1"},
      {"ieee -0", Float(FloatFormat::kIeeeBig), "8000000000000000", "ascii", "=0"},
      {"ieee large", Float(FloatFormat::kIeeeBig), "444B1AE4D6E2EF50", "ascii", "=1e+21"},
      {"ieee plain up to 20", Float(FloatFormat::kIeeeBig), "4415AF1D78B58C40", "ascii", "=100000000000000000000"},
      {"ieee negative little", Float(FloatFormat::kIeeeLittle), "CBBE0A74168BD9BE", "ascii", "=-0.00000609"},
      {"ieee small", Float(FloatFormat::kIeeeBig), "3E7AD7F29ABCAF48", "ascii", "=0.0000001"},
      {"ieee smaller", Float(FloatFormat::kIeeeBig), "3E45798EE2308C3A", "ascii", "=1e-08"},
      {"ieee -2.5", Float(FloatFormat::kIeeeBig), "C004000000000000", "ascii", "=-2.5"},
  };
  for (const Case& c : cases) Check(c);
}

// The nearest IBM long value to a decimal text: the fraction rounded to 56
// bits at the exponent that normalises it.
uint64_t NearestIbmLong(const std::string& text) {
  // The fraction has 56 bits, more than the 53 of an IEEE double, so this relies on a long double
  // that is wider. The text must not be zero: the loop that multiplies by 16 would never end.
  long double y = std::strtold(text.c_str(), nullptr);
  uint64_t sign = y < 0 ? uint64_t{1} << 63 : 0;
  y = std::fabs(y);
  // The exponent is stored with 64 added. Each division by 16 raises it and each multiplication
  // lowers it until y lies in [1/16, 1): 118.625 takes two divisions, so e becomes 66, X'42'.
  int e = 64;
  while (y >= 1) y /= 16, ++e;
  while (y < 1.0L / 16) y *= 16, --e;
  long double f = std::nearbyint(std::ldexp(y, 56));
  auto fraction = static_cast<uint64_t>(f);
  // Rounding up can carry the fraction to 2^56, one bit too many, which would spill into the
  // exponent. Dropping one hex digit and raising the exponent keeps the same value.
  if (fraction == uint64_t{1} << 56) fraction >>= 4, ++e;
  return sign | (static_cast<uint64_t>(e) << 56) | fraction;
}

TEST(FieldDecoders, IbmLongValuesReadBackExactly) {
  // The fixed seed gives the same words on each run, so a failure can be repeated.
  std::mt19937_64 random(25);
  FieldFormat format = Float(FloatFormat::kIbmHex);
  // DecodeField is called directly here, without the Decode helper that would set the length.
  format.length = 8;
  for (int i = 0; i < 20000; ++i) {
    // One of bits 52 to 55 is forced on, so the first hex digit of the fraction is not zero.
    // NearestIbmLong returns normalised words, so an unnormalised one could not come back the
    // same.
    uint64_t fraction = (random() & 0x00FFFFFFFFFFFFFF) | (uint64_t{1} << (52 + i % 4));
    fraction &= 0x00FFFFFFFFFFFFFF;
    if (i % 50 == 0) fraction = uint64_t{1} << 52;  // a power of 16: the value below is 16 times closer
    // Bit 63 is a random sign, the next seven bits an exponent from X'20' to X'5F', and the low 56
    // bits the fraction.
    uint64_t word = (random() & (uint64_t{1} << 63)) | (uint64_t{0x20 + random() % 0x40} << 56) | fraction;
    uint8_t bytes[8];
    // IBM words are big-endian: byte 0 takes the top eight bits, with a shift of 56.
    for (int b = 0; b < 8; ++b) bytes[b] = static_cast<uint8_t>(word >> (56 - 8 * b));
    std::string out;
    ASSERT_EQ(DecodeField(format, bytes, Page("cp037"), out).outcome, FieldOutcome::kValue);
    ASSERT_EQ(NearestIbmLong(out), word) << out;
    // One significant digit fewer, rounded from the exact value, reads
    // back to another value: the text is the shortest.
    std::string digits;
    // Only the part before an exponent counts. Without an 'e' find returns npos and substr takes
    // the whole text.
    for (char c : out.substr(0, out.find('e'))) {
      // The sign, the point and leading zeros are passed over, so "-0.00609" leaves 609.
      if (c >= '0' && c <= '9' && (c != '0' || !digits.empty())) digits += c;
    }
    while (!digits.empty() && digits.back() == '0') digits.pop_back();
    // One digit cannot be cut further, and the precision below would be negative.
    if (digits.size() < 2) continue;
    int exponent = static_cast<int>((word >> 56) & 0x7F) - 64;
    // The fraction is an integer here, so 56 is taken off the power of two: 2^52 with exponent 1
    // gives 2^(52 + 4 - 56) = 1.
    long double exact = std::ldexp(static_cast<long double>(fraction), 4 * exponent - 56);
    if ((word >> 63) != 0) exact = -exact;
    char shorter[64];
    // %Le prints one digit before the point, so a precision of size - 2 gives size - 1 digits: 609
    // is printed with two.
    std::snprintf(shorter, sizeof shorter, "%.*Le", static_cast<int>(digits.size()) - 2, exact);
    // A text a long double cannot set apart from a midpoint is left out.
    long double ulp = std::ldexp(1.0L, 4 * exponent - 56);
    long double off = std::fabs(std::strtold(shorter, nullptr) - exact) / ulp;
    // The distance is in units of the last fraction bit, and 0.5 is halfway to the next word. At
    // 0.49 rounding in the long double could tip the result, so the text is skipped; at 0.4 it is
    // tested.
    if (std::fabs(off - 0.5L) < 1.0L / 64) continue;
    ASSERT_NE(NearestIbmLong(shorter), word) << out << " vs " << shorter;
  }
}

// An edited field is read along its picture, one byte for each printed position, so the field's
// length must match: ZZ,ZZ9.99- has 10 positions and a text of 11 is refused. The scale comes from
// the picture, as the format here leaves its own at 0.
TEST(FieldDecoders, EditedNumbersReadBack) {
  auto edited = [](const char* picture, bool comma = false) {
    FieldFormat s = Format(FieldKind::kEdited);
    s.picture = picture;
    s.decimal_point_is_comma = comma;
    return s;
  };
  // Case holds hex, so readable text is turned into it: "1" becomes "31". The unsigned char keeps
  // c >> 4 within 0 to 15.
  auto text = [](const std::string& t) {
    std::string hex;
    const char* digits = "0123456789ABCDEF";
    for (unsigned char c : t) hex += std::string{digits[c >> 4], digits[c & 15]};
    return hex;
  };
  // V and P take no byte: " 1234" under ZZ9V99 is 12.34, and " 12" under ZZ9PP is 1200. Inserted
  // characters, zeros included, are not digits of the value, so 12 3400 under 99B9900 is 1234.
  const Case cases[] = {
      {"sign trailing -", edited("ZZ,ZZ9.99-"), text(" 1,234.50-"), "ascii", "=-1234.50"},
      {"wrong length", edited("ZZ,ZZ9.99-"), text("     12.00 "), "ascii",
       "!the field's length is not its edited picture's"},
      {"sign trailing blank", edited("ZZ,ZZ9.99-"), text("    12.00 "), "ascii", "=12.00"},
      {"floating currency", edited("$$$,$$9.99"), text("    $12.34"), "ascii", "=12.34"},
      {"floating currency full", edited("$$$,$$9.99"), text("$12,345.67"), "ascii", "=12345.67"},
      {"check protect", edited("***,**9.99"), text("******1.50"), "ascii", "=1.50"},
      {"CR", edited("9(3).99CR"), text("012.50CR"), "ascii", "=-12.50"},
      {"CR blank", edited("9(3).99CR"), text("012.50  "), "ascii", "=12.50"},
      {"DB lower case", edited("zz9.99db"), text("  5.00DB"), "ascii", "=-5.00"},
      {"fixed plus", edited("+ZZZ9"), text("-  12"), "ascii", "=-12"},
      {"fixed plus positive", edited("+ZZZ9"), text("+  12"), "ascii", "=12"},
      {"floating minus", edited("----9"), text("  -12"), "ascii", "=-12"},
      {"floating minus positive", edited("----9"), text("   12"), "ascii", "=12"},
      {"floating plus", edited("++++9.9"), text("+1234.5"), "ascii", "=1234.5"},
      {"slashes", edited("99/99/99"), text("12/31/26"), "ascii", "=123126"},
      {"B and 0", edited("99B9900"), text("12 3400"), "ascii", "=1234"},
      {"comma is point", edited("ZZZ.ZZ9,99", true), text("  1.234,56"), "ascii", "=1234.56"},
      {"V", edited("ZZ9V99"), text(" 1234"), "ascii", "=12.34"},
      {"P", edited("ZZ9PP"), text(" 12"), "ascii", "=1200"},
      {"EBCDIC", edited("ZZ9.99-"), "4040F54BF5F060", "cp037", "=-5.50"},
      {"blank", edited("ZZ9.99"), text("      "), "ascii", "empty"},
      {"bad point", edited("ZZ9.99"), text("  5x00"), "ascii", "!not the decimal point: byte 4 is X'78'"},
      {"space after a digit", edited("ZZ9.99"), text("1 5.00"), "ascii",
       "!a suppressed position after a digit: byte 2 is X'20'"},
      {"letter for a digit", edited("ZZ9.99"), text("  A.00"), "ascii", "!not a digit: byte 3 is X'41'"},
      {"bad CR", edited("9.99CR"), text("1.00CX"), "ascii", "!neither CR nor spaces: byte 5 is X'43'"},
      {"bad picture", edited("ZZ(9"), text("123"), "ascii", "!an edited picture that is not read"},
  };
  for (const Case& c : cases) Check(c);
}

// Text loses its trailing spaces unless keep_spaces is set. Text of spaces alone is the value "",
// not empty as a blank number is.
TEST(FieldDecoders, TextAndNational) {
  FieldFormat keep = Format(FieldKind::kText);
  keep.keep_spaces = true;
  FieldFormat nat_keep = Format(FieldKind::kNational);
  nat_keep.keep_spaces = true;
  // National items are big-endian UTF-16 whatever the page, and come out as UTF-8: 20AC becomes E2
  // 82 AC. A byte with no character gives U+FFFD instead of an error. The length passed with
  // "=A\0\0" keeps its zero bytes, at which a plain literal would end.
  const Case cases[] = {
      {"trimmed", Format(FieldKind::kText), "C1C2C34040", "cp037", "=ABC"},
      {"inner spaces kept", Format(FieldKind::kText), "C140C240", "cp037", "=A B"},
      {"kept", keep, "C1C2C34040", "cp037", "=ABC  "},
      {"all spaces", Format(FieldKind::kText), "4040", "cp037", "="},
      {"low-values stay", Format(FieldKind::kText), "C10000", "cp037", std::string("=A\0\0", 4)},
      {"no character", Format(FieldKind::kText), "41FF", "ascii", "=A\xEF\xBF\xBD"},
      {"national", Format(FieldKind::kNational), "004100420020", "cp037", "=AB"},
      {"national kept", nat_keep, "004100420020", "cp037", "=AB "},
      {"national accents", Format(FieldKind::kNational), "00E920AC", "cp037", "=\xC3\xA9\xE2\x82\xAC"},
      {"surrogate pair", Format(FieldKind::kNational), "D83DDE00", "cp037", "=\xF0\x9F\x98\x80"},
  };
  for (const Case& c : cases) Check(c);
}
