// Conversion of single pixels between 32-bit ARGB and the 16- and 32-bit
// surface formats of the software Direct3D device, as inline templates so
// that row loops over one known format compile to straight code.  The
// run-time conversions (GfxPackColor, GfxUnpackColor) go through the same
// functions, so every path of the device rounds alike.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "platform/gfx/d3d9.h"

namespace gfxpx {

constexpr int To5(int c) { return (c * 31 + 127) / 255; }
constexpr int To6(int c) { return (c * 63 + 127) / 255; }
constexpr int To4(int c) { return (c * 15 + 127) / 255; }
constexpr int From5(int v) { return (v << 3) | (v >> 2); }
constexpr int From6(int v) { return (v << 2) | (v >> 4); }
constexpr int From4(int v) { return (v << 4) | v; }

// The conversions above as tables: narrowing an 8-bit channel, widening a
// 4-, 5- or 6-bit one.
struct ChannelTables {
  std::array<BYTE, 256> to5{}, to6{}, to4{};
  std::array<BYTE, 32> from5{};
  std::array<BYTE, 64> from6{};
  std::array<BYTE, 16> from4{};
};
constexpr ChannelTables MakeChannelTables() {
  ChannelTables t;
  for (int c = 0; c < 256; ++c) {
    t.to5[c] = static_cast<BYTE>(To5(c));
    t.to6[c] = static_cast<BYTE>(To6(c));
    t.to4[c] = static_cast<BYTE>(To4(c));
  }
  for (int v = 0; v < 32; ++v) t.from5[v] = static_cast<BYTE>(From5(v));
  for (int v = 0; v < 64; ++v) t.from6[v] = static_cast<BYTE>(From6(v));
  for (int v = 0; v < 16; ++v) t.from4[v] = static_cast<BYTE>(From4(v));
  return t;
}
inline constexpr ChannelTables kChannels = MakeChannelTables();

constexpr D3DCOLOR Argb(DWORD a, DWORD r, DWORD g, DWORD b) { return (a << 24) | (r << 16) | (g << 8) | b; }

// ARGB to the format's pixel value.
template <D3DFORMAT F>
inline DWORD Pack(D3DCOLOR c) {
  const DWORD a = c >> 24, r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
  const ChannelTables& t = kChannels;
  if constexpr (F == D3DFMT_A8R8G8B8) {
    return c;
  } else if constexpr (F == D3DFMT_X8R8G8B8 || F == D3DFMT_R8G8B8) {
    return 0xFF000000u | (c & 0x00FFFFFFu);
  } else if constexpr (F == D3DFMT_R5G6B5) {
    return (DWORD{t.to5[r]} << 11) | (DWORD{t.to6[g]} << 5) | t.to5[b];
  } else if constexpr (F == D3DFMT_A1R5G5B5) {
    return ((a >> 7) << 15) | (DWORD{t.to5[r]} << 10) | (DWORD{t.to5[g]} << 5) | t.to5[b];  // alpha >= 128
  } else if constexpr (F == D3DFMT_X1R5G5B5) {
    return (1u << 15) | (DWORD{t.to5[r]} << 10) | (DWORD{t.to5[g]} << 5) | t.to5[b];
  } else if constexpr (F == D3DFMT_A4R4G4B4) {
    return (DWORD{t.to4[a]} << 12) | (DWORD{t.to4[r]} << 8) | (DWORD{t.to4[g]} << 4) | t.to4[b];
  } else {
    return 0;
  }
}

// The format's pixel value to ARGB; formats without alpha give alpha 255.
template <D3DFORMAT F>
inline D3DCOLOR Unpack(DWORD v) {
  const ChannelTables& t = kChannels;
  if constexpr (F == D3DFMT_A8R8G8B8) {
    return v;
  } else if constexpr (F == D3DFMT_X8R8G8B8 || F == D3DFMT_R8G8B8) {
    return 0xFF000000u | (v & 0x00FFFFFFu);
  } else if constexpr (F == D3DFMT_R5G6B5) {
    return Argb(255, t.from5[(v >> 11) & 31], t.from6[(v >> 5) & 63], t.from5[v & 31]);
  } else if constexpr (F == D3DFMT_A1R5G5B5) {
    // Alpha 255 or 0 from the top bit, without a branch.
    return ((0u - ((v >> 15) & 1u)) << 24) | Argb(0, t.from5[(v >> 10) & 31], t.from5[(v >> 5) & 31], t.from5[v & 31]);
  } else if constexpr (F == D3DFMT_X1R5G5B5) {
    return Argb(255, t.from5[(v >> 10) & 31], t.from5[(v >> 5) & 31], t.from5[v & 31]);
  } else if constexpr (F == D3DFMT_A4R4G4B4) {
    return Argb(t.from4[(v >> 12) & 15], t.from4[(v >> 8) & 15], t.from4[(v >> 4) & 15], t.from4[v & 15]);
  } else {
    return 0;
  }
}

// The bits Pack(Unpack(v)) sets in any pixel value v of the format (the
// padding bits of the X formats); every other bit comes back unchanged.
template <D3DFORMAT F>
constexpr DWORD RepackForcedBits() {
  if constexpr (F == D3DFMT_X8R8G8B8 || F == D3DFMT_R8G8B8) return 0xFF000000u;
  if constexpr (F == D3DFMT_X1R5G5B5) return 0x8000u;
  return 0;
}

// The colour channels a, r, g, b of an ARGB colour in four 16-bit lanes, so
// that one 64-bit multiply scales all four by the same factor; and back.
inline std::uint64_t SpreadLanes(D3DCOLOR c) {
  return (c & 0x00FF00FFull) | (static_cast<std::uint64_t>(c & 0xFF00FF00u) << 24);
}
inline D3DCOLOR GatherLanes(std::uint64_t v) {
  return static_cast<D3DCOLOR>((v & 0x00FF00FFu) | ((v >> 24) & 0xFF00FF00u));
}
// (lane * f + 127) / 255 in every lane, for lanes and f up to 255: the
// division is (v + 1 + (v >> 8)) >> 8, exact for v below 65535, and no lane
// exceeds 16 bits on the way.
inline std::uint64_t ScaleLanes(std::uint64_t lanes, int f) {
  constexpr std::uint64_t kLow = 0x00FF00FF00FF00FFull;
  const std::uint64_t v = lanes * static_cast<std::uint64_t>(f) + 0x007F007F007F007Full;
  return ((v + 0x0001000100010001ull + ((v >> 8) & kLow)) >> 8) & kLow;
}
// Source alpha over inverse source alpha, added, for a source alpha sa:
// per channel (s * sa + 127) / 255 + (d * (255 - sa) + 127) / 255, which
// never exceeds 255.
inline D3DCOLOR BlendSrcAlpha(D3DCOLOR s, D3DCOLOR d, int sa) {
  return GatherLanes(ScaleLanes(SpreadLanes(s), sa) + ScaleLanes(SpreadLanes(d), 255 - sa));
}

// Bytes of one pixel of a 16- or 32-bit format.
template <D3DFORMAT F>
constexpr int Bytes() {
  return (F == D3DFMT_A8R8G8B8 || F == D3DFMT_X8R8G8B8) ? 4 : 2;
}

// Loads and stores one pixel of a 16- or 32-bit format at p.
template <D3DFORMAT F>
inline DWORD Load(const BYTE* p) {
  if constexpr (Bytes<F>() == 4) {
    DWORD v;
    std::memcpy(&v, p, 4);
    return v;
  } else {
    WORD v;
    std::memcpy(&v, p, 2);
    return v;
  }
}
template <D3DFORMAT F>
inline void Store(BYTE* p, DWORD v) {
  if constexpr (Bytes<F>() == 4) {
    std::memcpy(p, &v, 4);
  } else {
    const WORD w = static_cast<WORD>(v);
    std::memcpy(p, &w, 2);
  }
}

// Calls f with the format as a compile-time constant (std::integral_constant)
// for the 16- and 32-bit formats the device keeps; false for any other.
template <class Fn>
inline bool WithFormat(D3DFORMAT format, Fn&& f) {
  switch (format) {
    case D3DFMT_A8R8G8B8: f(std::integral_constant<D3DFORMAT, D3DFMT_A8R8G8B8>{}); return true;
    case D3DFMT_X8R8G8B8: f(std::integral_constant<D3DFORMAT, D3DFMT_X8R8G8B8>{}); return true;
    case D3DFMT_R5G6B5: f(std::integral_constant<D3DFORMAT, D3DFMT_R5G6B5>{}); return true;
    case D3DFMT_A1R5G5B5: f(std::integral_constant<D3DFORMAT, D3DFMT_A1R5G5B5>{}); return true;
    case D3DFMT_X1R5G5B5: f(std::integral_constant<D3DFORMAT, D3DFMT_X1R5G5B5>{}); return true;
    case D3DFMT_A4R4G4B4: f(std::integral_constant<D3DFORMAT, D3DFMT_A4R4G4B4>{}); return true;
    default: return false;
  }
}

}  // namespace gfxpx
