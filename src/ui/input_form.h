// The input form of interactive mode.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "cobol/data_type.h"

// The form's box, colours and the places of its prompts (relative to the
// box's corner).
namespace form_box {
constexpr int16_t kTopRow = 3, kLeftColumn = 12;
constexpr int16_t kTextHeight = 7, kTextWidth = 55;
constexpr int16_t kClearInside = -1;
constexpr int16_t kBoxAttribute = 63, kBlankAttribute = 63, kMessageAttribute = 63;
constexpr int16_t kHelpAttribute = 54;
constexpr int16_t kFileNameSize = 32;
constexpr int16_t kInputFileYOffset = 2, kInputFileXOffset = 3;
constexpr int16_t kOutputFileYOffset = 4, kOutputFileXOffset = 3;
constexpr int16_t kCompStorageYOffset = 6, kCompStorageXOffset = 3;
constexpr int16_t kIncludeSourceYOffset = 6, kIncludeSourceXOffset = 30;
}  // namespace MB

namespace form_field {
constexpr int16_t kNormalAttribute = 63, kHighlightAttribute = 63;
}  // namespace SE

// The fields, in the order the cursor visits them.
constexpr int16_t kInputIndex = 1;
constexpr int16_t kOutputIndex = 2;
constexpr int16_t kCompStorageIndex = 3;
constexpr int16_t kIncludeSourceIndex = 4;

// Runs the form until F10 with valid fields or Escape. Hands back the input
// and report file names (field text, trailing blanks included), the listing
// flag (TRUE / FALSE) and the COMP storage rule; Escape sets STATUS to
// NOCOBOLFILESELECTED and leaves the other values alone. OUTPUTFILENAME's
// incoming value is kept until its field is edited. The form stays on the
// screen.
void RunInputForm(std::string& input_file_name, std::string& output_file_name, int16_t& include_source,
                  BinaryStorage& binary_storage, int16_t& status);

namespace input_form {
// The directory window that Alt+D on the input field opens: it receives the
// file mask and the stay-in-directory flag and hands back the full path of
// the chosen file, or an empty string. The program sets it at start-up;
// without one, Alt+D does nothing.
using DirectoryWindowProc = std::function<void(std::string& selected_file, const std::string& file_mask,
                                               const int16_t& keep_directory)>;
void SetDirectoryWindow(DirectoryWindowProc proc);
}  // namespace GETINPUT
