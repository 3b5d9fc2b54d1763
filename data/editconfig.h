// Editor-side records that keep settings which are not game data:
//  - cEdWindowPos, one window placement;
//  - cEditConfig, the editor configuration (global EditConfig, file
//    e_data\EditConfig.dat): the last stage, eleven window placements and the
//    remembered choices of several dialogs and of the bitmap converter;
//  - cEdSheetSize, the measured scale of property sheets (global g_SheetSize,
//    file e_data\SheetSize.dat).
// Only the editor reads and writes them.
#pragma once

#include <cstdint>

#include "data/cstring.h"
#include "data/record.h"

// The full-screen client size (SM_CXFULLSCREEN, SM_CYFULLSCREEN) that stored
// placements are kept within, so that a window saved on a larger or second
// screen opens on the primary one.  The editor's start-up installs the
// system's answer; while none is installed, or it reports nothing, placements
// are only kept off negative positions.
using FullScreenSizeSource = bool (*)(int* width, int* height);
void SetFullScreenSizeSource(FullScreenSizeSource source);

class cEdWindowPos : public cRecord {
 public:
  cEdWindowPos();

  void RegisterMembers(DWORD version) override;
  // The stored placement, with x and y kept on the screen.
  void Read(cRecordFile* file) override;
  void Write(cRecordFile* file) override;

  void SetDefault();
  // Stores a placement and marks it valid; each window calls it for its own
  // record when it is destroyed.
  void Set(int x, int y, int width, int height);

  std::uint32_t m_bValid = 0;    // x, y, width and height were stored by a window
  std::int32_t m_nX = 0;         // left edge, screen pixels
  std::int32_t m_nY = 0;         // top edge
  std::int32_t m_nWidth = 0;     // client size
  std::int32_t m_nHeight = 0;
  std::uint32_t m_bVisible = 1;  // the tool window is shown
};

// Window placement slots of the editor configuration.
enum : int {
  kWinMain = 0,
  kWinCommonBlock = 1,
  kWinStageBlock = 2,
  kWinCommonChara = 3,
  kWinStageChara = 4,
  kWinCommonItem = 5,
  kWinStageItem = 6,
  kWinGroupInfo = 7,
  kWinWorldMap = 8,
  kWinMapChipPalette = 9,
  kWinEventPalette = 10,
};
constexpr int kWindowPosCount = 11;

class cEditConfig : public cRecord {
 public:
  cEditConfig();

  void RegisterMembers(DWORD version) override;
  void Read(cRecordFile* file) override;
  void Write(cRecordFile* file) override;

  // The defaults of every setting; the window placements keep theirs.
  void SetDefault();
  // The three common palettes are shown and hidden together, and so are the
  // three stage palettes: the character and item records take the block
  // record's visible flag.
  void TieVisibility();

  // The new-stage dialog's palette: 0 that of the template stage, 1 none, 2
  // a copy of the common palette, 3 from m_strNewStagePaletteFile.
  std::uint32_t m_nNewStagePalette = 1;
  std::uint32_t m_aDataWindowPage[3] = {};  // open page of the block, character, item data window
  std::uint32_t m_nResizeDirX = 0;        // stage width change: 0 on the right, 1 on the left
  std::uint32_t m_nResizeDirY = 0;        // height change: 0 at the bottom, 1 at the top
  std::uint32_t m_bEditPlacedEvent = 0;   // event palette: "配置済みなら編集"
  std::uint32_t m_bEditBeforePlacing = 1; // "配置直前に編集"
  std::uint32_t m_bAutoWorldNumber = 1;   // "ワールド番号を自動で振り分け"
  std::uint32_t m_bConvUseTransparent = 1;  // bitmap converter: the input has a transparent colour
  std::uint32_t m_nConvTransparent = 0;     // its colour number
  std::uint32_t m_bConvReplaceLine = 0;     // replace the line colour
  std::uint32_t m_nConvLineIn = 1;
  std::uint32_t m_nConvLineOut = 15;
  std::uint32_t m_bConvOverwrite = 0;       // output over the input
  cString m_strLastStage;                 // the stage open when the editor last closed
  cString m_strNewStageTemplate;          // stage file the new-stage dialog copies
  cString m_strNewStagePaletteFile;       // palette file of choice 3
  cString m_strConvOutputFolder;          // the converter's output folder

  cEdWindowPos m_WindowPos[kWindowPosCount];
};

extern cEditConfig EditConfig;

class cEdSheetSize : public cRecord {
 public:
  cEdSheetSize();

  void RegisterMembers(DWORD version) override;
  void SetDefault() { Clear(); }

  // Whether the scales stored in a file of data version `fileVersion` were
  // measured for this system and icon-title font; files of version 873 and
  // older are always measured again.
  bool IsCurrentFor(DWORD fileVersion, DWORD osMajor, DWORD osMinor, const char* faceName, DWORD fontWidth,
                    DWORD fontHeight) const;

  std::uint32_t m_nOsMajor = 0;
  std::uint32_t m_nOsMinor = 0;
  std::uint32_t m_nFontWidth = 0;   // of the icon-title font
  std::uint32_t m_nFontHeight = 0;
  double m_dRateX = 0;              // 393 / measured client width of the calibration sheet
  double m_dRateY = 0;              // 235 / measured client height
  cString m_strFontFace;
};

extern cEdSheetSize g_SheetSize;
