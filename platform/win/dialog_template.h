// Dialog templates in the two standard binary layouts, DLGTEMPLATE (the
// DIALOG statement of a resource script) and DLGTEMPLATEEX (DIALOGEX), read
// into a structure and written back byte for byte.  Code that copies and
// changes templates (the property sheets scale the width and height of their
// pages' templates) works on the bytes; the dialog manager builds dialogs
// from the structure.
//
// Texts are kept as the template holds them (UTF-16) and converted to
// Shift-JIS when a window receives them.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/base/wintypes.h"

// Dialog styles.
constexpr DWORD DS_ABSALIGN = 0x01;
constexpr DWORD DS_SYSMODAL = 0x02;
constexpr DWORD DS_3DLOOK = 0x04;
constexpr DWORD DS_FIXEDSYS = 0x08;
constexpr DWORD DS_NOFAILCREATE = 0x10;
constexpr DWORD DS_LOCALEDIT = 0x20;
constexpr DWORD DS_SETFONT = 0x40;
constexpr DWORD DS_MODALFRAME = 0x80;
constexpr DWORD DS_NOIDLEMSG = 0x100;
constexpr DWORD DS_SETFOREGROUND = 0x200;
constexpr DWORD DS_CONTROL = 0x400;
constexpr DWORD DS_CENTER = 0x800;
constexpr DWORD DS_CENTERMOUSE = 0x1000;
constexpr DWORD DS_CONTEXTHELP = 0x2000;
constexpr DWORD DS_SHELLFONT = DS_SETFONT | DS_FIXEDSYS;

// The fixed part of the plain layout, as code that edits template bytes sees
// it (packed: 18 bytes, then the variable fields).
#pragma pack(push, 2)
struct DLGTEMPLATE {
  DWORD style;
  DWORD dwExtendedStyle;
  WORD cdit;
  short x;
  short y;
  short cx;
  short cy;
};
struct DLGITEMTEMPLATE {
  DWORD style;
  DWORD dwExtendedStyle;
  short x;
  short y;
  short cx;
  short cy;
  WORD id;
};
#pragma pack(pop)
static_assert(sizeof(DLGTEMPLATE) == 18 && sizeof(DLGITEMTEMPLATE) == 18);
using LPCDLGTEMPLATEA = const DLGTEMPLATE*;
using LPDLGTEMPLATEA = DLGTEMPLATE*;

// A menu, class or title field: nothing (an empty text), an ordinal, or a text.
struct DlgField {
  bool isOrdinal = false;
  WORD ordinal = 0;
  std::u16string text;

  bool Empty() const { return !isOrdinal && text.empty(); }
  // The text in Shift-JIS ("" for an ordinal).
  std::string Sjis() const;
  bool operator==(const DlgField&) const = default;
};

struct DialogItemTemplate {
  DWORD helpId = 0;  // extended layout only
  DWORD style = 0;
  DWORD exStyle = 0;
  short x = 0, y = 0, cx = 0, cy = 0;
  DWORD id = 0;  // 16 bits in the plain layout
  DlgField windowClass;  // ordinals 0x80-0x85 name the built-in classes
  DlgField title;        // text, or an ordinal naming an icon or bitmap resource
  std::vector<BYTE> creationData;  // the bytes after the count word

  // The class name: "Button", "Edit", "Static", "ListBox", "ScrollBar",
  // "ComboBox" for the built-in ordinals, else the text (Shift-JIS).
  std::string ClassName() const;
  bool operator==(const DialogItemTemplate&) const = default;
};

struct DialogTemplate {
  bool extended = false;  // DLGTEMPLATEEX
  WORD version = 1;       // extended layout: dlgVer
  DWORD helpId = 0;       // extended layout only
  DWORD style = 0;
  DWORD exStyle = 0;
  short x = 0, y = 0, cx = 0, cy = 0;
  DlgField menu;
  DlgField windowClass;
  DlgField title;
  // The font, present when the style has DS_SETFONT.
  WORD pointSize = 0;
  WORD weight = 0;    // extended layout only
  BYTE italic = 0;    // extended layout only
  BYTE charset = 0;   // extended layout only
  std::u16string faceName;
  std::vector<DialogItemTemplate> items;

  bool HasFont() const { return (style & DS_SETFONT) != 0; }
  bool operator==(const DialogTemplate&) const = default;
};

// Reads a template of either layout.  False, with `error` set, for anything
// that runs past `size` or is not a template; `out` is then unspecified.
bool ParseDialogTemplate(const BYTE* data, std::size_t size, DialogTemplate& out,
                         std::string* error = nullptr);
// Writes the template in its layout; a template read by ParseDialogTemplate
// comes back as the same bytes.
std::vector<BYTE> WriteDialogTemplate(const DialogTemplate& dialog);
// Finds and reads dialog `name` of a module (nullptr: the program's).
bool LoadDialogTemplate(HINSTANCE module, LPCSTR name, DialogTemplate& out,
                        std::string* error = nullptr);
