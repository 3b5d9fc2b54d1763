/*
 * Holds the common palette (one global with block, character and item lists) and lets a stage bind
 * its own three lists; while none is bound, an empty list stands in. Both palettes read through
 * ReadPaletteLists, which puts the old lists back when the file is damaged. After a read, the
 * lists are normalized: padded to two entries and clamped. In the editor, a padded stage entry 1
 * also gets the project's default inheritance. PaletteListSize reports either palette's sizes, so
 * inheritance indices can be checked against them.
 */
#include "data/palette.h"

#include "data/msgbox.h"
#include "data/prjoption.h"
#include "data/program.h"

cEdCommonPalette g_CommonPalette;

namespace {
// The lists of the bound stage palette; empty lists of their own while none
// is bound.
struct StagePaletteBinding {
  // Null pointers mean nothing is bound; the accessors then return UnboundList instead.
  cVector<cEdBlock>* blocks = nullptr;
  cVector<cEdChara>* charas = nullptr;
  cVector<cEdItem>* items = nullptr;
};
StagePaletteBinding& Binding() {
  static StagePaletteBinding binding;
  return binding;
}
template <class T>
cVector<T>& UnboundList() {
  static cVector<T>* const list = new cVector<T>();  // lives until exit
  list->clear();  // nothing may be left in it by a caller
  // Each call returns the same list, emptied. A reference kept from an earlier call loses its
  // entries as soon as the list is asked for again.
  return *list;
}

// A list made at least two entries long: new entries are default entries
// and, in the editor, entry 1 becomes a copy of the project's default entry.
// True when the list was short.
template <class T>
bool ExtendShortList(cVector<T>& list, const T& projectDefault) {
  // A list of 0 or 1 entries becomes 2. A list of one keeps entry 0 and gains a default entry 1,
  // which the editor then overwrites with the project default.
  if (list.GetSize() >= 2) return false;
  list.resize(2);
  if (!IsGameProgram()) list[1] = projectDefault;
  return true;
}

template <class T>
void ClampEveryEntry(cVector<T>& list) {
  for (auto& e : list) e.ClampRefs();
}
template <class T>
void ClampEveryPaletteRef(cVector<T>& list) {
  for (auto& e : list) e.ClampPaletteRefs();
}
template <class T>
void ClampBoth(cVector<T>& list) {
  for (auto& e : list) {
    e.ClampRefs();
    e.ClampPaletteRefs();
  }
}

template <class T>
void ResetEntryZero(cVector<T>& list) {
  // Only entry 0 is reset. The common palette does this after every successful read.
  if (!list.empty()) list[0].SetDefault();
}
template <class T>
void ClearFlags(cVector<T>& list) {
  // After a common palette read, every inherit flag of every entry is 0.
  for (auto& e : list) e.m_bbInherit.Fill(0);
}

template <class T>
void SetDefaultInheritanceOf(T& entry, int kind, int source, int parentIndex,
                             const cVector<std::uint8_t>& flags) {
  bool valid = true;
  // Only a common or stage source carries an index to check. Any other source counts as valid and
  // is stored as given, together with its index and flags.
  if (source == kInheritCommon || source == kInheritStage) {
    // The index is stored in 16 bits: what does not fit names no entry.
    valid = parentIndex >= 0 && parentIndex <= INT16_MAX &&
            parentIndex < PaletteListSize(source, kind);
  }
  // For example, parent 5 with a stage list of 3 entries fails the check. The entry then falls
  // back to no inheritance, index 0 and all flags cleared.
  if (!valid) {
    entry.m_nInheritSource = kInheritNone;
    entry.m_nInheritIndex = 0;
    entry.m_bbInherit.Fill(0);
  } else {
    entry.m_nInheritSource = static_cast<std::uint8_t>(source);
    entry.m_nInheritIndex = static_cast<std::int16_t>(parentIndex);
    // A size mismatch is only reported as a debug box. The flags are still replaced by the given
    // ones and take on their size.
    if (entry.m_bbInherit.size() != flags.size()) {
      DebugErrorBoxF("lpData->m_bbInherit.size() != DefInheritCheck.size()\nデフォルトの継承設定がおかしい？");
    }
    entry.m_bbInherit = flags;
  }
  entry.ApplyInherit();
}

template <class T>
void NormalizeStageList(cVector<T>& list, int kind, const T& projectDefault) {
  // Nothing more is done when the list already had two or more entries, or in the game. Only a
  // freshly padded entry 1 gets the project's stage default inheritance, with parent index 1.
  if (!ExtendShortList(list, projectDefault) || IsGameProgram()) return;
  SetDefaultInheritance(list[1], kind, g_PrjOption.m_nDefInheritSource[kDefInheritStage][kind], 1,
                        g_PrjOption.m_vDefInheritCheck[kDefInheritStage][kind]);
}

// Reads the three lists in place (each emptied, then the stored count of
// entries, each reading itself), so that entries see their palette at its
// new size while they are read.  A damaged file puts the lists back as they
// were and gives false.
bool ReadPaletteLists(cVector<cEdBlock>& blocks, cVector<cEdChara>& charas, cVector<cEdItem>& items,
                      cRecordFile* file) {
  if (file->Damaged()) return false;
  const cVector<cEdBlock> oldBlocks(blocks);
  const cVector<cEdChara> oldCharas(charas);
  const cVector<cEdItem> oldItems(items);
  cRecord reader;
  // Each list is read only while the file is still undamaged, so damage in the blocks skips the
  // other two reads and goes straight to the restore.
  reader.ReadList(blocks, file);
  if (!file->Damaged()) reader.ReadList(charas, file);
  if (!file->Damaged()) reader.ReadList(items, file);
  if (!file->Damaged()) return true;
  blocks = oldBlocks;
  charas = oldCharas;
  items = oldItems;
  return false;
}
}  // namespace

// ---- the common palette --------------------------------------------------------------

cEdCommonPalette::cEdCommonPalette() {
  RegisterFor(kDataVersion);
  SetDefault();
}

// The palette registers no members of its own. Its lists follow the base record, written by Write
// and read by Read.
void cEdCommonPalette::RegisterMembers(DWORD) { ClearMembers(); }

void cEdCommonPalette::SetDefault() {
  Clear();
  // One entry per list; Normalize pads each list to two when the palette is read or written.
  m_vBlock.Recreate(1);
  m_vChara.Recreate(1);
  m_vItem.Recreate(1);
}

void cEdCommonPalette::Read(cRecordFile* file) {
  cRecord::Read(file);
  {
    // The suspension covers only the reading and ends at the closing brace, before any entry is
    // reset.
    InheritSuspension noInherit;
    // When the file is damaged, the lists are back as they were and nothing is reset, cleared or
    // normalized.
    if (!ReadPaletteLists(m_vBlock, m_vChara, m_vItem, file)) return;
  }
  ResetEntryZero(m_vBlock);
  ResetEntryZero(m_vChara);
  ResetEntryZero(m_vItem);
  ClearFlags(m_vBlock);
  ClearFlags(m_vChara);
  ClearFlags(m_vItem);
  Normalize();
}

void cEdCommonPalette::Write(cRecordFile* file) {
  // Normalizing first means a written file always holds lists of at least two clamped entries.
  Normalize();
  cRecord::Write(file);
  WriteList(m_vBlock, file);
  WriteList(m_vChara, file);
  WriteList(m_vItem, file);
}

void cEdCommonPalette::Normalize() {
  ExtendShortList(m_vBlock, g_PrjOption.m_DefBlock);
  ExtendShortList(m_vChara, g_PrjOption.m_DefChara);
  ExtendShortList(m_vItem, g_PrjOption.m_DefItem);
  ClampBoth(m_vBlock);
  ClampBoth(m_vChara);
  ClampBoth(m_vItem);
}

// Zero clamps only each entry's own references; any nonzero value clamps the palette references as
// well.
void cEdCommonPalette::ClampAll(int withPaletteRefs) {
  ClampEveryEntry(m_vBlock);
  ClampEveryEntry(m_vChara);
  ClampEveryEntry(m_vItem);
  if (!withPaletteRefs) return;
  ClampEveryPaletteRef(m_vBlock);
  ClampEveryPaletteRef(m_vChara);
  ClampEveryPaletteRef(m_vItem);
}

// ---- the stage palette ------------------------------------------------------------------

void BindStagePalette(cVector<cEdBlock>* blocks, cVector<cEdChara>* charas, cVector<cEdItem>* items) {
  // Only the pointers are stored, so the bound vectors must outlive the binding. Null pointers
  // unbind.
  Binding() = StagePaletteBinding{blocks, charas, items};
}

cVector<cEdBlock>& StagePaletteBlocks() {
  return Binding().blocks ? *Binding().blocks : UnboundList<cEdBlock>();
}
cVector<cEdChara>& StagePaletteCharas() {
  return Binding().charas ? *Binding().charas : UnboundList<cEdChara>();
}
cVector<cEdItem>& StagePaletteItems() { return Binding().items ? *Binding().items : UnboundList<cEdItem>(); }

// Gives -1 for any other source or an unknown kind. The index check in SetDefaultInheritanceOf
// then fails for every index, since no index of 0 or more is below -1.
int PaletteListSize(int source, int kind) {
  if (source == kInheritCommon) {
    if (kind == kPaletteBlock) return g_CommonPalette.m_vBlock.GetSize();
    if (kind == kPaletteChara) return g_CommonPalette.m_vChara.GetSize();
    if (kind == kPaletteItem) return g_CommonPalette.m_vItem.GetSize();
  }
  if (source == kInheritStage) {
    if (kind == kPaletteBlock) return StagePaletteBlocks().GetSize();
    if (kind == kPaletteChara) return StagePaletteCharas().GetSize();
    if (kind == kPaletteItem) return StagePaletteItems().GetSize();
  }
  return -1;
}

cPaletteSizes CurrentPaletteSizes() {
  cPaletteSizes sizes;
  // Column 0 holds the common palette's sizes and column 1 the stage's. While no stage is bound,
  // its sizes are 0.
  for (int p = 0; p < 2; ++p) {
    const int source = p == 0 ? kInheritCommon : kInheritStage;
    sizes.m_nBlock[p] = PaletteListSize(source, kPaletteBlock);
    sizes.m_nChara[p] = PaletteListSize(source, kPaletteChara);
    sizes.m_nItem[p] = PaletteListSize(source, kPaletteItem);
  }
  return sizes;
}

// Unlike the common palette's Normalize, this gives a padded entry 1 the stage default inheritance
// in the editor.
void NormalizeStagePalette(cVector<cEdBlock>& blocks, cVector<cEdChara>& charas, cVector<cEdItem>& items) {
  NormalizeStageList(blocks, kPaletteBlock, g_PrjOption.m_DefBlock);
  NormalizeStageList(charas, kPaletteChara, g_PrjOption.m_DefChara);
  NormalizeStageList(items, kPaletteItem, g_PrjOption.m_DefItem);
  ClampBoth(blocks);
  ClampBoth(charas);
  ClampBoth(items);
}

void SetDefaultInheritance(cEdBlock& entry, int kind, int source, int parentIndex,
                           cVector<std::uint8_t> DefInheritCheck) {
  SetDefaultInheritanceOf(entry, kind, source, parentIndex, DefInheritCheck);
}
void SetDefaultInheritance(cEdChara& entry, int kind, int source, int parentIndex,
                           cVector<std::uint8_t> DefInheritCheck) {
  SetDefaultInheritanceOf(entry, kind, source, parentIndex, DefInheritCheck);
}
void SetDefaultInheritance(cEdItem& entry, int kind, int source, int parentIndex,
                           cVector<std::uint8_t> DefInheritCheck) {
  SetDefaultInheritanceOf(entry, kind, source, parentIndex, DefInheritCheck);
}

// ---- range operations -------------------------------------------------------------------

bool MoveBlocks(cVector<cEdBlock>& list, int first, int last, int destination, int mode) {
  return MovePaletteEntries(list, first, last, destination, mode);
}
bool MoveCharas(cVector<cEdChara>& list, int first, int last, int destination, int mode) {
  return MovePaletteEntries(list, first, last, destination, mode);
}
bool MoveItems(cVector<cEdItem>& list, int first, int last, int destination, int mode) {
  return MovePaletteEntries(list, first, last, destination, mode);
}

// ---- stage palette files --------------------------------------------------------------------

BOOL LoadPaletteFile(const char* path, cVector<cEdBlock>& blocks, cVector<cEdChara>& charas,
                     cVector<cEdItem>& items) {
  cRecordFile* file = OpenRecordFile(path);
  // Opening failed: 0 is returned and the lists are untouched.
  if (!file) return 0;
  const bool ok = ReadPaletteLists(blocks, charas, items, file);
  CloseRecordFile(file);
  // On damage the lists were restored; the file is closed before 0 is returned.
  if (!ok) return 0;
  // A stored list of zero entries still loads, with one default entry put in it.
  if (blocks.empty()) blocks.Recreate(1);
  if (charas.empty()) charas.Recreate(1);
  if (items.empty()) items.Recreate(1);
  return 1;
}

BOOL SavePaletteFile(const char* path, cVector<cEdBlock>& blocks, cVector<cEdChara>& charas,
                     cVector<cEdItem>& items) {
  cRecordFile* file = CreateRecordFile(path);
  if (!file) return 0;
  cRecord writer;
  writer.WriteList(blocks, file);
  writer.WriteList(charas, file);
  writer.WriteList(items, file);
  // The result of closing the file is the result of saving.
  return CloseRecordFile(file);
}
