// The project options (data\PrjOption.dat, one global g_PrjOption): the
// project's default palette entries and the default inheritance that new
// stage-palette entries and placed objects receive, how test play finds the
// game program, what saving a stage does with a stage file of an older
// version, and the start-up backup.  Only the editor reads and writes it.
//
// File form after the data version: the base part (14 raw members, 1 string
// at version 981), the default block, character and item entries, then nine
// inherit flag sets (block, character, item for each of the three cases),
// each a u32 count and one byte per flag.
#pragma once

#include <cstdint>

#include "data/block.h"
#include "data/chara.h"
#include "data/containers.h"
#include "data/cstring.h"
#include "data/item.h"
#include "data/record.h"

// The three cases of default inheritance.
enum : int {
  kDefInheritStage = 0,       // "ステージ": a new stage-palette entry
  kDefInheritFromCommon = 1,  // "コモン→配置": an object placed from the common palette
  kDefInheritFromStage = 2,   // "ステージ→配置": an object placed from the stage palette
};
constexpr int kDefInheritCaseCount = 3;

// Options of m_nOldStageSave.
extern const char* const OldStageSaveNames[];

class cEdPrjOption : public cRecord {
 public:
  cEdPrjOption();

  void RegisterMembers(DWORD version) override;
  void Read(cRecordFile* file) override;
  void Write(cRecordFile* file) override;

  void SetDefault();

  // Default inheritance source of each case and kind: 0 none, 1 common
  // palette (cases "ステージ" and "コモン→配置"), 2 stage palette (case
  // "ステージ→配置").
  std::uint32_t m_nDefInheritSource[kDefInheritCaseCount][3] = {};
  std::uint32_t m_bAutoGamePath = 1;       // test play looks for the game program itself
  std::uint32_t m_nOldStageSave = 2;       // OldStageSaveNames
  std::uint32_t m_bStartBackup = 1;        // back up the edit data at start-up
  std::uint32_t m_nBackupHours = 0;        // hours between start-up backups, 0..999
  std::uint32_t m_nLastBackupMinute = 0;   // timeGetTime() / 60000 at the last one
  // The game program test play starts when m_bAutoGamePath is off.  Kept as
  // stored; starting it is test play's business.
  cString m_strGamePath;

  // The entries new palette entries start from.
  cEdBlock m_DefBlock;
  cEdChara m_DefChara;
  cEdItem m_DefItem;
  // Default inherit flags of each case and kind (11, 37 and 13 flags).
  cVector<std::uint8_t> m_vDefInheritCheck[kDefInheritCaseCount][3];
};

extern cEdPrjOption g_PrjOption;
