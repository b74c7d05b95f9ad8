// The records of one source as values, through the job runner's own
// reading path.
#include "app/layout_loader.h"

#include "app/gnu_options.h"
#include "app/job_runner.h"
#include "cobol/copy_expander.h"
#include "common/exit_codes.h"

LayoutLoad LoadRecordLayouts(const LayoutRequest& request) {
  RunOptions options;
  options.sources = {request.source};
  options.copy_dirs = request.copy_dirs;
  options.source_format = request.format;
  LayoutLoad load;
  load.exit_code = karto::RunForRecordLayouts(options, request.binary_storage, load.records, load.messages);
  // A failed run keeps none of what it read before the failure.
  if (load.exit_code != 0 && load.exit_code != exit_code::kMissingCopyMembers) load.records.clear();
  return load;
}
