/*
 * Keeps an edit item bound to a string within a line width and a line count. PutText and each edit
 * update end in OnChange, which reads the item and carries the end of each overlong line to the
 * next. When too many lines result, it falls back to m_strLast. It then writes the text back and,
 * for user edits, restores the shifted selection; m_strLast holds the text last written.
 */
#include "ui/controls/text.h"

#include <cstring>
#include <string>

#include "data/fileutil.h"
#include "ui/dialog/dialog.h"
#include "ui/files/text_util.h"

namespace {
constexpr int kMaxRemovals = 999999;

// Cuts the string at its first NUL byte.
void CutAtNul(std::string& s) {
  const size_t nul = s.find('\0');
  if (nul != std::string::npos) s.resize(nul);
}
}  // namespace

int CountTextLines(const cString& text) {
  const std::string& s = text.std();
  if (s.empty()) return 0;
  int lines = 1;
  for (char c : s)
    if (c == '\n') ++lines;
  return lines;
}

int CTRL_TEXT_CLASS::ReadCount() const {
  // Example: a size of 21 with the character count reads up to 41 bytes, room for 20 double-byte
  // characters and the end.
  const int count = m_bCharCount ? 2 * m_nBufSize - 1 : m_nBufSize;
  return count > 5120 ? 5120 : count;
}

int CTRL_TEXT_CLASS::Measure(const char* text) const {
  return m_bCharCount ? CountChars(text) : static_cast<int>(std::strlen(text));
}

void CTRL_TEXT_CLASS::Attach(DLG_CLASS* owner, const CTRL_TEXT_PARAM& param) {
  CTRL_CLASS::Attach(owner, param.m_nId);
  m_lpText = param.m_lpText;
  // A zero in the parameters takes the default, so a byte-counted Set, which gives width 0, ends
  // up with width 1024.
  m_nBufSize = param.m_nBufSize ? param.m_nBufSize : 4096;
  m_nMaxWidth = param.m_nMaxWidth ? param.m_nMaxWidth : 1024;
  m_nMaxLines = param.m_nMaxLines ? param.m_nMaxLines : 32;
  m_bCharCount = param.m_bCharCount;
  PutText(m_lpText ? m_lpText->GetStr() : "");
}

void CTRL_TEXT_CLASS::PutText(const char* text) {
  // m_strLast takes the new text first, so OnChange measures against it and restores it if it
  // must; m_bProgrammatic keeps the caret where it is.
  m_strLast.Set(text);
  m_bProgrammatic = 1;
  SetDlgItemString(m_hParent, m_nCtrlId, cString(text));
  OnChange();
  m_bProgrammatic = 0;
}

void CTRL_TEXT_CLASS::DataToCtrl() { PutText(m_lpText ? m_lpText->GetStr() : ""); }

void CTRL_TEXT_CLASS::CtrlToData() {
  if (!m_lpText || OwnerUpdating()) return;
  GetDlgItemString(m_hParent, m_nCtrlId, *m_lpText, ReadCount());
}

void CTRL_TEXT_CLASS::GetText(cString& out) const { GetDlgItemString(m_hParent, m_nCtrlId, out, ReadCount()); }

void CTRL_TEXT_CLASS::OnChange() {
  // Writing the text back below can raise another update notice; m_bBusy makes that nested call
  // return at once.
  if (m_bBusy) return;
  m_bBusy = 1;
  cString text;
  GetDlgItemString(m_hParent, m_nCtrlId, text, ReadCount());
  std::string s = text.std();
  DWORD selStart = 0, selEnd = 0;
  SendMessageA(m_hWnd, uimsg::kEmGetSel, reinterpret_cast<WPARAM>(&selStart), reinterpret_cast<LPARAM>(&selEnd));
  int start = static_cast<int>(selStart), end = static_cast<int>(selEnd);
  m_nSelStart = start;
  m_nSelEnd = end;
  bool setSelection = !m_bProgrammatic;

  auto lines = [](const std::string& t) {
    cString c(t);
    return CountTextLines(c);
  };

  bool done = m_nMaxLines <= 0 && m_nMaxWidth <= 0;
  if (!done) {
    // Backspace that removed a line break below a line that is already full:
    // the two lines are not joined.
    std::string last = m_strLast.std();
    CutAtNul(last);
    std::string cur = s;
    CutAtNul(cur);
    // The test needs the key held down, nothing selected, and the text two bytes (a CR LF) and one
    // line shorter. If the old text up to the caret, from its last line feed, already fills the
    // width, the old text comes back.
    if ((GetAsyncKeyState(VK_BACK) & 0x8000) && start == end && last.size() == cur.size() + 2 &&
        lines(cur) < lines(last)) {
      std::string before = last.substr(0, std::min<size_t>(static_cast<size_t>(std::max(end, 0)), last.size()));
      const size_t lf = before.rfind('\n');
      if (lf != std::string::npos) before = before.substr(lf);
      if (Measure(before.c_str()) >= m_nMaxWidth) {
        s = m_strLast.std();
        done = true;
      }
    }
  }

  if (!done) {
    // Reflow: carry the end of every overlong line to the start of the next.
    size_t lineStart = 0;
    // One pass per CR LF line, at most m_nMaxLines. Example, width 5: "abcdefg\r\nxy" becomes
    // "abcde\r\nfgxy". A break goes in after the cut and the break that ended the line is removed,
    // so "fg" joins the next line for the next pass; carets at or after the cut move by two.
    for (int pass = 0; pass < m_nMaxLines; ++pass) {
      size_t cr = s.find('\r', lineStart);
      const size_t lineEnd = cr == std::string::npos ? s.size() : cr;
      std::string line = s.substr(lineStart, lineEnd - lineStart);
      if (Measure(line.c_str()) > m_nMaxWidth) {
        for (int k = 0; k < kMaxRemovals && !line.empty() && Measure(line.c_str()) > m_nMaxWidth; ++k)
          line.pop_back();
        const size_t p = lineStart + line.size();
        s.insert(p, "\r\n");
        if (start >= static_cast<int>(p)) start += 2;
        if (end >= static_cast<int>(p)) end += 2;
        const size_t next = s.find('\r', p + 2);
        if (next != std::string::npos) s.erase(next, std::min<size_t>(2, s.size() - next));
      }
      cr = s.find('\r', lineStart);
      if (cr == std::string::npos) break;
      lineStart = cr + 2;
    }
    // Too many lines: text given to PutText (held in m_strLast) is cut from the end until the
    // whole text fits the width. A user edit instead goes back to the earlier text and the
    // selection read at the start.
    if (lines(s) > m_nMaxLines) {
      if (m_bProgrammatic) {
        s = m_strLast.std();
        for (int k = 0; k < kMaxRemovals && !s.empty() && Measure(s.c_str()) > m_nMaxWidth; ++k) s.pop_back();
        done = true;
      } else {
        s = m_strLast.std();
        start = m_nSelStart;
        end = m_nSelEnd;
      }
    }
    if (!done) {
      // A caret that lands between CR and LF moves past the LF, so it never splits the pair.
      if (start >= 0 && static_cast<size_t>(start) < s.size() && s[static_cast<size_t>(start)] == '\n') ++start;
      if (end >= 0 && static_cast<size_t>(end) < s.size() && s[static_cast<size_t>(end)] == '\n') ++end;
      CutAtNul(s);
      if (start > static_cast<int>(s.size())) start = static_cast<int>(s.size());
      if (end > static_cast<int>(s.size())) end = static_cast<int>(s.size());
    }
  }

  cString result(s);
  SetDlgItemString(m_hParent, m_nCtrlId, result);
  if (setSelection) SendMessageA(m_hWnd, uimsg::kEmSetSel, static_cast<WPARAM>(start), static_cast<LPARAM>(end));
  m_strLast = result;
  m_bBusy = 0;
}
