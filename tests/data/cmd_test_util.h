// Helpers for the tests of commands and flows: a database of known list
// sizes, and commands laid out as a program of an older data version stored
// them.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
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
// every version), the movement and shot when given, the condition-list flag
// only from 764 on, no flows, then the parameters.
struct OldCmd {
  DWORD version = kDataVersion;
  int family = 0;
  int kind = 0;
  std::vector<std::int32_t> params;
  const cEdMove* move = nullptr;
  const cEdShot* shot = nullptr;
  std::int16_t time = 0;

  ByteVec Bytes() const {
    testsupport::Bytes b;
    b.u32(version).u32(8).u8(static_cast<std::uint8_t>(family)).u8(static_cast<std::uint8_t>(kind));
    b.u16(static_cast<std::uint16_t>(time)).u16(0).u8(0).u16(0).u8(1).u16(0);
    b.u32(1).u32(1);  // one string: the empty text
    ByteVec out = b.data();
    auto flag = [&out](bool present) {
      testsupport::Bytes f;
      f.u32(present ? 1 : 0);
      out = flowtest::Concat(out, f.data());
    };
    flag(move != nullptr);
    if (move) out = flowtest::Concat(out, OldBody(*move, version));
    flag(shot != nullptr);
    if (shot) out = flowtest::Concat(out, OldBody(*shot, version));
    if (version >= 764) flag(false);
    testsupport::Bytes tail;
    tail.u32(0).u32(static_cast<std::uint32_t>(params.size()));
    for (std::int32_t p : params) tail.i32(p);
    return flowtest::Concat(out, tail.data());
  }
};

}  // namespace cmdtest
