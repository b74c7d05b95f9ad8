// Records as the entry parser leaves them, run through the job's entry pipeline and offset walk.
#include "layout/layout_fixture.h"

#include <gtest/gtest.h>

#include "layout/entry_pipeline.h"
#include "layout/offsets.h"
#include "layout/work_file.h"
#include "platform/dos_files.h"

namespace layout_test {

DataEntry MakeRecord(const Entry& e) {
  DataEntry d = StringToEntry(std::string(kDataEntrySize, ' '));
  SetField(d.level, e.level);
  SetField(d.data_name, e.name);
  SetField(d.picture, e.picture);
  SetField(d.redefines, e.redefines);
  d.has_redefines = !e.redefines.empty();
  d.data_type = e.data_type;
  d.digits = e.digits;
  d.size = e.size;
  d.occurs = e.occurs;
  d.is_signed = d.sign_separate = d.sign_leading = false;
  d.offset = 0;
  d.binary_storage = BinaryStorage::kUnset;
  return d;
}

namespace {

// Runs record_entries over a fresh pipeline and work file, ends the source,
// and reads the closed file back through the offset walk of the job.
template <typename RecordEntries>
std::vector<DataEntry> RecordAndReadBack(BinaryStorage binary_storage, RecordEntries record_entries) {
  const std::string name = "KARTO@@.WRK";
  WorkFile work_file;
  EXPECT_EQ(work_file.Create(name, kDataEntrySize), 0);
  EntryPipeline pipeline(binary_storage, work_file);
  record_entries(pipeline);
  pipeline.Finish();
  EXPECT_FALSE(pipeline.HasOpenGroup());
  const int32_t norecords = pipeline.RecordCount();
  EXPECT_EQ(work_file.Close(), 0);

  // The report writer opens the closed file by name.
  dos::RecordFile f;
  EXPECT_EQ(f.Open(name, kDataEntrySize, false), 0);
  EXPECT_EQ(f.RecordCount(), norecords);
  std::vector<DataEntry> out;
  OffsetWalk walk = OffsetWalk::FromRecords();
  for (long n = 1; n <= f.RecordCount(); ++n) {
    std::string rec;
    EXPECT_EQ(f.Read(n, rec), 0);
    DataEntry d = StringToEntry(rec);
    walk.Place(d);
    out.push_back(d);
  }
  f.Close();
  WorkFile::Delete(name);
  return out;
}

}  // namespace

std::vector<DataEntry> Analyse(const std::vector<Entry>& entries, BinaryStorage binary_storage) {
  return RecordAndReadBack(binary_storage, [&](EntryPipeline& pipeline) {
    for (const Entry& e : entries) {
      DataEntry d = MakeRecord(e);
      EXPECT_EQ(pipeline.RecordSizedEntry(d), 0);
    }
  });
}

std::vector<DataEntry> AnalyseSentences(const std::vector<std::string>& sentences, BinaryStorage binary_storage) {
  return RecordAndReadBack(binary_storage, [&](EntryPipeline& pipeline) {
    for (std::string sentence : sentences) {
      const EntryPipeline::Step step = pipeline.AddSentence(sentence);
      EXPECT_EQ(step.status, Status::kOk) << sentence;
      EXPECT_EQ(step.write_error, 0) << sentence;
    }
  });
}

std::string NameOf(const DataEntry& d) {
  std::string s = FieldText(d.data_name);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

}  // namespace layout_test
