/*
 * Gives item records their stored layout, defaults and checks. Read takes the base members, the
 * position, the inherit flags with the appearance conditions and the effect commands, then
 * migrates the graphic, applies inheritance from the common and stage item palettes, and clamps.
 * Write clamps first and stores the same parts in the same order. ItemInheritCopy gives the shared
 * inheritance code one copier per field group.
 */
#include "data/item.h"

#include "data/database.h"
#include "data/palette.h"

const char* const PickupNames[] = {"1回だけ取れる", "何回でも取れる", "取れない", ""};

namespace {
void CopyName(cEdItem& e, const cEdItem& p) { cPaletteEntry::CopyName(e, p); }
void CopyConds(cEdItem& e, const cEdItem& p) { cPaletteEntry::CopyConds(e, p); }
void CopyOffsetX(cEdItem& e, const cEdItem& p) { e.m_nOffsetX = p.m_nOffsetX; }
void CopyOffsetY(cEdItem& e, const cEdItem& p) { e.m_nOffsetY = p.m_nOffsetY; }
// The group's members are copied together, so a graphic's kind, number and frame, or a mark's kind
// and number, always come from one item.
void CopyGraphic(cEdItem& e, const cEdItem& p) {
  e.m_nGraphicKind = p.m_nGraphicKind;
  e.m_nGraphicNo = p.m_nGraphicNo;
  e.m_nGraphicFrame = p.m_nGraphicFrame;
}
void CopyZ(cEdItem& e, const cEdItem& p) { e.m_nZ = p.m_nZ; }
void CopyTransparent(cEdItem& e, const cEdItem& p) { e.m_bTransparent = p.m_bTransparent; }
void CopyMark(cEdItem& e, const cEdItem& p) {
  e.m_nMarkShow = p.m_nMarkShow;
  e.m_nMarkNo = p.m_nMarkNo;
}
void CopyGiant(cEdItem& e, const cEdItem& p) { e.m_nGiant = p.m_nGiant; }
void CopyPickup(cEdItem& e, const cEdItem& p) { e.m_nPickup = p.m_nPickup; }
void CopyShowOverhead(cEdItem& e, const cEdItem& p) { e.m_bShowOverhead = p.m_bShowOverhead; }
void CopySound(cEdItem& e, const cEdItem& p) { e.m_nSound = p.m_nSound; }
void CopyCmds(cEdItem& e, const cEdItem& p) { e.m_vCmd = p.m_vCmd; }
}  // namespace

// Entry i is the copier of inherit flag i, so inserting a group would shift the meaning of every
// later flag.
void (*const ItemInheritCopy[kItemInheritCount])(cEdItem&, const cEdItem&) = {
    CopyName,          // 0 "アイテム名"
    CopyConds,         // 1 "出現条件"
    CopyOffsetX,       // 2 "初期位置のズレX(dot)"
    CopyOffsetY,       // 3 "初期位置のズレY(dot)"
    CopyGraphic,       // 4 "グラフィック"
    CopyZ,             // 5 "Z座標"
    CopyTransparent,   // 6 "透明"
    CopyMark,          // 7 "マーク"
    CopyGiant,         // 8 "巨大化"
    CopyPickup,        // 9 "取得タイプ"
    CopyShowOverhead,  // 10 "取得時、キャラの頭上にアイテムを表示"
    CopySound,         // 11 "効果音"
    CopyCmds,          // 12 "効果"
};

cEdItem::cEdItem() {
  RegisterFor(kDataVersion);
  SetDefault();
}

// The version is ignored: in every version an item record holds these members, and this order is
// the stored order.
void cEdItem::RegisterMembers(DWORD) {
  ClearMembers();
  RegisterFrame();
  AddMember(&m_nOffsetX);
  AddMember(&m_nOffsetY);
  AddMember(&m_nGraphicNo);
  AddMember(&m_nGraphicKind);
  AddMember(&m_nGraphicFrame);
  AddMember(&m_nZ);
  AddMember(&m_bTransparent);
  AddMember(&m_nMarkShow);
  AddMember(&m_nMarkNo);
  AddMember(&m_bShowOverhead);  // stored before the pick-up kind
  AddMember(&m_nPickup);
  AddMember(&m_nGiant);
  AddMember(&m_nSound);
  RegisterName();
}

void cEdItem::SetDefault() {
  Clear();
  ResetFlags(kItemInheritCount);
  m_nGraphicKind = kGraphicItem;
  m_nGraphicNo = 0;
  m_bShowOverhead = 1;
  m_nGiant = 1;
  m_nZ = 6;
}

void cEdItem::Read(cRecordFile* file) {
  cRecord::Read(file);
  // A damaged file stops the read at the part that failed, and the migration, inheritance and
  // clamp that follow are skipped.
  if (file->Damaged()) return;
  ReadPosition(file);
  ReadFlagsAndConds(file, kItemInheritCount);
  if (file->Damaged()) return;
  ReadList(m_vCmd, file);
  if (file->Damaged()) return;
  // Inheritance runs after the migration and before the clamp, so values taken from a palette
  // entry are clamped like the item's own.
  MigrateShotGraphic(m_nGraphicKind, m_nGraphicNo);
  ApplyInherit();
  ClampRefs();
}

void cEdItem::Write(cRecordFile* file) {
  ClampRefs();
  cRecord::Write(file);
  WritePosition(file);
  WriteFlagsAndConds(file);
  WriteList(m_vCmd, file);
}

void cEdItem::ApplyInherit() {
  ApplyInheritFrom(*this, ItemInheritCopy, g_CommonPalette.m_vItem, StagePaletteItems());
}

void cEdItem::ClampRefs() {
  ClampParent(g_CommonPalette.m_vItem.GetSize(), StagePaletteItems().GetSize());
  // A size of 0 would cover no cell, so it becomes 1.
  if (m_nGiant == 0) m_nGiant = 1;
  if (!IsPaletteIndex(m_nSound, g_Database.m_vecSound.GetSize())) m_nSound = 0;
  ClampConds();
  for (auto& cmd : m_vCmd) cmd.ClampRefs();
}

void cEdItem::ClampPaletteRefs() {
  const cPaletteSizes sizes = CurrentPaletteSizes();
  for (auto& cmd : m_vCmd) cmd.ClampPaletteRefs(sizes);
}

int IsSameItem(const cEdItem& a, const cEdItem& b) {
  // This shortcut needs both items to be empty. An empty item against a full one goes to the full
  // comparison, where their graphic numbers differ.
  if (a.m_nGraphicNo == 0 && b.m_nGraphicNo == 0) return 1;
  return a.SameFrameAndMembers(b) && a.m_vCmd == b.m_vCmd ? 1 : 0;
}

cEdItem* GetItemPaletteEntry(int source, int index) {
  cVector<cEdItem>* list = nullptr;
  if (source == kInheritCommon) list = &g_CommonPalette.m_vItem;
  if (source == kInheritStage) list = &StagePaletteItems();
  // A source other than these two, or an index outside the chosen list, gives nullptr.
  if (!list || !IsPaletteIndex(index, list->GetSize())) return nullptr;
  return &(*list)[static_cast<size_t>(index)];
}
