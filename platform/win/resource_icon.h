// Icons from a module's resources: an icon group (RT_GROUP_ICON) names one
// picture (RT_ICON) per size; LoadIconA reads them all into one icon object.
// Pictures in the bitmap form (1 to 32 bits with the 1-bit mask) are read;
// pictures stored as PNG are left out.
#pragma once

#include <vector>

#include "platform/base/wintypes.h"
#include "platform/win/resource.h"

// One picture of an icon: `width` x `height` pixels 0xAARRGGBB, top-down,
// straight (not premultiplied) alpha.
struct IconPicture {
  int width = 0;
  int height = 0;
  std::vector<DWORD> argb;
};

// The system's icons, asked for with a null module.
#define IDI_HAND MAKEINTRESOURCEA(32513)
#define IDI_QUESTION MAKEINTRESOURCEA(32514)
#define IDI_EXCLAMATION MAKEINTRESOURCEA(32515)
#define IDI_ASTERISK MAKEINTRESOURCEA(32516)
#define IDI_ERROR IDI_HAND
#define IDI_WARNING IDI_EXCLAMATION
#define IDI_INFORMATION IDI_ASTERISK

// An icon of a module by id or name (nullptr with the last error set when the
// module has no such icon group or none of its pictures can be read).  The
// same icon loaded twice is the same shared handle.  A null module means the
// program's module, except for the IDI_ ids above, which are the system's.
HICON LoadIconA(HINSTANCE instance, LPCSTR name);
// Shared icons (those of LoadIconA) stay; TRUE for any icon handle.
BOOL DestroyIcon(HICON icon);

// The pictures of an icon, largest first (nullptr for no icon).
const std::vector<IconPicture>* GetIconPictures(HICON icon);
// The picture best fitting `size` pixels: the smallest not below it, else the
// largest (nullptr for no icon).
const IconPicture* GetIconPicture(HICON icon, int size);

// The system icon `id` (an IDI_ value) drawn at `size` pixels; false for
// other ids.
bool IsSystemIconId(WORD id);
bool DrawSystemIcon(WORD id, int size, IconPicture& out);

// Reads one RT_ICON picture; false for anything that is not a whole picture.
bool ReadIconPicture(const BYTE* data, std::size_t size, IconPicture& out);

// A bitmap of a module (RT_BITMAP) as a 32-bit bitmap of the text layer;
// nullptr with the last error set when there is none or it cannot be read.
HBITMAP LoadBitmapA(HINSTANCE instance, LPCSTR name);
