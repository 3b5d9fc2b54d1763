// Font and sprite of the Direct3D utility library over FreeType glyphs.
#include "platform/gdi/d3dx_font.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "platform/gdi/glyphs.h"

using gdi_internal::Glyph;
using gdi_internal::GlyphMutex;
using gdi_internal::SizedFace;

// The face is shared through a shared_ptr, so fonts of the same description may hold one
// SizedFace; every use of it in this file happens under the glyph lock.
struct ID3DXFont::Impl {
  std::shared_ptr<SizedFace> face;
};

ID3DXFont::ID3DXFont() : m_impl(std::make_unique<Impl>()) {}
ID3DXFont::~ID3DXFont() = default;
ID3DXSprite::~ID3DXSprite() = default;

HRESULT D3DXCreateFontA(IDirect3DDevice9* device, INT height, UINT width, UINT weight, UINT mipLevels, BOOL italic,
                        DWORD charSet, DWORD outputPrecision, DWORD quality, DWORD pitchAndFamily, const char* face,
                        ID3DXFont** font) {
  // Nothing is allocated when either pointer is missing; on success the caller owns the one new
  // font and the device gains the reference held in m_device.
  if (!device || !font) return D3DERR_INVALIDCALL;
  auto* f = new ID3DXFont;
  f->m_device.Reset(device);
  D3DXFONT_DESCA& d = f->m_desc;
  d.Height = height;
  d.Width = width;
  d.Weight = weight;
  d.MipLevels = mipLevels;
  d.Italic = italic;
  d.CharSet = static_cast<BYTE>(charSet);
  d.OutputPrecision = static_cast<BYTE>(outputPrecision);
  d.Quality = static_cast<BYTE>(quality);
  d.PitchAndFamily = static_cast<BYTE>(pitchAndFamily);
  if (face) {
    // Cut at a character boundary so that no half character remains.
    size_t n = 0;
    // Bytes in 0x81–0x9F and 0xE0–0xFC are Shift-JIS lead bytes, taken as two-byte steps; the loop
    // stops before a step would pass 31 bytes, leaving the zeroed last byte as terminator.
    // Example: 30 single bytes and then a lead byte give 30 + 2 > 31, so 30 bytes are kept.
    const size_t len = std::strlen(face);
    while (n < len) {
      const auto c = static_cast<unsigned char>(face[n]);
      const size_t step = (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC) ? 2 : 1;
      if (n + step > sizeof(d.FaceName) - 1) break;
      n += step;
    }
    // A lead byte as the very last byte moves n one past len, so the copy is capped at len.
    std::memcpy(d.FaceName, face, std::min(n, len));
  }
  {
    std::lock_guard<std::mutex> lock(GlyphMutex());
    f->m_impl->face = SizedFace::Get(d.FaceName, height, static_cast<int>(width), true);
  }
  *font = f;
  return D3D_OK;
}

HRESULT D3DXCreateSprite(IDirect3DDevice9* device, ID3DXSprite** sprite) {
  if (!device || !sprite) return D3DERR_INVALIDCALL;
  auto* s = new ID3DXSprite;
  s->m_device.Reset(device);
  *sprite = s;
  return D3D_OK;
}

HRESULT ID3DXSprite::Begin(DWORD) {
  // Begin and End must alternate; a second Begin or an End without Begin fails, and OnLostDevice
  // ends an open bracket.
  if (m_begun) return D3DERR_INVALIDCALL;
  m_begun = true;
  return D3D_OK;
}

HRESULT ID3DXSprite::End() {
  if (!m_begun) return D3DERR_INVALIDCALL;
  m_begun = false;
  return D3D_OK;
}

HRESULT ID3DXSprite::OnLostDevice() {
  m_begun = false;
  return D3D_OK;
}
HRESULT ID3DXSprite::OnResetDevice() { return D3D_OK; }

HRESULT ID3DXFont::GetDescA(D3DXFONT_DESCA* desc) {
  if (!desc) return D3DERR_INVALIDCALL;
  *desc = m_desc;
  return D3D_OK;
}

// The glyph cache lives in memory of its own, so a lost device takes nothing.
HRESULT ID3DXFont::OnLostDevice() { return D3D_OK; }
HRESULT ID3DXFont::OnResetDevice() { return D3D_OK; }

INT ID3DXFont::DrawTextA(ID3DXSprite*, const char* text, INT count, RECT* rect, DWORD format, D3DCOLOR color) {
  if (!text || !rect) return 0;
  // A negative count measures the text up to its terminating zero.
  const size_t len = count < 0 ? std::strlen(text) : static_cast<size_t>(count);
  std::lock_guard<std::mutex> lock(GlyphMutex());
  SizedFace& face = *m_impl->face;
  const auto chars = gdi_internal::DecodeSjis(std::string_view(text, len));
  const int cell = face.CellHeight();

  if (format & DT_CALCRECT) {
    // Empty text counts no lines, and each '\n' adds one, so "ab\nc" gives 2 lines, the wider of
    // "ab" and "c" as width, and 2 × cell as height.
    int lineW = 0, maxW = 0, lines = chars.empty() ? 0 : 1;
    for (std::uint32_t cp : chars) {
      if (cp == '\n') {
        maxW = std::max(maxW, lineW);
        lineW = 0;
        ++lines;
        continue;
      }
      lineW += face.GlyphOf(cp).advance;
    }
    maxW = std::max(maxW, lineW);
    rect->right = rect->left + maxW;
    rect->bottom = rect->top + lines * cell;
    return lines * cell;
  }

  // A lost or resetting device draws nothing and returns 0, as does a missing render target.
  if (!m_device || m_device->TestCooperativeLevel() != D3D_OK) return 0;
  IDirect3DSurface9* target = nullptr;
  // The target obtained here is released after drawing.
  if (FAILED(m_device->GetRenderTarget(0, &target)) || !target) return 0;
  GfxPixels& px = target->Pixels();
  const int w = static_cast<int>(px.width), h = static_cast<int>(px.height);
  // Pixels outside the rectangle are kept unless DT_NOCLIP is given.
  int clipL = 0, clipT = 0, clipR = w, clipB = h;
  if (!(format & DT_NOCLIP)) {
    clipL = std::max<int>(clipL, rect->left);
    clipT = std::max<int>(clipT, rect->top);
    clipR = std::min<int>(clipR, rect->right);
    clipB = std::min<int>(clipB, rect->bottom);
  }
  // The colour is split as ARGB, eight bits per channel.
  const DWORD ca = color >> 24, cr = (color >> 16) & 0xFF, cg = (color >> 8) & 0xFF, cb = color & 0xFF;
  int pen = rect->left, top = rect->top, lines = chars.empty() ? 0 : 1;
  for (std::uint32_t cp : chars) {
    if (cp == '\n') {
      pen = rect->left;
      top += cell;
      ++lines;
      continue;
    }
    const Glyph& g = face.GlyphOf(cp);
    // Each glyph row gy lands g.top rows above the baseline plus gy, and the baseline lies Ascent
    // rows below the line's top.
    const int baseline = top + face.Ascent();
    for (int gy = 0; gy < g.height; ++gy) {
      const int y = baseline - g.top + gy;
      if (y < clipT || y >= clipB) continue;
      for (int gx = 0; gx < g.width; ++gx) {
        const int x = pen + g.left + gx;
        if (x < clipL || x >= clipR) continue;
        const DWORD cov = g.coverage[static_cast<size_t>(gy) * g.width + gx];
        if (cov == 0) continue;
        // Coverage scales the colour's alpha with rounding: alpha 255 and coverage 128 give (32640
        // + 127) / 255 = 128.
        const DWORD a = (ca * cov + 127) / 255;
        const D3DCOLOR d = px.Read(static_cast<UINT>(x), static_cast<UINT>(y));
        // The glyph is laid over what is there: on an opaque target this is
        // the usual source-alpha blend; on a transparent one (a glyph sheet)
        // the edge keeps the text colour with a partial alpha, so that the
        // sheet blended onto the screen later looks like text drawn there.
        const DWORD da = d >> 24;
        // For an opaque pixel with a = 128, under = (255 × 127 + 127) / 255 = 127 and outA = 255,
        // the usual blend; for a transparent pixel under = 0, so each channel comes out as the
        // text colour with alpha a.
        const DWORD under = (da * (255 - a) + 127) / 255;
        const DWORD outA = a + under;
        auto mix = [a, under, outA](DWORD s, DWORD dst) { return (s * a + dst * under + outA / 2) / outA; };
        const DWORD outR = mix(cr, (d >> 16) & 0xFF), outG = mix(cg, (d >> 8) & 0xFF), outB = mix(cb, d & 0xFF);
        px.Write(static_cast<UINT>(x), static_cast<UINT>(y), (outA << 24) | (outR << 16) | (outG << 8) | outB);
      }
    }
    // The pen moves by the advance even when every pixel of the glyph was clipped, so later glyphs
    // keep their places.
    pen += g.advance;
  }
  target->Release();
  return lines * cell;
}
