// The font and sprite of the Direct3D utility library as the drawing layer
// uses them: a font made from a description with a Windows face name, whose
// DrawTextA draws smooth glyphs (crisp ones below an em of 24 pixels, where
// smoothing blurs close strokes together) into the device's current render
// target with alpha blending (source alpha, inverse source alpha, on colour
// and alpha alike), and a sprite that brackets such draws.  Glyphs come from
// the same fonts as the GDI layer (platform/gdi/gdi.h).
#pragma once

#include <memory>

#include "platform/gdi/gdi.h"
#include "platform/gfx/d3d9.h"

// Sprite flags.
constexpr DWORD D3DXSPRITE_ALPHABLEND = 0x00000010;
constexpr DWORD D3DXSPRITE_SORT_TEXTURE = 0x00000020;

struct D3DXFONT_DESCA {
  INT Height;
  UINT Width;
  UINT Weight;
  UINT MipLevels;
  BOOL Italic;
  BYTE CharSet;
  BYTE OutputPrecision;
  BYTE Quality;
  BYTE PitchAndFamily;
  char FaceName[32];
};

class ID3DXSprite : public GfxObject {
 public:
  HRESULT Begin(DWORD flags);
  HRESULT End();
  HRESULT OnLostDevice();
  HRESULT OnResetDevice();
  bool InBegin() const { return m_begun; }

 private:
  friend HRESULT D3DXCreateSprite(IDirect3DDevice9*, ID3DXSprite**);
  ID3DXSprite() = default;
  ~ID3DXSprite() override;
  GfxRef<IDirect3DDevice9> m_device;
  bool m_begun = false;
};

class ID3DXFont : public GfxObject {
 public:
  // Draws `count` bytes of Shift-JIS text (-1: up to the terminating zero)
  // with the top-left corner at the rectangle's corner; line breaks start a
  // new line one cell lower.  With DT_CALCRECT nothing is drawn and the
  // rectangle's right and bottom are set to the text's extent.  Returns the
  // height of the text (0 when nothing could be drawn).
  INT DrawTextA(ID3DXSprite* sprite, const char* text, INT count, RECT* rect, DWORD format, D3DCOLOR color);
  HRESULT GetDescA(D3DXFONT_DESCA* desc);
  HRESULT OnLostDevice();
  HRESULT OnResetDevice();

  struct Impl;

 private:
  friend HRESULT D3DXCreateFontA(IDirect3DDevice9*, INT, UINT, UINT, UINT, BOOL, DWORD, DWORD, DWORD, DWORD,
                                 const char*, ID3DXFont**);
  ID3DXFont();
  ~ID3DXFont() override;
  GfxRef<IDirect3DDevice9> m_device;
  D3DXFONT_DESCA m_desc{};
  std::unique_ptr<Impl> m_impl;
};

HRESULT D3DXCreateFontA(IDirect3DDevice9* device, INT height, UINT width, UINT weight, UINT mipLevels, BOOL italic,
                        DWORD charSet, DWORD outputPrecision, DWORD quality, DWORD pitchAndFamily, const char* face,
                        ID3DXFont** font);
HRESULT D3DXCreateSprite(IDirect3DDevice9* device, ID3DXSprite** sprite);
