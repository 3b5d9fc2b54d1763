// Surface records: creation, file surfaces, the surface table, the scenes'
// containers and release.
#include "media/surface.h"

#include <cstring>

#include "data/cstring.h"
#include "data/log.h"
#include "data/msgbox.h"
#include "media/blit.h"
#include "media/dd_palette.h"
#include "media/dd_state.h"
#include "media/transmit.h"
#include "platform/gfx/bmp.h"
#include "platform/gfx/d3dx.h"

namespace {

// Results of the file loaders: 0 ok, 1 mirror not made, 4 surface not made, 8 image not loaded, 9
// colour key. Direct3D texture failures return their HRESULT, which is negative; DDCheckLoadResult
// sorts them all.
constexpr DWORD kQuadFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;
constexpr int kLoadOk = 0;
constexpr int kMirrorErr = 1;
constexpr int kSurfaceErr = 4;
constexpr int kLoadImageErr = 8;
constexpr int kColorKeyErr = 9;

template <class T>
void ReleaseAndNull(T*& p) {
  if (p) {
    p->Release();
    p = nullptr;
  }
}

// Palette-index arrays belong to the record and are freed with delete[].
void FreePalIndex(BYTE*& p) {
  delete[] p;
  p = nullptr;
}

// A texture the game cannot draw without: the box the game shell set, then
// the game closes.
void TextureFailureEnd() {
  if (lpDTCon && !lpDTCon->strTextureErr.IsEmpty()) ErrorBoxF("%s", lpDTCon->strTextureErr.c_str());
  DDQuitGame();
}

// 112 bytes hold the four 28-byte QuadVertex values of one quad. The managed pool survives a
// device reset, so restores never make this buffer again.
bool MakeVertexBuffer(DTDATA& dt) {
  ReleaseAndNull(dt.lpVB);
  return SUCCEEDED(lpDevice->CreateVertexBuffer(112, D3DUSAGE_WRITEONLY, kQuadFvf, D3DPOOL_MANAGED, &dt.lpVB, nullptr));
}

// With restore set, the record keeps its name, file, memory type, id, vertex buffer, system
// surface and list entry; only the texture and its surface level are made again. An alias only
// takes the sizes and gets no texture.
bool CreateSurfaceD3D(DDSURFACEDATA* sd, int width, int height, int colorKey, int memory, DTMEMORYTYPE memType,
                      int alias, int restore) {
  if (!lpDevice) return false;
  DDEnsureSurfaceData(sd);
  DTDATA& dt = *sd->lpDT;
  if (!restore) {
    DDCopyText(sd->szName, "OffScreen");
    DDCopyText(sd->szFile, "E");
    dt.MemType = memType;
    ReleaseAndNull(dt.lpSurface);
    ReleaseAndNull(dt.lpSystemSurface);
    ReleaseAndNull(dt.lpTexture);
    dt.bColorKey = colorKey == 1 ? 1 : 0;
    if (!alias) {
      dt.nId = lpDTCon->nSurfaceId++;
      if (!MakeVertexBuffer(dt)) {
        ReportLogBoth("CreateVertexBuffer Err");
        return false;
      }
    }
  }
  if (alias) {
    sd->nWidth = sd->nTexWidth = width;
    sd->nHeight = sd->nTexHeight = height;
    sd->nMemory = memory;
    return true;
  }
  int tw = width, th = height;
  // The size is rounded to the device's texture rules. A size beyond the device's limits is only
  // logged, and creation goes on.
  DDRoundTextureSize(&tw, &th);
  if (!DDCheckTextureSize(tw, th)) ReportLogBoth("上記の理由でテクスチャの描画が失敗する可能性があります。(空)");
  // Empty surfaces in video memory are always render targets in the default pool. When video
  // memory runs out they fall back to a dynamic system-memory texture; any other failure returns
  // false.
  if (dt.MemType == DTMEMORYTYPE_VIDEO_NORT) dt.MemType = DTMEMORYTYPE_VIDEO_RT;
  if (dt.MemType == DTMEMORYTYPE_VIDEO_RT) {
    dt.bRenderTarget = 1;
    const HRESULT hr = D3DXCreateTexture(lpDevice, static_cast<UINT>(tw), static_cast<UINT>(th), 1,
                                         D3DUSAGE_RENDERTARGET, lpDTCon->fmtTexture, D3DPOOL_DEFAULT, &dt.lpTexture);
    if (hr == D3DERR_OUTOFVIDEOMEMORY) {
      ReportLogBoth("VRAM不足のためシステムメモリにテクスチャを作成します。(空)");
      dt.MemType = DTMEMORYTYPE_SYSTEM;
    } else if (FAILED(hr)) {
      dt.lpTexture = nullptr;
      return false;
    }
  }
  // A failed system-memory texture is fatal: TextureFailureEnd shows the shell's message and quits
  // the game.
  if (dt.MemType == DTMEMORYTYPE_SYSTEM && !dt.lpTexture) {
    dt.bRenderTarget = 0;
    const HRESULT hr = D3DXCreateTexture(lpDevice, static_cast<UINT>(tw), static_cast<UINT>(th), 1, D3DUSAGE_DYNAMIC,
                                         lpDTCon->fmtTexture, D3DPOOL_SYSTEMMEM, &dt.lpTexture);
    if (FAILED(hr)) {
      dt.lpTexture = nullptr;
      ReportLogBothF("D3DXCreateTexture Err hr = %x", static_cast<unsigned>(hr));
      TextureFailureEnd();
      return false;
    }
  }
  ReleaseAndNull(dt.lpSurface);
  HRESULT hr = dt.lpTexture->GetSurfaceLevel(0, &dt.lpSurface);
  if (FAILED(hr)) {
    dt.lpSurface = nullptr;
    ReportLogBothF("GetSurfaceLevel Err hr = %x", static_cast<unsigned>(hr));
    return false;
  }
  dt.lpSurface->GetDesc(&dt.Desc);
  // The system-memory plain surface of a render target is made only on first creation; a restore
  // keeps the one it already has.
  if (dt.MemType == DTMEMORYTYPE_VIDEO_RT && !restore) {
    ReleaseAndNull(dt.lpSystemSurface);
    hr = lpDevice->CreateOffscreenPlainSurface(dt.Desc.Width, dt.Desc.Height, dt.Desc.Format, D3DPOOL_SYSTEMMEM,
                                               &dt.lpSystemSurface, nullptr);
    if (FAILED(hr)) {
      dt.lpSystemSurface = nullptr;
      ReportLogBothF("CreateOffscreenPlainSurface Err hr = %x", static_cast<unsigned>(hr));
      TextureFailureEnd();
      return false;
    }
  }
  // nWidth and nHeight keep the requested size, and nTexWidth and nTexHeight the texture's. For
  // example, 100 x 60 on a device that needs powers of two gives a 128 x 64 texture.
  sd->nWidth = width;
  sd->nHeight = height;
  sd->nTexWidth = static_cast<std::int32_t>(dt.Desc.Width);
  sd->nTexHeight = static_cast<std::int32_t>(dt.Desc.Height);
  // A new render target starts as the opaque transparent colour.
  if (DDSetRenderTarget(0, sd)) {
    lpDevice->Clear(0, nullptr, D3DCLEAR_TARGET, DDTransmitClearColor(), 1.0f, 0);
    // The layer's current target is set back, so the clear does not redirect later drawing.
    if (lpDTCon->lpTargetSD) DDSetRenderTarget(0, lpDTCon->lpTargetSD);
  }
  // Only a first creation joins the list that DDRestoreSurface walks, so a restore never adds a
  // second entry.
  if (!restore) g_D3DSurfaceList.push_back(sd);
  return true;
}

// Video memory is tried first unless memory is 1; if that fails, system memory is tried. nMemory
// keeps the actual placement, so a request for video memory that falls back ends with nMemory 1,
// and DDRestore does not reload it.
bool CreateSurfaceDD(DDSURFACEDATA* sd, int width, int height, int colorKey, int memory) {
  if (!lpDD) return false;
  DDEnsureSurfaceData(sd);
  ReleaseAndNull(sd->lpDDS->lpSurface);
  DDSURFACEDESC2 desc{};
  desc.dwSize = sizeof(desc);
  desc.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
  desc.dwWidth = static_cast<DWORD>(width);
  desc.dwHeight = static_cast<DWORD>(height);
  desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | (memory == 1 ? DDSCAPS_SYSTEMMEMORY : 0);
  int placement = memory == 1 ? 1 : 0;
  if (FAILED(lpDD->CreateSurface(&desc, &sd->lpDDS->lpSurface, nullptr))) {
    sd->lpDDS->lpSurface = nullptr;
    if (placement == 1) {
      ReportLogBoth("CreateSurface System Err");
      return false;
    }
    desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
    if (FAILED(lpDD->CreateSurface(&desc, &sd->lpDDS->lpSurface, nullptr))) {
      sd->lpDDS->lpSurface = nullptr;
      ReportLogBoth("CreateSurface Video -> System Err");
      return false;
    }
    placement = 1;
  }
  // The key is the single colour g_dwTransmit, used as both the low and the high end of the range.
  if (colorKey == 1) {
    DDCOLORKEY key{g_dwTransmit, g_dwTransmit};
    if (FAILED(sd->lpDDS->lpSurface->SetColorKey(DDCKEY_SRCBLT, &key))) ReportLogBoth("SetColorKey Err");
  }
  sd->nWidth = sd->nTexWidth = width;
  sd->nHeight = sd->nTexHeight = height;
  sd->nMemory = placement;
  // A new DirectDraw surface starts filled with 0.
  DDFillRect(sd, 0, 0, width, height, 0);
  return true;
}

// The bitmap is read here only for its size; D3DX reads the file again into a texture of the
// rounded size, unfiltered. Pixels equal to the key colour become transparent black, and at 16
// bits the key comes from rgbTransmit_16.
int CreateFromFileD3D(DDSURFACEDATA* sd, const char* file, int colorKey, int bpp, int memory, DTMEMORYTYPE memType,
                      int alias, int palIndex, int mirrorW, int mirrorH, int restore) {
  if (!lpDevice) return kSurfaceErr;
  DDEnsureSurfaceData(sd);
  DTDATA& dt = *sd->lpDT;
  if (!restore) {
    DDCopyText(sd->szName, "OffScreenFromFile");
    DDCopyText(sd->szFile, file);
    dt.MemType = memType;
    ReleaseAndNull(dt.lpSurface);
    ReleaseAndNull(dt.lpSystemSurface);
    ReleaseAndNull(dt.lpTexture);
    dt.bColorKey = colorKey == 1 ? 1 : 0;
    if (!alias) {
      dt.nId = lpDTCon->nSurfaceId++;
      ReleaseAndNull(dt.lpVB);
      const HRESULT hr =
          lpDevice->CreateVertexBuffer(112, D3DUSAGE_WRITEONLY, kQuadFvf, D3DPOOL_MANAGED, &dt.lpVB, nullptr);
      if (FAILED(hr)) {
        dt.lpVB = nullptr;
        ReportLogBothF("CreateVertexBuffer Err %x", static_cast<unsigned>(hr));
        return kSurfaceErr;
      }
    }
  }
  DibImage img;
  if (!LoadBmpFile(file, img)) {
    // An empty file name fails without a log entry.
    if (*file) ReportLogBothF("LoadImage Err %s", file);
    return kLoadImageErr;
  }
  if (!alias) {
    int tw = img.width, th = img.height;
    DDRoundTextureSize(&tw, &th);
    if (!DDCheckTextureSize(tw, th))
      ReportLogBothF("上記の理由でテクスチャの描画が失敗する可能性があります。(%s)", file);
    const RGBTRIPLE& key = bpp == 16 ? lpDTCon->rgbTransmit_16 : lpDTCon->rgbTransmit;
    const D3DCOLOR colorKeyValue = D3DCOLOR_ARGB(0xFF, key.rgbtRed, key.rgbtGreen, key.rgbtBlue);
    if (dt.MemType == DTMEMORYTYPE_VIDEO_NORT) {
      ErrorLog(
          "DDCreateSurfaceFromFile Err DTMEMORYTYPE_VIDEO_NORTの指定は未対応です。DTMEMORYTYPE_VIDEO_RTでテクスチャを作成します。");
      dt.MemType = DTMEMORYTYPE_VIDEO_RT;
    }
    // File textures asked for in video memory go to the managed pool and are not render targets.
    // Running out of video memory falls back to system memory; other failures return the HRESULT.
    if (dt.MemType == DTMEMORYTYPE_VIDEO_RT) {
      dt.bRenderTarget = 0;
      const HRESULT hr = D3DXCreateTextureFromFileEx(lpDevice, file, static_cast<UINT>(tw), static_cast<UINT>(th), 1,
                                                     0, lpDTCon->fmtTexture, D3DPOOL_MANAGED, D3DX_FILTER_NONE,
                                                     D3DX_DEFAULT, colorKeyValue, nullptr, nullptr, &dt.lpTexture);
      if (hr == D3DERR_OUTOFVIDEOMEMORY) {
        ReportLogBothF("VRAM不足のためシステムメモリにテクスチャを作成します。(%s)", file);
        dt.MemType = DTMEMORYTYPE_SYSTEM;
      } else if (FAILED(hr)) {
        dt.lpTexture = nullptr;
        ReportLogBothF("テクスチャの作成に失敗。(%s)", file);
        return hr;
      }
    }
    if (dt.MemType == DTMEMORYTYPE_SYSTEM && !dt.lpTexture) {
      dt.bRenderTarget = 0;
      const HRESULT hr = D3DXCreateTextureFromFileEx(lpDevice, file, static_cast<UINT>(tw), static_cast<UINT>(th), 1,
                                                     D3DUSAGE_DYNAMIC, lpDTCon->fmtTexture, D3DPOOL_SYSTEMMEM,
                                                     D3DX_FILTER_NONE, D3DX_DEFAULT, colorKeyValue, nullptr, nullptr,
                                                     &dt.lpTexture);
      if (FAILED(hr)) {
        dt.lpTexture = nullptr;
        ReportLogBothF("D3DXCreateTextureFromFileEx Err %x %s", static_cast<unsigned>(hr), file);
        TextureFailureEnd();
        return hr;
      }
    }
    ReleaseAndNull(dt.lpSurface);
    if (FAILED(dt.lpTexture->GetSurfaceLevel(0, &dt.lpSurface))) {
      dt.lpSurface = nullptr;
      return kSurfaceErr;
    }
    dt.lpSurface->GetDesc(&dt.Desc);
    sd->nWidth = img.width;
    sd->nHeight = img.height;
    sd->nTexWidth = static_cast<std::int32_t>(dt.Desc.Width);
    sd->nTexHeight = static_cast<std::int32_t>(dt.Desc.Height);
    // A plain copy is loaded into a temporary record (no alias, mirror or restore), and
    // CreateMirror builds the mirrored picture from it. The temporary record is released either
    // way, which also removes its own entry from the surface list.
    if (mirrorW || mirrorH) {
      DDSURFACEDATA tmp{};
      const int r = DDCreateSurfaceFromFile(&tmp, file, colorKey, bpp, memory, memType, 0, 0, 0, 0, 0);
      const bool mirrored = DDCheckLoadResult(r) && CreateMirror(sd, &tmp, mirrorW, mirrorH);
      DDReleaseSurface(&tmp);
      // On failure the record still joins the list and keeps its mirror settings, so
      // DDRestoreSurface tries the mirror again. kMirrorErr counts as success for
      // DDCheckLoadResult.
      if (!mirrored) {
        ReportLogBoth("CreateMirror Err");
        if (!restore) g_D3DSurfaceList.push_back(sd);
        sd->nMirrorW = mirrorW;
        sd->nMirrorH = mirrorH;
        sd->nMemory = memory;
        return kMirrorErr;
      }
    }
    if (!restore) g_D3DSurfaceList.push_back(sd);
  } else {
    // An alias gets no texture; both of its sizes are the image's.
    sd->nWidth = sd->nTexWidth = img.width;
    sd->nHeight = sd->nTexHeight = img.height;
  }
  sd->nMirrorW = mirrorW;
  sd->nMirrorH = mirrorH;
  sd->nMemory = memory;
  // Any old palette index is freed; a new one is built only when asked for at a depth other than 8
  // bits.
  FreePalIndex(dt.lpPalIndex);
  // An alias has no pixels of its own to map.
  if (palIndex && bpp != 8 && !alias) DDBuildPalIndex(sd);
  return kLoadOk;
}

// The surface is sized from the bitmap, made in DirectDraw with no alias or restore, and filled by
// CopyBitmap. The file name is recorded only on success; DDRestore reloads from it.
int CreateFromFileDD(DDSURFACEDATA* sd, const char* file, int colorKey, int bpp, int memory, int palIndex,
                     int mirrorW, int mirrorH) {
  DibImage img;
  if (!LoadBmpFile(file, img)) {
    ErrorLog(file);
    return kLoadImageErr;
  }
  if (!DDCreateSurface(sd, img.width, img.height, colorKey, memory, 0, 0, 0)) return kSurfaceErr;
  if (!CopyBitmap(sd, file, bpp, palIndex, mirrorW, mirrorH)) return kLoadImageErr;
  sd->nMirrorW = mirrorW;
  sd->nMirrorH = mirrorH;
  sd->nWidth = sd->nTexWidth = img.width;
  sd->nHeight = sd->nTexHeight = img.height;
  DDCopyText(sd->szFile, file);
  return kLoadOk;
}

// The description of a surface added at run time: everything except these four fields stays zero,
// including its file name.
SURFACEDESC MakeDesc(int colorKey, int memory, DTMEMORYTYPE memType, int alias) {
  SURFACEDESC d{};
  d.bColorKey = colorKey;
  d.nMemory = memory;
  d.MemType = memType;
  d.bAlias = alias;
  return d;
}

}  // namespace

// An index out of range is reported through CheckedAccessFailed. The first element is then
// returned, or a fallback element when the vector is empty, so the call always yields a reference.
DDSURFACEDATA& DDSurfaceVector::At(int index) {
  if (index >= 0 && index < GetSize()) return (*this)[static_cast<size_t>(index)];
  CheckedAccessFailed('V', index, GetSize(), static_cast<int>(sizeof(DDSURFACEDATA)));
  if (empty()) return container_detail::FallbackElement<DDSURFACEDATA>();
  return front();
}

// Copies at most size - 1 bytes, shortened to the length SjisSafeLength allows, and always
// terminates. The result is true only when the whole text fit. For example, size 4 and "abcdef"
// give "abc" and false.
bool DDCopyText(char* dst, size_t size, const char* src) {
  if (!dst || size == 0) return false;
  if (!src) src = "";
  const size_t len = std::strlen(src);
  const size_t n = SjisSafeLength(src, len, size - 1);
  std::memcpy(dst, src, n);
  dst[n] = '\0';
  return n == len;
}

// Which part is made depends on the back end: lpDT in Direct3D, lpDDS in DirectDraw. A part that
// already exists is kept.
void DDEnsureSurfaceData(DDSURFACEDATA* sd) {
  if (!sd) return;
  if (lpDTCon) {
    if (!sd->lpDT) sd->lpDT = new DTDATA{};
  } else if (!sd->lpDDS) {
    sd->lpDDS = new DDSDATA{};
  }
}

bool DDCreateSurface(DDSURFACEDATA* sd, int width, int height, int colorKey, int memory, DTMEMORYTYPE memType,
                     int alias, int restore) {
  if (!sd) return false;
  if (lpDTCon) return CreateSurfaceD3D(sd, width, height, colorKey, memory, memType, alias, restore);
  return CreateSurfaceDD(sd, width, height, colorKey, memory);
}

int DDCreateSurfaceFromFile(DDSURFACEDATA* sd, const char* file, int colorKey, int bpp, int memory,
                            DTMEMORYTYPE memType, int alias, int palIndex, int mirrorW, int mirrorH, int restore) {
  // A null file is treated as an empty name, which fails later as an image that did not load.
  if (!sd) return kSurfaceErr;
  if (!file) file = "";
  // A path that does not fit the record's file name cannot be loaded again
  // later; it is refused like a file that does not load.
  if (std::strlen(file) >= MAX_PATH) {
    ReportLogBothF("LoadImage Err %s", file);
    return kLoadImageErr;
  }
  if (lpDTCon)
    return CreateFromFileD3D(sd, file, colorKey, bpp, memory, memType, alias, palIndex, mirrorW, mirrorH, restore);
  return CreateFromFileDD(sd, file, colorKey, bpp, memory, palIndex, mirrorW, mirrorH);
}

bool DDCheckLoadResult(int result) {
  switch (result) {
    case kSurfaceErr:
      ErrorLog("CREATESURFACE_ERR");
      return false;
    case kLoadImageErr:
      ErrorLog("LOADIMAGE_ERR");
      return false;
    case kColorKeyErr:
      ErrorLog("SETCOLORKEY_ERR");
      return false;
    default:
      // A mirrored copy that was not made (kMirrorErr) and a texture that was
      // not made (a negative result) are logged where they happen; the
      // program carries on without that picture, which then draws nothing.
      return true;
  }
}

bool DDLoadSurfaceTable(DDSURFACEDATA* records, const int* indices, int count) {
  // Missing inputs succeed only when nothing was asked for.
  if (!records || !indices || !g_lpSurfaceDesc) return count <= 0;
  for (int i = 0; i < count; ++i) {
    const int entry = indices[i];
    // An index with no description stops the load with false; records loaded before it stay
    // loaded.
    if (entry < 0 || entry >= g_nSurfaceCount) {
      ErrorLogF("DDLoadSurfaceTable: no description %d", entry);
      return false;
    }
    DDSURFACEDATA* sd = &records[entry];
    // Each record is released before it is loaded again, so a reload never leaks the old texture.
    DDReleaseSurface(sd);
    const SURFACEDESC& d = g_lpSurfaceDesc[entry];
    // The description comes from project data: its name may fill the whole field.
    char file[MAX_PATH];
    const size_t len = strnlen(d.szFile, MAX_PATH);
    std::memcpy(file, d.szFile, len < MAX_PATH ? len : MAX_PATH - 1);
    file[len < MAX_PATH ? len : MAX_PATH - 1] = '\0';
    // "E" describes an empty surface of the description's size; any other name is loaded from the
    // file.
    if (std::strcmp(file, "E") != 0) {
      const int r = DDCreateSurfaceFromFile(sd, file, d.bColorKey, g_nBpp, d.nMemory, d.MemType, d.bAlias, d.bPalIndex,
                                            d.nMirrorW, d.nMirrorH, 0);
      // Optional descriptions may fail without stopping the load; the others end it with a message
      // box, or with the out-of-memory box and a quit.
      if (!DDCheckLoadResult(r) && !d.bOptional) {
        ErrorBoxF("%s の読み込みに失敗！", file);
        return false;
      }
    } else {
      if (!DDCreateSurface(sd, d.nWidth, d.nHeight, d.bColorKey, d.nMemory, d.MemType, d.bAlias, 0) && !d.bOptional) {
        DDReportOutOfMemory();
        return false;
      }
    }
  }
  return true;
}

bool DDAddSurface(DDSurfaceVector& records, DDSurfaceDescVector& descs, int width, int height, int colorKey,
                  int memory, DTMEMORYTYPE memType, int alias) {
  // The record and its description are appended together, so entry n of both describes the same
  // surface.
  records.push_back(DDSURFACEDATA{});
  descs.push_back(MakeDesc(colorKey, memory, memType, alias));
  return DDCreateSurface(&records.back(), width, height, colorKey, memory, memType, alias, 0);
}

bool DDAddSurfaceToList(DDSurfaceList& records, DDSurfaceDescList& descs, int width, int height, int colorKey,
                        int memory, DTMEMORYTYPE memType, int alias) {
  records.push_back(DDSURFACEDATA{});
  descs.push_back(MakeDesc(colorKey, memory, memType, alias));
  return DDCreateSurface(&records.back(), width, height, colorKey, memory, memType, alias, 0);
}

bool DDInsertSurface(DDSurfaceList& records, DDSurfaceDescList& descs, int position, int width, int height,
                     int colorKey, int memory, DTMEMORYTYPE memType, int alias) {
  // A position outside the list, including a negative one (which becomes huge when cast to
  // unsigned), appends instead. For example, -1 goes to the end.
  if (static_cast<unsigned>(position) >= records.size())
    return DDAddSurfaceToList(records, descs, width, height, colorKey, memory, memType, alias);
  auto rit = records.begin();
  std::advance(rit, position);
  auto inserted = records.insert(rit, DDSURFACEDATA{});
  auto dit = descs.begin();
  // The description's position is clamped to the description list's size, so a shorter list gets
  // it at its end.
  std::advance(dit, std::min<size_t>(static_cast<size_t>(position), descs.size()));
  descs.insert(dit, MakeDesc(colorKey, memory, memType, alias));
  return DDCreateSurface(&*inserted, width, height, colorKey, memory, memType, alias, 0);
}

// The record is found by address. Its description at the same position is erased if there is one,
// and false means the record is not in the list.
bool DDRemoveSurface(DDSurfaceList& records, DDSurfaceDescList& descs, DDSURFACEDATA* record) {
  size_t pos = 0;
  for (auto it = records.begin(); it != records.end(); ++it, ++pos) {
    if (&*it != record) continue;
    DDReleaseSurface(&*it);
    records.erase(it);
    if (pos < descs.size()) {
      auto dit = descs.begin();
      std::advance(dit, pos);
      descs.erase(dit);
    }
    return true;
  }
  return false;
}

// Releases whichever parts exist. An alias never joined the surface list, so only other records
// are removed from it, by address or by shared id.
void DDReleaseSurface(DDSURFACEDATA* sd) {
  if (!sd) return;
  if (sd->lpDT) {
    DTDATA& dt = *sd->lpDT;
    const bool alias = sd->lpAlias != nullptr;
    ReleaseAndNull(dt.lpSurface);
    ReleaseAndNull(dt.lpTexture);
    ReleaseAndNull(dt.lpVB);
    ReleaseAndNull(dt.lpSystemSurface);
    if (!alias) {
      const std::int32_t id = dt.nId;
      g_D3DSurfaceList.remove_if([&](DDSURFACEDATA* e) { return e == sd || (e && e->lpDT && e->lpDT->nId == id); });
    }
    FreePalIndex(dt.lpPalIndex);
    delete sd->lpDT;
    sd->lpDT = nullptr;
  }
  if (sd->lpDDS) {
    ReleaseAndNull(sd->lpDDS->lpSurface);
    FreePalIndex(sd->lpDDS->lpPalIndex);
    delete sd->lpDDS;
    sd->lpDDS = nullptr;
  }
}

void DDReleaseSurfaceVector(DDSurfaceVector& records) {
  // Releases each record in place; the vector keeps its size.
  for (int i = 0; i < records.GetSize(); ++i) DDReleaseSurface(&records.At(i));
}

void DDReleaseSurfaceList(DDSurfaceList& records) {
  for (int i = 0; i < records.GetSize(); ++i) DDReleaseSurface(&records.At(i));
}

// DirectDraw only: Direct3D returns 1 without reading the file. larger becomes 1 when the image is
// wider or taller than the size given, and 0 when the file cannot be loaded.
int DDCheckBitmapSize(int* larger, const char* file, int width, int height) {
  if (lpDTCon) return 1;
  DibImage img;
  if (!LoadBmpFile(file, img)) {
    if (larger) *larger = 0;
    return 0;
  }
  if (larger) *larger = (img.width > width || img.height > height) ? 1 : 0;
  return 1;
}

void DDRoundTextureSize(int* width, int* height) {
  if (!lpDTCon || !width || !height) return;
  // Powers of two and values of 0 or less stay as they are; any other value goes up to the next
  // power of two. For example, 100: p doubles while p <= 50, stopping at 64, and 128 is returned.
  auto round = [](int v) {
    if (v <= 0 || (v & (v - 1)) == 0) return v;
    int p = 1;
    while (p <= v / 2) p <<= 1;
    return p * 2;
  };
  if (lpDTCon->bPow2) {
    *width = round(*width);
    *height = round(*height);
  }
  // A device that needs square textures gets the larger side for both. For example, 128 x 64
  // becomes 128 x 128.
  if (lpDTCon->bSquare) {
    if (*width < *height)
      *width = *height;
    else
      *height = *width;
  }
}

// Each side beyond the device's maximum is logged. Callers only log a false result and go on.
bool DDCheckTextureSize(int width, int height) {
  if (!lpDTCon) return true;
  bool ok = true;
  if (static_cast<DWORD>(width) > lpDTCon->d3dCaps.MaxTextureWidth) {
    ReportLogBothF("このビデオカードでは横幅%dを超える画像はサポートされていません！",
                   static_cast<int>(lpDTCon->d3dCaps.MaxTextureWidth));
    ok = false;
  }
  if (static_cast<DWORD>(height) > lpDTCon->d3dCaps.MaxTextureHeight) {
    ReportLogBothF("このビデオカードでは縦幅%dを超える画像はサポートされていません！",
                   static_cast<int>(lpDTCon->d3dCaps.MaxTextureHeight));
    ok = false;
  }
  return ok;
}

// Shows the out-of-memory box and quits the game.
void DDReportOutOfMemory() {
  ErrorBox("メモリが不足しています！");
  DDQuitGame();
}
