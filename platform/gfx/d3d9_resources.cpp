// Formats, pixel storage and resources (surfaces, textures, vertex and
// index buffers) of the software Direct3D device.
#include <cstring>

#include "platform/gfx/d3d9.h"
#include "platform/gfx/d3d9_pixel.h"
#include "platform/gfx/d3d9_vram.h"
#include "platform/gfx/pixel_codec.h"
#include "platform/gfx/pixel_copy.h"

using gfxd3d::Argb;

// ---- formats ---------------------------------------------------------------

int GfxFormatBytes(D3DFORMAT format) {
  // Bytes per pixel of each storage format; any other format gives 0, so Allocate then sets a
  // pitch of 0 and no bytes, and Read returns 0 while Write stores nothing.
  switch (format) {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
      return 4;
    case D3DFMT_R8G8B8:
      return 3;
    case D3DFMT_R5G6B5:
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5:
    case D3DFMT_A4R4G4B4:
      return 2;
    case D3DFMT_P8:
      return 1;
    default:
      return 0;
  }
}

// R8G8B8 is packed before the format dispatch; a format the dispatch does not take leaves the
// result at 0, and GfxUnpackColor below behaves the same way.
DWORD GfxPackColor(D3DFORMAT format, D3DCOLOR c) {
  if (format == D3DFMT_R8G8B8) return gfxpx::Pack<D3DFMT_R8G8B8>(c);
  DWORD v = 0;
  gfxpx::WithFormat(format, [&](auto f) { v = gfxpx::Pack<decltype(f)::value>(c); });
  return v;
}

D3DCOLOR GfxUnpackColor(D3DFORMAT format, DWORD v) {
  if (format == D3DFMT_R8G8B8) return gfxpx::Unpack<D3DFMT_R8G8B8>(v);
  D3DCOLOR c = 0;
  gfxpx::WithFormat(format, [&](auto f) { c = gfxpx::Unpack<decltype(f)::value>(v); });
  return c;
}

void GfxPixels::Allocate(D3DFORMAT fmt, UINT w, UINT h) {
  format = fmt;
  width = w;
  height = h;
  const int bpp = GfxFormatBytes(fmt);
  // Rows are padded to a multiple of 4 bytes. For example, a width of 5 in R8G8B8 needs 15 bytes
  // and gets a pitch of 16. Every byte starts at zero.
  pitch = static_cast<INT>(((static_cast<size_t>(w) * bpp + 3) / 4) * 4);
  bytes.assign(static_cast<size_t>(pitch) * h, 0);
}

int GfxPixels::BytesPerPixel() const { return GfxFormatBytes(format); }

// x and y must lie inside the surface. Pixels of 4 and 2 bytes are decoded through GfxUnpackColor.
// A 3-byte pixel is read directly as blue, green, red in memory order, with alpha forced to 255.
// P8 and unknown formats read as 0.
D3DCOLOR GfxPixels::Read(UINT x, UINT y) const {
  const BYTE* p = bytes.data() + static_cast<size_t>(y) * pitch + static_cast<size_t>(x) * BytesPerPixel();
  switch (BytesPerPixel()) {
    case 4: {
      DWORD v;
      std::memcpy(&v, p, 4);
      return GfxUnpackColor(format, v);
    }
    case 3:
      return Argb(255, p[2], p[1], p[0]);
    case 2: {
      WORD v;
      std::memcpy(&v, p, 2);
      return GfxUnpackColor(format, v);
    }
    default:
      return 0;
  }
}

// The colour is packed once, and its low 4, 3 or 2 bytes are stored with the lowest byte first; a
// one-byte format is left untouched.
void GfxPixels::Write(UINT x, UINT y, D3DCOLOR argb) {
  BYTE* p = bytes.data() + static_cast<size_t>(y) * pitch + static_cast<size_t>(x) * BytesPerPixel();
  const DWORD v = GfxPackColor(format, argb);
  switch (BytesPerPixel()) {
    case 4:
      std::memcpy(p, &v, 4);
      break;
    case 3:
      p[0] = static_cast<BYTE>(v);
      p[1] = static_cast<BYTE>(v >> 8);
      p[2] = static_cast<BYTE>(v >> 16);
      break;
    case 2: {
      const WORD w = static_cast<WORD>(v);
      std::memcpy(p, &w, 2);
      break;
    }
    default:
      break;
  }
}

// Fills f with 0x00RRGGBB values, one per pixel, row after row with no padding. A null surface
// gives an empty 0 by 0 frame.
void GfxSurfaceFrameInto(IDirect3DSurface9* surface, GfxFrame* f) {
  if (!surface) {
    f->width = f->height = 0;
    f->pixels.clear();
    return;
  }
  const GfxPixels& px = surface->Pixels();
  f->width = static_cast<int>(px.width);
  f->height = static_cast<int>(px.height);
  // Same size as last time: the storage is kept, every pixel is written below.
  f->pixels.resize(static_cast<size_t>(f->width) * f->height);
  std::uint32_t* out = f->pixels.data();
  // The result is false when the surface's format has no typed path, and then the slower per-pixel
  // fallback below fills the frame.
  const bool known = gfxpx::WithFormat(px.format, [&](auto fmt) {
    constexpr D3DFORMAT F = decltype(fmt)::value;
    constexpr int bpp = gfxpx::Bytes<F>();
    for (UINT y = 0; y < px.height; ++y) {
      const BYTE* row = px.bytes.data() + static_cast<size_t>(y) * px.pitch;
      std::uint32_t* o = out + static_cast<size_t>(y) * px.width;
      if constexpr (bpp == 4) {
        // The 32-bit formats keep the channels in place: each pixel less its
        // top byte.
        gfxpx::RgbRow32(row, static_cast<int>(px.width), o);
        continue;
      }
#if defined(__SSE2__)
      if constexpr (gfxpx::HasLanes16(F)) {
        // 16-bit rows widened eight pixels at a time, the alpha dropped.
        gfxpx::UnpackRow16<F, true>(row, static_cast<int>(px.width), o);
        continue;
      }
#endif
      // Any remaining format, or the tail a wider path did not take, is decoded pixel by pixel,
      // and the alpha byte is masked off.
      for (UINT x = 0; x < px.width; ++x) o[x] = gfxpx::Unpack<F>(gfxpx::Load<F>(row + x * bpp)) & 0xFFFFFF;
    }
  });
  // Read supplies the colours here, so a format it does not know comes out black.
  if (!known)
    for (UINT y = 0; y < px.height; ++y)
      for (UINT x = 0; x < px.width; ++x) out[static_cast<size_t>(y) * px.width + x] = px.Read(x, y) & 0xFFFFFF;
}

GfxFrame GfxSurfaceFrame(IDirect3DSurface9* surface) {
  GfxFrame f;
  GfxSurfaceFrameInto(surface, &f);
  return f;
}

// ---- resources ---------------------------------------------------------------

IDirect3DResource9::~IDirect3DResource9() {
  // Returns this resource's bytes to the shared memory count and, for the default pool, drops the
  // count of such resources.
  if (m_shared) {
    m_shared->vramUsed -= m_vram;
    if (m_pool == D3DPOOL_DEFAULT) --m_shared->defaultResources;
  }
}

// A texture's level forwards its reference count to the texture, so holding the level keeps the
// texture alive.
ULONG IDirect3DSurface9::AddRef() { return m_container ? m_container->AddRef() : GfxObject::AddRef(); }
ULONG IDirect3DSurface9::Release() { return m_container ? m_container->Release() : GfxObject::Release(); }

HRESULT IDirect3DSurface9::GetDesc(D3DSURFACE_DESC* desc) {
  if (!desc) return D3DERR_INVALIDCALL;
  *desc = m_desc;
  return D3D_OK;
}

HRESULT IDirect3DSurface9::LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD) {
  // Only one lock at a time is allowed, and a surface that is not lockable refuses every lock.
  if (!locked || m_locked || !m_lockable) return D3DERR_INVALIDCALL;
  GfxPixels& px = *m_pixels;
  size_t offset = 0;
  if (rect) {
    // The rectangle must be non-empty and lie inside the surface. For example, with top 2, left 3,
    // a pitch of 64 and 4 bytes per pixel, pBits starts 2·64 + 3·4 = 140 bytes in.
    if (rect->left < 0 || rect->top < 0 || rect->right > static_cast<LONG>(px.width) ||
        rect->bottom > static_cast<LONG>(px.height) || rect->left >= rect->right || rect->top >= rect->bottom)
      return D3DERR_INVALIDCALL;
    offset = static_cast<size_t>(rect->top) * px.pitch + static_cast<size_t>(rect->left) * px.BytesPerPixel();
  }
  locked->Pitch = px.pitch;
  locked->pBits = px.bytes.data() + offset;
  m_locked = true;
  return D3D_OK;
}

HRESULT IDirect3DSurface9::UnlockRect() {
  if (!m_locked) return D3DERR_INVALIDCALL;
  m_locked = false;
  return D3D_OK;
}

// A texture has a single level, whose surface it creates and owns.
IDirect3DTexture9::IDirect3DTexture9() : m_level(new IDirect3DSurface9()) { m_level->m_container = this; }
IDirect3DTexture9::~IDirect3DTexture9() {
  // The level is detached before it is released, so the Release acts on the surface's own count
  // and is not forwarded to the texture being destroyed.
  m_level->m_container = nullptr;
  m_level->GfxObject::Release();
}

HRESULT IDirect3DTexture9::GetSurfaceLevel(UINT level, IDirect3DSurface9** surface) {
  // Only level 0 exists. The reference taken here is the texture's, which the surface's forwarding
  // Release will give back.
  if (!surface || level != 0) return D3DERR_INVALIDCALL;
  AddRef();
  *surface = m_level;
  return D3D_OK;
}

HRESULT IDirect3DTexture9::GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) {
  if (level != 0) return D3DERR_INVALIDCALL;
  return m_level->GetDesc(desc);
}

HRESULT IDirect3DTexture9::LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) {
  if (level != 0) return D3DERR_INVALIDCALL;
  return m_level->LockRect(locked, rect, flags);
}

HRESULT IDirect3DTexture9::UnlockRect(UINT level) {
  if (level != 0) return D3DERR_INVALIDCALL;
  return m_level->UnlockRect();
}

HRESULT IDirect3DVertexBuffer9::Lock(UINT offset, UINT size, void** data, DWORD) {
  if (!data || m_locked || offset > m_data.size()) return D3DERR_INVALIDCALL;
  // A size of 0 locks from offset to the end. The size is compared with the bytes left after the
  // offset, so the sum never overflows.
  if (size != 0 && size > m_data.size() - offset) return D3DERR_INVALIDCALL;
  *data = m_data.data() + offset;
  m_locked = true;
  return D3D_OK;
}
HRESULT IDirect3DVertexBuffer9::Unlock() {
  if (!m_locked) return D3DERR_INVALIDCALL;
  m_locked = false;
  return D3D_OK;
}
HRESULT IDirect3DIndexBuffer9::Lock(UINT offset, UINT size, void** data, DWORD) {
  if (!data || m_locked || offset > m_data.size()) return D3DERR_INVALIDCALL;
  // This follows the same rules as the vertex buffer: a size of 0 means the rest of the buffer,
  // and a size larger than what remains is refused.
  if (size != 0 && size > m_data.size() - offset) return D3DERR_INVALIDCALL;
  *data = m_data.data() + offset;
  m_locked = true;
  return D3D_OK;
}
HRESULT IDirect3DIndexBuffer9::Unlock() {
  if (!m_locked) return D3DERR_INVALIDCALL;
  m_locked = false;
  return D3D_OK;
}
