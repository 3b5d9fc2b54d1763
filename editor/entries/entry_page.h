// What the pages of the palette-entry data windows share: the change-handler
// table matched against every command, the inheritance boxes with the
// controls each one disables, option tables as combo texts, and the number
// label of entry stepping.
#pragma once

#include "data/containers.h"
#include "data/cstring.h"
#include "ui/dialog/dialog.h"

// A handler of the page run when its control changes: a button or check box
// on BN_CLICKED, a value or text edit on EN_CHANGE, a combo or list on the
// selection change.  Kinds are the framework's control kinds.
template <class Page>
struct cCtrlHandler {
  int m_nKind;
  WORD m_nId;
  void (Page::*m_pfnHandler)();

  bool IsFor(WPARAM wParam) const {
    if (static_cast<WORD>(wParam & 0xFFFF) != m_nId) return false;
    const UINT code = static_cast<UINT>(wParam >> 16);
    switch (m_nKind) {
      case kCtrlButton:
      case kCtrlCheck: return code == 0;
      case kCtrlEditVal:
      case kCtrlText: return code == 0x300;
      case kCtrlCombo:
      case kCtrlList: return code == 1;
      default: return false;
    }
  }
};

// An option table (ended by an empty text) as the strings a combo shows.
void NamesOf(cVector<cString>& out, const char* const* table);
// "No.%d" in the label, or the label hidden with the stepping buttons when
// the entry is not one of a palette (placed objects, project defaults).
void ShowEntryNumber(HWND page, int index, bool stepping);

// Enables or disables the controls of one inheritance group (ids up to the
// first 0); a value edit takes its spin button along.  An id the page has
// not registered is reported.
void EnableGroupControls(DLG_CLASS& page, const WORD* ids, int count, int enable);

// Sends PSM_CHANGED for the page to its sheet (enables Apply).
void TellChanged(const DLG_CLASS& page);

// Where Apply writes a working entry, by the edit source in g_StageEdit:
// the placed object (one undo step of `layerMask` first), the stage or the
// common palette list (the whole work palette, the entry at m_nPenIndex
// being the working one; the stage then re-applies inheritance from that
// list), or the project's default entry.
template <class Entry>
struct cWriteBackTargets {
  cVector<Entry>* stageList;
  cVector<Entry>* commonList;
  void (*fromStage)();
  void (*fromCommon)();
  int layerMask;
};
void MarkPlacedEdited(int layerMask);
void MarkPaletteEdited(bool common);
template <class Entry>
void WriteBackEntry(const Entry& data, cVector<Entry>& work, Entry* edited, int source, int index,
                    const cWriteBackTargets<Entry>& to) {
  switch (source) {
    case 0:
      MarkPlacedEdited(to.layerMask);
      if (edited) *edited = data;
      break;
    case 1:
    case 2:
      if (index < 0 || index >= work.GetSize()) return;
      work[static_cast<size_t>(index)] = data;
      *(source == 1 ? to.stageList : to.commonList) = work;
      (source == 1 ? to.fromStage : to.fromCommon)();
      MarkPaletteEdited(source == 2);
      break;
    default:
      if (edited) *edited = data;
      break;
  }
}

// The remembered tab of each kind of data window (0 at start).
extern int g_nBlockDataPage;
extern int g_nCharaDataPage;
extern int g_nItemDataPage;
