// The layout document on a worker thread: records with their details pass to
// it in batches, and it adds them as they would be read back.
#include "app/document_stream.h"

#include <algorithm>
#include <utility>

#include "app/record_channel.h"
#include "report/details_queue.h"

// Moves a source's records into the layout document on a worker thread. Start launches the worker,
// which opens the source, adds what AddRecord puts on the channel and closes the source; Finish
// returns its outcome, while Abandon stops it. The document is held by reference and must outlive
// the stream.
DocumentStream::DocumentStream(LayoutDocument& document, std::string source_name, BinaryStorage binary_storage)
    : channel_(std::make_unique<RecordChannel>()),
      document_(document),
      source_name_(std::move(source_name)),
      binary_storage_(binary_storage) {}

DocumentStream::~DocumentStream() { Abandon(); }

bool DocumentStream::Start() {
  return channel_->StartWorker([this] {
    document_.BeginSource(source_name_, binary_storage_);
    int32_t records = 0;
    int16_t error = channel_->WriteItems([&](StreamItem::Kind kind, std::string_view text) -> int16_t {
      if (kind != StreamItem::Kind::kRecord) return 0;
      ++records;
      // The image fills the first kDataEntrySize bytes and the details follow. The min keeps
      // substr from throwing on a shorter text.
      const std::string_view details = text.substr(std::min(text.size(), kDataEntrySize));
      return document_.AddEntry(StringToEntry(text.substr(0, kDataEntrySize)), DecodeDetailsRecord(details));
    });
    if (error == 0) error = document_.EndSource();
    ReportOutcome outcome;
    outcome.error = error;
    // After an error the count is 0, even if records were already added.
    outcome.entry_count = error == 0 ? records : 0;
    return outcome;
  });
}

void DocumentStream::AddRecord(const std::string& image, std::string_view details) {
  channel_->Add(StreamItem::Kind::kRecord, image, details);
}

ReportOutcome DocumentStream::Finish() { return channel_->Finish(); }

void DocumentStream::Abandon() { channel_->Stop(); }
