// A source's records added to the layout document on a worker thread while
// the analysis goes on: the job hands over each record of the work file with
// its details once no later entry can change it.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "common/binary_storage.h"
#include "report/layout_document.h"
#include "report/layout_report.h"

class DocumentStream {
 public:
  // The source named source_name goes into document, which is used on the
  // worker until Finish or Abandon.
  DocumentStream(LayoutDocument& document, std::string source_name, BinaryStorage binary_storage);
  ~DocumentStream();  // abandons a stream that was not finished
  DocumentStream(const DocumentStream&) = delete;
  DocumentStream& operator=(const DocumentStream&) = delete;

  // Starts the worker; false when it cannot start (nothing has then been
  // written, and the source is added the usual way after the analysis).
  bool Start();
  // The next record of the work file, as its 97-byte image, and its
  // details as the details queue encodes them.
  void AddRecord(const std::string& image, std::string_view details);
  // The source is complete in the document. The outcome counts its records;
  // a failed write has an empty file name (the document's is the caller's).
  ReportOutcome Finish();
  // The analysis failed: nothing more is written, and the worker ends.
  void Abandon();

 private:
  std::unique_ptr<class RecordChannel> channel_;
  LayoutDocument& document_;
  std::string source_name_;
  BinaryStorage binary_storage_;
};
