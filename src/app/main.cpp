// karto: record layouts of COBOL programs and copybooks.
#include <new>

#include "app/job_runner.h"

int main(int argc, char** argv) {
  int rc = 0;
  try {
    rc = karto::Run(karto::CommandTail(argc, argv));
  } catch (const std::bad_alloc&) {
    // Whatever needed the memory, the run ends with a message, not an abort.
    console::WriteErrorLine("karto: out of memory - Status=" + karto::FormatSignedNumber(dos::kErrOther));
    rc = dos::kErrOther;
  }
  console::Flush();
  // A calling script sees the low byte of the code.
  return rc & 0xFF;
}
