/*
 * Reads dialog templates in either binary layout into a DialogTemplate and writes them back in the
 * same layout. ParseDialogTemplate walks the bytes in a fixed order: header, then the menu, class
 * and title fields through ReadField, then the font block when the style has DS_SETFONT, then each
 * item starting on a 4-byte boundary. WriteDialogTemplate emits exactly the same order through
 * WriteField, so any change to one must be mirrored in the other for the round trip to hold.
 * LoadDialogTemplate only finds the resource bytes and hands them to the parser; every failure
 * goes through Fail with a short message.
 */
#include "platform/win/dialog_template.h"

#include "platform/base/sjis.h"
#include "platform/win/resource.h"
#include "platform/win/resource_bytes.h"

namespace {

using res_bytes::Fail;
using res_bytes::Reader;
using res_bytes::Writer;

// A field begins with one word: 0 is an empty field, 0xFFFF means the next word is an ordinal, and
// any other value is the first UTF-16 unit of a NUL-ended text. `out` is reset first so a field
// never keeps text from an earlier read.
bool ReadField(Reader& r, DlgField& out) {
  out = DlgField{};
  WORD first = 0;
  if (!r.U16(first)) return false;
  if (first == 0) return true;
  if (first == 0xFFFF) {
    out.isOrdinal = true;
    return r.U16(out.ordinal);
  }
  // The word already consumed belongs to the text, so it goes in front of the rest; for example,
  // the words 'O', 'K', 0 give "OK".
  out.text += static_cast<char16_t>(first);
  std::u16string rest;
  if (!r.Utf16z(rest)) return false;
  out.text += rest;
  return true;
}

// The inverse of ReadField: an ordinal is written as the 0xFFFF marker followed by its value, and
// anything else is written as a NUL-ended text.
void WriteField(Writer& w, const DlgField& f) {
  if (f.isOrdinal) {
    w.U16(0xFFFF);
    w.U16(f.ordinal);
  } else {
    w.Utf16z(f.text);
  }
}

}  // namespace

std::string DlgField::Sjis() const { return isOrdinal ? std::string() : Utf16ToSjis(text); }

std::string DialogItemTemplate::ClassName() const {
  if (!windowClass.isOrdinal) return windowClass.Sjis();
  switch (windowClass.ordinal) {
    case 0x80: return "Button";
    case 0x81: return "Edit";
    case 0x82: return "Static";
    case 0x83: return "ListBox";
    case 0x84: return "ScrollBar";
    case 0x85: return "ComboBox";
    // Class ordinals outside 0x80-0x85 are turned into text by OrdinalText instead of being
    // rejected.
    default: return OrdinalText(windowClass.ordinal);
  }
}

bool ParseDialogTemplate(const BYTE* data, std::size_t size, DialogTemplate& out,
                         std::string* error) {
  out = DialogTemplate{};
  Reader r(data, size);
  WORD w0 = 0, w1 = 0;
  // The first two words are inspected directly on the raw bytes, before the reader advances, so at
  // least 4 bytes must be present.
  if (size < 4) return Fail(error, "template too short");
  w0 = static_cast<WORD>(data[0] | (data[1] << 8));
  w1 = static_cast<WORD>(data[2] | (data[3] << 8));
  // The extended layout starts with dlgVer 1 and signature 0xFFFF. The signature is read and then
  // discarded, and the writer puts 0xFFFF back.
  out.extended = w0 == 1 && w1 == 0xFFFF;
  WORD count = 0;
  if (out.extended) {
    WORD signature = 0;
    // The order of the three header fields differs by layout: the extended layout has helpId,
    // exStyle, style, while the plain layout has style and then exStyle.
    if (!r.U16(out.version) || !r.U16(signature) || !r.U32(out.helpId) || !r.U32(out.exStyle) ||
        !r.U32(out.style))
      return Fail(error, "header runs past the end");
  } else if (!r.U32(out.style) || !r.U32(out.exStyle)) {
    return Fail(error, "header runs past the end");
  }
  if (!r.U16(count) || !r.I16(out.x) || !r.I16(out.y) || !r.I16(out.cx) || !r.I16(out.cy))
    return Fail(error, "header runs past the end");
  if (!ReadField(r, out.menu) || !ReadField(r, out.windowClass) || !ReadField(r, out.title))
    return Fail(error, "menu, class or title runs past the end");
  if (out.HasFont()) {
    if (!r.U16(out.pointSize)) return Fail(error, "font runs past the end");
    if (out.extended && (!r.U16(out.weight) || !r.U8(out.italic) || !r.U8(out.charset)))
      return Fail(error, "font runs past the end");
    if (!r.Utf16z(out.faceName)) return Fail(error, "font name runs past the end");
  }
  // Every item needs at least its fixed part, so a count beyond what the
  // bytes can hold is refused before anything is reserved for it.
  std::size_t fixed = out.extended ? 24 : 18;
  // For example, with 180 bytes left in the plain layout, 180 / 18 + 1 = 11, so a count of 12 is
  // refused.
  if (count > r.Left() / fixed + 1) return Fail(error, "more items than the template holds");
  out.items.reserve(count);
  for (WORD i = 0; i < count; ++i) {
    // Each item starts on a DWORD boundary, so padding left by the previous field is skipped
    // before the item is read.
    r.AlignTo4();
    DialogItemTemplate item;
    bool ok;
    if (out.extended) {
      ok = r.U32(item.helpId) && r.U32(item.exStyle) && r.U32(item.style) && r.I16(item.x) &&
           r.I16(item.y) && r.I16(item.cx) && r.I16(item.cy) && r.U32(item.id);
    } else {
      // The plain layout stores the id in 16 bits; it is widened into the DWORD field.
      WORD id = 0;
      ok = r.U32(item.style) && r.U32(item.exStyle) && r.I16(item.x) && r.I16(item.y) &&
           r.I16(item.cx) && r.I16(item.cy) && r.U16(id);
      item.id = id;
    }
    if (!ok) return Fail(error, "item runs past the end");
    if (!ReadField(r, item.windowClass) || !ReadField(r, item.title))
      return Fail(error, "item class or title runs past the end");
    // The creation data is a word count followed by exactly that many bytes, which are kept raw.
    WORD extra = 0;
    if (!r.U16(extra) || !r.Bytes(extra, item.creationData))
      return Fail(error, "item creation data runs past the end");
    out.items.push_back(std::move(item));
  }
  return true;
}

std::vector<BYTE> WriteDialogTemplate(const DialogTemplate& d) {
  Writer w;
  if (d.extended) {
    w.U16(d.version);
    w.U16(0xFFFF);
    w.U32(d.helpId);
    w.U32(d.exStyle);
    w.U32(d.style);
  } else {
    w.U32(d.style);
    w.U32(d.exStyle);
  }
  w.U16(static_cast<WORD>(d.items.size()));
  // The casts to WORD keep the two's-complement bits, so a negative coordinate such as -1 is
  // written as 0xFFFF and reads back as -1.
  w.U16(static_cast<WORD>(d.x));
  w.U16(static_cast<WORD>(d.y));
  w.U16(static_cast<WORD>(d.cx));
  w.U16(static_cast<WORD>(d.cy));
  WriteField(w, d.menu);
  WriteField(w, d.windowClass);
  WriteField(w, d.title);
  if (d.HasFont()) {
    w.U16(d.pointSize);
    if (d.extended) {
      w.U16(d.weight);
      w.U8(d.italic);
      w.U8(d.charset);
    }
    w.Utf16z(d.faceName);
  }
  for (const DialogItemTemplate& item : d.items) {
    w.AlignTo4();
    if (d.extended) {
      w.U32(item.helpId);
      w.U32(item.exStyle);
      w.U32(item.style);
    } else {
      w.U32(item.style);
      w.U32(item.exStyle);
    }
    w.U16(static_cast<WORD>(item.x));
    w.U16(static_cast<WORD>(item.y));
    w.U16(static_cast<WORD>(item.cx));
    w.U16(static_cast<WORD>(item.cy));
    if (d.extended)
      w.U32(item.id);
    else
      w.U16(static_cast<WORD>(item.id));
    WriteField(w, item.windowClass);
    WriteField(w, item.title);
    // The byte count is written as a WORD, matching the count word that the parser reads.
    w.U16(static_cast<WORD>(item.creationData.size()));
    w.Raw(item.creationData);
  }
  return std::move(w.Bytes());
}

bool LoadDialogTemplate(HINSTANCE module, LPCSTR name, DialogTemplate& out, std::string* error) {
  const BYTE* data = nullptr;
  std::size_t size = 0;
  if (!FindResourceBytes(module, name, RT_DIALOG, &data, &size))
    return Fail(error, "no such dialog resource");
  return ParseDialogTemplate(data, size, out, error);
}
