// Writes seed files for the fuzz targets of the files that the default
// project template does not hold: a stage file, a stage palette file, the
// editor configuration and the sheet calibration, each from its record's
// defaults (the stage 32 x 32 with a few placements), into the given folder.
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "data/cmd_params.h"
#include "data/editconfig.h"
#include "data/option_tables.h"
#include "data/palette.h"
#include "data/program.h"
#include "data/record.h"
#include "data/stage.h"
#include "platform/fs/files.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s output-folder\n", argv[0]);
    return 2;
  }
  std::error_code error;
  std::filesystem::create_directories(argv[1], error);
  std::filesystem::current_path(argv[1], error);
  if (error) {
    std::fprintf(stderr, "cannot enter %s: %s\n", argv[1], error.message().c_str());
    return 1;
  }
  SetProgramKind(ProgramKind::Editor);
  SetRecordVersion(kDataVersion, false);
  InitCmdParamTable();
  InitScrollFlagDescs();
  BOOL ok = 1;
  g_Stage.SetSize(32, 32, 0, 0);
  ok &= g_Stage.Save("stage.stg4_981");
  ok &= g_Stage.SavePalette("stage.plt4");
  cEditConfig config;
  ok &= config.Save("EditConfig.dat");
  cEdSheetSize sheet;
  sheet.m_strFontFace = "Font";
  sheet.m_dRateX = 1.0;
  sheet.m_dRateY = 1.0;
  ok &= sheet.Save("SheetSize.dat");
  return ok ? 0 : 1;
}
