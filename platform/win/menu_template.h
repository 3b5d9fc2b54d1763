// Menu and accelerator resources read into plain structures: the MENU layout
// (MENUITEMTEMPLATE), the MENUEX layout (MENUEX_TEMPLATE_ITEM) and the
// accelerator table (ACCEL entries, the last one flagged).  The menu and
// accelerator objects are built from these.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/base/wintypes.h"

// Flags of the plain menu layout (also the MF_ values of the menu functions).
constexpr UINT MF_STRING = 0x0000;
constexpr UINT MF_GRAYED = 0x0001;
constexpr UINT MF_DISABLED = 0x0002;
constexpr UINT MF_BITMAP = 0x0004;
constexpr UINT MF_CHECKED = 0x0008;
constexpr UINT MF_POPUP = 0x0010;
constexpr UINT MF_MENUBARBREAK = 0x0020;
constexpr UINT MF_MENUBREAK = 0x0040;
constexpr UINT MF_END = 0x0080;
constexpr UINT MF_OWNERDRAW = 0x0100;
constexpr UINT MF_SEPARATOR = 0x0800;
constexpr UINT MF_HELP = 0x4000;
// Types and states of the extended layout.
constexpr UINT MFT_STRING = 0x0000;
constexpr UINT MFT_BITMAP = 0x0004;
constexpr UINT MFT_MENUBARBREAK = 0x0020;
constexpr UINT MFT_MENUBREAK = 0x0040;
constexpr UINT MFT_OWNERDRAW = 0x0100;
constexpr UINT MFT_RADIOCHECK = 0x0200;
constexpr UINT MFT_SEPARATOR = 0x0800;
constexpr UINT MFT_RIGHTORDER = 0x2000;
constexpr UINT MFT_RIGHTJUSTIFY = 0x4000;
constexpr UINT MFS_GRAYED = 0x0003;
constexpr UINT MFS_DISABLED = MFS_GRAYED;
constexpr UINT MFS_CHECKED = 0x0008;
constexpr UINT MFS_HILITE = 0x0080;
constexpr UINT MFS_DEFAULT = 0x1000;

struct MenuTemplateItem {
  // Plain layout: the stored flags (MF_ values without MF_END).  Extended
  // layout: the type (MFT_) and the state (MFS_); flags stay 0.
  UINT flags = 0;
  UINT type = 0;
  UINT state = 0;
  UINT id = 0;      // 0 for a pop-up in the plain layout
  DWORD helpId = 0;  // extended pop-ups only
  std::u16string text;
  bool popup = false;
  bool separator = false;
  std::vector<MenuTemplateItem> children;  // the pop-up's items

  // The text in Shift-JIS.
  std::string Sjis() const;
};

struct MenuTemplate {
  bool extended = false;
  DWORD helpId = 0;  // extended layout: the menu's own help id
  std::vector<MenuTemplateItem> items;
};

// Reads either layout.  False, with `error` set, when the items run past the
// bytes, a level does not end, or pop-ups nest deeper than 32 levels.
bool ParseMenuTemplate(const BYTE* data, std::size_t size, MenuTemplate& out,
                       std::string* error = nullptr);
bool LoadMenuTemplate(HINSTANCE module, LPCSTR name, MenuTemplate& out,
                      std::string* error = nullptr);

// Accelerators.
constexpr BYTE FVIRTKEY = 0x01;
constexpr BYTE FNOINVERT = 0x02;
constexpr BYTE FSHIFT = 0x04;
constexpr BYTE FCONTROL = 0x08;
constexpr BYTE FALT = 0x10;

struct ACCEL {
  BYTE fVirt;
  WORD key;
  WORD cmd;
};
using LPACCEL = ACCEL*;

// Reads an accelerator table (8 bytes an entry; the entry flagged 0x80 is the
// last).  False when the table is empty or has no last entry within the bytes.
bool ParseAcceleratorTable(const BYTE* data, std::size_t size, std::vector<ACCEL>& out,
                           std::string* error = nullptr);
bool LoadAcceleratorTable(HINSTANCE module, LPCSTR name, std::vector<ACCEL>& out,
                          std::string* error = nullptr);
