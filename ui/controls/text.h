// The text edit: an edit item bound to a string, kept within a maximum line
// length and a maximum number of lines, measured in bytes or in characters
// (a Shift-JIS double-byte pair counts once).  Overlong lines carry their end
// to the next line; a change that leaves too many lines is refused.
#pragma once

#include "ui/controls/ctrl.h"

struct CTRL_TEXT_PARAM {
  WORD m_nId;
  cString* m_lpText;
  int m_nBufSize;
  int m_nMaxWidth;
  int m_nMaxLines;
  int m_bCharCount;
  // One line of at most maxLength characters (option set) or bytes.
  void Set(unsigned id, cString* text, int maxLength, int charCount) {
    m_nId = static_cast<WORD>(id & 0xFFFF);
    m_lpText = text;
    m_nBufSize = maxLength + 1;
    m_nMaxWidth = charCount ? maxLength : 0;
    m_nMaxLines = 1;
    m_bCharCount = charCount;
  }
};

class CTRL_TEXT_CLASS : public CTRL_EDIT_CLASS {
 public:
  cString* m_lpText = nullptr;
  int m_nBufSize = 4096;
  int m_bCharCount = 0;
  int m_nMaxWidth = 1024;
  int m_nMaxLines = 32;
  int m_bProgrammatic = 0;
  cString m_strLast;
  int m_nSelStart = 0, m_nSelEnd = 0;

  CTRL_TEXT_CLASS() { m_nCtrlKind = kCtrlText; }

  void Attach(DLG_CLASS* owner, const CTRL_TEXT_PARAM& param);
  void DataToCtrl() override;
  void CtrlToData() override;
  void OnChange() override;
  void SetText(const char* text) { PutText(text); }
  void GetText(cString& out) const;

  // Bytes read from the item: 2 x size - 1 with the character count, else
  // the size; never more than the 5120-byte read buffer.
  int ReadCount() const;
  // The measure of a text: characters with the option, else bytes.
  int Measure(const char* text) const;

 private:
  void PutText(const char* text);
};

// Lines of a text: 0 when empty, else 1 + the number of line feeds.
int CountTextLines(const cString& text);
