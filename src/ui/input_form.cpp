// The input form of interactive mode.
#include "ui/input_form.h"

#include <algorithm>
#include <string_view>

#include "cobol/data_entry.h"
#include "common/notices.h"
#include "platform/dos_files.h"
#include "platform/keys.h"
#include "platform/screen.h"
#include "ui/text_attribute.h"
#include "ui/field_editor.h"
#include "ui/message_box.h"
#include "ui/file_name_check.h"
#include "ui/framed_box.h"

namespace {

struct FieldLayout {
  int16_t y_offset, x_offset;
  std::string_view prompt;  // 16 characters; the form adds the arrow
  int16_t width;     // columns shown
  int16_t capacity;  // characters held
  bool upper_case;
  std::string_view help;
};

constexpr FieldLayout kFields[5] = {
    {},
    {form_box::kInputFileYOffset, form_box::kInputFileXOffset, "Input File      ", form_box::kFileNameSize,
     form_field::kFileNameCapacity, false, "COBOL Source File (Drive:path OK) Alt-D lookup"},
    {form_box::kOutputFileYOffset, form_box::kOutputFileXOffset, "Output File     ", form_box::kFileNameSize,
     form_field::kFileNameCapacity, false, "Output Report File Name (Drive:path OK)"},
    {form_box::kCompStorageYOffset, form_box::kCompStorageXOffset, "COMP Storage    ", 1, 1, true,
     "USAGE BINARY or COMP Storage, B=Byte, W=Word "},
    {form_box::kIncludeSourceYOffset, form_box::kIncludeSourceXOffset, "Include Source? ", 1, 1, true,
     "Print COBOL source after Report Y/N"},
};

constexpr std::size_t kHelpWidth = 52;
constexpr std::size_t kPromptWidth = 17;
constexpr int16_t kHelpRow = form_box::kTopRow + 7, kHelpColumn = form_box::kLeftColumn + 2;
constexpr int16_t kErrorRow = form_box::kTopRow + form_box::kTextHeight + 4, kErrorColumn = form_box::kLeftColumn;

int16_t FieldRow(int16_t index) { return static_cast<int16_t>(form_box::kTopRow + kFields[index].y_offset); }
// The field starts right after its 17-character prompt.
int16_t FieldColumn(int16_t index) {
  return static_cast<int16_t>(form_box::kLeftColumn + kFields[index].x_offset + kPromptWidth);
}

bool IsBlank(const std::string& s) { return s.find_first_not_of(' ') == std::string::npos; }

// Field text cut or padded to the field's width: what the field shows.
std::string FitToField(const std::string& text, int16_t index) {
  std::string s = text.substr(0, static_cast<std::size_t>(kFields[index].width));
  s.resize(static_cast<std::size_t>(kFields[index].width), ' ');
  return s;
}

// The value a field hands back: its text without the blanks beyond the
// field's width, so that a name that fits the field comes back as the
// field shows it and a longer one whole.
std::string FieldValue(std::string text, int16_t index) {
  const std::size_t width = static_cast<std::size_t>(kFields[index].width);
  const std::size_t last = text.find_last_not_of(' ');
  text.resize(std::max(width, last == std::string::npos ? 0 : last + 1), ' ');
  return text;
}

}  // namespace

void RunInputForm(FormContext& context, std::string& input_file_name, std::string& output_file_name,
                  bool& include_source, BinaryStorage& binary_storage, int16_t& status) {
  using form_field::kCompStorageIndex;
  using form_field::kIncludeSourceIndex;
  using form_field::kInputIndex;
  using form_field::kOutputIndex;
  input_file_name = std::string(static_cast<std::size_t>(form_box::kFileNameSize), ' ');
  std::string storage_field = " ";
  std::string include_field = " ";
  auto field_value = [&](int16_t index) -> std::string& {
    switch (index) {
      case kInputIndex: return input_file_name;
      case kOutputIndex: return output_file_name;
      case kCompStorageIndex: return storage_field;
      default: return include_field;
    }
  };

  const std::string title = "Analyze" + std::string(notice::kProgramName) + std::string(notice::kFormTitleNotice);
  DrawFramedBox(form_box::kTopRow, form_box::kLeftColumn, form_box::kTextHeight, form_box::kTextWidth, title, form_box::kBoxAttribute, form_box::kClearInside, form_box::kBlankAttribute);
  SetTextAttribute(form_field::kNormalAttribute);
  for (int16_t index = kInputIndex; index <= kIncludeSourceIndex; ++index) {
    std::string prompt_text(kFields[index].prompt);
    prompt_text.push_back('\x10');
    text_screen::PutText(FieldRow(index), static_cast<int16_t>(form_box::kLeftColumn + kFields[index].x_offset),
                    prompt_text + std::string(static_cast<std::size_t>(kFields[index].width), ' ') + '\x11');
  }
  SetTextAttribute(form_box::kMessageAttribute);
  PrintInMessageArea("    F10 process      ESC exit");

  int16_t field_index = kInputIndex;
  bool edit_error = false;
  std::string error_message;
  int16_t key_code = 0;

  for (;;) {
    // Load the current field and its help line.
    std::string field_text = field_value(field_index);
    const FieldLayout& field = kFields[field_index];
    std::string help_line(field.help);
    help_line.resize(kHelpWidth, ' ');
    SetTextAttribute(form_box::kHelpAttribute);
    text_screen::PutText(kHelpRow, kHelpColumn, help_line);
    SetTextAttribute(form_field::kHighlightAttribute);
    const int16_t field_row = FieldRow(field_index), field_column = FieldColumn(field_index);

    // Edit until a key that the form acts on; other keys restart editing of
    // the text as it stands.
    for (;;) {
      text_screen::MoveCursor(field_row, field_column);
      if (edit_error) {
        text_screen::PutText(field_row, field_column, FitToField(field_text, field_index));
        text_screen::MoveCursor(field_row, field_column);
        // The key that dismisses the message is left for the editor.
        context.error_box.Show(kErrorRow, kErrorColumn, error_message);
        edit_error = false;
      }
      SetTextAttribute(form_field::kHighlightAttribute);
      key_code = context.editor.Edit(field_text, field_column, field.width, field.upper_case, field.capacity);
      if (key_code == keys::kEnter || key_code == keys::kEscape || key_code == keys::kUpArrow || key_code == keys::kDownArrow ||
          key_code == keys::kF10 || key_code == keys::kAltD || key_code == keys::kTab)
        break;
    }
    field_text = FieldValue(field_text, field_index);
    field_value(field_index) = field_text;

    auto dehighlight = [&] {
      SetTextAttribute(form_field::kNormalAttribute);
      text_screen::PutText(field_row, field_column, FitToField(field_text, field_index));
    };
    switch (key_code) {
      case keys::kEnter:
      case keys::kDownArrow:
      case keys::kTab:
        dehighlight();
        ++field_index;
        break;
      case keys::kUpArrow:
        dehighlight();
        --field_index;
        break;
      case keys::kF10: {
        dehighlight();
        // The first failing test names the message and the field.
        auto fail = [&](const char* message, int16_t index) {
          edit_error = true;
          error_message = message;
          field_index = index;
        };
        if (IsBlank(input_file_name))
          fail("Input File Name is Required", kInputIndex);
        // An existing file counts whatever its name's shape, as on the
        // command line; it must be an ordinary file that can be read.
        else if (!IsValidFileName(input_file_name) && !dos::FileExists(input_file_name))
          fail("Invalid Input File Name or Path", kInputIndex);
        else if (!IsReadableFile(input_file_name))
          fail("Input File not found", kInputIndex);
        else if (IsBlank(output_file_name))
          fail("Output File Name Required ", kOutputIndex);
        else if (!IsValidFileName(output_file_name))
          fail("Invalid Output File Name or Path ", kOutputIndex);
        // A report written over its own source would destroy it.
        else if (dos::IsSameFile(input_file_name, output_file_name))
          fail("Output File is the Input File ", kOutputIndex);
        else if (include_field != "Y" && include_field != "N")
          fail("Include Cobol File must be 'Y' or' N'", kIncludeSourceIndex);
        else if (storage_field != "B" && storage_field != "W")
          fail("COMP Storage Must be 'B' or 'W'", kCompStorageIndex);
        include_source = include_field == "Y";
        binary_storage = storage_field == "W" ? BinaryStorage::kWord : BinaryStorage::kByte;
        if (!edit_error) return;
        break;
      }
      case keys::kAltD:
        // The directory window picks the input file.
        if (field_index == kInputIndex && context.lookup) {
          const std::string selected_file = context.lookup("*.*", true);
          if (!selected_file.empty()) {
            input_file_name = FieldValue(selected_file, kInputIndex);
            SetTextAttribute(form_field::kNormalAttribute);
            text_screen::PutText(field_row, field_column, FitToField(selected_file, kInputIndex));
            ++field_index;
          }
        }
        break;
      default:
        break;
    }
    if (field_index > kIncludeSourceIndex) field_index = kInputIndex;
    if (field_index < kInputIndex) field_index = kIncludeSourceIndex;
    if (key_code == keys::kEscape) {
      status = StatusCode(Status::kNoCobolFileSelected);
      return;
    }
  }
}
