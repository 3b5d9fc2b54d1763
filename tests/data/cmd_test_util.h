// Helpers for the tests of commands and flows: a database of known list
// sizes, and commands laid out as a program of an older data version stored
// them.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "data/database.h"
#include "data/flow.h"
#include "data/program.h"
#include "data/system.h"
#include "tests/data/flow_records_util.h"
#include "tests/support/temp_dir.h"

namespace cmdtest {

using flowtest::ByteVec;

// Every database list gets `size` entries, so references below it stay.
inline void SizeDatabase(int size) {
  g_Database.m_vecAnimeSet.Recreate(size);
  g_Database.m_vecAnime.Recreate(size);
  g_Database.m_vecCharaExcBmp.Recreate(size);
  g_Database.m_vecSwordType.Recreate(size);
  g_Database.m_vecEffect.Recreate(size);
  g_Database.m_vecCharaEffect.Recreate(size);
  g_Database.m_vecScrEffect.Recreate(size);
  g_Database.m_vecPicture.Recreate(size);
  g_Database.m_vecSound.Recreate(size);
  g_Database.m_vecBgm.Recreate(size);
}

// Current version, editor, no test play, database lists of 50 entries; all
// restored afterwards.
class CmdFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    SetRecordVersion(kDataVersion, false);
    g_bErrorStop = false;
    SetProgramKind(ProgramKind::Editor);
    g_bTestPlay = false;
    g_System.m_bTestFlowsAlways = 0;
    SizeDatabase(50);
  }
  void TearDown() override {
    SetRecordVersion(kDataVersion, false);
    SetProgramKind(ProgramKind::Editor);
    g_bTestPlay = false;
    g_System.m_bTestFlowsAlways = 0;
    g_Database.SetDefault();
  }
};

// The base part of a command: eight raw members and the text.
inline testsupport::Bytes CmdBase(int family, int kind, int time, int timeClone, int parallel, int sound,
                                  int quiet, int anime, const std::string& text) {
  auto u16 = [](int v) { return static_cast<std::uint16_t>(v); };
  auto u8 = [](int v) { return static_cast<std::uint8_t>(v); };
  testsupport::Bytes b;
  b.u32(8).u8(u8(family)).u8(u8(kind)).u16(u16(time)).u16(u16(timeClone)).u8(u8(parallel));
  b.u16(u16(sound)).u8(u8(quiet)).u16(u16(anime)).u32(1).str(text);
  return b;
}

// A record's bytes without the version header.
template <class R>
ByteVec BodyBytes(R& record) {
  ByteVec bytes = flowtest::RecordBytes(record);
  return ByteVec(bytes.begin() + 4, bytes.end());
}

// A sub-record's base part as a program of `version` stored it.
template <class R>
ByteVec OldBody(const R& record, DWORD version) {
  ByteVec bytes = flowtest::BasePartBytes(record, version);
  return ByteVec(bytes.begin() + 4, bytes.end());
}

// A command as a program of `version` stored it: the base part (the same for
// every version), the movement, shot and condition list when given (the
// condition list's flag only from 764 on), no flows, then the parameters.
struct OldCmd {
  DWORD version = kDataVersion;
  int family = 0;
  int kind = 0;
  std::vector<std::int32_t> params;
  const cEdMove* move = nullptr;
  const cEdShot* shot = nullptr;
  const cCondList* condList = nullptr;  // stored only from 764 on
  std::int16_t time = 0;

  ByteVec Bytes() const {
    testsupport::Bytes head;
    head.u32(version);
    ByteVec out = flowtest::Concat(head.data(), CmdBase(family, kind, time, 0, 0, 0, 1, 0, "").data());
    auto flag = [&out](bool present) {
      testsupport::Bytes f;
      f.u32(present ? 1 : 0);
      out = flowtest::Concat(out, f.data());
    };
    flag(move != nullptr);
    if (move) out = flowtest::Concat(out, OldBody(*move, version));
    flag(shot != nullptr);
    if (shot) out = flowtest::Concat(out, OldBody(*shot, version));
    if (version >= 764) {
      flag(condList != nullptr);
      if (condList) out = flowtest::Concat(out, OldBody(*condList, version));
    }
    testsupport::Bytes tail;
    tail.u32(0).u32(static_cast<std::uint32_t>(params.size()));
    for (std::int32_t p : params) tail.i32(p);
    return flowtest::Concat(out, tail.data());
  }
};

}  // namespace cmdtest
