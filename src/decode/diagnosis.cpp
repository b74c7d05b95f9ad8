// The checks behind a mismatch of file and layout: sizes, descriptor
// patterns, code page statistics and numeric validity under a length.
#include "decode/diagnosis.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace {

constexpr int64_t kDescriptorBytes = 4;
// Cap on how far DividingStrides looks to either side of a stride, so that a very long record
// length cannot make the search run over millions of candidates.
constexpr int64_t kFarthestDivisor = 100000;
constexpr int kMaxDivisorsNamed = 4;
// With fewer text bytes than this GuessEncoding still names a family but leaves the guess
// undecided, and DiagnoseEncoding then says nothing.
constexpr int64_t kFewestTextBytes = 16;
// The two shares work as a pair in DiagnoseRecordLength: above the first the given length is
// called into question, and another length is proposed if it brings the share down to the second
// or below.
constexpr double kMostFieldsInvalid = 0.5;
constexpr double kFewFieldsInvalid = 0.1;
constexpr int kHexBytesShown = 8;

// Bytes that are text (letters, digits, space, common punctuation, the
// overpunched zoned signs) in each family.
struct TextBytes {
  std::array<bool, 256> ebcdic{};
  std::array<bool, 256> ascii{};

  TextBytes() {
    auto mark = [](std::array<bool, 256>& set, int from, int to) {
      for (int b = from; b <= to; ++b) set[b] = true;
    };
    constexpr std::pair<int, int> kEbcdicText[] = {{0x40, 0x40}, {0x4B, 0x50}, {0x5A, 0x61}, {0x6B, 0x6F},
                                                   {0x7A, 0x7F}, {0x81, 0x89}, {0x91, 0x99}, {0xA2, 0xA9},
                                                   {0xC0, 0xC9}, {0xD0, 0xD9}, {0xE2, 0xE9}, {0xF0, 0xF9}};
    // The two sets overlap, for instance at 0x4B to 0x50, so one byte can count for both families
    // and the two shares need not add up to 100%.
    constexpr std::pair<int, int> kAsciiText[] = {{0x20, 0x3B}, {0x41, 0x5A}, {0x5F, 0x5F}, {0x61, 0x7B}, {0x7D, 0x7D}};
    for (auto [from, to] : kEbcdicText) mark(ebcdic, from, to);
    for (auto [from, to] : kAsciiText) mark(ascii, from, to);
  }
};

// Stops at the end of the sample, so a short sample gives fewer than COUNT bytes and a start
// beyond its end gives an empty string.
std::string Hex(std::string_view bytes, int64_t at, int count) {
  std::string out;
  char buf[4];
  for (int64_t i = at; i < at + count && i < static_cast<int64_t>(bytes.size()); ++i) {
    // The cast keeps bytes from 0x80 up from being sign-extended where char is signed; they would
    // print as more than two digits and be cut off by the small buffer.
    std::snprintf(buf, sizeof buf, "%02X", static_cast<unsigned char>(bytes[i]));
    if (!out.empty()) out += ' ';
    out += buf;
  }
  return out;
}

std::string Percent(double share) { return std::to_string(static_cast<int>(std::lround(share * 100))) + "%"; }

// A count with a space between thousands, as a person reads it.
std::string Count(int64_t n) {
  std::string digits = std::to_string(n);
  // Works from the right, so the positions still to come stay valid after each insert. The test
  // for '-' keeps a space from following the sign: -123456 becomes "-123 456", and the loop stops
  // at i = 1.
  for (int i = static_cast<int>(digits.size()) - 3; i > 0 && digits[i - 1] != '-'; i -= 3) digits.insert(i, " ");
  return digits;
}

std::string Plural(int64_t n, const std::string& word) { return Count(n) + " " + word + (n == 1 ? "" : "s"); }

// Does no bounds check: the caller makes sure that four bytes from AT lie in the sample.
int64_t DescriptorValueAt(std::string_view bytes, int64_t at, DescriptorOrder order, bool block) {
  return DescriptorWordValue(reinterpret_cast<const uint8_t*>(bytes.data() + at), order, block);
}

// True for an empty range; END must not lie beyond the sample.
bool ZeroFrom(std::string_view bytes, int64_t at, int64_t end) {
  for (int64_t i = at; i < end; ++i)
    if (bytes[i] != '\0') return false;
  return true;
}

// A walk of descriptor words over the sample.
struct Walk {
  // FitDescriptors fills the fields from here to the rule by position, so their order must stay in
  // step with its braces.
  std::string_view bytes;
  // Decides how a record running past the sample is taken: as cut off by the sample when this is
  // false, as a misfit when it is true.
  bool whole_file = false;
  int64_t prefix = 0;
  int64_t suffix = 0;
  DescriptorOrder order = DescriptorOrder::kBig;
  DescriptorLength rule = DescriptorLength::kInclusive;
  int64_t records = 0;
  // Kept apart from the count of records because a fit is judged by the records that hold data,
  // while empty ones still count as followed.
  int64_t with_data = 0;
  bool to_end = false;

  int64_t Size() const { return static_cast<int64_t>(bytes.size()); }

  // Follows records from AT to END; false at a descriptor that is none.
  // AT ends where the records ended (past END when the sample cut one).
  bool Records(int64_t& at, int64_t end) {
    while (at < end) {
      // The descriptor word comes after the record's prefix; AT itself stays at the start of the
      // prefix.
      const int64_t d = at + prefix;
      if (d + kDescriptorBytes > end) return d >= Size() && !whole_file;
      // A zero word can only be padding, and then all that is left up to END must be zero too, the
      // prefix in front of the word included. This is tested before a length is taken from the
      // word, so padding is not counted as empty records under either length rule.
      if (ZeroFrom(bytes, d, d + kDescriptorBytes)) {
        if (!ZeroFrom(bytes, at, end)) return false;
        at = end;
        return true;
      }
      const int64_t length = LengthAfterDescriptor(DescriptorValueAt(bytes, d, order, false), rule);
      if (length < 0) return false;
      // With no prefix or suffix, a record of 80 data bytes at 0 moves AT to 84. The step may
      // carry AT beyond END; the loop then ends and the return below judges the overshoot.
      at = d + kDescriptorBytes + length + suffix;
      ++records;
      if (length > 0) ++with_data;
    }
    // Records must end exactly on END. Running past it is accepted just where END is the end of a
    // partial sample; inside a complete block it means that the descriptors do not fit.
    return at == end || (at > end && end == Size() && !whole_file);
  }

  // Follows block descriptors, and within each block lets Records follow the record descriptors,
  // which have to fill the block exactly. One to three bytes left after the last block end the
  // loop, and Finish rejects them if the sample is the whole file.
  bool Blocks() {
    int64_t at = 0;
    while (at + kDescriptorBytes <= Size()) {
      // A zero block descriptor is accepted as padding up to the end of the sample, which then
      // counts as reached.
      if (ZeroFrom(bytes, at, at + kDescriptorBytes)) return ZeroFrom(bytes, at, Size()) && Finish(Size());
      const int64_t length = LengthAfterDescriptor(DescriptorValueAt(bytes, at, order, true), rule);
      if (length < 0) return false;
      // The block is clipped to the sample so that Records reads no byte beyond it. In a whole
      // file a clipped block is a misfit, since no more bytes can follow.
      const int64_t end = std::min(at + kDescriptorBytes + length, Size());
      if (end < at + kDescriptorBytes + length && whole_file) return false;
      int64_t inner = at + kDescriptorBytes;
      if (!Records(inner, end)) return false;
      // Goes on from the block's end and not from where the records ended, since the last record
      // may reach past a clipped block.
      at = end;
    }
    return Finish(at);
  }

  // A whole file has to be used up to its last byte, while a partial sample passes wherever the
  // walk ended. The flag stays false for a partial sample, so the messages do not claim that the
  // end of the file was reached.
  bool Finish(int64_t at) {
    to_end = whole_file && at == Size();
    return at == Size() || !whole_file;
  }
};

bool IsFixed(RecordFormat f) { return f == RecordFormat::kFixed || f == RecordFormat::kFixedBlocked; }

std::string FormatName(RecordFormat f) {
  switch (f) {
    case RecordFormat::kFixed: return "F";
    case RecordFormat::kFixedBlocked: return "FB";
    case RecordFormat::kVariable: return "V";
    case RecordFormat::kVariableBlocked: return "VB";
    case RecordFormat::kLine: return "LINE";
  }
  return "?";
}

// The options that select a fit: "--recfm=VB --rdw-order=little".
std::string FitOptions(const DescriptorFit& fit) {
  // Big-endian order and inclusive lengths are left unsaid, so such a fit in VB gives just
  // "--recfm=VB".
  std::string text = "--recfm=" + FormatName(fit.format);
  if (fit.order == DescriptorOrder::kLittle) text += " --rdw-order=little";
  if (fit.length == DescriptorLength::kExclusive) text += " --rdw-length=exclusive";
  return text;
}

std::string_view AfterHeader(const DiagnosisInput& input) {
  // Clamped to the sample, so a header longer than it leaves an empty view where substr would
  // otherwise throw.
  const int64_t header = std::clamp<int64_t>(input.framing.header_bytes, 0, static_cast<int64_t>(input.start.size()));
  return input.start.substr(static_cast<std::size_t>(header));
}

bool SampleIsWholeFile(const DiagnosisInput& input) {
  return static_cast<int64_t>(input.start.size()) >= input.file_size;
}

// The sample without the trailer, when it holds the whole file.
std::string_view RecordArea(const DiagnosisInput& input) {
  std::string_view area = AfterHeader(input);
  if (SampleIsWholeFile(input)) {
    const int64_t trailer = std::clamp<int64_t>(input.framing.trailer_bytes, 0, static_cast<int64_t>(area.size()));
    area = area.substr(0, area.size() - static_cast<std::size_t>(trailer));
  }
  return area;
}

// Counts from the size of the file and not from the sample, so the divisibility checks hold for
// files longer than the sample. A header and trailer larger than the file give 0.
int64_t AreaBytes(const DiagnosisInput& input) {
  const int64_t header = std::max<int64_t>(input.framing.header_bytes, 0);
  const int64_t trailer = std::max<int64_t>(input.framing.trailer_bytes, 0);
  return std::max<int64_t>(input.file_size - header - trailer, 0);
}

}  // namespace

// Counts, over the display fields of the sample records, how many bytes are text in each family.
// The family with the larger share wins, and the distance between the shares is the confidence.
EncodingGuess GuessEncoding(const std::vector<std::string_view>& records, const std::vector<FieldBytes>& display_fields) {
  const TextBytes text;
  int64_t ebcdic = 0;
  int64_t ascii = 0;
  EncodingGuess guess;
  for (std::string_view record : records) {
    const auto size = static_cast<int64_t>(record.size());
    for (const FieldBytes& field : display_fields) {
      // A record may be shorter than the layout, so the field is cut at the record's end; a field
      // that starts beyond it adds nothing.
      const int64_t end = std::min(field.offset + field.length, size);
      for (int64_t i = std::max<int64_t>(field.offset, 0); i < end; ++i) {
        const auto b = static_cast<uint8_t>(record[i]);
        // Fill bytes of this kind are text in neither set. Counting them would lower both shares
        // and could leave a clear case undecided.
        if (b == 0x00 || b == 0xFF) continue;
        ++guess.bytes_examined;
        ebcdic += text.ebcdic[b];
        ascii += text.ascii[b];
      }
    }
  }
  // Returns before the divisions below, which would divide by zero.
  if (guess.bytes_examined == 0) return guess;
  guess.ebcdic_share = static_cast<double>(ebcdic) / static_cast<double>(guess.bytes_examined);
  guess.ascii_share = static_cast<double>(ascii) / static_cast<double>(guess.bytes_examined);
  // Equal shares go to ASCII, but with a confidence of 0 the guess is then undecided.
  guess.family = guess.ebcdic_share > guess.ascii_share ? CodePageFamily::kEbcdic : CodePageFamily::kAscii;
  const double winner = std::max(guess.ebcdic_share, guess.ascii_share);
  guess.confidence = std::clamp(winner - std::min(guess.ebcdic_share, guess.ascii_share), 0.0, 1.0);
  // Shares of 90% and 40% decide, with a gap of 0.5. Shares of 95% and 80% do not, since the gap
  // of 0.15 is too small, nor do 50% and 10%, since the winner is below 0.6.
  guess.decided = guess.bytes_examined >= kFewestTextBytes && winner >= 0.6 && guess.confidence >= 0.2;
  return guess;
}

std::string DescribeEncodingGuess(const EncodingGuess& guess, const std::string& ebcdic_name,
                                  const std::string& ascii_name) {
  const bool ebcdic = guess.family == CodePageFamily::kEbcdic;
  const std::string name = ebcdic ? "EBCDIC (" + ebcdic_name + ")" : "ASCII (" + ascii_name + ")";
  if (guess.bytes_examined == 0) return "encoding: " + name + ", since the first records hold no text bytes to judge by";
  std::string line = "encoding: " + name + ": " + Percent(guess.ebcdic_share) + " of " +
                     Count(guess.bytes_examined) + " text bytes read as EBCDIC text, " +
                     Percent(guess.ascii_share) + " as ASCII";
  if (!guess.decided) line += "; too close to be sure, name the code page with -e";
  return line;
}

// Tries both variable formats with each byte order and length rule, eight walks in all, and
// returns those that hold, with the one that followed the most records first.
std::vector<DescriptorFit> FitDescriptors(std::string_view start, bool whole_file, const FramingOptions& options) {
  std::vector<DescriptorFit> fits;
  for (RecordFormat format : {RecordFormat::kVariable, RecordFormat::kVariableBlocked})
    for (DescriptorOrder order : {DescriptorOrder::kBig, DescriptorOrder::kLittle})
      for (DescriptorLength rule : {DescriptorLength::kInclusive, DescriptorLength::kExclusive}) {
        // Each variant gets a walk of its own, since the walk carries the counts it gathers.
        Walk walk{start, whole_file, options.record_prefix, options.record_suffix, order, rule};
        int64_t at = 0;
        const bool ok = format == RecordFormat::kVariable
                            ? walk.Records(at, walk.Size()) && walk.Finish(std::min(at, walk.Size()))
                            : walk.Blocks();
        // Two records with data are asked for, so one lucky word or a run of empty records does
        // not pass as a pattern.
        if (ok && walk.with_data >= 2) fits.push_back({format, order, rule, walk.records, walk.to_end});
      }
  // The sort is stable, so among equal counts the order of trial decides: V before VB, big before
  // little, inclusive before exclusive. Callers name the first fit in their messages.
  std::stable_sort(fits.begin(), fits.end(),
                   [](const DescriptorFit& a, const DescriptorFit& b) { return a.records > b.records; });
  return fits;
}

// Searches outward from the stride, the shorter candidate first at each distance, so the result is
// ordered by nearness. For 8000 bytes, a stride of 81 and a maximum of 4 it gives 80, 64, 100 and
// 50. The stride itself is not tried.
std::vector<int64_t> DividingStrides(int64_t area_bytes, int64_t stride, int max_count) {
  std::vector<int64_t> found;
  if (area_bytes <= 0 || stride <= 0) return found;
  // Half the stride bounds the search as well: for 81 the candidates run from 41 to 121, and a
  // stride of 1 has none.
  const int64_t reach = std::min(stride / 2, kFarthestDivisor);
  for (int64_t k = 1; k <= reach && static_cast<int>(found.size()) < max_count; ++k) {
    for (int64_t candidate : {stride - k, stride + k})
      if (candidate > 0 && area_bytes % candidate == 0 && static_cast<int>(found.size()) < max_count)
        found.push_back(candidate);
  }
  return found;
}

std::vector<std::string> DiagnoseFileSize(const DiagnosisInput& input) {
  std::vector<std::string> lines;
  const int64_t stride = FixedRecordStride(input.framing);
  // A stride of 0 means that the records have no fixed length, so the size of the file proves
  // nothing.
  if (stride == 0) return lines;
  const int64_t area = AreaBytes(input);
  const int64_t framing = input.framing.record_prefix + input.framing.record_suffix;
  const std::string what = framing > 0 ? "record length " + Count(input.framing.record_length) + " (" +
                                             Count(stride) + " with prefix and suffix)"
                                       : "record length " + Count(stride);
  if (area % stride == 0) return lines;
  if (area < stride) {
    lines.push_back("The file holds " + Plural(area, "byte") + " of records, less than one record of " +
                    Count(stride) + ".");
  } else {
    lines.push_back("The file's " + Plural(area, "byte") + " of records are not a multiple of the " + what + ": " +
                    Plural(area / stride, "record") + " and " + Plural(area % stride, "byte") + " over.");
    // With a stride of 80 and 8050 bytes there are 100 records and 50 bytes over, so a cut last
    // record would lack 30.
    lines.push_back("If the file was cut short, its last record lacks " + Plural(stride - area % stride, "byte") +
                    " and is left out; otherwise the record length does not fit.");
  }
  std::string near;
  for (int64_t d : DividingStrides(area, stride, kMaxDivisorsNamed)) {
    // The divisors are strides, with prefix and suffix in them, while --lrecl takes the record
    // alone. A stride that leaves no byte for the record is passed over.
    if (d - framing <= 0) continue;
    near += (near.empty() ? "" : ", ") + std::string("--lrecl=") + std::to_string(d - framing) + " (" +
            Plural(area / d, "record") + ")";
  }
  if (!near.empty()) lines.push_back("Record lengths near it that divide the size: " + near + ".");
  const int64_t word = input.word_record_length;
  // This length comes from the layout and not from the search, so it is reported whether it
  // divides the size or not, and however far it lies from the given one.
  if (word > 0 && word != input.framing.record_length) {
    const int64_t word_stride = word + framing;
    lines.push_back("With -b word the record is " + Plural(word, "byte") +
                    (area % word_stride == 0 ? ", which divides the size (" + Plural(area / word_stride, "record") + ")."
                                             : ", which does not divide the size either."));
  }
  return lines;
}

std::vector<std::string> DiagnoseDescriptors(const DiagnosisInput& input) {
  std::vector<std::string> lines;
  const RecordFormat format = input.framing.format;
  if (format == RecordFormat::kLine) return lines;
  const std::string_view area = RecordArea(input);
  if (area.empty()) return lines;
  const std::vector<DescriptorFit> fits = FitDescriptors(area, SampleIsWholeFile(input), input.framing);
  // Taken from behind the first record's prefix, the place where a record descriptor would stand.
  const std::string first = Hex(area, input.framing.record_prefix, kHexBytesShown);
  if (IsFixed(format)) {
    // Under a fixed format it is the presence of a fit that is worth a message; under a variable
    // format below it is the absence of the chosen one.
    if (fits.empty()) return lines;
    lines.push_back("The file starts with record descriptor words (" + first + "): it reads as " +
                    FitOptions(fits.front()) + " (" + Plural(fits.front().records, "record") + " followed" +
                    (fits.front().to_end ? " to the end of the file" : "") + ").");
    return lines;
  }
  // The chosen variant is looked for in the whole list, not just at its head: if it fits at all
  // nothing is said, even when another variant followed more records.
  const auto chosen = std::find_if(fits.begin(), fits.end(), [&](const DescriptorFit& fit) {
    return fit.format == format && fit.order == input.framing.descriptor_order &&
           fit.length == input.framing.descriptor_length;
  });
  if (chosen != fits.end()) return lines;
  // Filled just so that FitOptions can word the options that were asked for; its counts are not
  // used.
  DescriptorFit asked;
  asked.format = format;
  asked.order = input.framing.descriptor_order;
  asked.length = input.framing.descriptor_length;
  if (fits.empty()) {
    lines.push_back("The file does not start with descriptor words that " + FitOptions(asked) +
                    " can follow (first bytes " + first + "), nor with any other variant: it may be a fixed-length file (--recfm=F).");
    return lines;
  }
  lines.push_back("The descriptor words at the start (" + first + ") do not fit " + FitOptions(asked) + "; " +
                  FitOptions(fits.front()) + " fits (" + Plural(fits.front().records, "record") + " followed" +
                  (fits.front().to_end ? " to the end of the file" : "") + ").");
  return lines;
}

std::vector<std::string> DiagnoseLines(const DiagnosisInput& input) {
  std::vector<std::string> lines;
  const std::string_view area = RecordArea(input);
  if (area.empty()) return lines;
  int64_t line_ends = 0;
  int64_t control = 0;  // bytes no text file holds: binary fields, LOW-VALUES
  int64_t off_stride = 0;  // line ends that are not the last byte of a fixed record
  const int64_t stride = FixedRecordStride(input.framing);
  for (std::size_t i = 0; i < area.size(); ++i) {
    const auto b = static_cast<uint8_t>(area[i]);
    if (b == '\n') {
      ++line_ends;
      // With a stride of 80 a line end at index 79 closes a record and is in place, while one at
      // index 40 is not.
      if (stride > 0 && static_cast<int64_t>(i + 1) % stride != 0) ++off_stride;
    }
    if ((b < 0x20 || b == 0x7F) && b != '\n' && b != '\r' && b != '\t') ++control;
  }
  if (input.framing.format == RecordFormat::kLine) {
    // A file no larger than the sample size may simply be one line without a line end, so it draws
    // no message.
    if (line_ends == 0 && input.file_size > kSampleBytes)
      lines.push_back("No line end in the first " + Plural(static_cast<int64_t>(area.size()), "byte") +
                      ": the file may hold fixed-length records (--recfm=F).");
    return lines;
  }
  // Allows one control byte in a thousand, so 4096 bytes may hold 4. Binary fields can contain the
  // line end byte by chance, and this keeps such files from being taken for text.
  const bool mostly_text = static_cast<double>(control) <= 0.001 * static_cast<double>(area.size());
  if (stride > 0 && line_ends >= 2 && off_stride > 0 && mostly_text)
    lines.push_back("The file looks like text lines (" + Plural(line_ends, "line end") + " in the first " +
                    Plural(static_cast<int64_t>(area.size()), "byte") + ", not at the end of each record): try --recfm=LINE.");
  return lines;
}

std::vector<std::string> DiagnoseEncoding(const DiagnosisInput& input) {
  std::vector<std::string> lines;
  // Speaks up just where a code page was named.
  if (!input.encoding_given) return lines;
  const EncodingGuess guess = GuessEncoding(input.sample_records, input.display_fields);
  if (!guess.decided || guess.family == input.read_as) return lines;
  const bool ebcdic = guess.family == CodePageFamily::kEbcdic;
  lines.push_back(std::string("The text fields look like ") + (ebcdic ? "EBCDIC" : "ASCII") + " (" +
                  Percent(ebcdic ? guess.ebcdic_share : guess.ascii_share) + " of " +
                  Count(guess.bytes_examined) + " bytes, against " +
                  Percent(ebcdic ? guess.ascii_share : guess.ebcdic_share) + ") but are read as " +
                  (ebcdic ? "ASCII" : "EBCDIC") + ": try " + (ebcdic ? "-e cp037" : "-e ascii") +
                  " or -e auto.");
  return lines;
}

std::vector<std::string> DiagnoseRecordLength(const DiagnosisInput& input) {
  std::vector<std::string> lines;
  // Needs a way to measure the invalid fields under a given length, and records of a fixed length.
  if (!input.invalid_share || FixedRecordStride(input.framing) == 0) return lines;
  const int64_t length = input.framing.record_length;
  const double share = input.invalid_share(length);
  if (share <= kMostFieldsInvalid) return lines;
 lines.push_back("Under --lrecl=" + std::to_string(length) + ", " + Percent(share) +
                  " of the zoned and packed fields of the first records are invalid.");
  const int64_t framing = input.framing.record_prefix + input.framing.record_suffix;
  std::vector<int64_t> candidates;
  // The same strides that DiagnoseFileSize names, turned back into record lengths, so the two
  // messages speak of the same candidates.
  for (int64_t d : DividingStrides(AreaBytes(input), length + framing, kMaxDivisorsNamed))
    if (d - framing > 0) candidates.push_back(d - framing);
  if (input.word_record_length > 0 && input.word_record_length != length)
    candidates.push_back(input.word_record_length);
  int64_t best = 0;
  double best_share = share;
  for (int64_t candidate : candidates) {
    const double s = input.invalid_share(candidate);
    // A negative share is no measurement and is passed over. The comparison is strict, so among
    // equal shares the earlier candidate stays, which for the divisors is the nearer one.
    if (s >= 0 && s < best_share) {
      best = candidate;
      best_share = s;
    }
  }
  // Being better is not enough: a fall from 80% to 30% invalid still ends in the line below, while
  // a fall to 5% names the length.
  if (best > 0 && best_share <= kFewFieldsInvalid)
 lines.push_back("Under --lrecl=" + std::to_string(best) + " only " + Percent(best_share) + " are: try --lrecl=" +
                    std::to_string(best) + ".");
  else
    lines.push_back("No record length near it that divides the file's size does much better.");
  return lines;
}

// Gathers the checks so that one cause is not reported as several: lines are looked for only if
// the descriptors gave no message, and the size and field checks depend on what came before.
std::vector<std::string> Diagnose(const DiagnosisInput& input) {
  std::vector<std::string> lines = DiagnoseDescriptors(input);
  if (lines.empty()) lines = DiagnoseLines(input);
  // A file of descriptor words or lines read as fixed records: its size and
  // fields say nothing more.
  const bool framing_explains = !lines.empty() && IsFixed(input.framing.format);
  // Text of the other code page family explains invalid numbers too: no
  // other record length is proposed for them.
  std::vector<std::string> encoding = DiagnoseEncoding(input);
  if (!framing_explains) {
    // Gives nothing for variable formats and lines, whose stride is 0, so no test of the format is
    // needed here.
    std::vector<std::string> size = DiagnoseFileSize(input);
    lines.insert(lines.end(), size.begin(), size.end());
    if (encoding.empty()) {
      std::vector<std::string> length = DiagnoseRecordLength(input);
      lines.insert(lines.end(), length.begin(), length.end());
    }
  }
  // The code page goes to the front although it was checked later, so that the reader meets it
  // before the messages on framing and size.
  lines.insert(lines.begin(), encoding.begin(), encoding.end());
  return lines;
}
