// The layout report on a worker thread: records and notes pass to it in
// batches, and it writes them as the report would read them back.
#include "app/report_stream.h"

#include <utility>

#include "app/record_channel.h"
#include "layout/offsets.h"

ReportStream::ReportStream(std::string source_file_name, std::string report_file_name, bool append,
                           PageHeader& header)
    : channel_(std::make_unique<RecordChannel>()),
      source_file_name_(std::move(source_file_name)),
      report_file_name_(std::move(report_file_name)),
      append_(append),
      header_(header) {}

ReportStream::~ReportStream() { Abandon(); }

bool ReportStream::Start() {
  // A report that cannot be opened is left to the usual path, which meets
  // the same error once the analysis is done.
  if (sink_.Open(report_file_name_, append_) != 0) {
    sink_.Close();
    return false;
  }
  const bool started = channel_->StartWorker([this] {
    OffsetWalk walk = OffsetWalk::FromRecords();
    LayoutReportWriter writer(source_file_name_, sink_, header_, walk);
    int32_t records = 0;
    const int16_t error = channel_->WriteItems([&](StreamItem::Kind kind, std::string_view text) -> int16_t {
      switch (kind) {
        case StreamItem::Kind::kRecord: ++records; return writer.AddRecord(text);
        case StreamItem::Kind::kNote: return writer.AddNote(std::string(text));
        case StreamItem::Kind::kEndOfRecords: return writer.EndRecords();
      }
      return 0;
    });
    ReportOutcome outcome = error != 0 ? ReportOutcome::Failure(report_file_name_, error) : ReportOutcome{};
    outcome.entry_count = records;
    const int16_t closed = sink_.Close();
    if (outcome.error == 0 && closed != 0) outcome = ReportOutcome::Failure(report_file_name_, closed);
    return outcome;
  });
  if (!started) sink_.Close();
  return started;
}

void ReportStream::AddRecord(const std::string& image) { channel_->Add(StreamItem::Kind::kRecord, image); }

void ReportStream::AddNote(const std::string& text) { channel_->Add(StreamItem::Kind::kNote, text); }

void ReportStream::EndRecords() { channel_->Add(StreamItem::Kind::kEndOfRecords, ""); }

ReportOutcome ReportStream::Finish() { return channel_->Finish(); }

void ReportStream::Abandon() { channel_->Stop(); }
