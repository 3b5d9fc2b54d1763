// The play scene's small visual objects that the runtime creates or starts.
// Their drawing and progress are filled in with the play scene's visuals;
// what is here is what the runtime fills in when it makes them.
#pragma once

#include <cstdint>
#include <string>

#include "data/containers.h"
#include "media/surface.h"
#include "runtime/cmd_host.h"

#include "play/chara_effect.h"
#include "runtime/frame_animator.h"
#include "runtime/hit_rect.h"

class Font;

// One playing effect animation of the database's effect list.
class cEffect {
 public:
  cEffect() = default;
  // An effect at the overlap of two hit rectangles, scaled by a giant factor.
  cEffect(int effect, const cHitRect& a, const cHitRect& b, int giant);
  // Loads the effect's prepared frame sequence and starts it; a number that
  // names no effect is reported (the game closes) and entry 0 is used.
  void SetEffect(int effect);
  // Draws the current frame (held: drawn without a play step, advancing only
  // when it plays while held).  1 when the effect has ended.
  int Draw(DDSURFACEDATA* target, int held);

  std::int32_t m_nEffect = 0;
  double m_dX = 0, m_dY = 0;  // top-left in play-field pixels
  std::int32_t m_nWidth = 0, m_nHeight = 0;
  std::int32_t m_bScaled = 0;
  std::uint8_t m_nLayer = 0;
  cFrameAnimator m_Animator;
  std::int32_t m_bPlayWhileHeld = 0;
  // The frame sequence was loaded (effects made by the commands load it on
  // their first frame).
  std::int32_t m_bSequenceSet = 0;
};

// One choice found in a message text ("#R<value>_<options>."): the pen
// position of the code inside the text, the value, and how the cursor's
// starting row is chosen (default flag, or a common or stage variable equal
// to the value).
struct cMessageChoice {
  std::int32_t m_nX = 0, m_nY = 0;
  std::int32_t m_nValue = 0;
  std::int32_t m_bDefault = 0;
  std::int32_t m_bCommon = 0, m_nCommonVar = 0;
  std::int32_t m_bStage = 0, m_nStageVar = 0;
};

// Rewrites a message text in place: "#C<n>." and "#S<n>." (with options
// "_z", "_p" and a width digit) become the values of common or stage
// variables when `varCodes` is on, and "#R<value>." choices become one
// space each (appended to `choices`) when `choiceCodes` is on.  The text
// may grow to any length.
void ExpandMessageCodes(std::string& text, int varCodes, int choiceCodes, cVector<cMessageChoice>* choices);
// A variable's value as a code shows it: at least `width` digits, leading
// zeros kept (`zeros`) or shown as spaces, a sign in front.
std::string FormatCodeNumber(int value, int width, int zeros, int plus);
// The pixel size of a text window for `text` in the message font (the play
// scene's unless `font` names it).
void GetTextBoxSize(int* width, int* height, const char* text, Font* font = nullptr);

// A message window of the play scene: a text box of the message command, an
// icon or a mark shown above a character, or the game wait's bare timer.
class cMessageWindow {
 public:
  cMessageWindow() = default;
  ~cMessageWindow();
  cMessageWindow(const cMessageWindow&) = delete;
  cMessageWindow& operator=(const cMessageWindow&) = delete;

  // kind: 0 timer, 1 text, 2 icon of a graphic, 3 fixed mark.  `continued`:
  // the flow's previous command was a message waiting for the key, so this
  // one shows at once.  A text window renders into a surface of its own.
  void Setup(int kind, const char* text, int iconKind, int iconNo, int iconCell, const cMessageRequest& r,
             int continued, cVector<cMessageChoice>* choices, int keepSurface);
  bool CreateSurface();
  bool CreateSurfaceAt(int index);
  void ReleaseSurface();
  void Render(DDSURFACEDATA* surface);
  // One frame on `target` (held: drawn without a play step).  1 when the
  // window has ended.
  int Update(DDSURFACEDATA* target, int held);
  // The window's top-left on the screen this frame (before anchoring).
  void Place(int* x, int* y, bool* gone) const;

  DDSURFACEDATA* m_lpSD = nullptr;
  std::int32_t m_nKind = 0;
  std::string m_strText;     // as displayed, after code expansion
  std::string m_strSource;   // as passed in
  std::int32_t m_nIconKind = 0, m_nIconNo = 0, m_nIconCell = 0;
  std::int32_t m_bVarCodes = 0;
  std::int32_t m_bAutoUpdate = 0, m_nUpdateInterval = 0;
  std::int32_t m_bWindow = 0;
  std::int32_t m_nPosition = 0;
  std::int32_t m_nUnit = 0;
  std::int32_t m_nX = 0, m_nY = 0, m_nOffsetX = 0, m_nOffsetY = 0;
  std::int32_t m_nWidth = 0, m_nHeight = 0;
  std::int32_t m_bKeepOnScreen = 0;
  std::int32_t m_nDisplayKind = 0;
  std::int32_t m_bFollowScreen = 0;
  std::int32_t m_bAnchored = 0, m_nAnchorX = 0, m_nAnchorY = 0;
  std::int32_t m_bHasId = 0, m_nId = 0;
  std::int32_t m_bChoiceCodes = 0;
  std::int32_t m_nCharaId = 0;
  std::int32_t m_nFrames = 0;
  std::int32_t m_bHold = 0;
  std::int32_t m_bPopIn = 0;
  double m_dPopIn = 0.0;
  // Where the last Update placed it on the screen.
  std::int32_t m_nDrawX = 0, m_nDrawY = 0;
};

// The top-left on the screen of something of size w × h placed by a
// screen or stage position: `kind` 0 the screen centre, 7 and 8 screen
// coordinates (top-left, centre), 9 and 10 stage coordinates (top-left,
// centre); `cells`: coordinates in 32-pixel cells.  Other kinds give (0, 0).
void PlaceOnScreen(int kind, int cells, int x, int y, int offX, int offY, int w, int h, int* outX, int* outY);

// Holds a placed position against the camera (sx, sy): something placed on
// the screen that does not follow it keeps its first stage position, and
// something placed on the stage that follows the screen keeps its first
// screen position.  The anchor is taken on the first call.
void AnchorPosition(bool screenPlaced, int followScreen, double sx, double sy, std::int32_t& anchored,
                    std::int32_t& anchorX, std::int32_t& anchorY, int& x, int& y);

// One picture of the database shown by the picture command, with its own
// surface.
class cPicture {
 public:
  cPicture() = default;
  ~cPicture();
  cPicture(const cPicture&) = delete;
  cPicture& operator=(const cPicture&) = delete;

  void Set(int picture, int position, int unit, int x, int y, int offX, int offY, int picWidth, int picHeight,
           int followScreen, int layer, int zoom, int displayKind, int frames, int hold, int charaId, int hasId,
           int id);
  // The stage position of a picture centred on a character (its last known
  // centre once the character is gone).
  void GetPosition(int* x, int* y);
  // One frame (held: drawn without a play step).  1 when its time ran out.
  int Draw(DDSURFACEDATA* target, int held);
  void ReleaseSurface();

  DDSURFACEDATA* m_lpSD = nullptr;
  std::int32_t m_nPicture = 0;
  std::int32_t m_nPosition = 0;
  std::int32_t m_nUnit = 0;
  std::int32_t m_nX = 0, m_nY = 0, m_nOffsetX = 0, m_nOffsetY = 0;
  std::int32_t m_nPicWidth = 0, m_nPicHeight = 0;
  std::int32_t m_nWidth = 0, m_nHeight = 0;
  std::int32_t m_bScaled = 0;
  std::int32_t m_nLayer = 0;
  std::int32_t m_nDisplayKind = 0;
  std::int32_t m_nCharaId = 0;
  std::int32_t m_nFrames = 0;
  std::int32_t m_bHold = 0;
  std::int32_t m_bFollowScreen = 0;
  std::int32_t m_bAnchored = 0, m_nAnchorX = 0, m_nAnchorY = 0;
  std::int32_t m_bHasId = 0, m_nId = 0;
  double m_dCentreX = 0, m_dCentreY = 0;
  std::int32_t m_nDrawX = 0, m_nDrawY = 0;  // where the last Draw put it
};

// The tint of the whole screen set by the screen-colour command: a change
// fades the tint in, a restore fades it out again, a flash repeats it.
class cScreenColor {
 public:
  // Parameters: 0 red, 1 green, 2 blue, 3 strength in percent, 4 restore,
  // 5 time in tenths of a second, 6 flash, 7 flash count.  `paletteMode`:
  // the drawing layer works with a palette (DirectDraw at 8 bits).
  void Start(const int* params, int count, int paletteMode);
  // The picture's share (255 untouched) of this frame's overlay.
  int Alpha() const;

  std::int32_t m_bColourSet = 0;
  std::uint8_t m_nRed = 0, m_nGreen = 0, m_nBlue = 0;
  std::int32_t m_nStrength = 0;
  std::int32_t m_bRestore = 0;
  std::int32_t m_nTotal = 0;
  std::int32_t m_bFlash = 0, m_nFlashCount = 0;
  std::int32_t m_bActive = 0;
  std::int32_t m_nFrame = 0, m_nFlashes = 0;
  std::int32_t m_nAlpha = 255;
  std::uint8_t m_nPrevRed = 0, m_nPrevGreen = 0, m_nPrevBlue = 0;
  std::int32_t m_nPrevStrength = 0, m_nPrevAlpha = 255;
};
