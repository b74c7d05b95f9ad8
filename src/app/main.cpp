// karto: record layouts of COBOL programs and copybooks.
#include "app/job_runner.h"

int main(int argc, char** argv) {
  const int rc = KARTO::RUN(KARTO::COMMANDTAIL(argc, argv));
  CONSOLE::FLUSH();
  // A calling script sees the low byte of the code.
  return rc & 0xFF;
}
