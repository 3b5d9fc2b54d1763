// The list control: a list box of a dialog bound to a vector of records.
// Each element is one row whose text the owner's callback writes (with an
// optional zero-padded number in front); an end-marker row can follow the
// last element; the list is single- or multi-select; the current element is
// mirrored into a record buffer of the page.  The control keeps the
// selection as its own model (current row, marks, anchor, top row) and
// writes it back to the list box after every refill.  Editing operations
// (append, insert, delete, clear, cut, copy, paste with a copy buffer of the
// list's own), the command ids of accelerators and pop-up menus, and the
// editing of one element in a dialog of its own are here too.
#pragma once

#include <type_traits>

#include "data/containers.h"
#include "data/helpers.h"
#include "data/msgbox.h"
#include "ui/controls/number_text.h"
#include "ui/dialog/dialog.h"

// The end-marker row's text: 64 '-'.
extern const char kListEndMark[];

template <class T>
struct CTRL_LIST_PARAM {
  using ItemTextFn = void (*)(cString& text, int index, const T* element);
  DWORD m_nCtrlId;
  int m_nBindKind;  // 1: bound to vectors (the only kind)
  int m_bMultiSel;
  cVector<T>* m_lpVecData;
  void* m_lpListData;
  cVector<T>* m_lpVecBuf;
  void* m_lpListBuf;
  T* m_lpCurRecord;
  int m_bNumber;
  int m_nMinCount, m_nMaxCount;
  int m_nFirst;
  int m_bEndMark;
  int m_bAllowNone;
  ItemTextFn m_pfnItemText;

  void Set(unsigned id, cVector<T>* data, cVector<T>* buffer, T* current, int multiSel, ItemTextFn itemText,
           int number, int minCount, int maxCount, int first, int endMark, int allowNone) {
    m_nCtrlId = id & 0xFFFF;
    m_nBindKind = 1;
    m_bMultiSel = multiSel;
    m_lpVecData = data;
    m_lpListData = nullptr;
    m_lpVecBuf = buffer;
    m_lpListBuf = nullptr;
    m_lpCurRecord = current;
    m_bNumber = number;
    m_nMinCount = minCount;
    m_nMaxCount = maxCount;
    m_nFirst = first;
    m_bEndMark = endMark;
    m_bAllowNone = allowNone;
    m_pfnItemText = itemText;
  }
};

// What the list box's replacement procedure needs of every element type.
class CTRL_LIST_BASE : public CTRL_CLASS {
 public:
  int m_nTopIndex = 0;

 protected:
  // Replaces the list box's procedure once per list box (put back when the
  // list box goes, so that a dialog opened again is subclassed again).
  void Subclass();
};

// Keeps the top row across scrolling; everything else goes to the list box.
LRESULT ListSubclassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

namespace list_detail {
// Command ids of the seven slots (cut, copy, paste, append, insert, clear,
// delete) by type 1-4 and mode 0/1.
extern const WORD kAccelIds[4][2][7];
extern const WORD kPopupIds[4][2][7];
// Slot keys of the modal dialogs' key handling and whether Ctrl is needed.
extern const UINT kSlotKeys[7];
extern const bool kSlotNeedsCtrl[7];
}  // namespace list_detail

template <class T>
class CTRL_LIST_CLASS : public CTRL_LIST_BASE {
 public:
  using ItemTextFn = typename CTRL_LIST_PARAM<T>::ItemTextFn;

  int m_nCurRow = -1;
  int m_nAnchorRow = -1;
  cVector<int> m_vecSelMark;
  int m_nPrevCurRow = -1;
  cVector<int> m_vecPrevSelMark;
  int m_nBindKind = 0;
  int m_bMultiSel = 0;
  void* m_lpListData = nullptr;
  cVector<T>* m_lpVecData = nullptr;
  cVector<T>* m_lpVecBuf = nullptr;
  void* m_lpListBuf = nullptr;
  T* m_lpCurRecord = nullptr;
  cVector<T> m_vecCopy;
  T m_Blank{};
  int m_bNumber = 0;
  int m_nMinCount = 0, m_nMaxCount = 0;
  int m_bAllowNone = 0;
  int m_nFirst = 0;
  int m_bEndMark = 0;
  WORD m_wAccelId[7] = {40009, 40001, 40007, 40002, 40033, 40008, 40032};
  WORD m_wPopupId[7] = {40038, 40039, 40040, 0, 40042, 40041, 40043};
  ItemTextFn m_pfnItemText = nullptr;
  cString m_strEndMark = kListEndMark;

  CTRL_LIST_CLASS() { m_nCtrlKind = kCtrlList; }

  // ---- binding and display ----

  void Attach(DLG_CLASS* owner, const CTRL_LIST_PARAM<T>& param) {
    CTRL_CLASS::Attach(owner, static_cast<WORD>(param.m_nCtrlId));
    m_nBindKind = param.m_nBindKind;
    if (m_nBindKind == 1) {
      m_lpListData = nullptr;
      m_lpListBuf = nullptr;
      m_lpVecData = param.m_lpVecData;
      m_lpVecBuf = param.m_lpVecBuf;
      if (m_lpVecData && m_lpVecBuf) *m_lpVecBuf = *m_lpVecData;
      if (m_lpVecBuf && param.m_bMultiSel) {
        const int rows = m_lpVecBuf->GetSize() + param.m_bEndMark - param.m_nFirst;
        if (rows > 0) m_vecSelMark.resize(static_cast<size_t>(rows), 0);
      }
    }
    m_lpCurRecord = param.m_lpCurRecord;
    m_bMultiSel = param.m_bMultiSel;
    RemoveStyle(LBS_SORT);
    Subclass();
    m_pfnItemText = param.m_pfnItemText;
    m_bNumber = param.m_bNumber;
    m_nMinCount = param.m_nMinCount;
    m_nMaxCount = param.m_nMaxCount;
    m_nFirst = param.m_nFirst;
    m_bEndMark = param.m_bEndMark;
    m_bAllowNone = param.m_bAllowNone;
    if (m_nMinCount <= 0 && !m_bEndMark) m_bAllowNone = 1;
    m_nCurRow = m_nPrevCurRow = m_nAnchorRow = -1;
    m_nTopIndex = 0;
    if (m_nBindKind == 1 && m_lpVecBuf && m_lpVecBuf->GetSize() > 0) SetCurIndex(0, 1);
    FillList();
    RestoreView();
  }

  void DataToCtrl() override {
    if (m_nBindKind == 1 && m_lpVecData && m_lpVecBuf) {
      *m_lpVecBuf = *m_lpVecData;
      if (m_lpCurRecord) {
        const int index = GetCurIndex();
        if (static_cast<unsigned>(index) >= static_cast<unsigned>(Count())) {
          // The last element becomes current (the row of count - 1).
          if (m_bMultiSel) SelectOnly(Count() - 1, 1);
          else SetCurIndex(Count() - 1, 1);
        }
        CopyCurrentToRecord();
      }
    }
    FillList();
  }

  void CtrlToData() override {
    if (OwnerUpdating()) return;
    if (m_nBindKind == 1 && m_lpVecData && m_lpVecBuf) *m_lpVecData = *m_lpVecBuf;
  }

  LRESULT FillList() {
    LRESULT result = 0;
    if (m_nBindKind == 1 && m_lpVecBuf) {
      const int count = Count();
      const int width = m_bNumber ? CountDigits(static_cast<unsigned>(count - m_nFirst)) : 0;
      result = Send(LB_RESETCONTENT, 0, 0);
      for (int i = m_nFirst; i < count; ++i) {
        cString text;
        if (m_pfnItemText) m_pfnItemText(text, i, ItemAt(i));
        if (m_bNumber) {
          cString number;
          FormatZeroPadded(number, i - m_nFirst + 1, width);
          cString row;
          FormatToString(row, "%s %s", number.GetStr(), text.GetStr());
          text = row;
        }
        result = Send(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.GetStr()));
      }
      if (m_bEndMark) result = Send(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(m_strEndMark.GetStr()));
    }
    result = Send(LB_SETTOPINDEX, static_cast<WPARAM>(m_nTopIndex), 0);
    if (m_bMultiSel) {
      for (int j = 0; j < m_vecSelMark.GetSize(); ++j)
        result = Send(LB_SETSEL, static_cast<WPARAM>(m_vecSelMark[static_cast<size_t>(j)]), j);
      result = Send(LB_SETCARETINDEX, static_cast<WPARAM>(m_nCurRow), 0);
      result = Send(LB_SETANCHORINDEX, static_cast<WPARAM>(m_nAnchorRow), 0);
    } else {
      result = Send(LB_SETCURSEL, static_cast<WPARAM>(m_nCurRow), 0);
    }
    return result;
  }

  T* ItemAt(int index) { return &(*m_lpVecBuf)[static_cast<size_t>(index)]; }

  void CopyCurrentToRecord() {
    if (m_nCurRow == -1 || !m_lpCurRecord || m_nBindKind != 1) return;
    if (IsEndMarkerRow(m_nCurRow)) return;
    *m_lpCurRecord = m_lpVecBuf->At(m_nFirst + m_nCurRow);
  }

  int StoreCurrentRecord() {
    if (m_nCurRow == -1 || IsEndMarkerRow(m_nCurRow)) return 0;
    if (m_nBindKind == 1 && m_lpCurRecord) m_lpVecBuf->At(m_nFirst + m_nCurRow) = *m_lpCurRecord;
    FillList();
    RestoreView();
    return 1;
  }

  // ---- selection ----

  void SetCurIndex(int row, int copy) {
    m_nCurRow = row;
    if (m_nCurRow == -1 && !m_bAllowNone) m_nCurRow = 0;
    if (static_cast<unsigned>(m_nCurRow) >= static_cast<unsigned>(RowCount())) m_nCurRow = -1;
    if (copy) CopyCurrentToRecord();
    if (m_bMultiSel) {
      if (static_cast<unsigned>(m_nCurRow) < static_cast<unsigned>(m_vecSelMark.GetSize()))
        m_vecSelMark.At(m_nCurRow) = 1;
      else
        m_nCurRow = m_vecSelMark.GetSize() - 1;
      Send(LB_SETSEL, TRUE, m_nCurRow);
      Send(LB_SETCARETINDEX, static_cast<WPARAM>(m_nCurRow), 0);
      m_nAnchorRow = m_nCurRow;
      Send(LB_SETANCHORINDEX, static_cast<WPARAM>(m_nCurRow), 0);
    } else {
      Send(LB_SETCURSEL, static_cast<WPARAM>(m_nCurRow), 0);
    }
  }

  void SelectOnly(int row, int copy) {
    if (m_bMultiSel) {
      m_nCurRow = -1;
      Send(LB_SETCARETINDEX, static_cast<WPARAM>(-1), 0);
      m_nAnchorRow = -1;
      Send(LB_SETANCHORINDEX, static_cast<WPARAM>(-1), 0);
      m_vecSelMark.Fill(0);
      for (int r = 0; r < m_vecSelMark.GetSize(); ++r) Send(LB_SETSEL, 0, r);
    }
    SetCurIndex(row, copy);
  }

  void SelectNext(int copy) {
    if (m_bMultiSel) {
      m_vecSelMark.Fill(0);
      m_vecSelMark.At(m_nCurRow + 1) = 1;
    }
    SetCurIndex(m_nCurRow + 1, copy);
  }

  int SelectAtPoint(POINT screen) {
    if (!ContainsPoint(screen)) return 0;
    RECT box{0, 0, 0, 0};
    GetWindowRect(m_hWnd, &box);
    const int y = screen.y - box.top;
    m_nTopIndex = static_cast<int>(Send(LB_GETTOPINDEX, 0, 0));
    const int row = (y - 2) / 12 + m_nTopIndex;
    const int count = GetCount();
    if (m_nBindKind != 1 || row < 0 || row >= count) return 0;
    if (m_bMultiSel) {
      m_vecSelMark.resize(static_cast<size_t>(count), 0);
      m_vecPrevSelMark.resize(static_cast<size_t>(count), 0);
      if (m_vecSelMark.At(row)) {
        Send(LB_SETSEL, TRUE, row);
      } else {
        m_vecSelMark.Fill(0);
        m_vecSelMark.At(row) = 1;
        for (int r = 0; r < m_vecSelMark.GetSize(); ++r)
          Send(LB_SETSEL, static_cast<WPARAM>(m_vecSelMark[static_cast<size_t>(r)]), r);
      }
      // After the marks, which may move the list box's caret: the caret and
      // the anchor are the row clicked.
      Send(LB_SETANCHORINDEX, static_cast<WPARAM>(row), 0);
      Send(LB_SETCARETINDEX, static_cast<WPARAM>(row), 0);
    } else {
      Send(LB_SETCURSEL, static_cast<WPARAM>(row), 0);
    }
    m_nCurRow = row;
    SetFocus(m_hWnd);
    CopyCurrentToRecord();
    SendMessageA(m_hParent, WM_COMMAND, (static_cast<WPARAM>(uimsg::kLbnSelChange) << 16) | m_nCtrlId, 0);
    return 1;
  }

  // A right click over the list, as its owner hears of it (WM_CONTEXTMENU:
  // wParam the window clicked, lParam the point on the screen): the row
  // under the point is chosen and the list's pop-up menu opens there, its
  // commands going to the owner.  The menu runs its own loop, so it is
  // opened only from this message, which the click's release sends while
  // the program serves its queue, never from a query such as a hit test
  // sent while the desktop's events are being taken.  True when the message
  // was about this list (whether or not a row was under the point).
  bool OpenContextMenu(WPARAM wParam, LPARAM lParam) {
    if (!m_hWnd || reinterpret_cast<HWND>(wParam) != m_hWnd) return false;
    const POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    if (SelectAtPoint(at) && m_hPopupMenu) TrackPopupMenu(m_hPopupMenu, TPM_RIGHTBUTTON, at.x, at.y, 0, m_hParent, nullptr);
    return true;
  }

  int SaveSelection() {
    m_nTopIndex = static_cast<int>(Send(LB_GETTOPINDEX, 0, 0));
    if (m_bMultiSel) {
      const int count = GetCount() < 0 ? 0 : GetCount();
      m_vecSelMark.resize(static_cast<size_t>(count), 0);
      m_vecPrevSelMark.resize(static_cast<size_t>(count), 0);
      for (int r = 0; r < count; ++r) m_vecSelMark[static_cast<size_t>(r)] = Send(LB_GETSEL, static_cast<WPARAM>(r), 0) > 0;
      m_nCurRow = static_cast<int>(Send(LB_GETCARETINDEX, 0, 0));
      m_nAnchorRow = static_cast<int>(Send(LB_GETANCHORINDEX, 0, 0));
      if (m_lpCurRecord) {
        const bool caretMarked = m_nCurRow >= 0 && m_nCurRow < count && m_vecSelMark[static_cast<size_t>(m_nCurRow)];
        if (m_nCurRow == -1 || !caretMarked) {
          for (int r = 0; r < count; ++r)
            if (m_vecSelMark[static_cast<size_t>(r)]) {
              m_nCurRow = r;
              break;
            }
          Send(LB_SETCARETINDEX, static_cast<WPARAM>(m_nCurRow), 0);
          Send(LB_SETANCHORINDEX, static_cast<WPARAM>(m_nCurRow), 0);
        }
      }
    } else {
      m_nCurRow = GetCurRow();
    }
    if (m_nCurRow == -1 || IsEndMarkerRow(m_nCurRow)) {
      if (m_lpCurRecord) *m_lpCurRecord = m_Blank;
      FillList();
      return 0;
    }
    if (m_nBindKind == 1 && m_lpCurRecord) *m_lpCurRecord = m_lpVecBuf->At(m_nFirst + m_nCurRow);
    FillList();
    return 1;
  }

  void RestoreView() override {
    if (m_bMultiSel) {
      if (!m_bAllowNone) {
        const int count = GetCount() < 0 ? 0 : GetCount();
        if (count < m_vecSelMark.GetSize()) {
          m_vecSelMark.resize(static_cast<size_t>(count));
          m_vecPrevSelMark.resize(static_cast<size_t>(count));
          if (CountMarked(m_vecSelMark) == 0 && !m_vecSelMark.empty()) {
            m_vecSelMark[0] = 1;
            m_nCurRow = 0;
          }
        }
        if (CountMarked(m_vecSelMark) == 0) {
          if (m_vecSelMark.size() == m_vecPrevSelMark.size()) {
            m_vecSelMark = m_vecPrevSelMark;
            m_nCurRow = m_nPrevCurRow;
            if (CountMarked(m_vecSelMark) == 0 && !m_vecSelMark.empty()) m_vecSelMark[0] = 1;
          } else {
            if (m_vecSelMark.empty()) m_vecSelMark.resize(1, 0);
            m_vecSelMark[0] = 1;
            m_nCurRow = 0;
          }
          m_nAnchorRow = m_nCurRow;
        }
      }
      for (int r = 0; r < m_vecSelMark.GetSize(); ++r)
        Send(LB_SETSEL, static_cast<WPARAM>(m_vecSelMark[static_cast<size_t>(r)]), r);
      Send(LB_SETANCHORINDEX, static_cast<WPARAM>(m_nAnchorRow), 0);
      Send(LB_SETCARETINDEX, static_cast<WPARAM>(m_nCurRow), 0);
      Send(LB_SETTOPINDEX, static_cast<WPARAM>(m_nTopIndex), 0);
      m_vecPrevSelMark = m_vecSelMark;
    } else {
      if (!m_bAllowNone) {
        if (m_nCurRow == -1) m_nCurRow = m_nPrevCurRow == -1 ? 0 : m_nPrevCurRow;
        if (m_nCurRow >= GetCount()) m_nCurRow = 0;
      }
      Send(LB_SETCURSEL, static_cast<WPARAM>(m_nCurRow), 0);
      Send(LB_SETTOPINDEX, static_cast<WPARAM>(m_nTopIndex), 0);
    }
    m_nPrevCurRow = m_nCurRow;
    Send(WM_SETREDRAW, TRUE, 0);
  }

  int GetCurRow() const {
    if (GetCount() <= 0) return -1;
    if (!m_bMultiSel) return static_cast<int>(Send(LB_GETCURSEL, 0, 0));
    const int caret = static_cast<int>(Send(LB_GETCARETINDEX, 0, 0));
    if (caret >= 0 && caret < m_vecSelMark.GetSize() && m_vecSelMark[static_cast<size_t>(caret)]) return caret;
    return -1;
  }
  int GetCurIndex() const {
    const int row = GetCurRow();
    if (row == -1 || IsEndMarkerRow(row)) return -1;
    return row + m_nFirst;
  }
  int IsEndMarkerRow(int row) const {
    if (!m_bEndMark || !m_lpVecBuf) return 0;
    return row + m_nFirst == m_lpVecBuf->GetSize() ? 1 : 0;
  }
  static int CountMarked(const cVector<int>& marks) {
    int n = 0;
    for (int mark : marks) n += mark != 0;
    return n;
  }
  int GetCount() const { return static_cast<int>(Send(LB_GETCOUNT, 0, 0)); }
  int GetCaretIndex() const { return static_cast<int>(Send(LB_GETCARETINDEX, 0, 0)); }
  int GetAnchorIndex() const { return static_cast<int>(Send(LB_GETANCHORINDEX, 0, 0)); }
  void OnKillFocus() override { Send(LB_SETCURSEL, static_cast<WPARAM>(m_nCurRow), 0); }
  // The user chose rows (a click, the keys): the model takes what the list
  // box shows before the owner's command ends with RestoreView, which would
  // otherwise put the old selection back.  Owners that read the selection
  // themselves on LBN_SELCHANGE read the same again.
  void OnChange() override { SaveSelection(); }

  // ---- editing ----

  int AppendItem() {
    if (Bound()) {
      if (Count() >= m_nFirst + m_nMaxCount) return Refuse();
      m_lpVecBuf->push_back(T{});
      m_nCurRow = GetCount() - (m_bEndMark ? 1 : 0);
      CopyToRecord();
      if (m_bMultiSel) {
        m_vecSelMark.push_back(0);
        m_vecPrevSelMark.push_back(0);
      }
      SelectOnly(m_nCurRow, 0);
    }
    Refill();
    return 1;
  }

  int InsertItem() {
    m_nCurRow = GetCurRow();
    if (m_nCurRow == -1) m_nCurRow = 0;
    if (Bound()) {
      if (Count() >= m_nFirst + m_nMaxCount) return Refuse();
      m_lpVecBuf->Insert(m_nFirst + m_nCurRow, T{});
      CopyToRecord();
      if (m_bMultiSel) {
        m_vecSelMark.push_back(0);
        m_vecPrevSelMark.push_back(0);
      }
    }
    Refill();
    return 1;
  }

  int DeleteItems(int row, int onlyCurrent) {
    if (!m_bMultiSel) {
      m_nCurRow = row == -1 ? GetCurRow() : row;
      if (m_nCurRow != -1 && !IsEndMarkerRow(m_nCurRow) && Bound()) {
        if (Count() <= m_nFirst + m_nMinCount) return Refuse();
        EraseAt(*m_lpVecBuf, m_nFirst + m_nCurRow);
        if (m_nFirst + m_nCurRow < Count()) {
          CopyToRecord();
        } else {
          m_nCurRow -= 1;
          Send(LB_SETCURSEL, static_cast<WPARAM>(m_nCurRow), 0);
          if (m_lpCurRecord) {
            if (Count() <= m_nFirst) {
              ResetRecord();
              m_nCurRow = -1;
            } else {
              CopyToRecord();
            }
          }
        }
      }
      Refill();
      return 1;
    }
    if (!Bound()) {
      Refill();
      return 1;
    }
    if (Count() <= m_nFirst + m_nMinCount) return Refuse();
    bool deleted = false;
    for (int i = 0; i < m_vecSelMark.GetSize();) {
      if (onlyCurrent && i != m_nCurRow) {
        ++i;
        continue;
      }
      if (Count() <= m_nFirst + m_nMinCount) break;
      if (IsEndMarkerRow(i) || m_vecSelMark[static_cast<size_t>(i)] == 0) {
        ++i;
        continue;
      }
      if (i < m_nCurRow) m_nCurRow -= 1;
      EraseAt(*m_lpVecBuf, m_nFirst + i);
      EraseAt(m_vecSelMark, i);
      deleted = true;
      if (onlyCurrent) break;
    }
    if (!deleted) return Refuse();
    m_vecSelMark.Fill(0);
    if (static_cast<unsigned>(m_nCurRow) < static_cast<unsigned>(m_vecSelMark.GetSize()))
      m_vecSelMark[static_cast<size_t>(m_nCurRow)] = 1;
    if (m_lpCurRecord) {
      if (m_nFirst + m_nCurRow < Count()) {
        CopyToRecord();
      } else if (Count() <= m_nFirst) {
        ResetRecord();
        m_nCurRow = -1;
      } else {
        ResetRecord();
      }
    }
    Refill();
    return 1;
  }

  int ClearItems() {
    if (!m_bMultiSel) {
      m_nCurRow = GetCurRow();
      if (m_nCurRow != -1 && !IsEndMarkerRow(m_nCurRow) && Bound()) {
        ResetElement(m_lpVecBuf->At(m_nFirst + m_nCurRow));
        CopyToRecord();
      }
    } else if (Bound()) {
      for (int i = 0; i < m_vecSelMark.GetSize(); ++i)
        if (m_vecSelMark[static_cast<size_t>(i)] && !IsEndMarkerRow(i)) ResetElement(m_lpVecBuf->At(m_nFirst + i));
      if (m_nCurRow != -1 && !IsEndMarkerRow(m_nCurRow)) CopyToRecord();
    }
    Refill();
    return 1;
  }

  int SetItemCount(int n) {
    if (n < m_nMinCount || n > m_nMaxCount) return Refuse();
    if (Bound()) {
      m_lpVecBuf->resize(static_cast<size_t>(m_nFirst + n));
      if (m_nCurRow == -1 || m_nFirst + m_nCurRow >= Count()) {
        m_nCurRow = 0;
        Send(LB_SETCURSEL, 0, 0);
        if (m_lpCurRecord) {
          if (Count() > m_nFirst) {
            CopyToRecord();
          } else {
            ResetRecord();
            m_nCurRow = -1;
          }
        }
      } else {
        CopyToRecord();
      }
    }
    Refill();
    return 1;
  }

  int CopyItems() {
    if (!m_bMultiSel) {
      m_nCurRow = GetCurRow();
      if (m_nCurRow == -1 || IsEndMarkerRow(m_nCurRow)) return Refuse();
      if (Bound()) {
        m_vecCopy.resize(1);
        m_vecCopy[0] = m_lpVecBuf->At(m_nFirst + m_nCurRow);
      }
      return 1;
    }
    if (Bound()) {
      m_vecCopy.clear();
      for (int r = 0; r < m_vecSelMark.GetSize(); ++r)
        if (m_vecSelMark[static_cast<size_t>(r)] && !IsEndMarkerRow(r)) m_vecCopy.push_back(m_lpVecBuf->At(m_nFirst + r));
    }
    return 1;
  }

  int CutItems() {
    if (!CopyItems()) return 0;
    if (!DeleteItems(-1, 0)) return 0;
    return 1;
  }

  int PasteItems() {
    m_nCurRow = GetCurRow();
    if (m_nCurRow == -1) return Refuse();
    if (Bound()) {
      if (Count() >= m_nFirst + m_nMaxCount) return Refuse();
      if (!m_vecCopy.empty()) {
        for (int i = 0; i < m_vecCopy.GetSize(); ++i) {
          m_lpVecBuf->Insert(m_nFirst + m_nCurRow + i, m_vecCopy[static_cast<size_t>(i)]);
          if (Count() >= m_nFirst + m_nMaxCount) {
            MessageBeep(MB_OK);
            break;
          }
        }
        CopyToRecord();
      }
    }
    Refill();
    return 1;
  }

  // ---- commands, keys and item dialogs ----

  int SetMenus(WORD table, WORD menu, int mode, int type) {
    const int accel = SetAccelerators(table, mode, type);
    const int popup = SetPopupMenu(menu, mode, type);
    return accel && popup ? 1 : 0;
  }
  int SetAccelerators(WORD table, int mode, int type) {
    AddOwnerAccelerators(table);
    if (mode < 0 || mode > 1 || type < 1 || type > 4) {
      DebugErrorBoxF("アクセラレータのIDが用意されていません！");
      return 0;
    }
    SetAccelIds(list_detail::kAccelIds[type - 1][mode]);
    return 1;
  }
  void SetAccelerators(WORD table, const WORD (&ids)[7]) {
    AddOwnerAccelerators(table);
    SetAccelIds(ids);
  }
  int SetPopupMenu(WORD menu, int mode, int type) {
    LoadPopup(menu);
    if (mode < 0 || mode > 1 || type < 1 || type > 4) {
      DebugErrorBoxF("ポップアップメニューのIDが用意されていません！");
      return 0;
    }
    SetPopupIds(list_detail::kPopupIds[type - 1][mode]);
    return 1;
  }
  void SetPopupMenu(WORD menu, const WORD (&ids)[7]) {
    LoadPopup(menu);
    SetPopupIds(ids);
  }
  CTRL_LIST_CLASS& SetAccelIds(const WORD (&ids)[7]) {
    for (int i = 0; i < 7; ++i) m_wAccelId[i] = ids[i];
    return *this;
  }
  CTRL_LIST_CLASS& SetPopupIds(const WORD (&ids)[7]) {
    for (int i = 0; i < 7; ++i) m_wPopupId[i] = ids[i];
    return *this;
  }

  int OnAccelCommand(WPARAM wParam) { return RunSlot(m_wAccelId, wParam); }
  int OnPopupCommand(WPARAM wParam) { return RunSlot(m_wPopupId, wParam); }

  void OnKeyDown(WPARAM key, LPARAM, int ctrlHeld) override {
    for (int slot = 0; slot < 7; ++slot) {
      if (m_wAccelId[slot] == 0 || key != list_detail::kSlotKeys[slot]) continue;
      if (list_detail::kSlotNeedsCtrl[slot] && !ctrlHeld) continue;
      SendMessageA(m_hParent, WM_COMMAND, m_wAccelId[slot], 0);
    }
  }

  // Opens the item dialog of the current element modally.  `make` builds the
  // dialog object (the element type's dialog class) for the placement it is
  // given: the anchor control or null, and the centre flag.  The holder
  // keeps the dialog while it runs.  Hide mode 1 hides the modeless windows
  // meanwhile, 2 disables them.  The dialog's end code; 0 when nothing was
  // current.
  template <class Dialog, class Make>
  int EditItem(Dialog*& holder, cWndManager* manager, int hideMode, CTRL_CLASS* anchor, int centre, Make make) {
    if (GetCurIndex() == -1) return 0;
    ShowOthers(manager, hideMode, 0);
    holder = make(anchor, centre);
    if (!holder) {
      ReportOutOfMemory();
      ShowOthers(manager, hideMode, 1);
      return 0;
    }
    const int result = holder->DoModal(0);
    SafeDelete(holder);
    if (result) Refill();
    ShowOthers(manager, hideMode, 1);
    return result;
  }
  // The first form's placement: over this list, centred, with the anchor
  // flag; else no placement.
  template <class Dialog, class Make>
  int EditCurrentItem(Dialog*& holder, cWndManager* manager, int hideMode, int anchorFlag, Make make) {
    return EditItem(holder, manager, hideMode, anchorFlag ? this : nullptr, anchorFlag ? 1 : 0, make);
  }
  // The second form's placement: over the anchor list with the anchor flag
  // as centre flag when one is given; else as the first form.
  template <class Dialog, class Make>
  int EditCurrentItem(Dialog*& holder, cWndManager* manager, int hideMode, int anchorFlag, CTRL_CLASS* anchorList,
                      Make make) {
    if (anchorList) return EditItem(holder, manager, hideMode, anchorList, anchorFlag, make);
    return EditCurrentItem(holder, manager, hideMode, anchorFlag, make);
  }
  // A new element before the current row, edited at once; a cancelled
  // dialog takes it out again.
  template <class Dialog, class Make>
  int InsertAndEdit(Dialog*& holder, cWndManager* manager, int hideMode, int anchorFlag, Make make) {
    if (!InsertItem()) return 1;
    if (!EditCurrentItem(holder, manager, hideMode, anchorFlag, make)) {
      DeleteItems(m_nCurRow, 1);
      return 0;
    }
    SelectNext(1);
    return 1;
  }

 private:
  LRESULT Send(UINT message, WPARAM wParam, LPARAM lParam) const { return SendMessageA(m_hWnd, message, wParam, lParam); }
  int Count() const { return m_lpVecBuf ? m_lpVecBuf->GetSize() : 0; }
  int RowCount() const { return Count() - m_nFirst + (m_bEndMark ? 1 : 0); }
  bool Bound() const { return m_nBindKind == 1 && m_lpVecBuf; }
  int Refuse() {
    MessageBeep(MB_OK);
    return 0;
  }
  void Refill() {
    FillList();
    RestoreView();
  }
  void CopyToRecord() {
    if (m_lpCurRecord && m_nCurRow >= 0) *m_lpCurRecord = m_lpVecBuf->At(m_nFirst + m_nCurRow);
  }
  static void ResetElement(T& element) {
    if constexpr (requires { element.SetDefault(); }) element.SetDefault();
    else element = T{};
  }
  void ResetRecord() { ResetElement(*m_lpCurRecord); }
  void AddOwnerAccelerators(WORD table) {
    if (m_lpOwner) m_lpOwner->AddAccelerators(m_hWnd, table);
  }
  void LoadPopup(WORD menu) {
    HINSTANCE module = m_lpOwner ? m_lpOwner->m_hInstance : nullptr;
    m_hPopupMenu = GetSubMenu(LoadMenuA(module, MAKEINTRESOURCEA(menu)), 0);
  }
  int RunSlot(const WORD (&ids)[7], WPARAM wParam) {
    const WORD id = static_cast<WORD>(wParam & 0xFFFF);
    if (GetFocus() != m_hWnd || id == 0) return 0;
    for (int slot = 0; slot < 7; ++slot) {
      if (ids[slot] != id) continue;
      switch (slot) {
        case 0: return CutItems() ? 1 : 0;
        case 1: return CopyItems() ? 1 : 0;
        case 2: return PasteItems() ? 1 : 0;
        case 3: return AppendItem() ? 1 : 0;
        case 4: return InsertItem() ? 1 : 0;
        case 5: return ClearItems() ? 1 : 0;
        default: return DeleteItems(-1, 0) ? 1 : 0;
      }
    }
    return 0;
  }
  static void ShowOthers(cWndManager* manager, int hideMode, int flag) {
    if (!manager) return;
    if (hideMode == 1) manager->ShowAll(flag);
    if (hideMode == 2) manager->EnableAll(flag);
  }
};
