// Shared set-up of the game tests: the game program in a fresh project
// folder with the user folders, the current data version, a small world map
// and system record, silent message boxes that are counted, and helpers that
// turn records into bytes and bytes into records.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/msgbox.h"
#include "data/program.h"
#include "data/record.h"
#include "data/system.h"
#include "data/worldmap.h"
#include "platform/fs/files.h"
#include "tests/support/temp_dir.h"

namespace gametest {

// The environment of the game program started on the test's X display: this
// process's, with the SDL host and its software renderer, and the child's
// leak check off (the desktop's libraries keep blocks of their own; the
// headless program tests check the game's).
inline std::vector<std::string> DesktopGameEnvironment(char** environment) {
  std::vector<std::string> env;
  for (char** e = environment; *e; ++e) {
    const std::string v = *e;
    if (v.rfind("MIRELUNE_HOST=", 0) != 0 && v.rfind("SDL_RENDER_DRIVER=", 0) != 0 && v.rfind("ASAN_OPTIONS=", 0) != 0)
      env.push_back(v);
  }
  env.push_back("MIRELUNE_HOST=sdl2");
  env.push_back("SDL_RENDER_DRIVER=software");
  env.push_back("ASAN_OPTIONS=detect_leaks=0");
  return env;
}

inline std::vector<std::string>& Boxes() {
  static std::vector<std::string> boxes;
  return boxes;
}
inline int RecordBox(const char* text, const char* caption, UINT) {
  Boxes().push_back(std::string(caption ? caption : "") + "|" + (text ? text : ""));
  return IDOK;
}

class GameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetProgramKind(ProgramKind::Game);
    SetRecordVersion(kDataVersion, true);
    g_bErrorStop = false;
    SetMessageBoxHandler(&RecordBox);
    Boxes().clear();
    for (const char* folder : {"data", "user_data", "user_data\\story", "user_data\\challenge", "user_data\\free",
                               "user_data\\rpl4"})
      CreateDirectoryA(folder, nullptr);
    g_System = cEdSystem();
    g_System.m_nChallengeWorlds = 3;
    g_WorldMap = cEdWorldMap();
    g_WorldMap.SetSize(20, 15);
    g_WorldMap.m_ptStart = POINT{4, 5};
  }
  void TearDown() override {
    g_bErrorStop = false;
    SetMessageBoxHandler(nullptr);
    SetProgramKind(ProgramKind::Editor);
  }

  testsupport::ScopedTempDir dir;
};

// The bytes a record writes, headed by the data version as in a file.
template <class R>
std::vector<uint8_t> RecordBytes(R& record) {
  cRecordFile* file = cRecordFile::ForWriting("");
  file->WriteU32(g_nCurVersion);
  record.Write(file);
  std::vector<uint8_t> bytes(file->Bytes().begin(), file->Bytes().end());
  delete file;
  return bytes;
}

// The bytes of a record without the version head (to splice into goldens).
template <class R>
std::vector<uint8_t> BodyBytes(R& record) {
  std::vector<uint8_t> bytes = RecordBytes(record);
  return std::vector<uint8_t>(bytes.begin() + 4, bytes.end());
}

// Reads a record from file bytes (version head included) as Load would;
// true when the whole record was read.
template <class R>
bool ReadBytes(R& record, const std::vector<uint8_t>& bytes) {
  cRecordFile* file = cRecordFile::ForReading(std::vector<unsigned char>(bytes.begin(), bytes.end()));
  std::uint32_t version = 0;
  if (!file->ReadU32(version)) {
    delete file;
    return false;
  }
  g_nFileVersion = version;
  record.Read(file);
  const bool ok = !file->Damaged();
  delete file;
  return ok;
}

inline void Append(std::vector<uint8_t>& to, const std::vector<uint8_t>& more) {
  to.insert(to.end(), more.begin(), more.end());
}

}  // namespace gametest
