// The input form of interactive mode.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "common/binary_storage.h"
#include "ui/field_editor.h"
#include "ui/message_box.h"
#include "ui/text_attribute.h"

// The form's box, colours and the places of its prompts (relative to the
// box's corner).
namespace form_box {
constexpr int16_t kTopRow = 3, kLeftColumn = 12;
constexpr int16_t kTextHeight = 7, kTextWidth = 55;
constexpr bool kClearInside = true;
// Bright white on cyan; the help line brown on cyan.
constexpr int16_t kBoxAttribute = colors::Attribute(colors::kBrightWhite, colors::kCyan);
constexpr int16_t kBlankAttribute = kBoxAttribute, kMessageAttribute = kBoxAttribute;
constexpr int16_t kHelpAttribute = colors::Attribute(colors::kBrown, colors::kCyan);
constexpr int16_t kFileNameSize = 32;
constexpr int16_t kInputFileYOffset = 2, kInputFileXOffset = 3;
constexpr int16_t kOutputFileYOffset = 4, kOutputFileXOffset = 3;
constexpr int16_t kCompStorageYOffset = 6, kCompStorageXOffset = 3;
constexpr int16_t kIncludeSourceYOffset = 6, kIncludeSourceXOffset = 30;
}  // namespace form_box

// The fields, in the order the cursor visits them.
namespace form_field {
constexpr int16_t kNormalAttribute = form_box::kBoxAttribute, kHighlightAttribute = form_box::kBoxAttribute;
constexpr int16_t kInputIndex = 1;
constexpr int16_t kOutputIndex = 2;
constexpr int16_t kCompStorageIndex = 3;
constexpr int16_t kIncludeSourceIndex = 4;
// Characters a file name field holds: a whole DOS path. The field shows 32
// of them and scrolls as the cursor moves.
constexpr int16_t kFileNameCapacity = 80;
}  // namespace form_field

// The directory window that Alt+D on the input field opens: it receives the
// file mask and the stay-in-directory flag and returns the full path of the
// chosen file, or an empty string.
using DirectoryLookup = std::function<std::string(const std::string& file_mask, bool keep_directory)>;

// What the forms of one interactive run share: the editor with its insert
// mode, the error box, and the directory window (without one, Alt+D does
// nothing).
struct FormContext {
  FieldEditor editor;
  ErrorBox error_box;
  DirectoryLookup lookup;
};

// Runs the form until F10 with valid fields or Escape. Hands back the input
// and report file names (field text, padded with blanks to the field's 32
// columns), the listing flag and the COMP storage rule; Escape sets status
// to kNoCobolFileSelected and leaves the other values alone.
// output_file_name's incoming value is kept until its field is edited. The
// form stays on the screen.
void RunInputForm(FormContext& context, std::string& input_file_name, std::string& output_file_name,
                  bool& include_source, BinaryStorage& binary_storage, int16_t& status);
