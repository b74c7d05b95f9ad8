// The layout document on a worker thread: records and their details pass to
// it in batches, and it adds them as they would be read back.
#include "app/document_stream.h"

#include <utility>

#include "app/record_channel.h"
#include "report/details_queue.h"

DocumentStream::DocumentStream(LayoutDocument& document, std::string source_name, BinaryStorage binary_storage,
                               std::string details_file_name)
    : channel_(std::make_unique<RecordChannel>()),
      document_(document),
      source_name_(std::move(source_name)),
      binary_storage_(binary_storage),
      details_file_name_(std::move(details_file_name)) {}

DocumentStream::~DocumentStream() { Abandon(); }

bool DocumentStream::Start() {
  return channel_->StartWorker([this] {
    // The details of the records not yet written.
    DetailsQueue details(details_file_name_);
    std::string empty_record;
    DetailsStore::AppendRecord(empty_record, EntryDetails{});
    bool store_failed = false;
    document_.BeginSource(source_name_, binary_storage_);
    int32_t records = 0;
    int16_t error = channel_->WriteItems([&](StreamItem& item) -> int16_t {
      if (item.kind == StreamItem::Kind::kDetails) {
        std::string_view texts = item.details;
        for (const char use : item.uses) {
          const std::size_t size = DetailsStore::RecordSize(texts);
          if (size == 0) break;  // fewer records than uses: the rest stay empty
          if (use == static_cast<char>(DetailsUse::kAfterGenerated)) details.Push(empty_record);
          if (use != static_cast<char>(DetailsUse::kNone)) details.Push(texts.substr(0, size));
          texts.remove_prefix(size);
        }
        GiveBack(std::move(item.details));
        return 0;
      }
      if (item.kind != StreamItem::Kind::kRecord) return 0;
      ++records;
      const EntryDetails entry_details = details.Pop();
      if (const int16_t e = details.Error()) {
        store_failed = true;
        return e;
      }
      return document_.AddEntry(StringToEntry(item.text), entry_details);
    });
    if (error == 0) error = document_.EndSource();
    ReportOutcome outcome;
    outcome.error = error;
    if (store_failed) outcome.failed_file = details.ScratchFileName();
    outcome.entry_count = error == 0 ? records : 0;
    return outcome;
  });
}

void DocumentStream::AddDetails(const std::string& uses, std::string& records) {
  StreamItem& item = channel_->Next();
  item.kind = StreamItem::Kind::kDetails;
  item.uses.assign(uses);
  // The texts are not copied: the string changes hands, and the analysis
  // gets one that came back from the worker.
  item.details = std::move(records);
  records = TakeSpare();
  channel_->Filled();
}

std::string DocumentStream::TakeSpare() {
  std::lock_guard lock(spare_mutex_);
  if (spare_.empty()) return {};
  std::string s = std::move(spare_.back());
  spare_.pop_back();
  return s;
}

void DocumentStream::GiveBack(std::string&& texts) {
  texts.clear();
  std::lock_guard lock(spare_mutex_);
  if (spare_.size() < kSpareTexts) spare_.push_back(std::move(texts));
  texts = std::string();
}

void DocumentStream::AddRecord(const std::string& image) { channel_->Add(StreamItem::Kind::kRecord, image); }

ReportOutcome DocumentStream::Finish() { return channel_->Finish(); }

void DocumentStream::Abandon() { channel_->Stop(); }
