/*
 * Describes how a block record is read, written, inherited and compared. A table of copy
 * functions, one per inherit group, lets ApplyInheritFrom copy each flagged group from a parent
 * entry in the common or stage palette. Read fills the fields in file order: the base members, the
 * position, then the flags and conditions. After that it migrates the graphic, applies inheritance
 * and repairs references. Write repairs references before writing, so the file holds the repaired
 * values.
 */
#include "data/block.h"

#include "data/palette.h"

namespace {
void CopyGraphic(cEdBlock& e, const cEdBlock& p) {
  e.m_nGraphicKind = p.m_nGraphicKind;
  e.m_nGraphicNo = p.m_nGraphicNo;
  e.m_nGraphicFrame = p.m_nGraphicFrame;
}
void CopyFront(cEdBlock& e, const cEdBlock& p) { e.m_bFront = p.m_bFront; }
void CopyTransparent(cEdBlock& e, const cEdBlock& p) { e.m_bTransparent = p.m_bTransparent; }
void CopyMark(cEdBlock& e, const cEdBlock& p) {
  e.m_nMarkShow = p.m_nMarkShow;
  e.m_nMarkNo = p.m_nMarkNo;
}
void CopyHitType(cEdBlock& e, const cEdBlock& p) { e.m_nHitType = p.m_nHitType; }
void CopyIgnoreFaction(cEdBlock& e, const cEdBlock& p) { e.m_nIgnoreFaction = p.m_nIgnoreFaction; }
void CopyAction(cEdBlock& e, const cEdBlock& p) {
  e.m_nAction = p.m_nAction;
  e.m_nActionX = p.m_nActionX;
}
void CopyItem(cEdBlock& e, const cEdBlock& p) {
  e.m_nItemSource = p.m_nItemSource;
  e.m_nItemIndex = p.m_nItemIndex;
}
void CopyNoSummon(cEdBlock& e, const cEdBlock& p) { e.m_bNoSummon = p.m_bNoSummon; }
void CopyName(cEdBlock& e, const cEdBlock& p) { cPaletteEntry::CopyName(e, p); }
void CopyConds(cEdBlock& e, const cEdBlock& p) { cPaletteEntry::CopyConds(e, p); }
}  // namespace

// Entry i copies the field group of inherit flag i, so this order must match the flag order, with
// kBlockInheritCount entries.
void (*const BlockInheritCopy[kBlockInheritCount])(cEdBlock&, const cEdBlock&) = {
    CopyName,        // "ブロック名"
    CopyConds,       // "出現条件"
    CopyGraphic,     // "グラフィック"
    CopyFront,       // "キャラより手前に表示"
    CopyTransparent, // "透明"
    CopyMark,        // "マーク"
    CopyHitType,     // "ブロックタイプ"
    CopyIgnoreFaction,  // "無効勢力"
    CopyAction,      // "アクション"
    CopyItem,        // "取得アイテム"
    CopyNoSummon,    // "ブロック召喚を無効化"
};

cEdBlock::cEdBlock() {
  RegisterFor(kDataVersion);
  SetDefault();
}

void cEdBlock::RegisterMembers(DWORD) {
  ClearMembers();
  RegisterFrame();
  AddMember(&m_nGraphicNo);
  AddMember(&m_nGraphicKind);
  AddMember(&m_nGraphicFrame);
  AddMember(&m_bFront);
  AddMember(&m_bTransparent);
  AddMember(&m_nMarkShow);
  AddMember(&m_nMarkNo);
  AddMember(&m_nHitType);
  AddMember(&m_nIgnoreFaction);
  AddMember(&m_nAction);
  AddMember(&m_nActionX);
  AddMember(&m_nItemSource);
  AddMember(&m_nItemIndex);
  AddMember(&m_bNoSummon);
  RegisterName();
}

void cEdBlock::SetDefault() {
  Clear();
  m_nHitType = 1;
  ResetFlags(kBlockInheritCount);
  // 255 means no faction is ignored; 0 to 7 name a faction.
  m_nIgnoreFaction = 255;
  m_nGraphicNo = 0;
}

void cEdBlock::Read(cRecordFile* file) {
  cRecord::Read(file);
  // If the file is damaged, reading stops after the base part, and the position, flags, conditions
  // and inheritance are left untouched.
  if (file->Damaged()) return;
  ReadPosition(file);
  ReadFlagsAndConds(file, kBlockInheritCount);
  MigrateShotGraphic(m_nGraphicKind, m_nGraphicNo);
  // Inheritance runs before ClampRefs, so the repair sees the inherited graphic: a block that
  // inherits graphic 0 has its hit type and summon flag cleared.
  ApplyInherit();
  ClampRefs();
}

void cEdBlock::Write(cRecordFile* file) {
  ClampRefs();
  cRecord::Write(file);
  WritePosition(file);
  WriteFlagsAndConds(file);
}

void cEdBlock::ApplyInherit() {
  ApplyInheritFrom(*this, BlockInheritCopy, g_CommonPalette.m_vBlock, StagePaletteBlocks());
}

void cEdBlock::ClampRefs() {
  ClampParent(g_CommonPalette.m_vBlock.GetSize(), StagePaletteBlocks().GetSize());
  ClampConds();
  // An empty block never keeps a hit type or a no-summon flag. For example, the default hit type
  // of 1 becomes 0 when the graphic number is 0.
  if (m_nGraphicNo == 0) {
    m_nHitType = 0;
    m_bNoSummon = 0;
  }
}

void cEdBlock::ClampPaletteRefs() {
  // A size of -1 marks an item source with no palette list, such as 0, and leaves the index alone.
  // With source 2, five stage items and an index of 7, both source and index become 0.
  int size = -1;
  if (m_nItemSource == kInheritCommon) size = g_CommonPalette.m_vItem.GetSize();
  if (m_nItemSource == kInheritStage) size = StagePaletteItems().GetSize();
  if (size >= 0 && !IsPaletteIndex(m_nItemIndex, size)) {
    m_nItemSource = 0;
    m_nItemIndex = 0;
  }
}

int IsSameBlock(const cEdBlock& a, const cEdBlock& b) {
  // Two empty blocks count as the same even when their names, flags or other fields differ.
  if (a.m_nGraphicNo == 0 && b.m_nGraphicNo == 0) return 1;
  return a.SameFrameAndMembers(b) ? 1 : 0;
}
