/*
 * Turns icon and bitmap resources into pictures. LoadIconA reads a group-icon resource, decodes
 * each icon it lists through ReadIconPicture into top-down ARGB pictures sorted widest first, and
 * keeps them in a registry keyed by module and upper-cased name, so loading the same name again
 * returns the same handle; ordinals that IsSystemIconId accepts under a null module are drawn
 * rather than read. A handle is the address of its registry object, which GetIconPictures and
 * GetIconPicture find under the registry's mutex. LoadBitmapA rebuilds a bitmap file around a
 * bitmap resource and passes it to ReadBmp and the GDI layer.
 */
#include "platform/win/resource_icon.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "platform/base/errors.h"
#include "platform/gdi/gdi.h"
#include "platform/gfx/bmp.h"
#include "platform/win/resource.h"
#include "platform/win/resource_bytes.h"

namespace {

struct IconObject {
  std::vector<IconPicture> pictures;
};

struct IconRegistry {
  std::mutex mutex;
  // Loaded icons by module and name ("#id" or the upper-case name).
  std::map<std::pair<HINSTANCE, std::string>, std::unique_ptr<IconObject>> shared;
};

IconRegistry& Icons() {
  // Never deleted, so every icon handle given out stays valid to the end of the program.
  static IconRegistry* reg = new IconRegistry;
  return *reg;
}

// A linear search over every loaded icon; both callers hold the registry's mutex around it.
IconObject* ObjectOf(HICON icon) {
  if (icon == nullptr) return nullptr;
  for (auto& [key, obj] : Icons().shared)
    if (reinterpret_cast<HICON>(obj.get()) == icon) return obj.get();
  return nullptr;
}

// Upper-cases ASCII so "myicon" and "MYICON" share one slot; ordinals become "#id" through
// ResourceNameText.
std::string KeyName(LPCSTR name) {
  std::string text = ResourceNameText(name);
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return text;
}

}  // namespace

// The height field counts the colour picture and the AND mask together, hence the halving.
// Example, 32x32 at 4 bpp with clrUsed 0: 16 colours, stride ((128+31)/32)*4 = 16, maskStride 4,
// xorOffset 40+64 = 104, xorBytes 512, maskBytes 128.
bool ReadIconPicture(const BYTE* data, std::size_t size, IconPicture& out) {
  out = IconPicture{};
  res_bytes::Reader r(data, size);
  DWORD headerSize = 0, width = 0, doubledHeight = 0, compression = 0, clrUsed = 0;
  WORD planes = 0, bpp = 0;
  if (!r.U32(headerSize) || headerSize < 40 || headerSize > size) return false;
  r.U32(width);
  r.U32(doubledHeight);
  r.U16(planes);
  r.U16(bpp);
  r.U32(compression);
  r.Skip(12);
  r.U32(clrUsed);
  const std::int32_t w = static_cast<std::int32_t>(width);
  const std::int32_t h = static_cast<std::int32_t>(doubledHeight) / 2;
  if (w <= 0 || h <= 0 || w > 1024 || h > 1024) return false;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32) return false;
  if (compression != 0) return false;
  std::size_t colors = bpp <= 8 ? (clrUsed ? clrUsed : (1u << bpp)) : 0;
  if (colors > 256) return false;
  std::size_t stride = ((static_cast<std::size_t>(w) * bpp + 31) / 32) * 4;
  std::size_t maskStride = ((static_cast<std::size_t>(w) + 31) / 32) * 4;
  std::size_t xorOffset = headerSize + colors * 4;
  std::size_t xorBytes = stride * static_cast<std::size_t>(h);
  std::size_t maskBytes = maskStride * static_cast<std::size_t>(h);
  if (xorOffset > size || xorBytes > size - xorOffset) return false;
  // A mask that does not fit is not an error: the picture is then fully opaque unless its own
  // alpha is used.
  bool haveMask = maskBytes <= size - xorOffset - xorBytes;

  // The colour picture is a bitmap of half the stored height: read it as a
  // bitmap file made of a file header and the picture's own header.
  std::vector<BYTE> file(14 + xorOffset + xorBytes);
  file[0] = 'B';
  file[1] = 'M';
  auto put32 = [&](std::size_t at, DWORD v) {
    for (int k = 0; k < 4; ++k) file[at + k] = static_cast<BYTE>(v >> (8 * k));
  };
  put32(2, static_cast<DWORD>(file.size()));
  put32(10, static_cast<DWORD>(14 + xorOffset));
  std::copy(data, data + xorOffset + xorBytes, file.begin() + 14);
  // Rewrites the height to the halved value so that ReadBmp sees only the colour picture and not
  // the mask below it.
  put32(14 + 8, static_cast<DWORD>(h));
  put32(14 + 20, 0);  // size of the image: computed by the reader
  DibImage image;
  if (!ReadBmp(file.data(), file.size(), image)) return false;

  const BYTE* mask = data + xorOffset + xorBytes;
  // Alpha is taken from a 32-bit picture only when some pixel has a nonzero alpha byte; an
  // all-zero alpha channel falls back to the mask.
  bool alphaUsed = false;
  if (bpp == 32)
    for (int y = 0; y < h && !alphaUsed; ++y)
      for (int x = 0; x < w && !alphaUsed; ++x) alphaUsed = image.TopRow(y)[x * 4 + 3] != 0;
  out.width = w;
  out.height = h;
  out.argb.resize(static_cast<std::size_t>(w) * h);
  for (int y = 0; y < h; ++y) {
    // Mask rows are stored bottom-up, so output row y reads mask row h-1-y; bit 0x80 of each byte
    // is the leftmost of its eight pixels.
    const BYTE* maskRow = haveMask ? mask + static_cast<std::size_t>(h - 1 - y) * maskStride : nullptr;
    for (int x = 0; x < w; ++x) {
      DWORD alpha;
      if (alphaUsed) {
        alpha = image.TopRow(y)[x * 4 + 3];
      } else {
        bool transparent = maskRow && (maskRow[x / 8] & (0x80 >> (x % 8)));
        alpha = transparent ? 0 : 255;
      }
      out.argb[static_cast<std::size_t>(y) * w + x] = (alpha << 24) | (image.PixelRGB(x, y) & 0xFFFFFF);
    }
  }
  return true;
}

HICON LoadIconA(HINSTANCE instance, LPCSTR name) {
  if (name == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const WORD ordinal = static_cast<WORD>(reinterpret_cast<std::uintptr_t>(name));
  const bool system = instance == nullptr && IS_INTRESOURCE(name) && IsSystemIconId(ordinal);
  if (instance == nullptr && !system) instance = GetModuleHandleA(nullptr);
  // System icons are kept under the null module.
  auto key = std::make_pair(instance, KeyName(name));
  {
    std::lock_guard<std::mutex> lock(Icons().mutex);
    auto it = Icons().shared.find(key);
    // A cached icon is returned without reading the resource again.
    if (it != Icons().shared.end()) return reinterpret_cast<HICON>(it->second.get());
  }
  if (system) {
    auto icon = std::make_unique<IconObject>();
    for (int size : {32, 16}) {
      IconPicture picture;
      DrawSystemIcon(ordinal, size, picture);
      icon->pictures.push_back(std::move(picture));
    }
    std::lock_guard<std::mutex> lock(Icons().mutex);
    auto& slot = Icons().shared[key];
    // Another thread may have filled the slot after the first lookup; the first object is kept so
    // one key always has one handle.
    if (!slot) slot = std::move(icon);
    return reinterpret_cast<HICON>(slot.get());
  }
  const BYTE* group = nullptr;
  std::size_t groupSize = 0;
  if (!FindResourceBytes(instance, name, RT_GROUP_ICON, &group, &groupSize)) return nullptr;
  res_bytes::Reader r(group, groupSize);
  WORD reserved = 0, type = 0, count = 0;
  // Each group entry is 14 bytes: 12 are skipped, and then comes the id of its RT_ICON resource.
  if (!r.U16(reserved) || !r.U16(type) || !r.U16(count) || type != 1) {
    SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
    return nullptr;
  }
  auto icon = std::make_unique<IconObject>();
  for (WORD i = 0; i < count; ++i) {
    WORD id = 0;
    // A truncated group stops the loop; pictures that cannot be found or decoded are skipped, and
    // only a group with none fails.
    if (!r.Skip(12) || !r.U16(id)) break;
    const BYTE* data = nullptr;
    std::size_t size = 0;
    IconPicture picture;
    if (FindResourceBytes(instance, MAKEINTRESOURCEA(id), RT_ICON, &data, &size) &&
        ReadIconPicture(data, size, picture))
      icon->pictures.push_back(std::move(picture));
  }
  if (icon->pictures.empty()) {
    SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
    return nullptr;
  }
  // Stable: pictures of equal width keep the group's order, which GetIconPicture relies on when
  // choosing among them.
  std::stable_sort(icon->pictures.begin(), icon->pictures.end(),
                   [](const IconPicture& a, const IconPicture& b) { return a.width > b.width; });
  std::lock_guard<std::mutex> lock(Icons().mutex);
  auto& slot = Icons().shared[key];
  if (!slot) slot = std::move(icon);
  return reinterpret_cast<HICON>(slot.get());
}

BOOL DestroyIcon(HICON icon) {
  std::lock_guard<std::mutex> lock(Icons().mutex);
  // Frees nothing: loaded icons are shared and stay in the registry; the answer only says whether
  // the handle is known.
  return ObjectOf(icon) != nullptr ? TRUE : FALSE;
}

const std::vector<IconPicture>* GetIconPictures(HICON icon) {
  std::lock_guard<std::mutex> lock(Icons().mutex);
  IconObject* obj = ObjectOf(icon);
  return obj ? &obj->pictures : nullptr;
}

const IconPicture* GetIconPicture(HICON icon, int size) {
  const std::vector<IconPicture>* pictures = GetIconPictures(icon);
  if (pictures == nullptr || pictures->empty()) return nullptr;
  const IconPicture* best = &pictures->front();  // the largest
  for (const IconPicture& p : *pictures)
    if (p.width >= size) best = &p;  // largest first: the last one not below size
  return best;
}

HBITMAP LoadBitmapA(HINSTANCE instance, LPCSTR name) {
  const BYTE* data = nullptr;
  std::size_t size = 0;
  if (name == nullptr || !FindResourceBytes(instance, name, RT_BITMAP, &data, &size)) return nullptr;
  // A bitmap resource is a bitmap file without its file header.
  res_bytes::Reader r(data, size);
  DWORD headerSize = 0, compression = 0, clrUsed = 0;
  WORD bpp = 0;
  if (!r.U32(headerSize) || headerSize < 12 || headerSize > size) {
    SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
    return nullptr;
  }
  std::size_t table = 0;
  if (headerSize >= 40) {
    r.Skip(10);
    r.U16(bpp);
    r.U32(compression);
    r.Skip(12);
    r.U32(clrUsed);
    if (clrUsed > 256) clrUsed = 256;
    // Palette entries are 4 bytes here, at most 256 of them; BI_BITFIELDS (3) with a 40-byte
    // header adds three 4-byte masks.
    table = bpp <= 8 ? (clrUsed ? clrUsed : (1u << bpp)) * 4 : 0;
    if (compression == 3 && headerSize == 40) table += 12;
  } else {
    r.Skip(6);
    r.U16(bpp);
    // A 12-byte core header has 3-byte palette entries and always a full palette of 1 << bpp.
    table = bpp <= 8 ? (std::size_t{1} << bpp) * 3 : 0;
  }
  std::vector<BYTE> file(14 + size);
  file[0] = 'B';
  file[1] = 'M';
  auto put32 = [&](std::size_t at, std::size_t v) {
    for (int k = 0; k < 4; ++k) file[at + k] = static_cast<BYTE>(v >> (8 * k));
  };
  put32(2, file.size());
  // Where the pixels start in the rebuilt file; for 8 bpp, a 40-byte header and clrUsed 0:
  // 14+40+1024 = 1078.
  put32(10, 14 + headerSize + table);
  std::copy(data, data + size, file.begin() + 14);
  DibImage image;
  if (!ReadBmp(file.data(), file.size(), image)) {
    SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
    return nullptr;
  }
  return GdiBitmapFromDib(image, false);
}
