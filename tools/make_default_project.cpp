// Writes the default project template default\ from the records' own
// defaults into the folder given on the command line (the current folder when
// none is given).  The template in assets/default/ is this program's output.
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "data/cmd_params.h"
#include "data/option_tables.h"
#include "data/program.h"
#include "data/project.h"
#include "data/record.h"

int main(int argc, char** argv) {
  if (argc > 2) {
    std::fprintf(stderr, "usage: %s [output folder]\n", argv[0]);
    return 2;
  }
  if (argc == 2) {
    std::error_code error;
    std::filesystem::create_directories(argv[1], error);
    std::filesystem::current_path(argv[1], error);
    if (error) {
      std::fprintf(stderr, "cannot enter %s: %s\n", argv[1], error.message().c_str());
      return 1;
    }
  }
  SetProgramKind(ProgramKind::Editor);
  SetRecordVersion(kDataVersion, false);
  InitCmdParamTable();
  InitScrollFlagDescs();
  if (!WriteDefaultTemplate()) {
    std::fprintf(stderr, "writing the template failed\n");
    return 1;
  }
  return 0;
}
