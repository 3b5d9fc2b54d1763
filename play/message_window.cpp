// Message windows of the play scene: text boxes of the message command (with
// variable and choice codes), icons and marks above characters, and the game
// wait's bare timer.  A text window renders its text once into a surface of
// its own and blits it every frame; it renders again only when its variables
// change the text or the drawing layer lost the surface's pixels.
#include <algorithm>
#include <cstdlib>

#include "data/log.h"
#include "media/blit.h"
#include "media/dd_state.h"
#include "platform/win/messaging.h"
#include "play/play_scene.h"
#include "runtime/arith.h"
#include "runtime/chara.h"
#include "runtime/frame_source.h"

// The surfaces of the text windows, one entry per window.
DDSurfaceList g_lstMessageSD;
DDSurfaceDescList g_lstMessageDesc;

namespace {

// Tests the ranges taken as the first byte of a two-byte character; ExpandMessageCodes copies such
// a byte together with its following byte as one character.
bool IsLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }
// Any byte from 0x40 to 0xFC except 0x7F may complete a two-byte character.
bool IsTrailByte(unsigned char c) { return c >= 0x40 && c <= 0xFC && c != 0x7F; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Adds a decimal digit, held at `cap` so that long digit runs never overflow.
void AddDigit(long long& v, char c, long long cap) {
  // Clamping after each digit keeps v bounded. With cap 999999, the run "12345678" reaches 1234567
  // at the seventh digit and is held at 999999; the eighth digit then gives 9999998, which is
  // clamped again.
  v = v * 10 + (c - '0');
  if (v > cap) v = cap;
}

int CommonVar(int n) { return g_vecCommonVar.At(n); }

// A stage variable, or false when the scene has none of that number.
bool StageVar(int n, int* value) {
  const cPlayScene* s = g_lpPlayScene;
  // Stage variables are indexed by the code's number as written, so a missing scene or any index
  // outside the vector reports no value.
  if (!s || n < 0 || n >= s->m_vecStageVar.GetSize()) return false;
  *value = s->m_vecStageVar[static_cast<size_t>(n)];
  return true;
}

}  // namespace

// Pads the absolute value with zeros to width, then blanks leading zeros unless zeros is set. For
// example, value -42, width 5 and zeros 0 give "00042", then "   42", then "-   42". A width of 0,
// or one smaller than the digit count, uses the digit count.
std::string FormatCodeNumber(int value, int width, int zeros, int plus) {
  const long long a = std::llabs(static_cast<long long>(value));
  std::string digits = std::to_string(a);
  const int d = static_cast<int>(digits.size());
  const int w = width != 0 && width >= d ? width : d;
  std::string body(static_cast<size_t>(w - d), '0');
  body += digits;
  // The loop stops before the last character, so a value of 0 still shows as "0" (width 3 gives "
  // 0").
  if (!zeros)
    for (size_t i = 0; i + 1 < body.size() && body[i] == '0'; ++i) body[i] = ' ';
  // The sign goes in front of any padding; plus adds "+" only to values that are not negative,
  // zero included.
  if (value < 0) return "-" + body;
  if (plus) return "+" + body;
  return body;
}

// Rewrites text in place, expanding #R choice codes and #C/#S variable codes when their flags are
// set. It tracks a pen that advances 16 pixels per output character and 16 down per newline. Each
// choice records that pen position so the cursor can later be drawn where the choice's placeholder
// space sits.
void ExpandMessageCodes(std::string& text, int varCodes, int choiceCodes, cVector<cMessageChoice>* choices) {
  std::string out;
  out.reserve(text.size());
  int penX = 0, penY = 0;
  size_t i = 0;
  const size_t n = text.size();
  while (i < n) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    // A lead byte at the end of the text, or one not followed by a trail byte, falls through and
    // is copied as a single character.
    if (IsLeadByte(c) && i + 1 < n && IsTrailByte(static_cast<unsigned char>(text[i + 1]))) {
      out.append(text, i, 2);
      i += 2;
      penX += 16;
      continue;
    }
    if (c == '\n') {
      out += '\n';
      ++i;
      penX = 0;
      penY += 16;
      continue;
    }
    if (c != '#') {
      out += static_cast<char>(c);
      ++i;
      penX += 16;
      continue;
    }
    // A code: read the characters that fit it.
    size_t j = i + 1;
    // k is '\0' when '#' is the last character, so a trailing '#' is copied as ordinary text.
    const char k = j < n ? text[j] : '\0';
    // Choice syntax is #R, an optional '-', digits, optional '_' options and an optional '.'. For
    // example, "#R-3_C12." gives value -3, tied to common variable 12.
    if (choiceCodes && (k == 'R' || k == 'r')) {
      ++j;
      long long value = 0;
      bool hasValue = false;
      // A minus sign before the digits gives a negative value.
      const bool negative = j + 1 < n && text[j] == '-' && IsDigit(text[j + 1]);
      if (negative) ++j;
      while (j < n && IsDigit(text[j])) {
        AddDigit(value, text[j++], 999999);
        hasValue = true;
      }
      cMessageChoice choice;
      long long condNo = 0;
      // D marks the default, C ties the choice to a common variable and S to a stage variable.
      // Digits anywhere among the options build one condition number, so "_1D2" gives 12; the
      // first other character ends the options.
      if (j < n && text[j] == '_') {
        ++j;
        for (; j < n; ++j) {
          const char o = text[j];
          if (o == 'D' || o == 'd') choice.m_bDefault = 1;
          else if (o == 'C' || o == 'c') choice.m_bCommon = 1;
          else if (o == 'S' || o == 's') choice.m_bStage = 1;
          else if (IsDigit(o)) AddDigit(condNo, o, 1000000);
          else break;
        }
      }
      // The optional '.' ends the code, so ordinary digits can follow it without joining the
      // number.
      if (j < n && text[j] == '.') ++j;
      // Without digits the code is abandoned: j is discarded and the '#' is copied, followed by
      // the 'R' and the rest as plain text.
      if (hasValue) {
        choice.m_nX = penX;
        choice.m_nY = penY;
        choice.m_nValue = static_cast<int>(negative ? -value : value);
        // A condition number of 0, or none at all, becomes 1; values above 1000 become 1000.
        const int number = static_cast<int>(std::clamp<long long>(condNo, 1, 1000));
        // When both C and S are given, the common variable wins and the stage flag is cleared.
        if (choice.m_bCommon) {
          choice.m_nCommonVar = number;
          choice.m_bStage = 0;
        } else if (choice.m_bStage) {
          choice.m_nStageVar = number;
        }
        // choices is null when Update only refreshes the text; the choice still turns into a space
        // so the layout matches.
        if (choices) choices->push_back(choice);
        out += ' ';
        penX += 16;
        i = j;
        continue;
      }
    } else if (varCodes && (k == 'C' || k == 'c' || k == 'S' || k == 's')) {
      // Variable syntax is any run of C/S letters (one C makes it common), digits, optional '_'
      // options (Z zeros, P plus, a digit for width) and an optional '.'. For example, "#S5_Z3."
      // with stage variable 5 holding 7 gives "007".
      bool common = false;
      while (j < n && (text[j] == 'C' || text[j] == 'c' || text[j] == 'S' || text[j] == 's')) {
        if (text[j] == 'C' || text[j] == 'c') common = true;
        ++j;
      }
      long long number = 0;
      bool hasNumber = false;
      while (j < n && IsDigit(text[j])) {
        AddDigit(number, text[j++], 1000000);
        hasNumber = true;
      }
      int zeros = 0, plus = 0, width = 0;
      if (j < n && text[j] == '_') {
        ++j;
        // Only one width digit is kept; a later digit replaces an earlier one, so widths run from
        // 0 to 9.
        for (; j < n; ++j) {
          const char o = text[j];
          if (o == 'Z' || o == 'z') zeros = 1;
          else if (o == 'P' || o == 'p') plus = 1;
          else if (IsDigit(o)) width = o - '0';
          else break;
        }
      }
      if (j < n && text[j] == '.') ++j;
      int value = 0;
      // A common variable is always read. A stage variable is known only when the scene has that
      // index; an unknown code is copied as plain text.
      const bool known = hasNumber && number >= 1 && number <= 1000 &&
                         (common ? (value = CommonVar(static_cast<int>(number)), true)
                                 : StageVar(static_cast<int>(number), &value));
      if (known) {
        const std::string shown = FormatCodeNumber(value, width, zeros, plus);
        out += shown;
        // The pen moves 16 pixels per output character, padding and sign included.
        penX += 16 * static_cast<int>(shown.size());
        i = j;
        continue;
      }
    }
    // No code: the number sign is an ordinary character.
    out += '#';
    ++i;
    penX += 16;
  }
  // text receives the expanded result; the input string is not kept.
  text.swap(out);
}

// Measures text with the given font, or the scene's font when none is given. It adds 2 for a
// one-pixel margin on each side, matching Render's drawing at (1,1), and leaves 2×2 when there is
// no font or no text.
void GetTextBoxSize(int* width, int* height, const char* text, Font* font) {
  *width = 2;
  *height = 2;
  if (!font) font = g_lpPlayScene ? g_lpPlayScene->m_lpFont : nullptr;
  if (!font || !text) return;
  const SIZE size = font->MeasureCachedText(text);
  *width = static_cast<int>(size.cx) + 2;
  *height = static_cast<int>(size.cy) + 2;
}

cMessageWindow::~cMessageWindow() { ReleaseSurface(); }

// Removes this window's entry from the shared surface lists and clears the pointer, so a second
// call does nothing.
void cMessageWindow::ReleaseSurface() {
  if (!m_lpSD) return;
  DDRemoveSurface(g_lstMessageSD, g_lstMessageDesc, m_lpSD);
  m_lpSD = nullptr;
}

// Copies the request into the window. m_strSource keeps the unexpanded text so Update can expand
// it again. Kind 1 is a text window; kind 2 draws a graphic icon and kind 3 a 16×16 accessory
// cell, and those two use a fixed 16×16 size with no surface.
void cMessageWindow::Setup(int kind, const char* text, int iconKind, int iconNo, int iconCell,
                           const cMessageRequest& r, int continued, cVector<cMessageChoice>* choices,
                           int keepSurface) {
  m_nKind = kind;
  m_strSource = text ? text : "";
  m_strText = m_strSource;
  m_nIconKind = iconKind;
  m_nIconNo = iconNo;
  m_nIconCell = iconCell;
  m_nPosition = r.m_nPosition;
  m_nUnit = r.m_nUnit;
  m_nX = r.m_nX;
  m_nY = r.m_nY;
  m_nOffsetX = r.m_nOffsetX;
  m_nOffsetY = r.m_nOffsetY;
  m_bKeepOnScreen = r.m_bKeepInside;
  m_bFollowScreen = r.m_bFollowScreen;
  m_nDisplayKind = r.m_nDisplayKind;
  m_nFrames = r.m_nFrames;
  m_bHold = r.m_bFreeze;
  m_nCharaId = r.m_nCharaId;
  m_bVarCodes = r.m_bSubstitute;
  m_bAutoUpdate = r.m_bAutoUpdate;
  m_nUpdateInterval = r.m_nUpdateFrames;
  m_bWindow = r.m_bFrame;
  m_bHasId = r.m_bIdOn;
  m_nId = r.m_nId;
  m_bChoiceCodes = r.m_bChoices;
  m_bAnchored = 0;
  // Choices are collected only here, on the first expansion.
  if (m_bVarCodes || m_bChoiceCodes) ExpandMessageCodes(m_strText, m_bVarCodes, m_bChoiceCodes, choices);
  if (kind == 1) {
    GetTextBoxSize(&m_nWidth, &m_nHeight, m_strText.c_str());
  } else if (kind == 2 || kind == 3) {
    m_nWidth = m_nHeight = 16;
  } else {
    m_nWidth = m_nHeight = 0;
  }
  // Only a key-wait window that does not continue a held message grows in (see Update).
  m_bPopIn = m_nDisplayKind == 0 && !continued ? 1 : 0;
  m_dPopIn = 0.0;
  if (kind != 1) return;
  // Without a drawing layer there is nothing to render into.
  if (!g_bDDReady) return;
  // With keepSurface set, no surface is created here and the existing m_lpSD, if any, is rendered
  // again.
  if (!keepSurface && !CreateSurface()) return;
  if (m_lpSD) Render(m_lpSD);
}

// Appends the new surface at the end of the list.
bool cMessageWindow::CreateSurface() { return CreateSurfaceAt(static_cast<int>(g_lstMessageSD.size())); }

bool cMessageWindow::CreateSurfaceAt(int index) {
  // Empty text measures 0×0 without a font, so the surface is kept at least 1×1.
  const int w = std::max(m_nWidth, 1), h = std::max(m_nHeight, 1);
  if (!DDInsertSurface(g_lstMessageSD, g_lstMessageDesc, index, w, h, 1, 0, DTMEMORYTYPE_VIDEO_RT, 0)) {
    // The surface of the new entry is dropped again; the game closes.
    auto it = g_lstMessageSD.begin();
    std::advance(it, std::min<size_t>(static_cast<size_t>(std::max(index, 0)), g_lstMessageSD.size() - 1));
    DDRemoveSurface(g_lstMessageSD, g_lstMessageDesc, &*it);
    QuitPlay(nullptr);
    return false;
  }
  auto it = g_lstMessageSD.begin();
  // The entry at index, clamped to the list's last entry, is taken as the one just inserted.
  std::advance(it, std::min<size_t>(static_cast<size_t>(std::max(index, 0)), g_lstMessageSD.size() - 1));
  m_lpSD = &*it;
  return true;
}

// Fills the surface from the current m_strText. It clears first except on an 8-bit target without
// D3D, and draws at (1,1), inside the margin that GetTextBoxSize adds.
void cMessageWindow::Render(DDSURFACEDATA* surface) {
  if (!surface) return;
  if (g_bUseD3D || g_nBpp != 8) DDClearSurface(surface, 0);
  Font* font = g_lpPlayScene ? g_lpPlayScene->m_lpFont : nullptr;
  if (!font) return;
  if (m_bWindow) {
    int w = 0, h = 0;
    GetTextBoxSize(&w, &h, m_strText.c_str());
    font->DrawTextBox(surface, 1, 1, w - 2, h - 2, m_strText.c_str(), 0);
  } else {
    font->DrawText(surface, 1, 1, m_strText.c_str(), 0);
  }
}

// Fixes a position against scrolling. A screen-placed item that does not follow the screen stores
// its stage position once and is shifted back each frame; for example, sx 100 and x 50 store 150,
// and after scrolling to sx 130, x becomes trunc(150-129.5) = 20. A stage-placed item that follows
// the screen keeps its first screen position. Other combinations pass through unchanged.
void AnchorPosition(bool screenPlaced, int followScreen, double sx, double sy, std::int32_t& anchored,
                    std::int32_t& anchorX, std::int32_t& anchorY, int& x, int& y) {
  if (screenPlaced && !followScreen) {
    if (!anchored) {
      anchorX = rt::TruncToInt(sx + 0.5 + x);
      anchorY = rt::TruncToInt(sy + 0.5 + y);
      anchored = 1;
    }
    x = rt::TruncToInt(anchorX - (sx - 0.5));
    y = rt::TruncToInt(anchorY - (sy - 0.5));
  } else if (!screenPlaced && followScreen) {
    if (!anchored) {
      anchorX = x;
      anchorY = y;
      anchored = 1;
    }
    x = anchorX;
    y = anchorY;
  }
}

// Kind 0 centres on the 640×480 screen plus the offset. Kind 7 puts the top-left at X,Y and kind 8
// centres there; with cells, both use 32-pixel cells, and kind 8 adds 16 to reach the cell's
// middle (X 2, w 40 gives 64-20+16 = 60). Kinds 9 and 10 use stage coordinates shifted by the
// margin cells and the scroll, and kind 10 centres. Any other kind yields 0,0.
void PlaceOnScreen(int kind, int cells, int X, int Y, int offX, int offY, int w, int h, int* outX, int* outY) {
  const cPlayScene* s = g_lpPlayScene;
  const double sx = s ? s->m_AxisX.m_dPos : 0, sy = s ? s->m_AxisY.m_dPos : 0;
  const int mx = s ? s->m_AxisX.m_nMargin : kMarginCells, my = s ? s->m_AxisY.m_nMargin : kMarginCells;
  int x = 0, y = 0;
  switch (kind) {
    case 0:
      x = offX - (w >> 1) + 320;
      y = offY - (h >> 1) + 240;
      break;
    case 7:
      x = (cells ? X * 32 : X) + offX;
      y = (cells ? Y * 32 : Y) + offY;
      break;
    case 8:
      x = cells ? X * 32 - (w >> 1) + offX + 16 : X - (w >> 1) + offX;
      y = cells ? Y * 32 - (h >> 1) + offY + 16 : Y - (h >> 1) + offY;
      break;
    case 9:
    case 10: {
      const int cx = kind == 10 ? (w >> 1) : 0, cy = kind == 10 ? (h >> 1) : 0;
      const int half = kind == 10 && cells ? 16 : 0;
      if (cells) {
        x = rt::TruncToInt((mx + X) * 32.0 + offX - sx) - cx + half;
        y = rt::TruncToInt((my + Y) * 32.0 + offY - sy) - cy + half;
      } else {
        x = rt::TruncToInt(mx * 32.0 + offX + X - sx) - cx;
        y = rt::TruncToInt(my * 32.0 + offY + Y - sy) - cy;
      }
      break;
    }
    default:
      break;
  }
  *outX = x;
  *outY = y;
}

// Positions 1 to 6 follow the character m_nCharaId. The window is centred across the character's
// graphic: above it for 1 and 4, one pixel below it for 2 and 5, and centred vertically otherwise.
// gone is set when the character is not found.
void cMessageWindow::Place(int* outX, int* outY, bool* gone) const {
  const cPlayScene* s = g_lpPlayScene;
  const double sx = s ? s->m_AxisX.m_dPos : 0, sy = s ? s->m_AxisY.m_dPos : 0;
  const bool cells = m_nUnit == 0;
  const int w = m_nWidth, h = m_nHeight;
  int x = 0, y = 0;
  *gone = false;
  if (m_nPosition >= 1 && m_nPosition <= 6) {
    const cChara* c = FindCharaById(m_nCharaId);
    if (!c) {
      *gone = true;
      return;
    }
    // Hit-box corner minus the truncated scroll and the graphic's offset gives the graphic's
    // top-left on screen.
    const int L = rt::TruncToInt(c->m_rcHit.m_dLeft - rt::TruncToInt(sx)) - c->m_nOffsetX;
    const int T = rt::TruncToInt(c->m_rcHit.m_dTop - rt::TruncToInt(sy)) - c->m_nOffsetY;
    const int cw = c->m_nGraphicW, ch = c->m_nGraphicH;
    x = L + (cw >> 1) - (w >> 1) + m_nOffsetX;
    switch (m_nPosition) {
      case 1: case 4: y = T - h + m_nOffsetY; break;
      case 2: case 5: y = T + ch + 1 + m_nOffsetY; break;
      default: y = T + (ch >> 1) - (h >> 1) + m_nOffsetY; break;
    }
  } else {
    PlaceOnScreen(m_nPosition, cells ? 1 : 0, m_nX, m_nY, m_nOffsetX, m_nOffsetY, w, h, &x, &y);
  }
  *outX = x;
  *outY = y;
}

// Runs one frame in order: time, refresh, place, anchor, clamp, draw. It returns 1 when the caller
// must erase the window.
int cMessageWindow::Update(DDSURFACEDATA* target, int held) {
  cPlayScene* s = g_lpPlayScene;
  // 1. Time.
  if (m_nDisplayKind == 2 && !(m_bHold == 0 && held == 1)) {
    if (--m_nFrames < 0) {
      ReleaseSurface();
      return 1;
    }
  }
  // 2. Automatic update of the variables shown.
  if (m_bAutoUpdate && m_nUpdateInterval != 0 && s && s->m_nFrames % m_nUpdateInterval == 0 && m_nKind == 1 &&
      m_bVarCodes) {
    std::string text = m_strSource;
    ExpandMessageCodes(text, m_bVarCodes, m_bChoiceCodes, nullptr);
    if (text != m_strText) {
      m_strText.swap(text);
      const int oldW = m_nWidth, oldH = m_nHeight;
      GetTextBoxSize(&m_nWidth, &m_nHeight, m_strText.c_str());
      if ((oldW != m_nWidth || oldH != m_nHeight) && m_lpSD) {
        int index = 0;
        // The old surface's index is found first so the new surface is inserted at the same place
        // in the list.
        for (auto it = g_lstMessageSD.begin(); it != g_lstMessageSD.end() && &*it != m_lpSD; ++it) ++index;
        ReleaseSurface();
        if (!CreateSurfaceAt(index)) return 0;
      }
      Render(m_lpSD);
    }
  }
  // 3. Position.
  int x = 0, y = 0;
  bool gone = false;
  Place(&x, &y, &gone);
  if (gone) {
    // A text window closes with its character.
    if (m_nKind == 1) {
      ReleaseSurface();
      return 1;
    }
    // Icons and marks stay above the first hero.
    if (const cHero* hero = FirstHero()) {
      // The id is restored so later frames look for the original character again.
      const int saved = m_nCharaId;
      m_nCharaId = hero->m_nObjectNo;
      Place(&x, &y, &gone);
      m_nCharaId = saved;
    }
  }
  // 4. Anchoring.
  const double sx = s ? s->m_AxisX.m_dPos : 0, sy = s ? s->m_AxisY.m_dPos : 0;
  // Positions 0, 7 and 8 are screen-placed; stage and character placements are not.
  const bool screenPlaced = m_nPosition == 0 || m_nPosition == 7 || m_nPosition == 8;
  AnchorPosition(screenPlaced, m_bFollowScreen, sx, sy, m_bAnchored, m_nAnchorX, m_nAnchorY, x, y);
  // 5. Kept on screen.
  if (m_bKeepOnScreen) {
    // The window is held inside 640×480, with y kept at 20 or more.
    if (x < 0) x = 0;
    else if (x + m_nWidth >= 639) x = 640 - m_nWidth;
    if (y < 20) y = 20;
    else if (y + m_nHeight >= 479) y = 480 - m_nHeight;
  }
  m_nDrawX = x;
  m_nDrawY = y;
  // 6. Drawing.
  const int rise = (30 - m_nFrames) >> 2;
  if (m_nKind == 3) {
    if (s && s->m_lpAccessory) DDBlt(target, x, y - rise, 16, 16, s->m_lpAccessory, 0, 48, 1);
  } else if (m_nKind == 2) {
    DrawGraphicIcon(target, x, y - rise, m_nIconKind, m_nIconNo, m_nIconCell);
  } else if (m_nKind == 1) {
    // A surface whose pixels were lost is filled again before it is drawn.
    if (m_lpSD && m_lpSD->bLost) {
      Render(m_lpSD);
      m_lpSD->bLost = 0;
    }
    if (m_strText.empty()) return 0;
    // For the first 19 frames only a growing frame is drawn, scaled by m_dPopIn×0.05 about the box
    // centre (frame 10 shows a half-size frame). The text surface appears once m_dPopIn reaches
    // 20.
    if (m_bPopIn) m_dPopIn += 1.0;
    if (m_bPopIn && m_dPopIn < 20) {
      Font* font = s ? s->m_lpFont : nullptr;
      if (m_bWindow && font) {
        const double k = m_dPopIn * 0.05;
        font->DrawFrame(target, rt::TruncToInt(x + m_nWidth / 2 - (m_nWidth / 2) * k),
                        rt::TruncToInt(y + m_nHeight / 2 - (m_nHeight / 2) * k), rt::TruncToInt(m_nWidth * k),
                        rt::TruncToInt(m_nHeight * k));
      }
      return 0;
    }
    if (m_lpSD) DDBlt(target, x, y, m_nWidth, m_nHeight, m_lpSD, 0, 0, 1);
    // The cursor reads the scene's choice list and the wait's current choice, which ShowMessage
    // sets only during a freeze. It is drawn at the pen position recorded for that choice.
    if (m_bChoiceCodes && s && s->m_lpAccessory) {
      const cVector<cMessageChoice>& list = s->m_vecChoice;
      const int at = s->m_Wait.m_nChosen;
      if (!list.empty() && at >= 0 && at < list.GetSize()) {
        const cMessageChoice& c = list[static_cast<size_t>(at)];
        DDBlt(&BackBuffer, x + c.m_nX, y + c.m_nY, 16, 16, s->m_lpAccessory, 64, 0, 1);
      }
    }
  }
  return 0;
}

// ---- the play scene's message list ----------------------------------------------

cMessageResult cPlayScene::ShowMessage(const cMessageRequest& r) {
  // A default result is returned when the scene is closing, and for any window that does not hold
  // the game.
  cMessageResult res;
  if (m_bCloseRequested) return res;
  // A window with the same ID is replaced in its place in the list.
  auto where = m_lstMessage.end();
  if (r.m_bIdOn) {
    // Every window with the same ID is erased; the new window is inserted where the last of them
    // stood, or at the end when none matched.
    for (auto it = m_lstMessage.begin(); it != m_lstMessage.end();) {
      if (it->m_bHasId && it->m_nId == r.m_nId) {
        it = m_lstMessage.erase(it);
        where = it;
      } else {
        ++it;
      }
    }
  }
  cVector<cMessageChoice> choices;
  cMessageWindow& w = *m_lstMessage.emplace(where);
  // r.m_bHeld is passed as continued, which turns off the grow-in.
  w.Setup(1, r.m_strText.c_str(), 0, 0, 0, r, r.m_bHeld, r.m_bChoices ? &choices : nullptr, 0);
  // Only a freeze holds the game; a window shown until the stage ends never does.
  if (!r.m_bFreeze || r.m_nDisplayKind == 1) return res;
  // The window is found again by address later, since Update may already have erased it during the
  // hold.
  const cMessageWindow* held = &w;
  cPauseWait wait;
  wait.m_nKind = 1;
  // Display kind 0 waits for a key; other kinds wait for their frame count.
  wait.m_bWaitKey = r.m_nDisplayKind == 0 ? 1 : 0;
  wait.m_nFrames = r.m_nDisplayKind == 0 ? 0 : r.m_nFrames;
  wait.m_nKeyDelay = r.m_nInputDelay;
  wait.m_nChoiceCount = choices.GetSize();
  // The cursor starts on the first choice marked default or whose variable
  // holds its value.
  for (int i = 0; i < choices.GetSize(); ++i) {
    const cMessageChoice& c = choices[static_cast<size_t>(i)];
    int stage = 0;
    const bool match = c.m_bDefault || (c.m_bCommon && g_vecCommonVar.At(c.m_nCommonVar) == c.m_nValue) ||
                       (c.m_bStage && StageVar(c.m_nStageVar, &stage) && stage == c.m_nValue);
    if (match) {
      wait.m_nChosen = i;
      break;
    }
  }
  // Copied to the scene so Update draws the cursor while the game is held.
  m_vecChoice = choices;
  wait.m_bActive = 1;
  m_Wait = wait;
  // After the held run returns, m_Wait.m_nChosen is read as the choice made.
  RunHeldThread(PauseThreadProc);
  m_Wait.m_bActive = 0;
  if (!choices.empty()) {
    // The chosen index is clamped into the list before its value is read.
    const int chosen = std::clamp(m_Wait.m_nChosen, 0, choices.GetSize() - 1);
    res.m_bHadChoices = 1;
    res.m_nChosenIndex = chosen;
    res.m_nChosenValue = choices[static_cast<size_t>(chosen)].m_nValue;
  }
  // Clearing the list stops the cursor from being drawn after the hold.
  m_vecChoice.clear();
  // The window ends with the hold (unless its own time ended it already).
  for (auto it = m_lstMessage.begin(); it != m_lstMessage.end(); ++it)
    if (&*it == held) {
      m_lstMessage.erase(it);
      break;
    }
  return res;
}

// Erases every window with this ID and returns 1 when at least one was erased.
int cPlayScene::EraseMessage(int id) {
  int erased = 0;
  for (auto it = m_lstMessage.begin(); it != m_lstMessage.end();) {
    if (it->m_bHasId && it->m_nId == id) {
      it = m_lstMessage.erase(it);
      ++erased;
    } else {
      ++it;
    }
  }
  return erased ? 1 : 0;
}

// Does nothing without a hero. The icon lasts 30 frames, which is the count that its rise in
// Update starts from.
void cPlayScene::ShowIcon(int kind, int iconKind, int iconNo, int iconCell, int hold) {
  const cHero* hero = FirstHero();
  if (!hero) return;
  cMessageRequest r;
  r.m_nPosition = 4;  // above the first hero
  r.m_nDisplayKind = 2;
  r.m_nFrames = 30;
  r.m_nCharaId = hero->m_nObjectNo;
  r.m_bFreeze = hold;
  m_lstMessage.emplace_back().Setup(kind, nullptr, iconKind, iconNo, iconCell, r, 1, nullptr, 0);
}

// Each window draws into the back buffer in list order, and those whose Update returns 1 are
// erased during the same pass.
void cPlayScene::UpdateMessages(int held) {
  for (auto it = m_lstMessage.begin(); it != m_lstMessage.end();) {
    if (it->Update(&BackBuffer, held)) it = m_lstMessage.erase(it);
    else ++it;
  }
}
