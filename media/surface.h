// Surfaces of the drawing layer: the surface record, its Direct3D and
// DirectDraw data, the descriptions of the game's surface table, creation of
// empty surfaces and of surfaces from bitmap files, the table load, the
// vector and list forms the scenes keep their surfaces in, and release.
#pragma once

#include <deque>
#include <list>

#include "data/containers.h"
#include "platform/gfx/d3d9.h"
#include "platform/gfx/ddraw.h"

// Where a Direct3D surface keeps its pixels.
using DTMEMORYTYPE = std::int32_t;
constexpr DTMEMORYTYPE DTMEMORYTYPE_VIDEO_RT = 0;    // render target with a system-memory twin
constexpr DTMEMORYTYPE DTMEMORYTYPE_SYSTEM = 1;      // dynamic texture in system memory
constexpr DTMEMORYTYPE DTMEMORYTYPE_VIDEO_NORT = 2;  // taken as DTMEMORYTYPE_VIDEO_RT

// The Direct3D data of one surface.
struct DTDATA {
  std::int32_t nId;
  IDirect3DSurface9* lpSurface;        // level 0 of the texture (BackBuffer: the device's back buffer)
  IDirect3DSurface9* lpSystemSurface;  // system-memory twin of a render target
  IDirect3DVertexBuffer9* lpVB;        // the surface's own four vertices
  IDirect3DTexture9* lpTexture;
  D3DSURFACE_DESC Desc;                // level 0; its size is the texture size
  DTMEMORYTYPE MemType;
  std::int32_t bColorKey;
  std::int32_t bRenderTarget;
  BYTE* lpPalIndex;                    // palette index map, or null
};

// The DirectDraw data of one surface.
struct DDSDATA {
  IDirectDrawSurface7* lpSurface;
  BYTE* lpPalIndex;  // palette index map, or null
};

// The surface record.  A new record is all zero.
struct DDSURFACEDATA {
  DTDATA* lpDT;
  DDSDATA* lpDDS;
  char szName[MAX_PATH];
  std::int32_t nWidth, nHeight;        // the picture
  std::int32_t nTexWidth, nTexHeight;  // the texture after the size rules
  char szFile[MAX_PATH];               // the bitmap it came from; "E" for an empty Direct3D surface
  std::int32_t nMemory;                // DirectDraw placement: 0 video memory, 1 system memory
  std::int32_t nMirrorW, nMirrorH;     // mirror units, 0 for none
  DDSURFACEDATA* lpAlias;              // draws use the pixels of this record instead
  std::int32_t bLost;                  // the pixels did not come back after a loss
};

// One entry of a surface table's descriptions.
struct SURFACEDESC {
  char szFile[MAX_PATH];  // bitmap to load, or "E" for an empty surface
  std::int32_t bColorKey;
  std::int32_t nMemory;
  DTMEMORYTYPE MemType;
  std::int32_t bAlias;
  std::int32_t bPalIndex;
  std::int32_t bOptional;
  std::int32_t nMirrorW, nMirrorH;
  std::int32_t nWidth, nHeight;
};

// Containers of the scenes' surfaces.  Records never move once made (the
// layer's list of Direct3D surfaces and aliases point at them), so the vector
// form grows at its end without moving what it holds.
class DDSurfaceVector : public std::deque<DDSURFACEDATA> {
 public:
  int GetSize() const { return static_cast<int>(size()); }
  DDSURFACEDATA& At(int index);
};
using DDSurfaceDescVector = cVector<SURFACEDESC>;
using DDSurfaceList = cList<DDSURFACEDATA>;
using DDSurfaceDescList = cList<SURFACEDESC>;

// Copies a text into a fixed buffer, cut at a character boundary so that it
// always ends inside the buffer; true when nothing was cut.
bool DDCopyText(char* dst, size_t size, const char* src);
template <size_t N>
bool DDCopyText(char (&dst)[N], const char* src) {
  return DDCopyText(dst, N, src);
}

void DDEnsureSurfaceData(DDSURFACEDATA* sd);
bool DDCreateSurface(DDSURFACEDATA* sd, int width, int height, int colorKey, int memory, DTMEMORYTYPE memType,
                     int alias, int restore);
// 0 success; 8 the bitmap did not load; 4 the surface was not made; 1 the
// mirrored copy was not made; a negative HRESULT when no texture was made.
int DDCreateSurfaceFromFile(DDSURFACEDATA* sd, const char* file, int colorKey, int bpp, int memory,
                            DTMEMORYTYPE memType, int alias, int palIndex, int mirrorW, int mirrorH, int restore);
bool DDCheckLoadResult(int result);
bool DDLoadSurfaceTable(DDSURFACEDATA* records, const int* indices, int count);
bool DDAddSurface(DDSurfaceVector& records, DDSurfaceDescVector& descs, int width, int height, int colorKey,
                  int memory, DTMEMORYTYPE memType, int alias);
bool DDAddSurfaceToList(DDSurfaceList& records, DDSurfaceDescList& descs, int width, int height, int colorKey,
                        int memory, DTMEMORYTYPE memType, int alias);
bool DDInsertSurface(DDSurfaceList& records, DDSurfaceDescList& descs, int position, int width, int height,
                     int colorKey, int memory, DTMEMORYTYPE memType, int alias);
bool DDRemoveSurface(DDSurfaceList& records, DDSurfaceDescList& descs, DDSURFACEDATA* record);
void DDReleaseSurface(DDSURFACEDATA* sd);
void DDReleaseSurfaceVector(DDSurfaceVector& records);
void DDReleaseSurfaceList(DDSurfaceList& records);
int DDCheckBitmapSize(int* larger, const char* file, int width, int height);
void DDRoundTextureSize(int* width, int* height);
bool DDCheckTextureSize(int width, int height);
