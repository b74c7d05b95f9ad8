// The entry pipeline: sentence, entry, sizes, group step, work file.
#include "layout/entry_pipeline.h"

#include <utility>

#include "cobol/picture.h"
#include "layout/saturating_math.h"
#include "layout/work_file.h"

EntryPipeline::EntryPipeline(BinaryStorage binary_storage, WorkFile& work_file)
    : binary_storage_(binary_storage), work_file_(work_file) {
  InitializeEntry(entry_);
}

EntryPipeline::Step EntryPipeline::AddSentence(std::string& sentence, char quote_character) {
  InitializeEntry(entry_);
  const Status status = parser_.Parse(sentence, entry_, quote_character);
  // A rejected sentence takes no record number and leaves the pending level-01 check as it was.
  if (status != Status::kOk) return {status, 0, false};
  return RecordParsedEntry(status, true);
}

void EntryPipeline::SizeEntry(DataEntry& entry, BinaryStorage binary_storage) {
  ComputeDigitsAndSign(entry);
  // A COMP-X picture that is neither X nor 9 gets no storage; the entry is
  // still recorded.
  ComputeEntrySize(entry, binary_storage);
}

EntryPipeline::Step EntryPipeline::AddSizedEntry(DataEntry& entry, Status status) {
  // The swap comes before the status check, so Entry() shows the new entry even when its parse
  // failed.
  std::swap(entry_, entry);
  if (status != Status::kOk) return {status, 0, false};
  return RecordParsedEntry(status, false);
}

EntryPipeline::Step EntryPipeline::RecordParsedEntry(Status status, bool needs_size) {
  // Only "01" clears the flag: a source that opens with level 05 or 77 gets the generated record
  // as number 1 and its own entry as number 2.
  if (entry_.level[0] == '0' && entry_.level[1] == '1') needs_level_01_ = false;
  if (needs_level_01_) {
    InitializeEntry(generated_level_01_);
    SetField(generated_level_01_.level, "01");
    SetField(generated_level_01_.data_name, "SYSTEM-GENERATED-01-DATANAME");
    generated_level_01_.data_type = DataType::kGroupItem;
    if (int16_t e = RecordEntry(generated_level_01_)) return {status, e, false};
    needs_level_01_ = false;
  }
  const int16_t write_error = needs_size ? RecordEntry(entry_) : RecordSizedEntry(entry_);
  // The group step resets this flag for each entry, so it is read after the parsed entry has been
  // recorded.
  return {status, write_error, groups_.PictureSetAside()};
}

int16_t EntryPipeline::RecordEntry(DataEntry& entry) {
  SizeEntry(entry, binary_storage_);
  return RecordSizedEntry(entry);
}

int16_t EntryPipeline::RecordSizedEntry(DataEntry& entry) {
  // A new record closes every group before it, and the layout changes
  // nothing before the record it is in.
  const int16_t level = saturating::LevelNumber(entry);
  // Taken before the count goes up: with five records written, a new level 01 becomes record 6 and
  // records 1 to 5 are final. Levels 66 and 88 are above 49 too but close no group.
  if (level != 66 && level != 88 && (level <= 1 || level > 49)) final_record_count_ = record_count_;
  ++record_count_;
  // Must precede the encoding, since it sets the entry's offset and may change its type and size.
  groups_.Add(entry, record_count_, binary_storage_, work_file_);
  const DataEntryImage image = EncodeEntry(entry);
  record_image_.assign(reinterpret_cast<const char*>(image.data()), image.size());
  return work_file_.Write(record_count_, record_image_);
}

std::string EntryPipeline::PictureSetAsideWarning(const DataEntry& entry) {
  std::string name = FieldText(entry.data_name);
  // For an all-blank name npos + 1 wraps to 0, which erases the whole name.
  name.erase(name.find_last_not_of(' ') + 1);
  const bool long_float = entry.data_type == DataType::kComp2;
  return "Item " + name + " has a PICTURE inside a floating-point group: laid out as " +
         (long_float ? "COMP-2, 8 bytes" : "COMP-1, 4 bytes");
}

void EntryPipeline::Finish() {
  InitializeEntry(entry_);
  SetField(entry_.level, "01");
  // Closing writes the group sizes back into their records, so the records count as final only
  // afterwards.
  groups_.CloseAll(work_file_);
  final_record_count_ = record_count_;
}
