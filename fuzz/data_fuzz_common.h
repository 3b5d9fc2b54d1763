// Shared set-up of the fuzz targets of the project files: a private working
// folder with the project's folders, the data version and tables the editor
// sets at start-up, silent message boxes, and the input written to the file
// the reader under test opens.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "data/cmd_params.h"
#include "data/msgbox.h"
#include "data/option_tables.h"
#include "data/program.h"
#include "data/record.h"
#include "platform/fs/files.h"

namespace datafuzz {

inline int SilentBox(const char*, const char*, UINT) { return IDOK; }

// Once per process: enter a fresh temporary folder (below $TMPDIR, /tmp by
// default) and remove it again when the process ends normally.  A run that
// stops on a finding leaves it; scripts/fuzz.sh gives each run its own
// TMPDIR and removes that.
inline void EnterTempFolder() {
  static bool done = false;
  if (done) return;
  done = true;
  const char* tmp = std::getenv("TMPDIR");
  static std::string folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/mirelune_fuzz_XXXXXX";
  if (!mkdtemp(folder.data()) || chdir(folder.c_str()) != 0) std::abort();
  std::atexit([] {
    if (chdir("/") == 0) {
      std::error_code ignored;
      std::filesystem::remove_all(folder, ignored);
    }
  });
}

// Once per process: enter a fresh temporary folder laid out as a project.
inline void Init() {
  static bool done = false;
  if (done) return;
  done = true;
  EnterTempFolder();
  for (const char* sub : {"data", "data\\database", "data\\stg4", "data\\work", "data\\plt4", "e_data"})
    CreateDirectoryA(sub, nullptr);
  SetMessageBoxHandler(&SilentBox);
  SetProgramKind(ProgramKind::Editor);
  SetRecordVersion(kDataVersion, false);
  InitCmdParamTable();
  InitScrollFlagDescs();
}

// Writes the input to a project path (Windows form, below the working folder).
inline void PutFile(const char* path, const uint8_t* data, size_t size) {
  std::string host = path;
  for (char& c : host)
    if (c == '\\') c = '/';
  FILE* f = std::fopen(host.c_str(), "wb");
  if (!f) std::abort();
  if (size) std::fwrite(data, 1, size, f);
  std::fclose(f);
}

// Writes a record to memory, as a save would, exercising the write-time
// clamps and normalisation on whatever was read.
template <class R>
void WriteToMemory(R& record) {
  cRecordFile* file = cRecordFile::ForWriting("");
  file->WriteU32(g_nCurVersion);
  record.Write(file);
  delete file;
}

// Selects the program from a byte of the input: the game removes carriage
// returns and reads stages into plain lists.
inline void SelectProgram(uint8_t byte) {
  const bool game = byte & 1;
  SetProgramKind(game ? ProgramKind::Game : ProgramKind::Editor);
  SetRecordVersion(kDataVersion, game);
}

}  // namespace datafuzz
