/*
 * Runs the world-map settings dialog. The constructor binds each control to a field: the width and
 * height go to the dialog's own copies, while the start cell, colour, picture flag and picture
 * path go straight to g_WorldMap. OnInitDialog registers the controls and fills them. Windows
 * messages reach WndProc and OnCommand through the one instance in g_lpInstance. OK copies the
 * controls back, resizes the map, reloads the background picture and sends the parent a WM_SIZE
 * before closing.
 */
#include "editor/worldmap/worldmap_settings.h"

#include <cstring>

#include "data/worldmap.h"
#include "editor/core/editor_bitmaps.h"
#include "editor/tools/bitmap_convert.h"
#include "editor/worldmap/worldmap_edit.h"
#include "ui/files/choosers.h"

namespace {

// The dialog SettingsDlgProc forwards to. The destructor clears it only while it still points at
// that object, so deleting an older dialog cannot unhook a newer one.
cWorldMapSettingsDialog* g_lpInstance = nullptr;
INT_PTR SettingsDlgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return g_lpInstance ? g_lpInstance->WndProc(hwnd, message, wParam, lParam) : 0;
}

constexpr WORD kWidthEdit = 11210;
constexpr WORD kWidthSpin = 11212;
constexpr WORD kHeightEdit = 11211;
constexpr WORD kHeightSpin = 11166;
constexpr WORD kStartXEdit = 1213;
constexpr WORD kStartXSpin = 1214;
constexpr WORD kStartYEdit = 1215;
constexpr WORD kStartYSpin = 1216;
constexpr WORD kColourEdit = 1257;
constexpr WORD kColourSpin = 1258;
constexpr WORD kColourSample = 1259;
constexpr WORD kImageCheck = 1035;
constexpr WORD kImageEdit = 1255;
constexpr WORD kImageBrowse = 1256;
// The colour edit accepts palette numbers 16 to 207. The sample masks the number with 0xFF before
// using it as a palette index.
constexpr std::uint32_t kFirstColour = 16;
constexpr std::uint32_t kLastColour = 207;
// The path field of the bitmap table holds 259 bytes and the end.
constexpr int kImagePathLength = 259;
// The sample's width and height in pixels, passed twice to the drawing area.
constexpr int kSample = 32;
// The sample's place in dialog units, as in the template: given here because
// a drawing area that takes its size keeps its place only when told it.
constexpr int kSampleX = 108, kSampleY = 86;

}  // namespace

// Copies at most size-1 bytes and writes the terminator by hand, since strncpy leaves none when
// the path is too long. The old surface is released before LoadBitmapFile reads the entry's new
// path.
bool LoadWorldBackground(const char* path) {
  EDITOR_BITMAP& entry = g_aEditorBitmaps[kBmpWorldBack];
  std::strncpy(entry.param.path, path, sizeof entry.param.path - 1);
  entry.param.path[sizeof entry.param.path - 1] = '\0';
  entry.surface.Release();
  return entry.surface.LoadBitmapFile(entry.param);
}

cWorldMapSettingsDialog::cWorldMapSettingsDialog(WND_BASE_CLASS* owner, cWndManager* manager)
    : DLG_CLASS(kWorldMapSettingsDialog, owner, 1, manager), m_nWidth(g_WorldMap.m_nWidth),
      m_nHeight(g_WorldMap.m_nHeight) {
  g_lpInstance = this;
  m_lpfnDlgProc = &SettingsDlgProc;
  cEdWorldMap& map = g_WorldMap;
  m_vValue.resize(4);
  // The start cell is bounded by the editor's largest map, not by the current width and height,
  // because this same dialog can change the size.
  m_vValue[0].m_Param.Set(kWidthEdit, &m_nWidth, kWorldMinCols, kWorldPenCols, kWidthSpin, 1);
  m_vValue[1].m_Param.Set(kHeightEdit, &m_nHeight, kWorldMinRows, kWorldPenRows, kHeightSpin, 1);
  m_vValue[2].m_Param.Set(kStartXEdit, &map.m_ptStart.x, 0, kWorldPenCols - 1, kStartXSpin, 1);
  m_vValue[3].m_Param.Set(kStartYEdit, &map.m_ptStart.y, 0, kWorldPenRows - 1, kStartYSpin, 1);
  m_vColour.resize(1);
  m_vColour[0].m_Param.Set(kColourEdit, &map.m_nBgColour, kFirstColour, kLastColour, kColourSpin, 1u);
  m_vCheck.resize(1);
  m_vCheck[0].m_Param.Set(kImageCheck, reinterpret_cast<int*>(&map.m_bUseBgImage));
  m_vText.resize(1);
  m_vText[0].m_Param.Set(kImageEdit, &map.m_strBgImage, kImagePathLength, 0);
  m_Draw.m_Param.Set(kColourSample, kSample, kSample, kSampleX, kSampleY);
}

cWorldMapSettingsDialog::~cWorldMapSettingsDialog() {
  if (g_lpInstance == this) g_lpInstance = nullptr;
}

// The controls are registered and filled before m_bInit is set. Until then OnCommand ignores the
// EN_CHANGE notices that the filling raises, and DrawColourSample returns at once.
void cWorldMapSettingsDialog::OnInitDialog(WPARAM wParam, LPARAM lParam) {
  DLG_CLASS::OnInitDialog(wParam, lParam);
  RegisterControls(m_vValue);
  RegisterControls(m_vColour);
  RegisterControls(m_vCheck);
  RegisterControls(m_vText);
  RegisterDraw(m_Draw);
  DataToControls();
  m_bInit = 1;
  DrawColourSample();
}

// Reads the edit control's current number rather than the bound field, so the sample follows
// typing before OK. Without the control it falls back to colour 16.
void cWorldMapSettingsDialog::DrawColourSample() {
  if (!m_bInit || !m_Draw.m_Ctrl.m_hWnd) return;
  std::uint32_t colour = kFirstColour;
  if (auto* entry = FindControl(m_vColour, kColourEdit)) colour = entry->m_Ctrl.GetValue();
  const EditorPaletteEntry& e = g_EditorPalette[colour & 0xFF];
  m_Draw.m_Ctrl.m_sfBack.Clear(RGB(e.red, e.green, e.blue));
  m_Draw.m_Ctrl.Present();
}

// WM_INITDIALOG always answers 1. WM_CLOSE closes with 0, the same result as Cancel. Every other
// handled message redraws the sample.
LRESULT cWorldMapSettingsDialog::WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  const int handled = HandleMessage(hwnd, message, wParam, lParam);
  if (message == WM_INITDIALOG) return 1;
  if (message == WM_CLOSE) {
    Close(0);
    return 1;
  }
  if (handled && m_hWnd) Redraw();
  return handled ? 1 : 0;
}

void cWorldMapSettingsDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (!AcceptCommand(wParam)) return;
  DLG_CLASS::OnCommand(wParam, lParam);
  if (!m_bInit) return;
  // The low word of wParam is the control id and the high word is its notification code.
  const WORD id = static_cast<WORD>(wParam & 0xFFFF);
  const UINT code = static_cast<UINT>((wParam >> 16) & 0xFFFF);
  switch (id) {
    case IDOK:
    // Ids 1000 and 1001 act exactly like OK and Cancel.
    case 1000:
      Accept();
      break;
    case IDCANCEL:
    case 1001:
      Close(0);
      break;
    case kImageBrowse:
      if (code == BN_CLICKED) ChooseBackground();
      break;
    case kColourEdit:
      if (code == EN_CHANGE || code == EN_UPDATE) DrawColourSample();
      break;
    default:
      break;
  }
}

// The chosen file only replaces the edit's text; the map's path changes when OK runs
// ControlsToData. A path that MakeProjectRelative rejects leaves the edit unchanged.
void cWorldMapSettingsDialog::ChooseBackground() {
  char buffer[MAX_PATH] = {};
  if (!ChooseOpenFile(m_hWnd, buffer, MAX_PATH, "bmp\\", "背景画像の選択", "BitmapFile ( *.bmp )\0*.bmp\0", "bmp", 0,
                      nullptr))
    return;
  cString path = buffer;
  if (!MakeProjectRelative(path)) return;  // another drive
  if (auto* entry = FindControl(m_vText, kImageEdit)) entry->m_Ctrl.SetText(path.GetStr());
}

// ControlsToData must come first so that m_nWidth and m_nHeight hold the edited size for SetSize.
// Closing with IDOK makes DoModal return nonzero, and the window's RunSettings acts on that
// result.
void cWorldMapSettingsDialog::Accept() {
  ControlsToData();
  g_WorldMap.SetSize(m_nWidth, m_nHeight);
  // An empty path leaves the picture as it is; a picture that cannot be
  // read is reported by the loader and the other settings still hold.
  if (!g_WorldMap.m_strBgImage.IsEmpty()) LoadWorldBackground(g_WorldMap.m_strBgImage.GetStr());
  if (m_lpParentClass && m_lpParentClass->m_hWnd) SendMessageA(m_lpParentClass->m_hWnd, WM_SIZE, 0, 0);
  Close(IDOK);
}
