/*
 * Turns the bytes of menu and accelerator resources into MenuTemplate trees and ACCEL lists.
 * ParseMenuTemplate reads the header, picks the plain or extended layout by its version word, and
 * hands the items to a recursive reader for that layout. The reader appends each item of a level,
 * descends into a pop-up's children before moving on, and stops at the item carrying the layout's
 * end flag. Every read goes through a bounds-checked Reader, so bytes that run out fail with a
 * message. The Load functions only find the resource bytes and then parse them.
 */
#include "platform/win/menu_template.h"

#include "platform/base/sjis.h"
#include "platform/win/resource.h"
#include "platform/win/resource_bytes.h"

namespace {

using res_bytes::Fail;
using res_bytes::Reader;

// A level whose depth passes 32 (the top level is 0) fails, so a malformed resource cannot recurse
// without bound.
constexpr int kMaxDepth = 32;

// One level of the plain layout, up to and including its item flagged MF_END.
bool ReadPlainLevel(Reader& r, std::vector<MenuTemplateItem>& out, int depth, std::string* error) {
  if (depth > kMaxDepth) return Fail(error, "menu nests too deep");
  for (;;) {
    WORD flags = 0;
    if (!r.U16(flags)) return Fail(error, "menu item runs past the end");
    MenuTemplateItem item;
    // MF_END only marks the last item of a level, so it is kept out of the stored flags.
    item.flags = flags & ~MF_END;
    item.popup = (flags & MF_POPUP) != 0;
    // A pop-up has no id word in this layout; its text and then its children follow the flags
    // directly.
    if (!item.popup) {
      WORD id = 0;
      if (!r.U16(id)) return Fail(error, "menu item runs past the end");
      item.id = id;
    }
    if (!r.Utf16z(item.text)) return Fail(error, "menu text runs past the end");
    // An item with id 0 and empty text counts as a separator even without MF_SEPARATOR, e.g. flags
    // 0, id 0, text "".
    item.separator = (flags & MF_SEPARATOR) != 0 || (!item.popup && item.id == 0 && item.text.empty());
    // The children are read before the item is stored, so the reader already stands past the whole
    // sub-menu when the next sibling is read.
    if (item.popup && !ReadPlainLevel(r, item.children, depth + 1, error)) return false;
    out.push_back(std::move(item));
    if (flags & MF_END) return true;
  }
}

bool ReadExLevel(Reader& r, std::vector<MenuTemplateItem>& out, int depth, std::string* error) {
  if (depth > kMaxDepth) return Fail(error, "menu nests too deep");
  for (;;) {
    MenuTemplateItem item;
    DWORD type = 0, state = 0, id = 0;
    WORD resInfo = 0;
    if (!r.U32(type) || !r.U32(state) || !r.U32(id) || !r.U16(resInfo))
      return Fail(error, "menu item runs past the end");
    item.type = type;
    item.state = state;
    item.id = id;
    if (!r.Utf16z(item.text)) return Fail(error, "menu text runs past the end");
    // Extended items continue at the next 4-byte boundary after the text.
    r.AlignTo4();
    // In resInfo, bit 0x01 marks a pop-up and bit 0x80 the last item of its level.
    item.popup = (resInfo & 0x01) != 0;
    item.separator = (type & MFT_SEPARATOR) != 0;
    if (item.popup) {
      // An extended pop-up carries its help id between its text and its children.
      if (!r.U32(item.helpId)) return Fail(error, "pop-up runs past the end");
      if (!ReadExLevel(r, item.children, depth + 1, error)) return false;
    }
    out.push_back(std::move(item));
    if (resInfo & 0x80) return true;
  }
}

}  // namespace

std::string MenuTemplateItem::Sjis() const { return Utf16ToSjis(text); }

bool ParseMenuTemplate(const BYTE* data, std::size_t size, MenuTemplate& out, std::string* error) {
  out = MenuTemplate{};
  Reader r(data, size);
  WORD version = 0, offset = 0;
  if (!r.U16(version) || !r.U16(offset)) return Fail(error, "menu header runs past the end");
  // Layout 0: the offset is skipped as it stands and the items follow.
  if (version == 0) {
    if (!r.Skip(offset)) return Fail(error, "menu header runs past the end");
    return ReadPlainLevel(r, out.items, 0, error);
  }
  if (version != 1) return Fail(error, "unknown menu layout");
  out.extended = true;
  // The offset counts from the end of the offset field to the first item; the
  // menu's help id sits at its start.
  if (offset < 4 || !r.U32(out.helpId) || !r.Skip(offset - 4u))
    return Fail(error, "menu header runs past the end");
  return ReadExLevel(r, out.items, 0, error);
}

bool LoadMenuTemplate(HINSTANCE module, LPCSTR name, MenuTemplate& out, std::string* error) {
  const BYTE* data = nullptr;
  std::size_t size = 0;
  if (!FindResourceBytes(module, name, RT_MENU, &data, &size))
    return Fail(error, "no such menu resource");
  return ParseMenuTemplate(data, size, out, error);
}

bool ParseAcceleratorTable(const BYTE* data, std::size_t size, std::vector<ACCEL>& out,
                           std::string* error) {
  // Cleared first, so a table that fails also leaves no entries behind.
  out.clear();
  Reader r(data, size);
  for (;;) {
    WORD flags = 0, key = 0, cmd = 0, pad = 0;
    if (!r.U16(flags) || !r.U16(key) || !r.U16(cmd) || !r.U16(pad)) {
      out.clear();
      return Fail(error, "accelerator table has no last entry");
    }
    // Only the low seven bits are kept as flags; 0x80 marks the last entry, and the pad word is
    // read only to step to the next 8-byte entry.
    out.push_back(ACCEL{static_cast<BYTE>(flags & 0x7F), key, cmd});
    if (flags & 0x80) return true;
  }
}

bool LoadAcceleratorTable(HINSTANCE module, LPCSTR name, std::vector<ACCEL>& out,
                          std::string* error) {
  const BYTE* data = nullptr;
  std::size_t size = 0;
  if (!FindResourceBytes(module, name, RT_ACCELERATOR, &data, &size))
    return Fail(error, "no such accelerator resource");
  return ParseAcceleratorTable(data, size, out, error);
}
