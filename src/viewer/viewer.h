// The record viewer's screens and keys: the record view (a table of the
// current record's items), the table of records, the hex and character
// dump, the help, the choice of the 01 and the prompts, over a model of
// the records (record_model.h). Keys go through one table of key to
// action; the screens are drawn on a canvas of any size.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "viewer/canvas.h"
#include "viewer/record_model.h"

// What the status line says of the file besides the record.
struct ViewerInfo {
  std::string file;      // as the user named it
  std::string recfm;     // "F", "FB", "V", "VB", "LINE"
  std::string encoding;  // the code page's name, with "(auto)" when guessed
  // What is wrong with the file as a whole (shown in a dialog at the start
  // and on the status line): the diagnosis.
  std::vector<std::string> notes;
};

class Viewer {
 public:
  enum class Mode : uint8_t { kRecord, kTable, kDump, kHelp, kPick, kPrompt, kDialog };

  Viewer(RecordModel& model, ViewerInfo info, int rows, int columns);
  // Shows the first record, and the notes in a dialog.
  void Open();
  // Keyboard and terminal loop until the user quits; draws on the text
  // screen, and on keys::kResize takes the text screen's new size. The
  // terminal must be started.
  void Run();
  // Draws on ROWS x COLUMNS from now on, keeping the selected row, the
  // table's current record and the dump's lines in view.
  void Resize(int rows, int columns);

  // One event; each redraws the canvas.
  void HandleKey(int16_t key);
  void Click(int row, int column);
  void Wheel(int steps);
  void Draw();

  const Canvas& Screen() const { return canvas_; }
  bool Done() const { return done_; }
  Mode CurrentMode() const { return mode_; }
  // The selected row of the record view (index in the model's rows).
  int Selected() const { return selected_; }
  const std::string& Message() const { return message_; }

 private:
  struct KeyAction {
    int16_t key;
    void (Viewer::*action)();
    const char* keys;  // for the help: "Up", "Right +"; empty for a second key of an action
    const char* help;
  };
  static const std::vector<KeyAction>& KeyTable();
  enum class Prompt : uint8_t { kGoTo, kSearch };

  // Actions of the key table.
  void ShowHelp();
  void LineUp();
  void LineDown();
  void PageUp();
  void PageDown();
  void Top();
  void Bottom();
  void NextRecord();
  void PreviousRecord();
  void AskGoTo();
  void AskSearch();
  void RepeatSearch();
  void NextInvalid();
  void ToggleDump();
  void ToggleTable();
  void CycleCodePage();
  void PickLayout();
  void Escape();
  void Quit();

  // Keys of the modes that take any key.
  void PromptKey(int16_t key);
  void PickKey(int16_t key);
  void FinishPrompt();
  void GoToText(const std::string& text);
  void Search();
  // After a search or a scan for an invalid record: the message, and on a
  // pause the record it stopped at, where the next press goes on.
  void ShowScan(ScanResult result, int64_t reached, const std::string& what);
  void NoteCountStop();
  void MoveSelection(int delta);
  void MoveRecord(int64_t delta);
  void MoveTable(int64_t delta);
  int BodyRows() const { return canvas_.Rows() - 3; }
  int64_t DumpLines() const;
  // The dump's top line that shows its last line at the bottom (0 for a short dump).
  int64_t LastDumpTop() const { return std::max<int64_t>(0, DumpLines() - BodyRows()); }

  // Drawing (viewer_draw.cpp).
  void DrawRecordView();
  void DrawTableView();
  void DrawDump();
  void DrawHelp();
  void DrawPick();
  void DrawDialog();
  void DrawStatus();
  void DrawMessage();
  void DrawBox(const std::vector<std::string>& lines, const std::string& title);
  std::string RecordText() const;

  RecordModel& model_;
  ViewerInfo info_;
  Canvas canvas_;
  Mode mode_ = Mode::kRecord;
  Mode back_ = Mode::kRecord;  // the view under a help, pick, prompt or dialog
  bool done_ = false;
  int selected_ = 0;
  int top_ = 0;
  int64_t table_top_ = 1;
  std::vector<RecordModel::Column> table_columns_;  // fixed when the table opens
  int first_column_ = 0;
  int64_t dump_top_ = 0;
  int pick_ = 0;
  Prompt prompt_ = Prompt::kGoTo;
  std::string prompt_text_;
  std::string search_path_;
  std::string search_value_;
  std::string message_;
  std::vector<std::string> dialog_;
  bool count_noted_ = false;  // a count that stopped early was shown in a dialog
};
