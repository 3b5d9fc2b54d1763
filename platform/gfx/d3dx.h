// The texture services of the Direct3D utility library that the drawing
// layer uses: an empty texture made to the device's size rules, and a texture
// made from a bitmap file, unscaled at the top left, with one colour keyed to
// transparent black.
#pragma once

#include "platform/gfx/d3d9.h"

constexpr UINT D3DX_DEFAULT = 0xFFFFFFFFu;
constexpr UINT D3DX_DEFAULT_NONPOW2 = 0xFFFFFFFEu;
constexpr DWORD D3DX_FILTER_NONE = 0x00000001;
constexpr DWORD D3DX_FILTER_POINT = 0x00000002;
constexpr HRESULT D3DXERR_INVALIDDATA = MakeHresult(0x88760B59u);

using D3DXIMAGE_FILEFORMAT = DWORD;
constexpr D3DXIMAGE_FILEFORMAT D3DXIFF_BMP = 0;

struct D3DXIMAGE_INFO {
  UINT Width;
  UINT Height;
  UINT Depth;
  UINT MipLevels;
  D3DFORMAT Format;
  D3DRESOURCETYPE ResourceType;
  D3DXIMAGE_FILEFORMAT ImageFileFormat;
};

// Width and height are first made to fit the device (powers of two, square,
// within the maximum) as the device's capabilities ask.
HRESULT D3DXCreateTexture(IDirect3DDevice9* device, UINT width, UINT height, UINT mipLevels, DWORD usage,
                          D3DFORMAT format, D3DPOOL pool, IDirect3DTexture9** texture);
// `file` is a Windows-style path of a bitmap.  Texels whose colour (opaque,
// 0xFFRRGGBB) equals a non-zero `colorKey` become 0x00000000; texels beyond the
// picture are 0.  A file that is missing or damaged gives D3DXERR_INVALIDDATA.
HRESULT D3DXCreateTextureFromFileEx(IDirect3DDevice9* device, const char* file, UINT width, UINT height,
                                    UINT mipLevels, DWORD usage, D3DFORMAT format, D3DPOOL pool, DWORD filter,
                                    DWORD mipFilter, D3DCOLOR colorKey, D3DXIMAGE_INFO* info,
                                    PALETTEENTRY* palette, IDirect3DTexture9** texture);
