// Face resolution through fontconfig and glyph rendering through FreeType.
#include "platform/gdi/glyphs.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include FT_SIZES_H

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <tuple>
#include <cstring>

#include "platform/base/sjis.h"
#include "platform/gdi/baseline_cache.h"
#include "platform/gdi/gdi.h"

namespace gdi_internal {
namespace {

// The fonts a Japanese Windows face name stands for.  Names are compared as
// UTF-8 (the table holds them as narrow literals).  Proportional faces ("Ｐ",
// "HGP", "UI") map to the proportional IPA fonts, Mincho faces to IPA Mincho,
// every other Japanese face to IPA Gothic.
struct FaceRule {
  const char* name;
  const char* family;
};
constexpr FaceRule kFaceRules[] = {
    {"ＭＳ ゴシック", "IPAGothic"},   {"MS Gothic", "IPAGothic"},
    {"ＭＳ Ｐゴシック", "IPAPGothic"}, {"MS PGothic", "IPAPGothic"},
    {"MS UI Gothic", "IPAPGothic"},  {"メイリオ", "IPAPGothic"},
    {"Meiryo", "IPAPGothic"},        {"ＭＳ 明朝", "IPAMincho"},
    {"MS Mincho", "IPAMincho"},      {"ＭＳ Ｐ明朝", "IPAPMincho"},
    {"MS PMincho", "IPAPMincho"},
};

// Parts are narrow literals (Shift-JIS) and compared in UTF-8.
bool Contains(const std::string& s, const char* part) { return s.find(SjisToUtf8(part)) != std::string::npos; }

// The fontconfig family wanted for a face name (UTF-8), or the name itself.
std::string WantedFamily(const std::string& name) {
  for (const FaceRule& r : kFaceRules)
    if (name == SjisToUtf8(r.name)) return r.family;
  const bool mincho = Contains(name, "明朝") || Contains(name, "教科書") || Contains(name, "楷書") ||
                      Contains(name, "行書") || Contains(name, "Mincho");
  const bool gothic = Contains(name, "ｺﾞｼｯｸ") || Contains(name, "ゴシック") || Contains(name, "ﾎﾟｯﾌﾟ") ||
                      Contains(name, "ﾌﾟﾚｾﾞﾝｽ") || Contains(name, "Gothic");
  if (mincho || gothic) {
    const bool proportional = name.rfind("HGP", 0) == 0 || Contains(name, "Ｐ");
    if (mincho) return proportional ? "IPAPMincho" : "IPAMincho";
    return proportional ? "IPAPGothic" : "IPAGothic";
  }
  return name;
}

struct Resolved {
  std::string file;
  int index = 0;
  std::string family;
};

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Asks fontconfig for a family; `exact` accepts only a font of that family.
bool Match(const std::string& family, bool exact, Resolved* out) {
  static bool inited = FcInit() == FcTrue;
  if (!inited) return false;
  FcPattern* pat = FcPatternCreate();
  FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddString(pat, FC_LANG, reinterpret_cast<const FcChar8*>("ja"));
  FcPatternAddInteger(pat, FC_WEIGHT, FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pat, FC_SLANT, FC_SLANT_ROMAN);
  FcConfigSubstitute(nullptr, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pat, &result);
  FcPatternDestroy(pat);
  if (!match) return false;
  bool ok = false;
  FcChar8* file = nullptr;
  FcChar8* fam = nullptr;
  int index = 0;
  if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
    out->file = reinterpret_cast<const char*>(file);
    FcPatternGetInteger(match, FC_INDEX, 0, &index);
    out->index = index;
    out->family.clear();
    if (FcPatternGetString(match, FC_FAMILY, 0, &fam) == FcResultMatch) out->family = reinterpret_cast<const char*>(fam);
    ok = true;
    if (exact) {
      // A font may carry several family names (English and Japanese).
      ok = false;
      for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &fam) == FcResultMatch; ++i)
        if (Lower(reinterpret_cast<const char*>(fam)) == Lower(family)) ok = true;
    }
  }
  FcPatternDestroy(match);
  return ok;
}

// The fonts tried when a face lacks a character, in order.
const std::vector<Resolved>& Fallbacks() {
  static const std::vector<Resolved> list = [] {
    std::vector<Resolved> v;
    for (const char* fam : {"IPAGothic", "Noto Sans CJK JP", "DejaVu Sans"}) {
      Resolved r;
      if (Match(fam, true, &r)) v.push_back(r);
    }
    return v;
  }();
  return list;
}

Resolved Resolve(const std::string& sjisFace) {
  const std::string name = SjisToUtf8(sjisFace);
  const std::string wanted = WantedFamily(name);
  Resolved r;
  if (wanted.rfind("IPA", 0) == 0) {
    if (Match(wanted, true, &r)) return r;
    const bool mincho = Contains(wanted, "Mincho");
    if (Match(mincho ? "Noto Serif CJK JP" : "Noto Sans CJK JP", true, &r)) return r;
    if (Match("Noto Sans CJK JP", true, &r)) return r;
    if (Match("DejaVu Sans", true, &r)) return r;
  }
  if (!wanted.empty() && Match(wanted, true, &r)) return r;
  if (!Fallbacks().empty()) return Fallbacks().front();
  if (Match(wanted.empty() ? "sans-serif" : wanted, false, &r)) return r;
  return Resolved{};
}

FT_Library Library() {
  static FT_Library lib = [] {
    FT_Library l = nullptr;
    if (FT_Init_FreeType(&l) != 0) l = nullptr;
    return l;
  }();
  return lib;
}

// Open faces by file and index; kept for the run.
FT_Face OpenFace(const Resolved& r) {
  static std::map<std::pair<std::string, int>, FT_Face> faces;
  if (r.file.empty() || !Library()) return nullptr;
  const auto key = std::make_pair(r.file, r.index);
  auto it = faces.find(key);
  if (it != faces.end()) return it->second;
  FT_Face face = nullptr;
  if (FT_New_Face(Library(), r.file.c_str(), r.index, &face) != 0) face = nullptr;
  faces[key] = face;
  return face;
}

int RoundDiv(long long a, long long b) { return static_cast<int>((a + b / 2) / b); }

// Below this em (in pixels) a smooth face draws crisp glyphs: smoothed at such
// sizes, strokes a pixel apart (the three of 川, the left of 順) blur into one
// grey block, while the hinted crisp glyph keeps a clear column between them.
constexpr int kSmoothFromEm = 24;

// How far the hinted glyph of a code point reaches above and below the
// baseline, in pixels; false when the face lacks it or draws nothing.  The
// glyph is not rendered: loading an outline already sets the box of the
// bitmap that rendering it would fill (the renderer takes that same box), and
// rendering costs more than loading.  Only an outline whose box came out empty
// is rendered, to be sure it draws nothing.
bool GlyphExtent(FT_Face face, std::uint32_t cp, bool crisp, int* above, int* below) {
  const FT_UInt index = FT_Get_Char_Index(face, cp);
  if (index == 0) return false;
  if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT | (crisp ? FT_LOAD_TARGET_MONO : FT_LOAD_TARGET_NORMAL)) != 0)
    return false;
  FT_GlyphSlot slot = face->glyph;
  const bool boxed = slot->format == FT_GLYPH_FORMAT_OUTLINE && slot->bitmap.rows > 0 && slot->bitmap.width > 0;
  if (!boxed && slot->format != FT_GLYPH_FORMAT_BITMAP &&
      FT_Render_Glyph(slot, crisp ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL) != 0)
    return false;
  if (slot->bitmap.rows == 0 || slot->bitmap.width == 0) return false;
  *above = slot->bitmap_top;
  *below = static_cast<int>(slot->bitmap.rows) - slot->bitmap_top;
  return true;
}

// The sample of glyphs that places a face's baseline (BestAscent): the
// letters, the kana and the kanji, each group counted by its own share.
struct SampleGroup {
  std::uint32_t from, to, step;
};
constexpr SampleGroup kSample[] = {
    {0x21, 0x7E, 1},       // ASCII letters, digits and signs
    {0x3041, 0x30F6, 1},   // hiragana and katakana
    {0x4E00, 0x9FA0, 37},  // every 37th kanji
};
// The version of the measurement: the sample above, the rows tried
// (kBaselineTries) and BestAscent's scoring.  Baselines kept in the cache
// file (baseline_cache.h) are used only by a run of the same version, so
// bump it whenever any of them changes.
constexpr int kBaselineRuleVersion = 1;

// The baseline's row in the cell.  The share of the cell that the face's
// ascender takes is where its glyphs sit in theory; hinted at a small size
// they reach past it (at a 12 pixel cell the share leaves one row below the
// baseline, and the descenders of g, p and y of the proportional faces, like
// the lower strokes of many kanji, need two).  So the rows around the share
// are tried and the one that leaves the fewest glyphs of the sample outside
// the cell wins: the letters, the kana and the kanji each count by the part
// of their group that sticks out, so that the many kanji do not outvote the
// letters; on a tie the row nearer the share wins.  The face's size must be
// active.  Measuring the sample takes milliseconds, so a face's baseline is
// chosen when its text is first laid out or drawn (a font made and never used
// costs nothing), once per font file, size and rendering for the run, and
// kept for later runs in the cache file.
int BestAscent(FT_Face face, bool crisp, int cell, int share) {
  struct Extent {
    int group, above, below;
  };
  std::vector<Extent> extents;
  int counts[std::size(kSample)] = {};
  for (int gi = 0; gi < static_cast<int>(std::size(kSample)); ++gi)
    for (std::uint32_t cp = kSample[gi].from; cp <= kSample[gi].to; cp += kSample[gi].step) {
      Extent e{gi, 0, 0};
      if (!GlyphExtent(face, cp, crisp, &e.above, &e.below)) continue;
      extents.push_back(e);
      ++counts[gi];
    }
  int best = share;
  double bestScore = 0;
  bool any = false;
  for (const int offset : kBaselineTries) {
    const int ascent = share + offset;
    if (ascent < 1 || ascent > cell) continue;
    int outside[std::size(kSample)] = {};
    for (const Extent& e : extents) outside[e.group] += e.above > ascent || e.below > cell - ascent;
    double score = 0;
    for (size_t gi = 0; gi < std::size(kSample); ++gi)
      if (counts[gi] > 0) score += static_cast<double>(outside[gi]) / counts[gi];
    if (!any || score < bestScore) {
      best = ascent;
      bestScore = score;
      any = true;
    }
  }
  return best;
}

// What a kept baseline was measured by besides its face: this measurement's
// version and FreeType's, with the settings the environment gives FreeType's
// hinting (read by the library when it starts).
const std::string& BaselineStamp() {
  static const std::string stamp = [] {
    FT_Int major = 0, minor = 0, patch = 0;
    if (Library()) FT_Library_Version(Library(), &major, &minor, &patch);
    const char* properties = std::getenv("FREETYPE_PROPERTIES");
    return "rule " + std::to_string(kBaselineRuleVersion) + "; FreeType " + std::to_string(major) + "." +
           std::to_string(minor) + "." + std::to_string(patch) + "; properties " + (properties ? properties : "");
  }();
  return stamp;
}

}  // namespace

std::mutex& GlyphMutex() {
  static std::mutex m;
  return m;
}

struct SizedFace::Impl {
  struct Source {
    FT_Face face = nullptr;
    FT_Size size = nullptr;
  };
  std::vector<Source> sources;  // the face, then the fallbacks
  // The face whose glyphs place the baseline (the first source, when it is
  // scalable), known by its file and index; empty when the share stands.
  std::string baselineFile;
  int baselineIndex = 0;
  int shareAscent = 0;  // the baseline by the ascender's share of the cell
  bool smooth = false;  // as asked for
  bool crisp = true;    // as drawn: not smooth, or smooth but too small
  bool bold = false;
  int ppemX = 16, ppemY = 16;
  int halfEm = 8;
};

SizedFace::SizedFace(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}
SizedFace::~SizedFace() = default;

std::shared_ptr<SizedFace> SizedFace::Get(const std::string& sjisFace, int height, int width, bool smooth,
                                          bool bold) {
  static std::map<std::tuple<std::string, int, int, bool, bool>, std::shared_ptr<SizedFace>> cache;
  const auto key = std::make_tuple(sjisFace, height, width, smooth, bold);
  auto it = cache.find(key);
  if (it != cache.end()) return it->second;

  auto impl = std::make_unique<Impl>();
  impl->smooth = smooth;
  impl->bold = bold;
  std::vector<Resolved> chain{Resolve(sjisFace)};
  for (const Resolved& f : Fallbacks()) chain.push_back(f);
  FT_Face main = nullptr;
  const Resolved* mainFile = nullptr;
  for (const Resolved& r : chain) {
    FT_Face f = OpenFace(r);
    if (!f) continue;
    if (!main) {
      main = f;
      mainFile = &r;
    }
    Impl::Source s;
    s.face = f;
    impl->sources.push_back(s);
  }

  // Pixel sizes: a positive height is the cell (ascender + descender), a
  // negative one the em; the width scales the average character width.
  int cell = height > 0 ? height : 0;
  int ppemY = height < 0 ? -height : (height == 0 ? 16 : height);
  int ascent = ppemY * 7 / 8;
  int aveWidth = 0, maxWidth = 0;
  if (main && FT_IS_SCALABLE(main)) {
    const long upem = main->units_per_EM > 0 ? main->units_per_EM : 2048;
    // The horizontal header's ascender and descender make the cell: for the
    // IPA fonts they add up to the em, as the faces they stand in for do.
    long asc = main->ascender, desc = -main->descender;
    if (asc + desc <= 0) {
      if (const TT_OS2* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(main, FT_SFNT_OS2))) {
        asc = os2->usWinAscent;
        desc = os2->usWinDescent;
      }
    }
    if (asc + desc <= 0) {
      asc = upem * 7 / 8;
      desc = upem - asc;
    }
    if (height > 0) ppemY = std::max(1, RoundDiv(static_cast<long long>(height) * upem, asc + desc));
    if (height <= 0) cell = RoundDiv(static_cast<long long>(ppemY) * (asc + desc), upem);
    ascent = RoundDiv(static_cast<long long>(cell) * asc, asc + desc);
    int ppemX = ppemY;
    if (width > 0) {
      long avg = upem / 2;
      if (const TT_OS2* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(main, FT_SFNT_OS2)))
        if (os2->xAvgCharWidth > 0) avg = os2->xAvgCharWidth;
      ppemX = std::max(1, RoundDiv(static_cast<long long>(width) * upem, avg));
    }
    impl->ppemX = ppemX;
    long avgUnits = 0;
    if (const TT_OS2* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(main, FT_SFNT_OS2)))
      avgUnits = os2->xAvgCharWidth;
    if (avgUnits > 0) aveWidth = RoundDiv(static_cast<long long>(avgUnits) * ppemX, upem);
    if (main->max_advance_width > 0) maxWidth = RoundDiv(static_cast<long long>(main->max_advance_width) * ppemX, upem);
  } else {
    if (cell == 0) cell = ppemY;
    impl->ppemX = width > 0 ? width * 2 : ppemY;
  }
  impl->ppemY = ppemY;
  impl->crisp = !smooth || std::min(impl->ppemX, ppemY) < kSmoothFromEm;
  impl->halfEm = std::max(1, impl->ppemX / 2);
  const int ppemX = impl->ppemX;  // kept: impl moves into the face below
  for (Impl::Source& s : impl->sources) {
    if (FT_New_Size(s.face, &s.size) != 0) {
      s.size = nullptr;
      continue;
    }
    FT_Activate_Size(s.size);
    FT_Set_Pixel_Sizes(s.face, static_cast<FT_UInt>(impl->ppemX), static_cast<FT_UInt>(ppemY));
  }
  if (main && FT_IS_SCALABLE(main) && !impl->sources.empty() && impl->sources.front().face == main &&
      impl->sources.front().size) {
    impl->baselineFile = mainFile->file;
    impl->baselineIndex = mainFile->index;
  }
  impl->shareAscent = ascent;
  auto sf = std::make_shared<SizedFace>(std::move(impl));
  sf->m_cellHeight = cell;
  sf->m_em = std::min(cell, ppemY);
  sf->m_aveCharWidth = aveWidth > 0 ? aveWidth : std::max(1, ppemX / 2);
  sf->m_maxCharWidth = maxWidth > 0 ? maxWidth : ppemX;
  cache[key] = sf;
  return sf;
}

int SizedFace::Ascent() {
  if (m_ascent >= 0 && m_ascentGeneration == BaselineGeneration()) return m_ascent;
  Impl& impl = *m_impl;
  m_ascentGeneration = BaselineGeneration();
  m_ascent = impl.shareAscent;
  if (impl.baselineFile.empty()) return m_ascent;
  BaselineKey key;
  key.file = impl.baselineFile;
  key.index = impl.baselineIndex;
  key.ppemX = impl.ppemX;
  key.ppemY = impl.ppemY;
  key.crisp = impl.crisp;
  key.cell = m_cellHeight;
  key.share = impl.shareAscent;
  m_ascent = CachedBaseline(BaselineStamp(), key, [&] {
    const Impl::Source& s = impl.sources.front();
    FT_Activate_Size(s.size);
    return BestAscent(s.face, impl.crisp, m_cellHeight, impl.shareAscent);
  });
  return m_ascent;
}

const Glyph& SizedFace::GlyphOf(std::uint32_t cp) {
  auto it = m_glyphs.find(cp);
  if (it != m_glyphs.end()) return it->second;
  const int ascent = Ascent();  // before a glyph is loaded: choosing it loads glyphs of its own
  Glyph g;
  g.advance = m_impl->halfEm;
  for (Impl::Source& s : m_impl->sources) {
    if (!s.size) continue;
    const FT_UInt index = FT_Get_Char_Index(s.face, cp);
    if (index == 0) continue;
    FT_Activate_Size(s.size);
    const bool crisp = m_impl->crisp;
    const FT_Int32 load = FT_LOAD_DEFAULT | (crisp ? FT_LOAD_TARGET_MONO : FT_LOAD_TARGET_NORMAL);
    if (FT_Load_Glyph(s.face, index, load) != 0) continue;
    FT_GlyphSlot slot = s.face->glyph;
    const bool outline = slot->format == FT_GLYPH_FORMAT_OUTLINE && slot->outline.n_points > 0;
    if (slot->format != FT_GLYPH_FORMAT_BITMAP &&
        FT_Render_Glyph(slot, crisp ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL) != 0)
      continue;
    // A stroke thinner than a pixel (the underscore at small sizes) can leave
    // no pixel once hinted; it is rendered again unhinted in grey and, in a
    // crisp face, every touched pixel kept, so the mark does not vanish.
    bool keepTouched = false;
    if (outline && (slot->bitmap.rows == 0 || slot->bitmap.width == 0) &&
        FT_Load_Glyph(s.face, index, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) == 0 &&
        FT_Render_Glyph(s.face->glyph, FT_RENDER_MODE_NORMAL) == 0) {
      slot = s.face->glyph;
      keepTouched = true;
    }
    const FT_Bitmap& bm = slot->bitmap;
    g.left = slot->bitmap_left;
    g.top = slot->bitmap_top;
    g.width = static_cast<int>(bm.width);
    g.height = static_cast<int>(bm.rows);
    g.advance = static_cast<int>((slot->advance.x + 32) >> 6);
    g.coverage.assign(static_cast<size_t>(g.width) * g.height, 0);
    for (int y = 0; y < g.height; ++y) {
      const unsigned char* row = bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch;
      for (int x = 0; x < g.width; ++x) {
        BYTE v = 0;
        if (bm.pixel_mode == FT_PIXEL_MODE_MONO)
          v = (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
        else if (bm.pixel_mode == FT_PIXEL_MODE_GRAY)
          v = bm.num_grays == 256 ? row[x] : static_cast<BYTE>(row[x] * 255 / std::max(1, bm.num_grays - 1));
        // A crisp font keeps only whole pixels even when the font brings
        // grey bitmaps of its own.
        if (crisp) v = v >= (keepTouched ? 1 : 128) ? 255 : 0;
        g.coverage[static_cast<size_t>(y) * g.width + x] = v;
      }
    }
    // A glyph that reaches past the cell where the baseline puts it (the
    // underscore at small sizes, a descender deeper than the rows below the
    // baseline, a voicing mark above the rows over it) is moved into the
    // cell when it fits there: text is drawn cell by cell, and rows beyond
    // the cell are painted over by the next line or cut by a control's
    // edge.  A glyph taller than the cell stays on the baseline.
    if (g.height <= m_cellHeight) {
      const int overBottom = ascent - g.top + g.height - m_cellHeight;
      const int overTop = g.top - ascent;
      if (overBottom > 0) g.top += overBottom;
      else if (overTop > 0) g.top -= overTop;
    }
    break;
  }
  if (m_impl->bold) {
    // Bold made from the regular face: every row overstruck one pixel to
    // the right, the advance one pixel wider.
    Glyph b = g;
    b.width = g.width + 1;
    b.coverage.assign(static_cast<size_t>(b.width) * b.height, 0);
    for (int y = 0; y < g.height; ++y)
      for (int x = 0; x < b.width; ++x) {
        const BYTE left = x > 0 ? g.coverage[static_cast<size_t>(y) * g.width + x - 1] : 0;
        const BYTE here = x < g.width ? g.coverage[static_cast<size_t>(y) * g.width + x] : 0;
        b.coverage[static_cast<size_t>(y) * b.width + x] = std::max(left, here);
      }
    b.advance = g.advance + 1;
    g = std::move(b);
  }
  return m_glyphs.emplace(cp, std::move(g)).first->second;
}

std::vector<std::uint32_t> DecodeSjis(std::string_view text) {
  std::vector<std::uint32_t> out;
  size_t i = 0;
  while (i < text.size()) {
    size_t n = 1;
    if (IsSjisLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() &&
        IsSjisTrailByte(static_cast<unsigned char>(text[i + 1])))
      n = 2;
    const std::string u = SjisToUtf8(text.substr(i, n));
    // First code point of the UTF-8 text.
    std::uint32_t cp = 0xFFFD;
    if (!u.empty()) {
      const auto* p = reinterpret_cast<const unsigned char*>(u.data());
      if (p[0] < 0x80) cp = p[0];
      else if ((p[0] & 0xE0) == 0xC0 && u.size() >= 2) cp = ((p[0] & 0x1Fu) << 6) | (p[1] & 0x3Fu);
      else if ((p[0] & 0xF0) == 0xE0 && u.size() >= 3)
        cp = ((p[0] & 0x0Fu) << 12) | ((p[1] & 0x3Fu) << 6) | (p[2] & 0x3Fu);
      else if ((p[0] & 0xF8) == 0xF0 && u.size() >= 4)
        cp = ((p[0] & 0x07u) << 18) | ((p[1] & 0x3Fu) << 12) | ((p[2] & 0x3Fu) << 6) | (p[3] & 0x3Fu);
    }
    out.push_back(cp);
    i += n;
  }
  return out;
}

}  // namespace gdi_internal

std::string GdiResolveFontFile(const char* face) {
  std::lock_guard<std::mutex> lock(gdi_internal::GlyphMutex());
  return gdi_internal::Resolve(face ? face : "").file;
}

std::string GdiResolveFontFamily(const char* face) {
  std::lock_guard<std::mutex> lock(gdi_internal::GlyphMutex());
  return gdi_internal::Resolve(face ? face : "").family;
}

#if defined(__SANITIZE_ADDRESS__)
// fontconfig 2.14 loses a block while it parses its configuration files;
// the leak checker of sanitized builds is told so instead of failing every
// program that draws text.  Weak, so that a program with suppressions of its
// own keeps them (and lists this one there).
extern "C" __attribute__((weak)) const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
#endif
