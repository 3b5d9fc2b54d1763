// Glyph rendering of the GDI layer and of the Direct3D utility font: face
// names resolved through fontconfig, glyphs rendered by FreeType and cached
// per face, size and rendering mode.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/wintypes.h"

namespace gdi_internal {

// One rendered glyph: coverage 0-255 per pixel, `left` and `top` the offset
// of the bitmap from the pen position on the baseline (top counts upwards).
struct Glyph {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  int advance = 0;
  std::vector<BYTE> coverage;
};

// A face resolved from a name at one pixel size, crisp or smooth.  A smooth
// face of an em below 24 pixels draws crisp glyphs all the same: smoothing
// blurs strokes a pixel apart into one grey block at such sizes.
class SizedFace {
 public:
  // `height` and `width` as CreateFontA takes them; `bold` overstrikes the
  // regular glyphs (the faces have no bold weight of their own).
  static std::shared_ptr<SizedFace> Get(const std::string& sjisFace, int height, int width, bool smooth,
                                        bool bold = false);

  // The glyph of a Unicode code point; fonts that lack it are replaced by the
  // fallback fonts, and a character no font has is an empty cell of half
  // the em width.
  const Glyph& GlyphOf(std::uint32_t codePoint);
  // The rows of the cell above the baseline, chosen where the face's glyphs
  // fit (measured when first asked for, or kept from an earlier run in the
  // cache file of baseline_cache.h).  The glyph lock must be held.
  int Ascent();
  int CellHeight() const { return m_cellHeight; }
  // The em in pixels (the cell less the internal leading).
  int Em() const { return m_em; }
  // The face's average and widest character widths in pixels.
  int AveCharWidth() const { return m_aveCharWidth; }
  int MaxCharWidth() const { return m_maxCharWidth; }

  struct Impl;
  explicit SizedFace(std::unique_ptr<Impl> impl);
  ~SizedFace();

 private:
  std::unique_ptr<Impl> m_impl;
  int m_ascent = -1;  // not chosen yet
  int m_ascentGeneration = 0;  // the cache's generation it was chosen in
  int m_cellHeight = 0;
  int m_em = 0;
  int m_aveCharWidth = 0;
  int m_maxCharWidth = 0;
  std::map<std::uint32_t, Glyph> m_glyphs;
};

// The Unicode code points of a Shift-JIS text, one per character: a lead
// byte with a valid trail byte is one character, a lone byte another (bytes
// that are no character become U+FFFD).
std::vector<std::uint32_t> DecodeSjis(std::string_view text);

// Serialises use of FreeType and the glyph caches across threads.
std::mutex& GlyphMutex();

}  // namespace gdi_internal
