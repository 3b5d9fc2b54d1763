/*
 * Gives the base control its window-side operations: binding to a dialog item by id, recording
 * where the item sits, resizing, hit-testing, style bits and text. Attach must run first, since
 * every other method works on the handle and owner it stores.
 */
#include "ui/controls/ctrl.h"

#include <cstdarg>
#include <string>

#include "ui/dialog/dialog.h"
#include "ui/files/text_util.h"

// True only while an owner exists and is updating; the derived CtrlToData methods then leave their
// variable alone.
bool CTRL_CLASS::OwnerUpdating() const { return m_lpOwner && m_lpOwner->m_bUpdating; }

void CTRL_CLASS::Attach(DLG_CLASS* owner, WORD id) {
  m_lpOwner = owner;
  m_hParent = owner ? owner->m_hWnd : nullptr;
  m_nCtrlId = id;
  m_hWnd = m_hParent ? GetDlgItem(m_hParent, id) : nullptr;
  StorePosition();
}

void CTRL_CLASS::StorePosition() {
  RECT item{0, 0, 0, 0};
  GetWindowRect(m_hWnd, &item);
  m_ptScreen = POINT{item.left, item.top};
  if (m_hParent) {
    RECT owner{0, 0, 0, 0};
    GetWindowRect(m_hParent, &owner);
    const int frameLeft = m_lpOwner ? m_lpOwner->m_nFrameLeft : 0;
    const int frameTop = m_lpOwner ? m_lpOwner->m_nFrameTop : 0;
    // The owner's frame offsets are subtracted from the difference of the two window rectangles;
    // e.g. item at (300, 200), owner at (100, 50), frame 8 and 30 gives (192, 120).
    m_ptClient = POINT{item.left - frameLeft - owner.left, item.top - frameTop - owner.top};
  }
}

void CTRL_CLASS::Resize(int cx, int cy) {
  if (!m_hWnd) return;
  // The place is read again, so the item keeps its current position and only its size changes.
  StorePosition();
  SetWindowPos(m_hWnd, nullptr, m_ptClient.x, m_ptClient.y, cx, cy, SWP_NOZORDER);
}

bool CTRL_CLASS::ContainsPoint(POINT p) const {
  RECT r{0, 0, 0, 0};
  if (!GetWindowRect(m_hWnd, &r)) return false;
  // All four edges count as inside.
  return r.left <= p.x && p.x <= r.right && r.top <= p.y && p.y <= r.bottom;
}

void CTRL_CLASS::RemoveStyle(DWORD bits) {
  const auto style = static_cast<DWORD>(GetWindowLongPtrA(m_hWnd, GWL_STYLE));
  SetWindowLongPtrA(m_hWnd, GWL_STYLE, static_cast<LONG_PTR>(style & ~bits));
}

bool CTRL_CLASS::HasStyle(DWORD bits) const {
  const auto style = static_cast<DWORD>(GetWindowLongPtrA(m_hWnd, GWL_STYLE));
  // True only when every bit asked for is set.
  return (style & bits) == bits;
}

void CTRL_CLASS::GetText(cString& out) const {
  char buffer[1024] = {0};
  // Longer texts come back cut to 1023 bytes.
  GetWindowTextA(m_hWnd, buffer, sizeof buffer);
  out.Set(buffer);
}

void CTRL_CLASS::AppendText(const char* text) {
  cString s;
  GetText(s);
  s += text;
  SetText(s.GetStr());
}

void CTRL_CLASS::AppendTextF(const char* format, ...) {
  va_list args;
  va_start(args, format);
  // The text is formatted as into a 1024-byte buffer: at most 1023 bytes,
  // never cut inside a double-byte character.
  const std::string text = VFormatCut(1023, format, args);
  va_end(args);
  AppendText(text.c_str());
}

int CTRL_CLASS::SetItemText(const cString& text) { return SetDlgItemString(m_hParent, m_nCtrlId, text); }
