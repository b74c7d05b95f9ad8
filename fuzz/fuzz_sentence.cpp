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
#include "cobol/picture.h"
#include "cobol/source_line.h"
#include "fuzz_support.h"
#include "layout/group_sizes.h"
#include "layout/work_file.h"

namespace {

const std::string kWorkFileName = "KARTO@@.WRK";

bool IsSameRecord(const DataEntry& a, const DataEntry& b) {
  return a.level == b.level && a.data_name == b.data_name && a.picture == b.picture && a.data_type == b.data_type &&
         a.digits == b.digits && a.redefines == b.redefines && a.has_redefines == b.has_redefines &&
         a.size == b.size && a.occurs == b.occurs && a.is_signed == b.is_signed && a.sign_separate == b.sign_separate &&
         a.sign_leading == b.sign_leading && a.offset == b.offset && a.binary_storage == b.binary_storage;
}

struct AnalysisSteps {
  GroupTable groups{};
  int32_t record_count = 0;
  int16_t handle = 0;
  int16_t status = 0;
  int16_t binary_storage = BinaryStorage::kByte;
  void Run(DataEntry& entry, bool write) {
    ComputeDigitsAndSign(entry, status);
    ComputeEntrySize(entry, binary_storage, status);
    if (write) ++record_count;
    CloseAndOpenGroups(entry, groups, record_count, handle);
    AddEntryToGroups(entry, groups, binary_storage, status);
    if (write) {
      std::string image = EntryToString(entry);
      AccessWorkFile(work_file::kWrite, "", image, record_count, handle, status);
      FUZZCHECK(status == 0, "work file write failed: %d", status);
    }
  }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::MakeScratchDir();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::ScratchDirGuard scratch;
  if (size < 1) return 0;
  ResetQuoteState();
  ResetGroupState();
  CloseAllWorkFiles();
  // First byte: storage rule and literal delimiter; the rest is the sentence.
  AnalysisSteps steps;
  steps.binary_storage = (data[0] & 1) ? BinaryStorage::kWord : BinaryStorage::kByte;
  quote_character = (data[0] & 2) ? "'" : "\"";
  std::string sentence(reinterpret_cast<const char*>(data + 1), size - 1);

  DataEntry entry;
  InitializeEntry(entry);
  int16_t status = -1;
  ParseEntry(sentence, entry, status);
  if (status != Status::kOk) {
    FUZZCHECK(status == Status::kBadLevel || status == Status::kBadDataName || status == Status::kNullLine || status == Status::kOccursWithoutNumber ||
                  status == Status::kOccursTooLarge || status == Status::kBadRedefinesName || status == Status::kMissingPictureClause ||
                  status == Status::kLogicalEof,
              "unknown status %d", status);
    return 0;
  }
  std::string level = FieldText(entry.level);
  bool special = level == "66" || level == "88";
  FUZZCHECK(special || level == "77" || (level >= "00" && level <= "49"), "level [%s] accepted", level.c_str());
  std::string name = FieldText(entry.data_name);
  FUZZCHECK(special || name.find_first_not_of(' ') != std::string::npos, "blank data name accepted");
  bool hasredefines = FieldText(entry.redefines).find_first_not_of(' ') != std::string::npos;
  FUZZCHECK(entry.has_redefines == (hasredefines ? kByteTrue : kByteFalse), "REDEFINEFLAG %d", entry.has_redefines);
  FUZZCHECK(entry.occurs >= 0, "OCCURS %d", entry.occurs);

  std::string blank_record(kDataEntrySize, ' ');
  AccessWorkFile(work_file::kOpen, kWorkFileName, blank_record, 0, steps.handle, steps.status);
  FUZZCHECK(steps.status == 0, "work file not created: %d", steps.status);
  DataEntry record;
  InitializeEntry(record);
  SetField(record.level, "01");
  SetField(record.data_name, "REC");
  record.data_type = DataType::kGroupItem;
  steps.Run(record, true);
  steps.Run(entry, true);
  FUZZCHECK(entry.size >= 0, "size %d for [%s]", entry.size, sentence.c_str());
  FUZZCHECK((entry.data_type >= DataType::kAlphanumeric && entry.data_type <= DataType::kGroupItem) || entry.data_type == DataType::kPackedDecimal,
            "data type %d after the group step", entry.data_type);
  if (special) FUZZCHECK(entry.size == 0, "a %s entry with size %d", level.c_str(), entry.size);
  FUZZCHECK(IsSameRecord(DecodeEntry(EncodeEntry(entry)), entry), "record changed by the 97-byte image");

  DataEntry closing_entry;
  InitializeEntry(closing_entry);
  SetField(closing_entry.level, "01");
  steps.Run(closing_entry, false);
  FUZZCHECK(steps.groups[1].active == 0, "the closing record left level 01 open");

  std::string back;
  AccessWorkFile(work_file::kRead, "", back, 1, steps.handle, steps.status);
  FUZZCHECK(steps.status == 0, "work file read failed: %d", steps.status);
  DataEntry stored_record = StringToEntry(back);
  int lv = (level[0] >= '0' && level[0] <= '9' && level[1] >= '0' && level[1] <= '9')
               ? (level[0] - '0') * 10 + (level[1] - '0')
               : -1;
  long long storage = static_cast<long long>(entry.occurs) * entry.size;
  // A group with SIGN SEPARATE counts its own sign byte into itself as well,
  // so its storage is not OCCURS x SIZE of the entry as read.
  const bool signedgroup = entry.data_type == DataType::kGroupItem && entry.sign_separate != 0;
  if (lv >= 2 && lv != 66 && lv != 88 && storage <= 32767 && !signedgroup) {
    // A level-77 item stands alone: it closes the record and adds nothing.
    long long expect = (entry.has_redefines || lv == 77) ? 0 : storage;
    FUZZCHECK(stored_record.size == expect, "record size %d for an entry of %lld bytes [%s]", stored_record.size, storage,
              sentence.c_str());
  }
  AccessWorkFile(work_file::kRead, "", back, 2, steps.handle, steps.status);
  DataEntry stored_entry = StringToEntry(back);
  // (A SIGN SEPARATE clause gives a group a byte of its own in the size step.)
  if (entry.data_type == DataType::kGroupItem && lv >= 2 && lv <= 49 && entry.occurs > 0 && entry.sign_separate == 0)
    FUZZCHECK(stored_entry.size == 0, "empty group written back with size %d", stored_entry.size);
  AccessWorkFile(work_file::kClose, "", back, 0, steps.handle, steps.status);
  AccessWorkFile(work_file::kDelete, kWorkFileName, back, 0, steps.handle, steps.status);
  return 0;
}
