// The layout document on a worker thread: records and their details pass to
// it in batches, and it adds them as they would be read back.
#include "app/document_stream.h"

#include <utility>

#include "app/record_channel.h"
#include "layout/offsets.h"

DocumentStream::DocumentStream(LayoutDocument& document, std::string source_name, bool word_storage,
                               std::string details_file_name)
    : channel_(std::make_unique<RecordChannel>()),
      document_(document),
      source_name_(std::move(source_name)),
      word_storage_(word_storage),
      details_file_name_(std::move(details_file_name)) {}

DocumentStream::~DocumentStream() { Abandon(); }

bool DocumentStream::Start() {
  return channel_->StartWorker([this] {
    OffsetWalk walk = OffsetWalk::FromRecords();
    // The details of the records not yet written, from the first; each
    // time all of them are written the store starts over, so it holds
    // about one level-01 record's worth.
    DetailsStore details;
    details.SetScratchFile(details_file_name_);
    std::size_t written = 0;
    bool store_failed = false;
    document_.BeginSource(source_name_, word_storage_);
    int32_t records = 0;
    int16_t error = channel_->WriteItems([&](const StreamItem& item) -> int16_t {
      if (item.kind == StreamItem::Kind::kDetails) {
        details.Add(item.Details());
        return 0;
      }
      if (item.kind != StreamItem::Kind::kRecord) return 0;
      ++records;
      const EntryDetails entry_details = details.Get(written++);
      if (const int16_t e = details.Error()) {
        store_failed = true;
        return e;
      }
      DataEntry entry = StringToEntry(item.text);
      walk.Place(entry);
      const int16_t e = document_.AddEntry(entry, entry_details);
      if (written == details.Size()) {
        details.Clear();
        written = 0;
      }
      return e;
    });
    if (error == 0) error = document_.EndSource();
    ReportOutcome outcome;
    outcome.error = error;
    if (store_failed) outcome.failed_file = details.ScratchFileName();
    outcome.entry_count = error == 0 ? records : 0;
    return outcome;
  });
}

void DocumentStream::AddDetails(const EntryDetails& details) {
  StreamItem& item = channel_->Next();
  item.kind = StreamItem::Kind::kDetails;
  item.SetDetails(details);
  channel_->Filled();
}

void DocumentStream::AddRecord(const std::string& image) { channel_->Add(StreamItem::Kind::kRecord, image); }

ReportOutcome DocumentStream::Finish() { return channel_->Finish(); }

void DocumentStream::Abandon() { channel_->Stop(); }
