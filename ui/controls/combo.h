// The combo box: a drop-down list bound to an integer variable.  Its items
// come from an enumeration table (strings ended by an empty one) or from a
// vector of strings; a list position maps to a data value by an offset (or
// by a conversion table), and back.  Also the numbered item texts the pages
// fill their combo boxes with.
#pragma once

#include "data/containers.h"
#include "data/database.h"
#include "data/msgbox.h"
#include "ui/controls/ctrl.h"
#include "ui/controls/number_text.h"
#include "ui/dialog/dialog.h"
#include "ui/files/mci_player.h"

template <class T>
struct CTRL_COMBO_PARAM {
  WORD m_nId;
  T* m_lpValue;
  const cString* m_lpItems;         // ended by an empty string
  const cVector<cString>* m_lpItemList;
  int m_nOffset;                    // data value = position + offset
  const cVector<T>* m_lpTable;      // data value of each position
  void SetArray(unsigned id, T* value, const cString* items, int offset) {
    Set(id, value, items, nullptr, offset);
  }
  void SetList(unsigned id, T* value, const cVector<cString>* items, int offset) {
    Set(id, value, nullptr, items, offset);
  }

 private:
  void Set(unsigned id, T* value, const cString* array, const cVector<cString>* list, int offset) {
    m_nId = static_cast<WORD>(id & 0xFFFF);
    m_lpValue = value;
    m_lpItems = array;
    m_lpItemList = list;
    m_nOffset = offset;
    m_lpTable = nullptr;
  }
};

template <class T>
class CTRL_COMBO_CLASS : public CTRL_CLASS {
 public:
  T* m_lpValue = nullptr;
  const cString* m_lpItems = nullptr;
  const cVector<cString>* m_lpItemList = nullptr;
  int m_nOffset = 0;
  const cVector<T>* m_lpTable = nullptr;

  CTRL_COMBO_CLASS() { m_nCtrlKind = kCtrlCombo; }

  void Attach(DLG_CLASS* owner, const CTRL_COMBO_PARAM<T>& param) {
    CTRL_CLASS::Attach(owner, param.m_nId);
    m_lpValue = param.m_lpValue;
    // The items are loaded under the offset in force before; the dialog's
    // DataToControls then selects the bound value.
    if (param.m_lpItems) SetStringArray(param.m_lpItems);
    else if (param.m_lpItemList) SetStringList(param.m_lpItemList);
    m_nOffset = param.m_nOffset;
    m_lpTable = param.m_lpTable;
  }

  void DataToCtrl() override {
    if (m_lpValue) SendMessageA(m_hWnd, CB_SETCURSEL, static_cast<WPARAM>(DataToPos(*m_lpValue)), 0);
  }
  void CtrlToData() override {
    if (!m_lpValue || OwnerUpdating()) return;
    *m_lpValue = PosToData(CurSel());
  }

  void SetStringArray(const cString* items) {
    m_lpItems = items;
    m_lpItemList = nullptr;
    Reload([&] {
      for (const cString* item = items; item && !item->IsEmpty(); ++item) AddString(*item);
    });
  }
  void SetStringList(const cVector<cString>* items) {
    m_lpItemList = items;
    m_lpItems = nullptr;
    Reload([&] {
      if (items)
        for (const cString& item : *items) AddString(item);
    });
  }
  void Refill() {
    if (m_lpItems) SetStringArray(m_lpItems);
    else if (m_lpItemList) SetStringList(m_lpItemList);
  }
  void SetMin(int offset) {
    if (m_lpTable) {
      DebugErrorBoxF("SetMin Err 変換テーブルポインタには未対応です");
      return;
    }
    m_nOffset = offset;
    if (m_lpValue && static_cast<int>(*m_lpValue) < offset) *m_lpValue = static_cast<T>(offset);
    Refill();
  }

  int DataToPos(T value) const {
    if (m_lpTable) {
      for (int i = 0; i < m_lpTable->GetSize(); ++i)
        if ((*m_lpTable)[static_cast<size_t>(i)] == value) return i;
      return -1;
    }
    return static_cast<int>(value) - m_nOffset;
  }
  T PosToData(int position) const {
    if (m_lpTable && position != -1) {
      if (position < 0 || position >= m_lpTable->GetSize()) {
        DebugErrorBoxF("コンボボックスのPosToDataに失敗！");
        return static_cast<T>(-1);
      }
      return (*m_lpTable)[static_cast<size_t>(position)];
    }
    return static_cast<T>(position + m_nOffset);
  }
  T GetCurData() const { return PosToData(CurSel()); }
  void SelectData(T value) { SendMessageA(m_hWnd, CB_SETCURSEL, static_cast<WPARAM>(DataToPos(value)), 0); }
  // Keeps the selection on an item: a box without one gets its first item.
  void Adjust() {
    if (m_lpTable) {
      DebugErrorBoxF("Adjust Err 変換テーブルポインタには未対応です");
      return;
    }
    const int count = static_cast<int>(SendMessageA(m_hWnd, CB_GETCOUNT, 0, 0));
    const int low = m_nOffset, high = m_nOffset + count - 1;
    const int value = static_cast<int>(GetCurData());
    if (value < low) SelectData(static_cast<T>(low));
    else if (value > high) SelectData(static_cast<T>(high));
  }

 private:
  int CurSel() const { return static_cast<int>(SendMessageA(m_hWnd, CB_GETCURSEL, 0, 0)); }
  void AddString(const cString& text) {
    SendMessageA(m_hWnd, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.GetStr()));
  }
  template <class Fill>
  void Reload(Fill fill) {
    const T previous = GetCurData();
    SendMessageA(m_hWnd, CB_RESETCONTENT, 0, 0);
    fill();
    SelectData(previous);
    Adjust();
  }
};

namespace combo_detail {
// The name of a record: database records call it m_sName, palette entries
// and variable names m_strName.
template <class R>
const cString& RecordName(const R& record) {
  if constexpr (requires { record.m_sName; }) return record.m_sName;
  else return record.m_strName;
}
}  // namespace combo_detail

// One text per record from index `first` on: the zero-padded number
// (index + base, `width` digits), a space and the record's name; with a
// first text, the entry of index `first` is that text alone.
template <class R>
void MakeNumberedNames(cVector<cString>& out, const cVector<R>& list, const char* firstText, int first, int width,
                       int base) {
  const int count = list.GetSize();
  out.clear();
  if (count - first <= 0) return;
  out.resize(static_cast<size_t>(count - first));
  for (int i = first; i < count; ++i) {
    cString& entry = out[static_cast<size_t>(i - first)];
    if (i == first && firstText) {
      FormatToString(entry, "%s", firstText);
    } else {
      cString number;
      FormatZeroPadded(number, i + base, width);
      FormatToString(entry, "%s %s", number.GetStr(), combo_detail::RecordName(list[static_cast<size_t>(i)]).GetStr());
    }
  }
}

// Records 1 on, numbered from 001 (record 0 is left out).
template <class R>
void MakeNumberedNamesFrom1(cVector<cString>& out, const cVector<R>& list) {
  MakeNumberedNames(out, list, nullptr, 1, 3, 0);
}

// Fills the combo box of the id with the numbered names of records 1 on; the
// strings belong to the page and stay the box's item source.
template <class T, class R>
void FillComboNumbered(cVector<CTRL_ENTRY<CTRL_COMBO_CLASS<T>, CTRL_COMBO_PARAM<T>>>& entries, unsigned id,
                       cVector<cString>& strings, const cVector<R>& list) {
  MakeNumberedNamesFrom1(strings, list);
  if (auto* entry = FindControl(entries, id)) entry->m_Ctrl.SetStringList(&strings);
}

// Plays the sound whose database entry the combo box of the id shows
// (entry 0 stands for no sound); 1 when it plays.  A file that does not
// play is reported with "読み込み失敗！".
template <class T>
int PreviewComboSound(HWND window, cVector<CTRL_ENTRY<CTRL_COMBO_CLASS<T>, CTRL_COMBO_PARAM<T>>>& entries,
                      unsigned id) {
  auto* entry = FindControl(entries, id);
  if (!entry) return 0;
  const int value = static_cast<int>(entry->m_Ctrl.GetCurData());
  if (value <= 0 || value >= g_Database.m_vecSound.GetSize()) return 0;
  // The player may rewrite the path's extension in place (".MID" as ".mid").
  std::string& path = g_Database.m_vecSound[static_cast<size_t>(value)].m_sPath.std();
  if (!g_MciPlayer.PlayFile(window, 0, path.data(), 0)) {
    ErrorBoxF("読み込み失敗！");
    return 0;
  }
  return 1;
}
