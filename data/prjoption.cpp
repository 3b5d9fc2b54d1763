#include "data/prjoption.h"

#include <initializer_list>

#include "data/editconfig.h"

const char* const OldStageSaveNames[] = {"旧バージョンのステージファイルを「old_ver」フォルダへ移動",
                                         "旧バージョンのステージファイルをそのまま残す",
                                         "旧バージョンのステージファイルを削除", ""};

cEdPrjOption g_PrjOption;

namespace {
constexpr DWORD kLastOldLayoutVersion = 129;  // obsolete fields, window placements inside
constexpr DWORD kFirstWindowsInsideVersion = 71;
constexpr DWORD kStageSourcesVersion = 51;
constexpr DWORD kCommonPlacementVersion = 70;
constexpr DWORD kOldStageSaveVersion = 142;
constexpr DWORD kBackupVersion = 917;
constexpr DWORD kDefaultEntriesVersion = 120;
constexpr DWORD kInheritSetsVersion = 50;
constexpr int kOldWindowPosCount = 11;

constexpr int kGroupCount[3] = {kBlockInheritCount, kCharaInheritCount, kItemInheritCount};

// The groups that objects placed from a palette do not inherit by default:
// the appearance conditions of every kind, and the facing, the group and the
// held item of characters.
const std::initializer_list<int> kUninheritedOnPlacing[3] = {{1}, {4, 5, 33, 35}, {1}};

// Inserts a new group's flag at `at` into the sets of `kind`: uninherited in
// the stage-entry set, inherited in the two placement sets.  Only sets the
// file stored are migrated; the others keep today's defaults.
void InsertIntoSets(cVector<std::uint8_t> (&sets)[kDefInheritCaseCount][3], const bool (&stored)[3][3],
                    int kind, int at) {
  for (int c = 0; c < kDefInheritCaseCount; ++c) {
    if (!stored[c][kind]) continue;
    InsertInheritFlag(sets[c][kind], kGroupCount[kind], at, c == kDefInheritStage ? 0 : 1);
  }
}
void ResizeSets(cVector<std::uint8_t> (&sets)[kDefInheritCaseCount][3], const bool (&stored)[3][3], int kind) {
  for (int c = 0; c < kDefInheritCaseCount; ++c) {
    if (stored[c][kind]) sets[c][kind].resize(static_cast<size_t>(kGroupCount[kind]), 0);
  }
}
}  // namespace

cEdPrjOption::cEdPrjOption() {
  RegisterFor(kDataVersion);
  SetDefault();
}

void cEdPrjOption::RegisterMembers(DWORD version) {
  ClearMembers();
  const bool oldLayout = version <= kLastOldLayoutVersion;
  if (oldLayout) AddMember(&g_nObsolete);
  for (int c : {kDefInheritStage, kDefInheritFromCommon, kDefInheritFromStage}) {
    const DWORD from = c == kDefInheritFromCommon ? kCommonPlacementVersion : kStageSourcesVersion;
    if (version < from) continue;
    for (int kind = 0; kind < 3; ++kind) AddMember(&m_nDefInheritSource[c][kind]);
  }
  AddMember(&m_bAutoGamePath);
  if (version >= kOldStageSaveVersion) AddMember(&m_nOldStageSave);
  if (version >= kBackupVersion) {
    AddMember(&m_bStartBackup);
    AddMember(&m_nBackupHours);
    AddMember(&m_nLastBackupMinute);
  }
  if (oldLayout) {
    for (int i = 0; i < 3; ++i) AddString(&g_strObsolete);
  }
  AddString(&m_strGamePath);
}

void cEdPrjOption::SetDefault() {
  Clear();
  for (int kind = 0; kind < 3; ++kind) {
    m_nDefInheritSource[kDefInheritStage][kind] = kInheritNone;
    m_nDefInheritSource[kDefInheritFromCommon][kind] = kInheritCommon;
    m_nDefInheritSource[kDefInheritFromStage][kind] = kInheritStage;
    for (int c = 0; c < kDefInheritCaseCount; ++c) {
      cVector<std::uint8_t>& set = m_vDefInheritCheck[c][kind];
      set.assign(static_cast<size_t>(kGroupCount[kind]), c == kDefInheritStage ? 0 : 1);
      if (c == kDefInheritStage) continue;
      for (int group : kUninheritedOnPlacing[kind]) set[static_cast<size_t>(group)] = 0;
    }
  }
  m_bAutoGamePath = 1;
  m_nOldStageSave = 2;
  m_bStartBackup = 1;
  m_nBackupHours = 0;
  m_nLastBackupMinute = 0;
  m_DefBlock.SetDefault();
  m_DefChara.SetDefault();
  m_DefItem.SetDefault();
  m_DefBlock.m_nGraphicNo = 1;
  m_DefChara.m_nGraphicNo = 1;
  m_DefItem.m_nGraphicNo = 1;
}

void cEdPrjOption::Read(cRecordFile* file) {
  cRecord::Read(file);
  const DWORD v = g_nFileVersion;
  if (v >= kDefaultEntriesVersion) {
    // The default entries never inherit (their flags are cleared below):
    // reading must not replace their stored fields with a palette entry's.
    InheritSuspension noInherit;
    if (!file->Damaged()) m_DefBlock.Read(file);
    if (!file->Damaged()) m_DefChara.Read(file);
    if (!file->Damaged()) m_DefItem.Read(file);
  }
  if (v >= kFirstWindowsInsideVersion && v <= kLastOldLayoutVersion) {
    cEdWindowPos dropped;
    for (int i = 0; i < kOldWindowPosCount && !file->Damaged(); ++i) dropped.Read(file);
  }
  bool stored[kDefInheritCaseCount][3] = {};
  if (v >= kInheritSetsVersion) {
    for (int c : {kDefInheritStage, kDefInheritFromCommon, kDefInheritFromStage}) {
      if (c == kDefInheritFromCommon && v < kCommonPlacementVersion) continue;
      for (int kind = 0; kind < 3; ++kind) {
        if (file->Damaged()) return;
        cVector<std::uint8_t>& set = m_vDefInheritCheck[c][kind];
        const size_t before = file->Position();
        set.Read(file);
        // A stored count of 0 leaves the set as it was: nothing to migrate.
        stored[c][kind] = file->Position() - before > sizeof(std::uint32_t);
      }
    }
  }
  if (file->Damaged()) return;

  if (v < kDataVersion) {
    if (v < 81) ResizeSets(m_vDefInheritCheck, stored, kPaletteChara);
    if (v < 88) {
      InsertIntoSets(m_vDefInheritCheck, stored, kPaletteBlock, 5);
      InsertIntoSets(m_vDefInheritCheck, stored, kPaletteChara, 14);
      InsertIntoSets(m_vDefInheritCheck, stored, kPaletteItem, 7);
    }
    if (v < 92) ResizeSets(m_vDefInheritCheck, stored, kPaletteBlock);
    if (v < 105) InsertIntoSets(m_vDefInheritCheck, stored, kPaletteChara, 3);
    if (v < kOldStageSaveVersion) m_nOldStageSave = 0;
    if (v < 168) InsertIntoSets(m_vDefInheritCheck, stored, kPaletteChara, 27);
    if (v < 201) InsertIntoSets(m_vDefInheritCheck, stored, kPaletteChara, 24);
    if (v < 210) InsertIntoSets(m_vDefInheritCheck, stored, kPaletteChara, 21);
  }
  // The options page shows one check box per group and reads its flag by
  // index: a short set gets the missing groups uninherited.
  for (auto& sets : m_vDefInheritCheck) {
    for (int kind = 0; kind < 3; ++kind) {
      if (sets[kind].GetSize() < kGroupCount[kind]) sets[kind].resize(static_cast<size_t>(kGroupCount[kind]), 0);
    }
  }
  m_DefBlock.m_bbInherit.Fill(0);
  m_DefChara.m_bbInherit.Fill(0);
  m_DefItem.m_bbInherit.Fill(0);
}

void cEdPrjOption::Write(cRecordFile* file) {
  cRecord::Write(file);
  m_DefBlock.Write(file);
  m_DefChara.Write(file);
  m_DefItem.Write(file);
  for (auto& sets : m_vDefInheritCheck) {
    for (auto& set : sets) set.Write(file);
  }
}
