// The display block of the system report and the video-memory query: what
// the drawing layer's devices say about themselves.
#include <cstddef>
#include <iterator>
#include <string>

#include "data/log.h"
#include "media/dd_state.h"
#include "media/sysreport.h"

namespace {

// One CheckDeviceFormat query: the label printed before its mark, the usage flag and the resource
// type asked about.
struct FormatCheck {
  const char* label;
  DWORD usage;
  D3DRESOURCETYPE type;
};

// Eleven rows of two: the same use checked for a surface and a texture.
constexpr FormatCheck kFormatChecks[22] = {
    {"AU-SU", D3DUSAGE_AUTOGENMIPMAP, D3DRTYPE_SURFACE},      {"AU-TE", D3DUSAGE_AUTOGENMIPMAP, D3DRTYPE_TEXTURE},
    {"DE-SU", D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE},       {"DE-TE", D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_TEXTURE},
    {"DM-SU", D3DUSAGE_DMAP, D3DRTYPE_SURFACE},               {"DM-TE", D3DUSAGE_DMAP, D3DRTYPE_TEXTURE},
    {"DO-SU", D3DUSAGE_DONOTCLIP, D3DRTYPE_SURFACE},          {"DO-TE", D3DUSAGE_DONOTCLIP, D3DRTYPE_TEXTURE},
    {"DY-SU", D3DUSAGE_DYNAMIC, D3DRTYPE_SURFACE},            {"DY-TE", D3DUSAGE_DYNAMIC, D3DRTYPE_TEXTURE},
    {"NP-SU", D3DUSAGE_NPATCHES, D3DRTYPE_SURFACE},           {"NP-TE", D3DUSAGE_NPATCHES, D3DRTYPE_TEXTURE},
    {"PO-SU", D3DUSAGE_POINTS, D3DRTYPE_SURFACE},             {"PO-TE", D3DUSAGE_POINTS, D3DRTYPE_TEXTURE},
    {"RT-SU", D3DUSAGE_RTPATCHES, D3DRTYPE_SURFACE},          {"RT-TE", D3DUSAGE_RTPATCHES, D3DRTYPE_TEXTURE},
    {"RE-SU", D3DUSAGE_RENDERTARGET, D3DRTYPE_SURFACE},       {"RE-TE", D3DUSAGE_RENDERTARGET, D3DRTYPE_TEXTURE},
    {"SO-SU", D3DUSAGE_SOFTWAREPROCESSING, D3DRTYPE_SURFACE}, {"SO-TE", D3DUSAGE_SOFTWAREPROCESSING, D3DRTYPE_TEXTURE},
    {"WR-SU", D3DUSAGE_WRITEONLY, D3DRTYPE_SURFACE},          {"WR-TE", D3DUSAGE_WRITEONLY, D3DRTYPE_TEXTURE},
};

// Maps a CheckDeviceFormat result to the mark printed after its label: D3D_OK, D3DERR_NOTAVAILABLE
// and D3DERR_INVALIDCALL each have their own mark, and every other result shares the last one.
const char* FormatMark(HRESULT hr) {
  if (hr == D3D_OK) return "○ ";
  if (hr == D3DERR_NOTAVAILABLE) return "× ";
  if (hr == D3DERR_INVALIDCALL) return "？ ";
  return "－ ";
}

// False without a DirectDraw object or when the query fails; the figures are bytes of video memory
// for surfaces with the video-memory capability.
bool VideoMemory(DWORD* total, DWORD* free) {
  if (!lpDD) return false;
  DDSCAPS2 caps{};
  caps.dwCaps = DDSCAPS_VIDEOMEMORY;
  return SUCCEEDED(lpDD->GetAvailableVidMem(&caps, total, free));
}

// Writes one adapter's identity and capabilities and, on request, the format table. lpDTCon must
// be non-null, which WriteDisplayReport checks before calling; a failed identifier or caps query
// only drops its own lines.
void WriteAdapter(UINT adapter, int formatTable) {
  const DTCON& con = *lpDTCon;
  ReportLogF("---デバイス%d", static_cast<int>(adapter));
  D3DADAPTER_IDENTIFIER9 id{};
  if (SUCCEEDED(lpD3D->GetAdapterIdentifier(adapter, 0, &id))) {
    ReportLogF("Description : %s", id.Description);
    // Only the low 32 bits of the driver version are printed.
    ReportLogF("Driver : %s %d", id.Driver, static_cast<int>(id.DriverVersion.u.LowPart));
  }
  D3DCAPS9 caps{};
  if (SUCCEEDED(lpD3D->GetDeviceCaps(adapter, con.DeviceType, &caps))) {
    ReportLogF("TextureMaxSize : (%d,%d)", static_cast<int>(caps.MaxTextureWidth),
               static_cast<int>(caps.MaxTextureHeight));
    ReportLogF("TextureMaxBlend : (%d,%d)", static_cast<int>(caps.MaxTextureBlendStages),
               static_cast<int>(caps.MaxSimultaneousTextures));
    if (caps.Caps3 & D3DCAPS3_ALPHA_FULLSCREEN_FLIP_OR_DISCARD) ReportLog("D3DCAPS3_ALPHA_FULLSCREEN_FLIP_OR_DISCARD");
    if (caps.TextureCaps & D3DPTEXTURECAPS_POW2) ReportLog("D3DPTEXTURECAPS_POW2");
    if (caps.TextureCaps & D3DPTEXTURECAPS_SQUAREONLY) ReportLog("D3DPTEXTURECAPS_SQUAREONLY");
    if (caps.Caps2 & D3DCAPS2_DYNAMICTEXTURES) ReportLog("D3DCAPS2_DYNAMICTEXTURES");
  }
  // Without the format table the adapter block ends after the capabilities.
  if (!formatTable) return;
  // The checks ask about the drawing layer's own adapter and device type
  // with the format the display shows now.
  D3DDISPLAYMODE mode{};
  // When the current mode cannot be read, the device format the layer was set up with is used
  // instead.
  const D3DFORMAT display =
      SUCCEEDED(lpD3D->GetAdapterDisplayMode(con.nAdapter, &mode)) ? mode.Format : con.fmtDevice;
  // The 22 entries make 11 lines, each holding the surface check and then the texture check of one
  // usage, such as "AU-SU○ AU-TE× ".
  for (size_t row = 0; row < std::size(kFormatChecks) / 2; ++row) {
    std::string line;
    for (const FormatCheck& check : {kFormatChecks[row * 2], kFormatChecks[row * 2 + 1]}) {
      // The display format is passed both as the adapter format and as the resource format, so
      // each check asks whether a resource in the display's own format allows that usage.
      const HRESULT hr =
          lpD3D->CheckDeviceFormat(con.nAdapter, con.DeviceType, display, check.usage, check.type, display);
      line += check.label;
      line += FormatMark(hr);
    }
    ReportLog(line.c_str());
  }
}

}  // namespace

// Bytes are truncated to whole megabytes, so 268,435,455 bytes gives 255; a missing DirectDraw
// object or a failed query gives 0 for both.
void GetVideoMemory(int* freeMB, int* totalMB) {
  DWORD total = 0, free = 0;
  // Resets both values so that nothing a failed call may have written is reported.
  if (!VideoMemory(&total, &free)) total = free = 0;
  if (freeMB) *freeMB = static_cast<int>(free / 1048576u);
  if (totalMB) *totalMB = static_cast<int>(total / 1048576u);
}

int WriteDisplayReport(int formatTable) {
  // Only this first write decides the result; the lines after it are not checked.
  if (!ReportLog(g_nWindowMode != 0 ? "Mode : Window" : "Mode : Fullscreen")) return 0;
  ReportLogF("Bpp : %d", static_cast<int>(g_nBpp));

  // Without a DirectDraw object the video-memory and refresh-rate lines are left out rather than
  // written as zero.
  if (lpDD) {
    DWORD total = 0, free = 0;
    if (VideoMemory(&total, &free)) {
      ReportLogF("VRAM Total : %.3fMB", static_cast<double>(total) / 1048576.0);
      ReportLogF("VRAM Free : %.3fMB", static_cast<double>(free) / 1048576.0);
    }
    DWORD hz = 0;
    if (SUCCEEDED(lpDD->GetMonitorFrequency(&hz))) ReportLogF("RR : %u", static_cast<unsigned>(hz));
  }

  if (lpDTCon && lpD3D) {
    // There is no diagnostics provider to name a graphics-interface version
    // here, so that line is left out; the figures below come from the
    // software device, which is this system's display device.
    if (lpDevice) ReportLogF("TextureMem : %dMB", static_cast<int>(lpDevice->GetAvailableTextureMem() >> 20));
    const UINT adapters = lpD3D->GetAdapterCount();
    // Every adapter gets its own block, but the format table inside each one asks about the
    // layer's own adapter, so that table is the same in every block.
    for (UINT n = 0; n < adapters; ++n) WriteAdapter(n, formatTable);
  }
  return 1;
}
