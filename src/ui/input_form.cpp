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

// The keys that end editing of a field; any other key the editor gives
// back restarts editing of the text as it stands.
bool IsFormKey(int16_t key_code) {
  return key_code == keys::kEnter || key_code == keys::kEscape || key_code == keys::kUpArrow ||
         key_code == keys::kDownArrow || key_code == keys::kF10 || key_code == keys::kAltD || key_code == keys::kTab;
}

// One showing of the form: the fields' texts, the field in hand and the
// error still to be shown on it.
class InputFormSession {
 public:
  InputFormSession(FormContext& context, std::string& input_file_name, std::string& output_file_name)
      : context_(context), input_file_name_(input_file_name), output_file_name_(output_file_name) {}

  // Runs the form until F10 with valid fields (true) or Escape (false).
  bool Run(bool& include_source, BinaryStorage& binary_storage) {
    input_file_name_ = std::string(static_cast<std::size_t>(form_box::kFileNameSize), ' ');
    DrawForm();
    for (;;) {
      const int16_t key_code = EditCurrentField();
      if (ActOnKey(key_code, include_source, binary_storage)) return true;
      if (field_index_ > form_field::kIncludeSourceIndex) field_index_ = form_field::kInputIndex;
      if (field_index_ < form_field::kInputIndex) field_index_ = form_field::kIncludeSourceIndex;
      if (key_code == keys::kEscape) return false;
    }
  }

 private:
  std::string& FieldText(int16_t index) {
    switch (index) {
      case form_field::kInputIndex: return input_file_name_;
      case form_field::kOutputIndex: return output_file_name_;
      case form_field::kCompStorageIndex: return storage_field_;
      default: return include_field_;
    }
  }

  // The box, the prompts with their empty fields, and the keys' line.
  static void DrawForm() {
    const std::string title = "Analyze" + std::string(notice::kProgramName) + std::string(notice::kFormTitleNotice);
    DrawFramedBox(form_box::kTopRow, form_box::kLeftColumn, form_box::kTextHeight, form_box::kTextWidth, title,
                  form_box::kBoxAttribute, form_box::kClearInside, form_box::kBlankAttribute);
    SetTextAttribute(form_field::kNormalAttribute);
    for (int16_t index = form_field::kInputIndex; index <= form_field::kIncludeSourceIndex; ++index) {
      std::string prompt_text(kFields[index].prompt);
      prompt_text.push_back('\x10');
      text_screen::PutText(FieldRow(index), static_cast<int16_t>(form_box::kLeftColumn + kFields[index].x_offset),
                           prompt_text + std::string(static_cast<std::size_t>(kFields[index].width), ' ') + '\x11');
    }
    SetTextAttribute(form_box::kMessageAttribute);
    PrintInMessageArea("    F10 process      ESC exit");
  }

  static void ShowHelpLine(const FieldLayout& field) {
    std::string help_line(field.help);
    help_line.resize(kHelpWidth, ' ');
    SetTextAttribute(form_box::kHelpAttribute);
    text_screen::PutText(kHelpRow, kHelpColumn, help_line);
  }

  // Edits the field in hand until a key the form acts on and returns that
  // key; the field keeps its text as edited.
  int16_t EditCurrentField() {
    const FieldLayout& field = kFields[field_index_];
    std::string field_text = FieldText(field_index_);
    ShowHelpLine(field);
    SetTextAttribute(form_field::kHighlightAttribute);
    const int16_t row = FieldRow(field_index_), column = FieldColumn(field_index_);
    int16_t key_code = 0;
    do {
      text_screen::MoveCursor(row, column);
      if (edit_error_) ShowPendingError(field_text, row, column);
      SetTextAttribute(form_field::kHighlightAttribute);
      key_code = context_.editor.Edit(field_text, column, field.width, field.upper_case, field.capacity);
    } while (!IsFormKey(key_code));
    FieldText(field_index_) = FieldValue(field_text, field_index_);
    return key_code;
  }

  // The field as it stands, then the error box over the form; the key that
  // dismisses the message is left for the editor.
  void ShowPendingError(const std::string& field_text, int16_t row, int16_t column) {
    text_screen::PutText(row, column, FitToField(field_text, field_index_));
    text_screen::MoveCursor(row, column);
    context_.error_box.Show(kErrorRow, kErrorColumn, error_message_);
    edit_error_ = false;
  }

  // The field in hand shown in the normal colour.
  void Dehighlight() {
    SetTextAttribute(form_field::kNormalAttribute);
    text_screen::PutText(FieldRow(field_index_), FieldColumn(field_index_),
                         FitToField(FieldText(field_index_), field_index_));
  }

  // Moves between fields, checks them on F10, opens the directory window
  // on Alt+D; true when F10 found every field valid.
  bool ActOnKey(int16_t key_code, bool& include_source, BinaryStorage& binary_storage) {
    switch (key_code) {
      case keys::kEnter:
      case keys::kDownArrow:
      case keys::kTab:
        Dehighlight();
        ++field_index_;
        return false;
      case keys::kUpArrow:
        Dehighlight();
        --field_index_;
        return false;
      case keys::kF10:
        Dehighlight();
        CheckFields();
        include_source = include_field_ == "Y";
        binary_storage = storage_field_ == "W" ? BinaryStorage::kWord : BinaryStorage::kByte;
        return !edit_error_;
      case keys::kAltD:
        if (field_index_ == form_field::kInputIndex && context_.lookup) LookUpInputFile();
        return false;
      default:
        return false;
    }
  }

  // The first failing test names the message and the field to go back to.
  void CheckFields() {
    const char* message = FirstFieldError();
    if (message == nullptr) return;
    edit_error_ = true;
    error_message_ = message;
  }

  const char* FirstFieldError() {
    using form_field::kCompStorageIndex;
    using form_field::kIncludeSourceIndex;
    using form_field::kInputIndex;
    using form_field::kOutputIndex;
    const auto fail = [this](const char* message, int16_t index) {
      field_index_ = index;
      return message;
    };
    if (IsBlank(input_file_name_)) return fail("Input File Name is Required", kInputIndex);
    // An existing file counts whatever its name's shape, as on the command
    // line; it must be an ordinary file that can be read.
    if (!IsValidFileName(input_file_name_) && !dos::FileExists(input_file_name_))
      return fail("Invalid Input File Name or Path", kInputIndex);
    if (!IsReadableFile(input_file_name_)) return fail("Input File not found", kInputIndex);
    if (IsBlank(output_file_name_)) return fail("Output File Name Required ", kOutputIndex);
    if (!IsValidFileName(output_file_name_)) return fail("Invalid Output File Name or Path ", kOutputIndex);
    // A report written over its own source would destroy it.
    if (dos::IsSameFile(input_file_name_, output_file_name_))
      return fail("Output File is the Input File ", kOutputIndex);
    if (include_field_ != "Y" && include_field_ != "N")
      return fail("Include Cobol File must be 'Y' or' N'", kIncludeSourceIndex);
    if (storage_field_ != "B" && storage_field_ != "W")
      return fail("COMP Storage Must be 'B' or 'W'", kCompStorageIndex);
    return nullptr;
  }

  // The directory window picks the input file; the form then goes on to
  // the next field.
  void LookUpInputFile() {
    const std::string selected_file = context_.lookup("*.*", true);
    if (selected_file.empty()) return;
    input_file_name_ = FieldValue(selected_file, form_field::kInputIndex);
    SetTextAttribute(form_field::kNormalAttribute);
    text_screen::PutText(FieldRow(form_field::kInputIndex), FieldColumn(form_field::kInputIndex),
                         FitToField(selected_file, form_field::kInputIndex));
    ++field_index_;
  }

  FormContext& context_;
  std::string& input_file_name_;
  std::string& output_file_name_;
  std::string storage_field_ = " ";
  std::string include_field_ = " ";
  int16_t field_index_ = form_field::kInputIndex;
  bool edit_error_ = false;
  std::string error_message_;
};

}  // namespace

void RunInputForm(FormContext& context, std::string& input_file_name, std::string& output_file_name,
                  bool& include_source, BinaryStorage& binary_storage, int16_t& status) {
  InputFormSession session(context, input_file_name, output_file_name);
  if (!session.Run(include_source, binary_storage)) status = StatusCode(Status::kNoCobolFileSelected);
}
