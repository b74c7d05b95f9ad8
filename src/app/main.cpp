// karto: record layouts of COBOL programs and copybooks.
#include <new>
#include <string>
#include <vector>

#include "app/job_runner.h"
#include "common/number_text.h"

int main(int argc, char** argv) {
  int rc = 0;
  try {
    const std::vector<std::string> args(argv + 1, argv + argc);
    rc = karto::RunArguments(args);
  } catch (const std::bad_alloc&) {
    // Whatever needed the memory, the run ends with a message, not an abort.
    console::WriteErrorLine("karto: out of memory - Status=" + number_text::Signed(dos::kErrOther));
    rc = dos::kErrOther;
  }
  console::Flush();
  // A calling script sees the low byte of the code.
  return rc & 0xFF;
}
