// The entry pipeline of a job: each sentence of the source becomes an entry,
// is sized, goes through the group table and is written to the work file.
#pragma once

#include <cstdint>
#include <string>

#include "cobol/data_entry.h"
#include "cobol/entry_parser.h"
#include "common/binary_storage.h"
#include "layout/group_sizes.h"

class EntryPipeline {
 public:
  // The work file is open; records are numbered from 1.
  EntryPipeline(BinaryStorage binary_storage, WorkFile& work_file);

  struct Step {
    Status status;        // the parse status of the sentence
    int16_t write_error;  // the error number of a failed work-file write, or 0
    // The entry has a PICTURE under a floating-point group USAGE and was
    // laid out as that usage (see GroupSizes::PictureSetAside).
    bool picture_set_aside = false;
  };
  // Parses one sentence into entry(). An accepted entry is recorded, after a
  // generated level-01 record when the source has not begun with one, so
  // that the first items have a record to belong to.
  // quote_character delimits the literals of the sentence.
  Step AddSentence(std::string& sentence, char quote_character = '"');
  // Sizes an entry from its picture and usage, recording nothing: the part
  // of the step that a parser on a thread of its own can do.
  static void SizeEntry(DataEntry& entry, BinaryStorage binary_storage);
  // An entry parsed (with that status) and sized elsewhere goes on as in
  // AddSentence. The entry's fields are taken over; what it holds
  // afterwards is left to be overwritten.
  Step AddSizedEntry(DataEntry& entry, Status status);
  // Sizes an entry from its picture and usage, then records it. Returns the
  // error number of a failed write, or 0.
  int16_t RecordEntry(DataEntry& entry);
  // Records an entry whose size is already set: the group step and the
  // work-file write.
  int16_t RecordSizedEntry(DataEntry& entry);
  // The warning for an entry whose step had picture_set_aside.
  static std::string PictureSetAsideWarning(const DataEntry& entry);
  // Ends the source: every group still open is closed. Entry() is then the
  // empty level-01 entry that stands for the end.
  void Finish();

  const DataEntry& Entry() const { return entry_; }
  int32_t RecordCount() const { return record_count_; }
  // The records, from the first, that no later entry can change any more:
  // those before the level-01 or level-77 record in hand, and after Finish
  // all of them.
  int32_t FinalRecordCount() const { return final_record_count_; }
  const GroupSizes& Groups() const { return groups_; }
  bool HasOpenGroup() const { return groups_.HasOpenGroup(); }

 private:
  // Records entry() once parsed: after a generated level-01 record when the
  // source has not begun with one; sized here when needs_size.
  Step RecordParsedEntry(Status status, bool needs_size);

  BinaryStorage binary_storage_;
  WorkFile& work_file_;
  EntryParser parser_;
  GroupSizes groups_;
  DataEntry entry_{};
  DataEntry generated_level_01_{};
  bool needs_level_01_ = true;
  // Counted in 32 bits: a generated copybook may hold far more than 32,767
  // entries.
  int32_t record_count_ = 0;
  int32_t final_record_count_ = 0;
  // The record image, kept so that no entry allocates one.
  std::string record_image_;
};
