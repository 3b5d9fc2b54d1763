#include "data/cmd.h"

#include <algorithm>

#include "data/database.h"
#include "data/flow.h"

namespace {

// A stored reference is outside a list of `size` entries when, taken as an
// unsigned number, it is not below the size: negative values are outside too.
bool OutOfRange(long long value, long long size) { return value < 0 || value >= size; }

// Copies a sub-record as a command copy does: a fresh record of the target's
// own when the source holds one, none when it holds none.
template <class T>
void CopySubRecord(cShared<T>& target, const cShared<T>& source) {
  target.Reset();
  if (source) {
    target.Create();
    *target = *source;
  }
}

// The parameter list of a command being brought to the current layout.  A
// step that reads a parameter the list does not hold meets a file no program
// wrote: the file is marked damaged (the load then fails) and the step works
// on a scratch value instead.
class ParamMigration {
 public:
  ParamMigration(cVector<std::int32_t>& params, cRecordFile* file) : m_params(params), m_file(file) {}

  // P and Open test the element pointer itself, though a size above zero
  // implies it: GCC 12 otherwise follows a path on which the list has no
  // block and warns of reads and writes near the null address.
  std::int32_t& P(int i) {
    std::int32_t* params = m_params.data();
    if (params != nullptr && i >= 0 && i < m_params.GetSize()) return params[i];
    m_file->MarkDamaged();
    m_scratch = 0;
    return m_scratch;
  }
  // Exactly n entries: added entries 0, surplus entries dropped.
  void Resize(int n) { m_params.resize(static_cast<size_t>(n), 0); }
  // Resize(n), then the entries from i on move up one place; Pi keeps its value.
  void Open(int n, int i) {
    Resize(n);
    std::int32_t* params = m_params.data();
    if (params == nullptr || i < 0 || i + 1 >= n) return;
    std::copy_backward(params + i, params + n - 1, params + n);
  }

 private:
  cVector<std::int32_t>& m_params;
  cRecordFile* m_file;
  std::int32_t m_scratch = 0;
};

}  // namespace

cEdCmd::cEdCmd() {
  // The members start as SetDefault leaves them (zero, empty, no
  // sub-records, quiet off the screen); only the registry is chosen, that of
  // the program's data version.  Stage grids make commands by the hundred
  // thousand, so nothing is cleared a second time.
  RegisterFor(kDataVersion);
  if (g_nCurVersion != kDataVersion) RegisterFor(g_nCurVersion);
}

cEdCmd::~cEdCmd() = default;

cEdCmd::cEdCmd(const cEdCmd& source) : cRecord(source) { *this = source; }

cEdCmd& cEdCmd::operator=(const cEdCmd& source) {
  if (this == &source) return *this;
  cRecord::operator=(source);
  m_nFamily = source.m_nFamily;
  m_nKind = source.m_nKind;
  m_vParam = source.m_vParam;
  m_strText = source.m_strText;
  CopySubRecord(m_Move, source.m_Move);
  CopySubRecord(m_Shot, source.m_Shot);
  CopySubRecord(m_CondList, source.m_CondList);
  m_nTime = source.m_nTime;
  m_nTimeClone = source.m_nTimeClone;
  m_bParallel = source.m_bParallel;
  m_nSound = source.m_nSound;
  m_bQuietOffscreen = source.m_bQuietOffscreen;
  m_nAnime = source.m_nAnime;
  m_vFlow = source.m_vFlow;
  return *this;
}

void cEdCmd::RegisterMembers(DWORD) {
  ClearMembers();
  AddMember(&m_nFamily);
  AddMember(&m_nKind);
  AddMember(&m_nTime);
  AddMember(&m_nTimeClone);
  AddMember(&m_bParallel);
  AddMember(&m_nSound);
  AddMember(&m_bQuietOffscreen);
  AddMember(&m_nAnime);
  AddString(&m_strText);
}

void cEdCmd::SetDefault() {
  Clear();
  m_Move.Reset();
  m_Shot.Reset();
  m_CondList.Reset();
  m_bQuietOffscreen = 1;
}

int cEdCmd::CharaKind() const {
  if (m_nFamily == kCmdFamilyChara) return m_nKind < kCmdKindCount ? m_nKind : 0;
  if (m_nKind >= 2 && m_nKind < kItemCmdKindCount) return m_nKind + kItemToCharaKind;
  return 0;
}

bool cEdCmd::UsesMove() const {
  const int kind = CharaKind();
  return (kind >= kCmdMoveFirst && kind <= kCmdMoveLast) || kind == kCmdWarp;
}

bool cEdCmd::UsesShot() const {
  const int kind = CharaKind();
  return kind >= kCmdShot && kind <= kCmdSummonItem;
}

bool cEdCmd::UsesCondList() const { return CharaKind() == kCmdFlowOp; }

// ---- reading and writing ---------------------------------------------------------

void cEdCmd::Read(cRecordFile* file) {
  cRecord::Read(file);
  m_Move.Read(file);
  m_Shot.Read(file);
  if (g_nFileVersion >= 764) m_CondList.Read(file);
  // The flows of a command hold commands again: one level deeper.
  if (file->EnterNested()) {
    ReadList(m_vFlow, file);
    file->LeaveNested();
  }
  m_vParam.Read(file);
  if (file->Damaged()) return;

  const DWORD version = g_nFileVersion;
  if (version < kDataVersion) Migrate(version, file);
  CreateMissingSubRecords();
  if (ShouldEraseTestPlayOnlyFlows()) EraseTestPlayOnlyFlows(m_vFlow);
  ClampRefs();
}

void cEdCmd::Write(cRecordFile* file) {
  ClampRefs();
  cRecord::Write(file);
  m_Move.Write(file);
  m_Shot.Write(file);
  m_CondList.Write(file);
  WriteList(m_vFlow, file);
  m_vParam.Write(file);
}

void cEdCmd::CreateMissingSubRecords() {
  // Files the programs write always carry these; a command stored without
  // one gets the default record, so that nothing later meets an empty one.
  if (UsesMove() && !m_Move) m_Move.Create();
  if (UsesShot() && !m_Shot) m_Shot.Create();
  if (UsesCondList() && !m_CondList) m_CondList.Create();
}

// Up to step 19 the stored kinds follow the numbering of files before 734,
// in which the character kinds from 24 on (the item kinds from 9 on) were
// one lower.  Each step works on the result of the steps before it.
void cEdCmd::Migrate(DWORD version, cRecordFile* file) {
  ParamMigration m(m_vParam, file);
  const bool chara = m_nFamily == kCmdFamilyChara;
  // The step applies to character kind `charaKind` or to item kind
  // `itemKind` (0: the step has no item form, -1: no character form).
  auto is = [&](int charaKind, int itemKind) {
    return chara ? m_nKind == charaKind : (itemKind > 0 && m_nKind == itemKind);
  };
  auto P = [&](int i) -> std::int32_t& { return m.P(i); };

  if (version < 145 && is(17, 2)) m.Resize(11);
  if (version < 166 && is(35, 20)) {
    m.Resize(2);
    P(1) = 1;
  }
  // "ステータスの操作": status items from `from` on moved up one place.
  auto shiftStatusItems = [&](int from) {
    if (P(0) == 0 && P(3) != 2 && P(4) >= from) P(4) += 1;
    if (P(6) == 2 && P(12) != 2 && P(13) >= from) P(13) += 1;
  };
  if (version < 168 && is(22, 7)) shiftStatusItems(10);
  if (version < 189 && is(21, 6)) {
    m.Open(17, 2);
    P(2) = 0;
  }
  if (version < 194 && is(31, 16)) {
    m.Open(16, 6);
    P(6) = 1;
  }
  if (version < 195 && (is(29, 14) || is(30, 15))) {
    m.Open(3, 1);
    P(1) = 0;
  }
  if (version < 203) {
    if (is(14, 0) || is(15, 0)) m.Resize(0);
    if (is(16, 0)) m.Resize(5);
    if (is(22, 7)) shiftStatusItems(5);
  }
  if (version < 210 && is(23, 8)) {
    if (P(0) != 2 && P(1) >= 6) P(1) += 1;
  }
  if (version < 219 && is(25, 10)) {
    if (P(0) == 3) {
      P(1) += 1;
      if (P(1) > 119) P(1) = 119;
    }
  }
  if (version < 220 && is(kCmdShot, -1) && m_Shot) {
    m_Shot->m_nGraphic = static_cast<std::int16_t>(m_Shot->m_nGraphic + 1);
    if (m_Shot->m_nGraphic > 119) m_Shot->m_nGraphic = 119;
  }
  if (version < 514 && is(5, -1) && m_Move) {
    m_Move->m_nAngle = 0;
    m_Move->m_nAngleClone = 0;
    m_Move->m_bMirrorRotate = 1;
  }
  if (version < 545) {
    if (is(19, 4)) {
      m.Resize(21);
      P(10) = 1;
    }
    if (is(31, 16)) {
      m.Resize(16);
      P(11) = 0;
    }
  }
  if (version < 546 && is(19, 4)) P(10) = (P(0) == 0 || P(0) == 7) ? 1 : 0;
  if (version < 547) {
    if (is(19, 4)) {
      m.Resize(21);
      P(11) = 0;
      P(12) = 0;
      P(13) = 0;
      P(14) = 1;
      P(15) = 0;
    }
    if (is(31, 16)) {
      m.Resize(16);
      P(12) = 0;
      P(13) = 0;
    }
  }
  if (version < 556 && is(19, 4)) {
    m.Resize(21);
    P(16) = 1;
  }
  if (version < 722 && is(17, 2)) {
    if (P(0) >= 2) P(0) += 1;
  }
  if (version < 723) {
    if (is(19, 4)) {
      m.Resize(21);
      P(17) = 0;
    }
    if (is(31, 16)) {
      m.Resize(16);
      P(14) = 0;
    }
  }
  if (version < 726 && is(37, 22)) {
    m.Resize(5);
    P(0) = 11;
  }
  if (version < 727 && is(37, 22) && P(0) == 11) {
    for (int threshold : {2, 3, 4, 14, 15, 16, 17})
      if (P(1) >= threshold) P(1) += 1;
  }
  if (version < 734) {
    // The kinds from "消滅" on (items: from "消滅" on) move up one place.
    if (chara ? m_nKind >= 24 : m_nKind >= 9) m_nKind = static_cast<std::uint8_t>(m_nKind + 1);
    if (is(38, 23) && P(0) >= 24) P(0) += 1;
  }
  if (version < 747 && is(21, 6)) {
    m.Resize(17);
    P(10) = 0;
    P(11) = 1;
    P(14) = 0;
  }
  if (version < 760 && is(16, 0)) {
    m.Resize(5);
    P(3) = 0;
  }
  if (version < 764 && is(16, 0)) {
    m_CondList.Reset();
    m_CondList.Create();
    m_CondList->m_bEnabled = 0;
  }
  if (version < 767) {
    if (is(9, 0) && P(0) >= 4) P(0) += 6;
    if (is(20, 5) && m_Move && m_Move->m_nDestType >= 2)
      m_Move->m_nDestType = static_cast<std::uint8_t>(m_Move->m_nDestType + 3);
    if (is(21, 6)) {
      m.Open(17, 0);
      P(0) = 0;
    }
    if (is(22, 7)) {
      if (P(0) == 0 && P(3) >= 2) P(3) += 3;
      if (P(6) == 2 && P(12) >= 2) P(12) += 3;
    }
    if (is(23, 8) && P(0) >= 2) P(0) += 3;
  }
  if (version < 820 && is(23, 8)) m.Resize(6);
  if (version < 879 && is(28, 13)) {
    m.Resize(2);
    P(1) = 0;
  }
  if (version < 882) {
    if (is(20, 5) && m_Move) {
      m_Move->m_bTargetX = 1;
      m_Move->m_bTargetY = 1;
    }
    if (is(22, 7)) {
      m.Resize(25);
      P(18) = 0;
      P(19) = 0;
      if (P(0) == 0 && P(3) != 5 && P(4) >= 6) P(4) += 2;
      if (P(6) == 2 && P(12) != 5 && P(13) >= 6) P(13) += 2;
    }
  }
  if (version < 891) {
    if (is(19, 4)) {
      m.Resize(21);
      if (P(0) == 8) P(0) += 1;
    }
    if (is(29, 14)) {
      m.Resize(10);
      if (P(1) == 4) P(1) += 1;
    }
    if (is(32, 17)) {
      m.Resize(16);
      if (P(1) == 4) P(1) += 1;
    }
  }
  if (version < 892) {
    if (is(20, 5) && m_Move) m_Move->m_nAnchor = 2;  // "歩行なら中央下、飛行なら中心"
    if (is(22, 7)) {
      m.Resize(25);
      P(20) = 2;
      P(21) = 0;
    }
  }
  if (version < 898 && is(38, 23)) {
    if (P(0) == 32 && P(1) >= 0) P(1) += 1;
  }
  if (version < 899 && is(38, 23)) {
    // The arranged kind's entries as they were before 899.
    switch (P(0)) {
      case 11:
        if (P(1) >= 14) P(1) += 1;
        break;
      case 13:
      case 14:
      case 15:
      case 29:
        if (P(1) >= 0) P(1) += 1;
        break;
      case 22:
        if (P(1) >= 0) P(1) += 1;
        if (P(1) >= 1) P(1) += 1;
        break;
      default:
        break;
    }
  }
  if (version < 915 && is(17, 2)) m.Resize(11);
  if (version < 944 && is(17, 2)) {
    m.Resize(11);
    P(10) = 1;
  }
  if (version < 965 && is(29, 14)) {
    m.Open(10, 6);
    P(6) = 1;
  }
  if (version < 969) {
    if (is(19, 4)) {
      m.Resize(21);
      P(19) = 0;
    }
    if (is(22, 7)) {
      m.Open(25, 14);
      P(14) = 0;
    }
  }
  if (version < 971) {
    // Item "フローの変更" takes the step of "フローの操作" here; the next
    // step cuts it back to its own two parameters.
    if (is(16, 1)) {
      m.Resize(5);
      P(4) = 0;
    }
    if (is(19, 4)) {
      m.Resize(21);
      P(20) = 0;
    }
    if (is(20, 5)) {
      m.Resize(1);
      P(0) = 0;
    }
    if (is(21, 6)) {
      m.Resize(17);
      P(16) = 0;
    }
    if (is(22, 7)) {
      m.Resize(25);
      P(23) = 0;
    }
    if (is(23, 8)) {
      m.Resize(6);
      P(5) = 0;
    }
    if (is(24, 9)) {
      m.Resize(4);
      P(3) = 0;
    }
  }
  if (version < 972 && is(-1, 1)) m.Resize(2);
  // A value inserted at 5: the former P5 stays and is also P6.
  if (version < 973 && is(22, 7)) m.Open(25, 5);
}

// ---- clamps ----------------------------------------------------------------------

void cEdCmd::ClampRefs() {
  const cEdDatabase& db = g_Database;
  if (OutOfRange(m_nAnime, db.m_vecAnime.GetSize())) m_nAnime = 0;
  if (OutOfRange(m_nSound, db.m_vecSound.GetSize())) m_nSound = 0;

  // Any family but the character commands reads the item table.
  if (m_nFamily > kCmdFamilyItem) m_nFamily = kCmdFamilyItem;
  // A kind without a row in its table is the empty kind.
  const bool chara = m_nFamily == kCmdFamilyChara;
  if (m_nKind >= (chara ? kCmdKindCount : kItemCmdKindCount)) m_nKind = 0;
  const int count = chara ? CmdKindTable[m_nKind].m_nParamNum : ItemCmdKindTable[m_nKind].m_nParamNum;
  m_vParam.resize(static_cast<size_t>(count), 0);

  const int kind = CharaKind();
  if (m_Move) m_Move->ClampForKind(kind);
  if (m_Shot) m_Shot->ClampForKind(kind);

  auto P = [&](int i) -> std::int32_t& { return m_vParam.At(i); };
  switch (kind) {
    case kCmdSword:
      if (m_Shot) {
        if (OutOfRange(m_Shot->m_nTrajectory, db.m_vecSwordType.GetSize())) m_Shot->m_nTrajectory = 0;
        m_nTime = db.SumSwordTime(m_Shot->m_nTrajectory);
      }
      break;
    case kCmdGraphic:
      if (P(0) == 4 && OutOfRange(P(1), db.m_vecCharaExcBmp.GetSize())) P(1) = 1;
      break;
    case kCmdAnimeSet:
      if (OutOfRange(P(0), db.m_vecAnimeSet.GetSize())) P(0) = 0;
      break;
    case kCmdAnime:
      if (OutOfRange(P(0), db.m_vecAnime.GetSize())) P(0) = 1;
      break;
    case kCmdEffect:
      if (OutOfRange(P(0), db.m_vecEffect.GetSize())) P(0) = 1;
      break;
    case kCmdCharaEffect:
      if (OutOfRange(P(0), db.m_vecCharaEffect.GetSize())) P(0) = 1;
      break;
    case kCmdScrEffect:
      if (OutOfRange(P(0), db.m_vecScrEffect.GetSize())) P(0) = 1;
      break;
    case kCmdPicture:
      if (OutOfRange(P(0), db.m_vecPicture.GetSize())) P(0) = 1;
      break;
    case kCmdSound:
      if (OutOfRange(P(0), db.m_vecSound.GetSize())) P(0) = 1;
      break;
    case kCmdBgm:
      if (OutOfRange(P(0), db.m_vecBgm.GetSize())) P(0) = 1;
      break;
    default:
      break;
  }

  for (cEdFlow& flow : m_vFlow) flow.ClampRefs();
}

void cEdCmd::ClampPaletteRefs(const cPaletteSizes& sizes) {
  const int kind = CharaKind();
  if ((kind == kCmdShot || kind == kCmdSword) && m_Shot) {
    // Item source 1 is the common palette, 2 the stage palette.
    cEdShot& shot = *m_Shot;
    if ((shot.m_nItemSource == 1 || shot.m_nItemSource == 2) &&
        OutOfRange(shot.m_nItemIndex, sizes.m_nItem[shot.m_nItemSource - 1])) {
      shot.m_nItemSource = 0;
      shot.m_nItemIndex = 0;
    }
  }
  if (kind >= kCmdSummonBlock && kind <= kCmdSummonItem && m_Shot) {
    // Summon palette 0 is the common palette, 1 the stage palette.
    cEdShot& shot = *m_Shot;
    const int* lists = kind == kCmdSummonBlock ? sizes.m_nBlock
                       : kind == kCmdSummonChara ? sizes.m_nChara
                                                 : sizes.m_nItem;
    if (shot.m_nSummonSource <= 1 && OutOfRange(shot.m_nSummonIndex, lists[shot.m_nSummonSource]))
      shot.m_nSummonIndex = 1;
  }
  // "アイテムの取得": P0 the palette (0 common, 1 stage), P1 its item.
  if (kind == kCmdGetItem && m_vParam.GetSize() >= 2) {
    const std::int32_t palette = m_vParam[0];
    if ((palette == 0 || palette == 1) && OutOfRange(m_vParam[1], sizes.m_nItem[palette])) m_vParam[1] = 1;
  }

  for (cEdFlow& flow : m_vFlow) flow.ClampPaletteRefs(sizes);
}

// ---- comparison ------------------------------------------------------------------

bool cEdCmd::operator==(const cEdCmd& other) const {
  return CompareRecords(*this, other) != 0 && m_Move == other.m_Move && m_Shot == other.m_Shot &&
         m_CondList == other.m_CondList && m_vParam == other.m_vParam && m_vFlow == other.m_vFlow;
}
