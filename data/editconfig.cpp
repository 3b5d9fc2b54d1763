/*
 * Defines the editor's settings records and their file layout. cEditConfig writes its registered
 * fields first, then its eleven window placements, each a cEdWindowPos record. The palette
 * visibility flags are tied before writing and after reading, so the grouped flags agree both in
 * the file and in memory. Each placement is moved onto the screen as it is read, using the
 * full-screen size source that the editor installs through SetFullScreenSizeSource; the source is
 * held in an atomic. cEdSheetSize keeps measured sheet scales together with the system and font
 * they were measured for, and IsCurrentFor compares those against the current ones.
 */
#include "data/editconfig.h"

#include <algorithm>
#include <atomic>
#include <cstring>

cEditConfig EditConfig;
cEdSheetSize g_SheetSize;

namespace {
// Read loads the source on every call, so a source installed after start-up is used by the next
// read; nullptr means positions are only kept off negative values.
std::atomic<FullScreenSizeSource> g_fullScreenSize{nullptr};

// Files of this version and older hold no sheet scales worth reusing.
constexpr DWORD kLastUnreliableSheetSizeVersion = 873;
}  // namespace

void SetFullScreenSizeSource(FullScreenSizeSource source) { g_fullScreenSize.store(source); }

// ---- window placements -----------------------------------------------------------

cEdWindowPos::cEdWindowPos() {
  RegisterFor(kDataVersion);
  SetDefault();
}

void cEdWindowPos::RegisterMembers(DWORD version) {
  ClearMembers();
  // The valid flag is stored from version 72 and the visible flag from 122; older files leave both
  // as set by the constructor.
  if (version >= 72) AddMember(&m_bValid);
  AddMember(&m_nX);
  AddMember(&m_nY);
  AddMember(&m_nWidth);
  AddMember(&m_nHeight);
  if (version >= 122) AddMember(&m_bVisible);
}

void cEdWindowPos::SetDefault() {
  Clear();
  m_bVisible = 1;
}

void cEdWindowPos::Set(int x, int y, int width, int height) {
  m_nX = x;
  m_nY = y;
  m_nWidth = width;
  m_nHeight = height;
  m_bValid = 1;
}

void cEdWindowPos::Read(cRecordFile* file) {
  cRecord::Read(file);
  // Negative positions become 0 first; then, if the source answers, each is held at the screen
  // size. Example: x 2500 on a 1920-wide screen becomes 1920, and x -30 becomes 0. Width and
  // height are not changed.
  m_nX = std::max(m_nX, 0);
  m_nY = std::max(m_nY, 0);
  int width = 0;
  int height = 0;
  const FullScreenSizeSource source = g_fullScreenSize.load();
  if (source && source(&width, &height)) {
    // The max with 0 keeps a negative answer from the source from pushing a position below 0.
    m_nX = std::min(m_nX, std::max(width, 0));
    m_nY = std::min(m_nY, std::max(height, 0));
  }
}

void cEdWindowPos::Write(cRecordFile* file) { cRecord::Write(file); }

// ---- the editor configuration -------------------------------------------------------

cEditConfig::cEditConfig() {
  RegisterFor(kDataVersion);
  SetDefault();
}

void cEditConfig::RegisterMembers(DWORD version) {
  ClearMembers();
  // Versions 288 to 783 stored two values that are no longer used; both are read into the same
  // throwaway field so that the fields after them stay aligned.
  if (version >= 288 && version <= 783) {
    AddMember(&g_nObsolete);
    AddMember(&g_nObsolete);
  }
  if (version >= 130) AddMember(&m_nNewStagePalette);
  if (version >= 95) {
    // One value for each of the three data windows, in block, character, item order.
    for (auto& page : m_aDataWindowPage) AddMember(&page);
  }
  if (version >= 198) {
    AddMember(&m_nResizeDirX);
    AddMember(&m_nResizeDirY);
  }
  AddMember(&m_bEditPlacedEvent);
  AddMember(&m_bEditBeforePlacing);
  AddMember(&m_bAutoWorldNumber);
  AddMember(&m_bConvUseTransparent);
  AddMember(&m_nConvTransparent);
  if (version >= 87) {
    AddMember(&m_bConvReplaceLine);
    AddMember(&m_nConvLineIn);
    AddMember(&m_nConvLineOut);
  }
  AddMember(&m_bConvOverwrite);

  // g_strObsolete takes up a text stored only by version 128 and older, and another stored only by
  // version 130, so the texts after them are read from the right place.
  if (version <= 128) AddString(&g_strObsolete);
  if (version >= 73) AddString(&m_strLastStage);
  if (version >= 130) {
    AddString(&m_strNewStageTemplate);
    AddString(&m_strNewStagePaletteFile);
  }
  if (version == 130) AddString(&g_strObsolete);
  AddString(&m_strConvOutputFolder);
}

void cEditConfig::SetDefault() {
  Clear();
  m_nNewStagePalette = 1;
  m_bEditBeforePlacing = 1;
  m_bAutoWorldNumber = 1;
  m_bConvUseTransparent = 1;
  m_nConvLineIn = 1;
  m_nConvLineOut = 15;
  m_strNewStageTemplate = "data\\stg4\\Default.stg4_***";
  m_strConvOutputFolder = "bmp\\convert";
}

void cEditConfig::TieVisibility() {
  // The block records lead: the character and item flags are overwritten, so changing one of those
  // alone does not last past the next read or write.
  m_WindowPos[kWinCommonChara].m_bVisible = m_WindowPos[kWinCommonBlock].m_bVisible;
  m_WindowPos[kWinCommonItem].m_bVisible = m_WindowPos[kWinCommonBlock].m_bVisible;
  m_WindowPos[kWinStageChara].m_bVisible = m_WindowPos[kWinStageBlock].m_bVisible;
  m_WindowPos[kWinStageItem].m_bVisible = m_WindowPos[kWinStageBlock].m_bVisible;
}

void cEditConfig::Read(cRecordFile* file) {
  cRecord::Read(file);
  // Placements are stored only from version 130; older files leave them as constructed.
  if (g_nFileVersion >= 130) {
    for (auto& pos : m_WindowPos) {
      // Stops at the first damaged read, so later placements are not filled from a damaged stream.
      if (file->Damaged()) break;
      pos.Read(file);
    }
  }
  // Files before 198 hold no resize directions, so both are reset to the right and the bottom.
  if (g_nFileVersion < 198) {
    m_nResizeDirX = 0;
    m_nResizeDirY = 0;
  }
  TieVisibility();
}

void cEditConfig::Write(cRecordFile* file) {
  // Tied first, so the file holds the grouped flags.
  TieVisibility();
  cRecord::Write(file);
  // All eleven placements are written after the base record, matching what Read expects from
  // version 130 on.
  for (auto& pos : m_WindowPos) pos.Write(file);
}

// ---- property-sheet scale -------------------------------------------------------------

cEdSheetSize::cEdSheetSize() {
  RegisterFor(kDataVersion);
  SetDefault();
}

void cEdSheetSize::RegisterMembers(DWORD) {
  ClearMembers();
  // Every field is registered unconditionally, so the layout does not depend on the version.
  AddMember(&m_nOsMajor);
  AddMember(&m_nOsMinor);
  AddString(&m_strFontFace);
  AddMember(&m_nFontWidth);
  AddMember(&m_nFontHeight);
  AddMember(&m_dRateX);
  AddMember(&m_dRateY);
}

bool cEdSheetSize::IsCurrentFor(DWORD fileVersion, DWORD osMajor, DWORD osMinor, const char* faceName,
                                DWORD fontWidth, DWORD fontHeight) const {
  // Every part must match; a file of version 873 or older fails whatever it holds, and a null face
  // name compares as an empty text. Example: a font height one pixel off gives false, so the
  // scales are measured again.
  return fileVersion > kLastUnreliableSheetSizeVersion && m_nOsMajor == osMajor && m_nOsMinor == osMinor &&
         std::strcmp(m_strFontFace.GetStr(), faceName ? faceName : "") == 0 && m_nFontWidth == fontWidth &&
         m_nFontHeight == fontHeight;
}
