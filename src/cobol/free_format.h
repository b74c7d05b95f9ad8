// The two source formats: how a physical line of fixed or free format
// becomes program text, comment lines, debugging lines, the directives that
// switch the format, and the literals free format continues over lines.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cobol_source {

enum class SourceFormat { kFixed, kFree };

// One physical line after its format has been applied.
struct ClassifiedLine {
  // ' ' program text, '-' a fixed-format continuation line; anything else
  // (comment, debugging line, directive) takes no part.
  char indicator = ' ';
  // The program text: columns 8-72 in fixed format (65 characters); in free
  // format four blanks, the line without its comment, and one blank.
  std::string text;
  bool is_free = false;
  // A source-format directive: the format from the next line on.
  std::optional<SourceFormat> switch_to;
  // Fixed format: columns 1-6 hold something other than digits and blanks.
  bool has_text_in_sequence_area = false;
  // Fixed format: the line looks as if written in free format (see
  // ShowsFreeFormat) or is blank, so that a source's lines can be weighed.
  bool shows_free_format = false;
  bool is_blank = false;

  bool TakesPart() const { return indicator == ' ' || indicator == '-'; }
};

ClassifiedLine ClassifyLine(std::string_view physical_line, SourceFormat format);

// The characters column 7 of fixed format may hold: blank, `*` and `/`
// (comments), `-` (continuation), `D` or `d` (debugging) and `$` (a
// directive). A line with anything else there is left out.
bool IsFixedIndicator(char c);

// A physical line that fixed format would misread, as free format is
// written: code running into column 7 (which then holds no indicator),
// columns 1-6 holding code (a blank or a period between words, or `*>`),
// a `*>` comment anywhere but in column 7, or code beyond column 72 (text
// past column 80, or a word running on from column 72 into 73). Directive
// and comment lines show nothing.
bool ShowsFreeFormat(std::string_view physical_line);
// The same into a line kept from before, reusing its text's storage.
void ClassifyLine(std::string_view physical_line, SourceFormat format, ClassifiedLine& line);

// The format a directive line switches to: `>>SOURCE [FORMAT] [IS] FREE|FIXED`
// or `$SET SOURCEFORMAT"FREE"` ("FIXED", 'FREE', (FREE)), any case; nothing
// for another text.
std::optional<SourceFormat> SourceFormatDirective(std::string_view text);

// Free-format literals that go on over lines: a closing quote followed at
// once by a hyphen, or a literal joined to the next by `&` (at the end of
// the line or at the start of the next). The pieces are joined into the
// first line's text; the lines they came from are left blank.
void JoinFreeContinuations(std::vector<ClassifiedLine>& lines);

}  // namespace cobol_source
