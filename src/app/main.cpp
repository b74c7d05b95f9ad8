// karto: record layouts of COBOL programs and copybooks.
#include "app/job_runner.h"

int main(int argc, char** argv) {
  const int rc = karto::Run(karto::CommandTail(argc, argv));
  console::Flush();
  // A calling script sees the low byte of the code.
  return rc & 0xFF;
}
