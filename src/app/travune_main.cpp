// The executable: the client mode, or the program; the process ends through
// the print service's gate.
#include <string>

#include "app/ProgramBody.h"
#include "files/print/PrintService.h"

int main(int argc, char *argv[]) {
  if (argc >= 2 && std::string(argv[1]) == "--send") return SendMode(argc, argv);
  // Whatever the print service still holds of the program's requests is
  // abandoned here, and the process ends without pulling a library from
  // under a worker still waiting in it.
  PrintService::EndProcess(RunProgram(argc, argv));
}
