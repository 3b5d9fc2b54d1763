// Palettes: sets of three lists of definitions (blocks, characters, items).
//
// The common palette g_CommonPalette serves the whole project and is kept in
// data\CommonPalette.cplt4; each stage has its own palette inside the stage
// record, also exchanged as a stage palette file (*.plt4).  Entries and placed
// objects name palette entries by list index (inheritance parents, the item a
// block gives), and nothing renumbers them when entries move.
//
// Invariants of a palette as the programs keep it: entry 0 of every list is
// the empty entry and never a parent; every list that is written has at
// least two entries; common-palette entries never inherit.
//
// CommonPalette.cplt4: u32 data version, u32 0 (raw members), u32 0
// (strings), then the block, character and item lists, each a u32 count and
// the records.  A stage palette file holds the data version and the three
// lists alone.
#pragma once

#include <cstdint>

#include "data/block.h"
#include "data/chara.h"
#include "data/cmd.h"
#include "data/containers.h"
#include "data/item.h"
#include "data/record.h"

class cEdCommonPalette : public cRecord {
 public:
  cEdCommonPalette();

  void RegisterMembers(DWORD version) override;
  // Reads the three lists; entry 0 of each is reset, no entry keeps an
  // inherit flag, and the palette is normalised.  A damaged file leaves the
  // palette as it was.
  void Read(cRecordFile* file) override;
  void Write(cRecordFile* file) override;

  // Each list with one default entry.
  void SetDefault();
  // Every list at least two entries long (the editor makes entry 1 of a
  // short list a copy of the project's default entry), then the reference
  // clamps of every entry.
  void Normalize();
  // ClampRefs of every entry (blocks, characters, items); with
  // withPaletteRefs also ClampPaletteRefs of every entry in the same order.
  void ClampAll(int withPaletteRefs);

  cVector<cEdBlock> m_vBlock;
  cVector<cEdChara> m_vChara;
  cVector<cEdItem> m_vItem;
};

extern cEdCommonPalette g_CommonPalette;

// ---- the stage palette ------------------------------------------------------------
// The stage palette that inheritance and reference clamps look at: the three
// palette lists of the stage being edited or played (g_Stage binds its own).
// While none is bound the stage palette counts as empty.
void BindStagePalette(cVector<cEdBlock>* blocks, cVector<cEdChara>* charas, cVector<cEdItem>* items);
cVector<cEdBlock>& StagePaletteBlocks();
cVector<cEdChara>& StagePaletteCharas();
cVector<cEdItem>& StagePaletteItems();

// The size of the list of `kind` in the palette of `source` (1 common, 2
// stage); -1 for any other source or kind.
int PaletteListSize(int source, int kind);
// The sizes the command records compare their palette references with.
cPaletteSizes CurrentPaletteSizes();

// The editor's normalisation of a stage palette (a step of the stage's
// normalisation): a list shorter than 2 is extended to 2 and its entry 1
// becomes the project's default entry with the project's default inheritance
// of stage-palette entries; then every entry's reference clamps.  The game
// only extends short lists with default entries.
void NormalizeStagePalette(cVector<cEdBlock>& blocks, cVector<cEdChara>& charas, cVector<cEdItem>& items);

// Gives an entry an inheritance source, parent index and flags, then applies
// the inheritance.  A source of 1 or 2 whose palette list of `kind` has no
// entry at parentIndex gives the entry source 0, index 0 and all flags 0
// instead.  A flag set of another length than the entry's is reported on
// the debug error box and taken all the same.
void SetDefaultInheritance(cEdBlock& entry, int kind, int source, int parentIndex,
                           cVector<std::uint8_t> DefInheritCheck);
void SetDefaultInheritance(cEdChara& entry, int kind, int source, int parentIndex,
                           cVector<std::uint8_t> DefInheritCheck);
void SetDefaultInheritance(cEdItem& entry, int kind, int source, int parentIndex,
                           cVector<std::uint8_t> DefInheritCheck);

// ---- propagation of palette changes ----------------------------------------------------
// ApplyInherit of every occupied entry (graphic number not 0) whose source is
// `source`.
template <class T>
void ReapplyInherit(cVector<T>& entries, int source) {
  for (auto& e : entries) {
    if (e.m_nGraphicNo != 0 && e.m_nInheritSource == source) e.ApplyInherit();
  }
}
// After a change of the common palette: the stage-palette entries and the
// cells that inherit from it, then the cells that inherit from the stage
// palette, so that they see the refreshed stage entries.
template <class T>
void UpdateEntriesFromCommon(cVector<T>& stagePalette, cVector<T>& cells) {
  ReapplyInherit(stagePalette, kInheritCommon);
  ReapplyInherit(cells, kInheritCommon);
  ReapplyInherit(cells, kInheritStage);
}
// After a change of the stage palette: the cells that inherit from it.
template <class T>
void UpdateEntriesFromStage(cVector<T>& cells) {
  ReapplyInherit(cells, kInheritStage);
}

// ---- range operations of the data-move dialog ---------------------------------------------
enum : int {
  kRangeMove = 0,        // "移動"
  kRangeCopyInsert = 1,  // "コピー＆挿入"
  kRangeDelete = 2,      // "削除"
};

// Works on entries first .. last of a palette list.  Copy and insert puts
// copies of the range at destination (in front of the entry there).  Delete
// removes the range.  Move puts the range in front of the entry that had the
// number `destination`; a destination of first, first + 1 or last + 1
// leaves the list as it is.  A range reaching past the list's end stops at
// the end; an empty range (last below first) changes nothing.  No reference
// is renumbered: parents and obtained items keep their indices, which then
// name whatever entry holds that position.
// Returns false, changing nothing, for a request that has no sound result: a
// first entry outside the list, an unknown mode, a negative destination, or
// a move into its own range (first + 2 .. last).
template <class T>
bool MovePaletteEntries(cVector<T>& list, int first, int last, int destination, int mode) {
  const int size = list.GetSize();
  if (first < 0 || first >= size) return false;
  if (mode != kRangeDelete && mode != kRangeCopyInsert && mode != kRangeMove) return false;
  if (mode != kRangeDelete && destination < 0) return false;
  if (last >= size) last = size - 1;
  const int n = last - first + 1;
  if (n <= 0) return true;
  if (mode == kRangeDelete) {
    list.Erase(first, n);
    return true;
  }
  if (mode == kRangeMove && destination >= first + 2 && destination <= last) return false;
  if (mode == kRangeMove && destination >= first && destination <= last + 1) return true;
  cVector<T> copies(list.begin() + first, list.begin() + first + n);
  if (mode == kRangeCopyInsert) {
    for (int j = 0; j < n; ++j) list.Insert(destination + j, copies[static_cast<size_t>(j)]);
    return true;
  }
  list.Erase(first, n);
  const int at = destination < first ? destination : destination - n;
  for (int j = 0; j < n; ++j) list.Insert(at + j, copies[static_cast<size_t>(j)]);
  return true;
}
bool MoveBlocks(cVector<cEdBlock>& list, int first, int last, int destination, int mode);
bool MoveCharas(cVector<cEdChara>& list, int first, int last, int destination, int mode);
bool MoveItems(cVector<cEdItem>& list, int first, int last, int destination, int mode);

// ---- stage palette files ------------------------------------------------------------------
// Reads a stage palette file into the three lists (each entry read with the
// file's version).  0 when the file cannot be opened, is newer than the
// program or is damaged; the lists are then unchanged.  Entry 0 is not reset
// and short lists are not padded (the stage's normalisation does that), but
// an empty list gets one default entry, so that a palette is never empty.
BOOL LoadPaletteFile(const char* path, cVector<cEdBlock>& blocks, cVector<cEdChara>& charas,
                     cVector<cEdItem>& items);
// Writes the three lists as a stage palette file, replacing the file
// atomically; 0 while the error stop is set or when it cannot be written.
BOOL SavePaletteFile(const char* path, cVector<cEdBlock>& blocks, cVector<cEdChara>& charas,
                     cVector<cEdItem>& items);
