// The input form of interactive mode.
#include "ui/input_form.h"

#include <string_view>

#include "cobol/data_entry.h"
#include "common/notices.h"
#include "platform/keys.h"
#include "platform/screen.h"
#include "ui/text_attribute.h"
#include "ui/field_editor.h"
#include "ui/message_box.h"
#include "ui/file_name_check.h"
#include "ui/framed_box.h"

namespace input_form {
namespace {
DirectoryWindowProc directory_window;
}
void SetDirectoryWindow(DirectoryWindowProc proc) { directory_window = std::move(proc); }
}  // namespace GETINPUT

namespace {

struct FieldLayout {
  int16_t y_offset, x_offset;
  std::string_view prompt;  // 16 characters; the form adds the arrow
  int16_t width;
  int16_t upper_case;
  std::string_view help;
};

constexpr FieldLayout kFields[5] = {
    {},
    {form_box::kInputFileYOffset, form_box::kInputFileXOffset, "Input File      ", form_box::kFileNameSize, 0,
     "COBOL Source File (Drive:path OK) Alt-D lookup"},
    {form_box::kOutputFileYOffset, form_box::kOutputFileXOffset, "Output File     ", form_box::kFileNameSize, 0,
     "Output Report File Name (Drive:path OK)"},
    {form_box::kCompStorageYOffset, form_box::kCompStorageXOffset, "COMP Storage    ", 1, -1,
     "USAGE BINARY or COMP Storage, B=Byte, W=Word "},
    {form_box::kIncludeSourceYOffset, form_box::kIncludeSourceXOffset, "Include Source? ", 1, -1,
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

// Field text cut or padded to the field's width.
std::string FitToField(const std::string& text, int16_t index) {
  std::string s = text.substr(0, static_cast<std::size_t>(kFields[index].width));
  s.resize(static_cast<std::size_t>(kFields[index].width), ' ');
  return s;
}

}  // namespace

void RunInputForm(std::string& input_file_name, std::string& output_file_name, int16_t& include_source,
                  BinaryStorage& binary_storage, int16_t& status) {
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
  int16_t edit_error = kFalse;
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
      text_screen::MoveCursor(field_row, field_column);  // GETINPUT.LOCATECURSOR
      if (edit_error != kFalse) {
        text_screen::PutText(field_row, field_column, FitToField(field_text, field_index));
        text_screen::MoveCursor(field_row, field_column);
        // The key that dismisses the message is left for the editor.
        ShowErrorBox(kErrorRow, kErrorColumn, error_message);
        edit_error = kFalse;
      }
      SetTextAttribute(form_field::kHighlightAttribute);
      EditField(field_text, field_column, field.width, key_code, field.upper_case);
      if (key_code == kEnter || key_code == kEscape || key_code == kUpArrow || key_code == kDownArrow ||
          key_code == kF10 || key_code == kAltD || key_code == kTab)
        break;
    }
    field_value(field_index) = field_text;

    auto dehighlight = [&] {
      SetTextAttribute(form_field::kNormalAttribute);
      text_screen::PutText(field_row, field_column, field_text);
    };
    switch (key_code) {
      case kEnter:
      case kDownArrow:
      case kTab:
        dehighlight();
        ++field_index;
        break;
      case kUpArrow:
        dehighlight();
        --field_index;
        break;
      case kF10: {
        dehighlight();
        // GETINPUT.EDIT: the first failing test names the message and the field.
        auto fail = [&](const char* message, int16_t index) {
          edit_error = kTrue;
          error_message = message;
          field_index = index;
        };
        if (IsBlank(input_file_name))
          fail("Input File Name is Required", kInputIndex);
        else if (IsValidFileName(input_file_name) == kFalse)
          fail("Invalid Input File Name or Path", kInputIndex);
        else if (!HasOrdinaryFile(input_file_name))
          fail("Input File not found", kInputIndex);
        else if (IsBlank(output_file_name))
          fail("Output File Name Required ", kOutputIndex);
        else if (IsValidFileName(output_file_name) == kFalse)
          fail("Invalid Output File Name or Path ", kOutputIndex);
        else if (include_field != "Y" && include_field != "N")
          fail("Include Cobol File must be 'Y' or' N'", kIncludeSourceIndex);
        else if (storage_field != "B" && storage_field != "W")
          fail("COMP Storage Must be 'B' or 'W'", kCompStorageIndex);
        include_source = include_field == "Y" ? kTrue : kFalse;
        binary_storage = storage_field == "W" ? BinaryStorage::kWord : BinaryStorage::kByte;
        if (edit_error == kFalse) return;
        break;
      }
      case kAltD:
        // GETINPUT.LOOKUP
        if (field_index == kInputIndex && input_form::directory_window) {
          std::string selected_file;
          input_form::directory_window(selected_file, "*.*", kTrue);
          if (!selected_file.empty()) {
            input_file_name = selected_file;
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
    if (key_code == kEscape) {
      status = StatusCode(Status::kNoCobolFileSelected);
      return;
    }
  }
}
