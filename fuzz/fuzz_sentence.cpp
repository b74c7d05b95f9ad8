// One sentence through the entry parser, the PICTURE and USAGE analysis and
// the group table, inside a level-01 record, with the work file on disk.
//
// Checked: an accepted entry has a level the parser admits, a data name
// unless it is a 66 or 88 entry, a REDEFINES flag that matches its operand, a
// known data type and a size of zero or more; its record survives the 97-byte
// encoding; the enclosing record's size is the entry's OCCURS x SIZE (nothing
// for a REDEFINES entry or a level-77 item), and a group entry's own record is written back with
// its members' total, which is zero.
#include <cstdint>
#include <string>

#include "cobol/data_entry.h"
#include "cobol/entry_parser.h"
#include "cobol/source_line.h"
#include "fuzz_support.h"
#include "layout/entry_pipeline.h"
#include "layout/work_file.h"

namespace {

const std::string kWorkFileName = "KARTO@@.WRK";

bool IsSameRecord(const DataEntry& a, const DataEntry& b) {
  return a.level == b.level && a.data_name == b.data_name && a.picture == b.picture && a.data_type == b.data_type &&
         a.digits == b.digits && a.redefines == b.redefines && a.has_redefines == b.has_redefines &&
         a.size == b.size && a.occurs == b.occurs && a.is_signed == b.is_signed && a.sign_separate == b.sign_separate &&
         a.sign_leading == b.sign_leading && a.offset == b.offset && a.binary_storage == b.binary_storage;
}


}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::MakeScratchDir();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::ScratchDirGuard scratch;
  if (size < 1) return 0;
  // First byte: storage rule and literal delimiter; the rest is the sentence.
  const BinaryStorage binary_storage = (data[0] & 1) ? BinaryStorage::kWord : BinaryStorage::kByte;
  const char quote_character = (data[0] & 2) ? '\'' : '"';
  std::string sentence(reinterpret_cast<const char*>(data + 1), size - 1);

  DataEntry entry;
  InitializeEntry(entry);
  const Status status = ParseEntry(sentence, entry, quote_character);
  if (status != Status::kOk) {
    FUZZCHECK(status == Status::kBadLevel || status == Status::kBadDataName || status == Status::kNullLine || status == Status::kOccursWithoutNumber ||
                  status == Status::kOccursTooLarge || status == Status::kBadRedefinesName || status == Status::kMissingPictureClause ||
                  status == Status::kLogicalEof,
              "unknown status %d", StatusCode(status));
    return 0;
  }
  std::string level = FieldText(entry.level);
  bool special = level == "66" || level == "88";
  FUZZCHECK(special || level == "77" || (level >= "00" && level <= "49"), "level [%s] accepted", level.c_str());
  std::string name = FieldText(entry.data_name);
  FUZZCHECK(special || name.find_first_not_of(' ') != std::string::npos, "blank data name accepted");
  bool hasredefines = FieldText(entry.redefines).find_first_not_of(' ') != std::string::npos;
  FUZZCHECK(entry.has_redefines == hasredefines, "redefines flag %d", entry.has_redefines);
  FUZZCHECK(entry.occurs >= 0, "OCCURS %d", entry.occurs);

  WorkFile work_file;
  int16_t file_status = work_file.Create(kWorkFileName, kDataEntrySize);
  FUZZCHECK(file_status == 0, "work file not created: %d", file_status);
  EntryPipeline pipeline(binary_storage, work_file);
  DataEntry record;
  InitializeEntry(record);
  SetField(record.level, "01");
  SetField(record.data_name, "REC");
  record.data_type = DataType::kGroupItem;
  FUZZCHECK(pipeline.RecordEntry(record) == 0, "work file write failed");
  FUZZCHECK(pipeline.RecordEntry(entry) == 0, "work file write failed");
  FUZZCHECK(entry.size >= 0, "size %d for [%s]", entry.size, sentence.c_str());
  const int16_t type_code = DataTypeCode(entry.data_type);
  FUZZCHECK((type_code >= DataTypeCode(DataType::kAlphanumeric) && type_code <= DataTypeCode(DataType::kGroupItem)) ||
                entry.data_type == DataType::kPackedDecimal || entry.data_type == DataType::kPointer ||
                entry.data_type == DataType::kIndex || entry.data_type == DataType::kNational,
            "data type %d after the group step", type_code);
  // A picture-less POINTER, INDEX or BINARY-xxx entry without members turns
  // into an item of that usage's size when its group closes.
  const bool usage_item = entry.data_type == DataType::kGroupItem && entry.usage_size > 0;
  if (special) FUZZCHECK(entry.size == 0, "a %s entry with size %d", level.c_str(), entry.size);
  FUZZCHECK(IsSameRecord(DecodeEntry(EncodeEntry(entry)), entry), "record changed by the 97-byte image");

  pipeline.Finish();
  FUZZCHECK(!pipeline.Groups().IsOpen(1), "the closing record left level 01 open");

  std::string back;
  file_status = work_file.Read(1, back);
  FUZZCHECK(file_status == 0, "work file read failed: %d", file_status);
  DataEntry stored_record = StringToEntry(back);
  int lv = (level[0] >= '0' && level[0] <= '9' && level[1] >= '0' && level[1] <= '9')
               ? (level[0] - '0') * 10 + (level[1] - '0')
               : -1;
  long long storage = static_cast<long long>(entry.occurs) * (usage_item ? entry.usage_size : entry.size);
  // A group with SIGN SEPARATE counts its own sign byte into itself as well,
  // so its storage is not OCCURS x SIZE of the entry as read.
  const bool signedgroup = entry.data_type == DataType::kGroupItem && entry.sign_separate;
  if (lv >= 2 && lv != 66 && lv != 88 && storage <= 32767 && !signedgroup) {
    // A level-77 item stands alone: it closes the record and adds nothing.
    long long expect = (entry.has_redefines || lv == 77) ? 0 : storage;
    FUZZCHECK(stored_record.size == expect, "record size %d for an entry of %lld bytes [%s]", stored_record.size, storage,
              sentence.c_str());
  }
  work_file.Read(2, back);
  DataEntry stored_entry = StringToEntry(back);
  // (A SIGN SEPARATE clause gives a group a byte of its own in the size step.)
  if (entry.data_type == DataType::kGroupItem && lv >= 2 && lv <= 49 && entry.occurs > 0 && !entry.sign_separate)
    FUZZCHECK(stored_entry.size == (usage_item ? entry.usage_size : 0), "empty group written back with size %d",
              stored_entry.size);
  work_file.Close();
  work_file.Release();
  WorkFile::Delete(kWorkFileName);
  return 0;
}
