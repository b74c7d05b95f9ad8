// A source's records added to the layout document on a worker thread while
// the analysis goes on: the job hands over the details of the entries as
// they are read, and each record of the work file once no later entry can
// change it.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "common/binary_storage.h"
#include "report/layout_document.h"
#include "report/layout_report.h"

class DocumentStream {
 public:
  // The source named source_name goes into document, which is used on the
  // worker until Finish or Abandon. Details waiting for their records go to
  // the scratch file details_file_name beyond a memory budget (see
  // DetailsQueue).
  DocumentStream(LayoutDocument& document, std::string source_name, BinaryStorage binary_storage, std::string details_file_name);
  ~DocumentStream();  // abandons a stream that was not finished
  DocumentStream(const DocumentStream&) = delete;
  DocumentStream& operator=(const DocumentStream&) = delete;

  // Starts the worker; false when it cannot start (nothing has then been
  // written, and the source is added the usual way after the analysis).
  bool Start();
  // What becomes of the details of one item of the analysis.
  enum class DetailsUse : char {
    kNone = 0,            // no record was made of it
    kRecord = 1,          // the details of the next record
    kAfterGenerated = 2,  // the same after a generated level-01 record, which has none
  };
  // The details of a group of items, encoded as a DetailsStore keeps them,
  // one record for each of uses in turn; records gives up its contents.
  void AddDetails(const std::string& uses, std::string& records);
  // The next record of the work file, as its 97-byte image.
  void AddRecord(const std::string& image);
  // The source is complete in the document. The outcome counts its records;
  // a failed write has an empty file name (the document's is the caller's),
  // a failure of the details' scratch file names that file.
  ReportOutcome Finish();
  // The analysis failed: nothing more is written, and the worker ends.
  void Abandon();

 private:
  // The strings of encoded details go round between the analysis and the
  // worker, a few at a time, so that no item keeps one.
  static constexpr std::size_t kSpareTexts = 16;
  std::string TakeSpare();
  void GiveBack(std::string&& texts);

  std::unique_ptr<class RecordChannel> channel_;
  std::mutex spare_mutex_;
  std::vector<std::string> spare_;
  LayoutDocument& document_;
  std::string source_name_;
  BinaryStorage binary_storage_;
  std::string details_file_name_;
};
