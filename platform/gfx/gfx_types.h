// Types, result codes and colour records shared by the software graphics
// devices: the HRESULT values the drawing layer tests, and the GDI colour
// records (palette entries, colour-table quads, triples) it keeps.
#pragma once

#include <cstdint>

#include "platform/base/wintypes.h"

using HRESULT = std::int32_t;

constexpr HRESULT MakeHresult(std::uint32_t value) { return static_cast<HRESULT>(value); }

constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_NOTIMPL = MakeHresult(0x80004001u);
constexpr HRESULT E_FAIL = MakeHresult(0x80004005u);
constexpr HRESULT E_OUTOFMEMORY = MakeHresult(0x8007000Eu);
constexpr HRESULT E_INVALIDARG = MakeHresult(0x80070057u);

constexpr bool SUCCEEDED(HRESULT hr) { return hr >= 0; }
constexpr bool FAILED(HRESULT hr) { return hr < 0; }

// GDI colour records.
struct PALETTEENTRY {
  BYTE peRed;
  BYTE peGreen;
  BYTE peBlue;
  BYTE peFlags;
};
struct RGBQUAD {
  BYTE rgbBlue;
  BYTE rgbGreen;
  BYTE rgbRed;
  BYTE rgbReserved;
};
struct RGBTRIPLE {
  BYTE rgbtBlue;
  BYTE rgbtGreen;
  BYTE rgbtRed;
};
static_assert(sizeof(PALETTEENTRY) == 4 && sizeof(RGBQUAD) == 4 && sizeof(RGBTRIPLE) == 3);

// Palette entry flags.
constexpr BYTE PC_RESERVED = 0x01;
constexpr BYTE PC_EXPLICIT = 0x02;
constexpr BYTE PC_NOCOLLAPSE = 0x04;

// Reference counting of the device objects, as the COM objects they stand for
// do it: AddRef and Release return the new count; the object is destroyed when
// the count reaches 0.
class GfxObject {
 public:
  GfxObject() = default;
  GfxObject(const GfxObject&) = delete;
  GfxObject& operator=(const GfxObject&) = delete;
  virtual ULONG AddRef() { return ++m_refs; }
  virtual ULONG Release() {
    ULONG n = --m_refs;
    if (n == 0) delete this;
    return n;
  }
  ULONG RefCount() const { return m_refs; }

 protected:
  virtual ~GfxObject() = default;

 private:
  ULONG m_refs = 1;
};

// Holds one reference to a device object and drops it on destruction.
template <class T>
class GfxRef {
 public:
  GfxRef() = default;
  explicit GfxRef(T* p, bool addRef = true) : m_p(p) {
    if (m_p && addRef) m_p->AddRef();
  }
  GfxRef(const GfxRef& o) : m_p(o.m_p) {
    if (m_p) m_p->AddRef();
  }
  GfxRef& operator=(const GfxRef& o) {
    Reset(o.m_p);
    return *this;
  }
  ~GfxRef() { Reset(nullptr); }
  void Reset(T* p) {
    if (p) p->AddRef();
    T* old = m_p;
    m_p = p;
    if (old) old->Release();
  }
  T* Get() const { return m_p; }
  T* operator->() const { return m_p; }
  explicit operator bool() const { return m_p != nullptr; }

 private:
  T* m_p = nullptr;
};

// Stores one pixel value of 8, 16, 24 or 32 bits at p, little-endian (the
// layout every surface format here uses); other depths store nothing.
inline void StorePixelBits(BYTE* p, int bitsPerPixel, DWORD v) {
  switch (bitsPerPixel) {
    case 32: p[3] = static_cast<BYTE>(v >> 24); [[fallthrough]];
    case 24: p[2] = static_cast<BYTE>(v >> 16); [[fallthrough]];
    case 16: p[1] = static_cast<BYTE>(v >> 8); [[fallthrough]];
    case 8: p[0] = static_cast<BYTE>(v); break;
    default: break;
  }
}
