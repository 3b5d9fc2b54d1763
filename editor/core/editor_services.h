// What the editor's windows ask of the editor around them.  The windows
// (palettes, data windows, database, settings, world map) and the stage edit
// state stand below the main window and never name it: they tell it what
// happened and ask for its few services through the object installed here.
// The main window installs the editor's own when it is made and none is
// installed (editor/main_window.cpp); a test installs one of its own to see
// what a window asks.  While none is installed every request does nothing
// and the main window's handle is null, as when the editor has no main
// window.
#pragma once

#include "platform/base/wintypes.h"

class DLG_CLASS;
class cWndManager;

class cEditorServices {
 public:
  virtual ~cEditorServices() = default;

  // ---- the main window and the open stage ----
  // The main window's handle: the owner of test play's boxes and the window
  // the palettes forward the main window's keys to.
  virtual HWND MainWindowHandle() { return nullptr; }
  // The map view drawn again.
  virtual void Redraw() {}
  // An undo level of the stage's layers in `mask` (1 block, 2 character,
  // 4 item), stored before a window changes placed objects.
  virtual void PushUndo(int /*mask*/) {}
  // The undo history made anew for the open stage.
  virtual void ResetHistory() {}
  // The open stage written over its file; true when it is stored, false
  // when it is not (the user has been told).
  virtual bool SaveStage() { return false; }
  // The title shows the open stage's file and its changed mark again.
  virtual void UpdateTitle() {}

  // ---- the layer and the palette windows ----
  // `layer` became current: the layer checks of the menu and toolbar, the
  // palette buttons, and the palettes of that layer shown by their saved
  // flags (the others hidden).
  virtual void OnLayerChanged(int /*layer*/) {}
  // The palette windows of `layer` show the pen tool and the right-button
  // mode of the stage edit state.
  virtual void ShowPenState(int /*layer*/) {}
  // The palette window of `slot` (common block, character, item, then the
  // stage's), or null while it is not made.
  virtual DLG_CLASS* PaletteWindow(int /*slot*/) { return nullptr; }

  // ---- a window the main window opened has closed ----
  virtual void OnBlockDataClosed() {}
  virtual void OnCharaDataClosed() {}
  virtual void OnItemDataClosed() {}
  virtual void OnStageSettingsClosed() {}
  virtual void OnWorldMapClosed() {}
  virtual void OnDatabaseClosed() {}
  virtual void OnSystemSettingsClosed() {}
  virtual void OnProjectOptionsClosed() {}
};

// The services installed, or the do-nothing base while none is.
cEditorServices& EditorServices();
bool HasEditorServices();
// Installs `services` (null: none); the one installed before is returned,
// for a test to put back.
cEditorServices* SetEditorServices(cEditorServices* services);

// ---- the editor's state its windows share ----
// The editor's window manager: every modeless window and sheet (made with
// the application, editor/app.cpp).
extern cWndManager g_WndManager;
// A test play was started and its end report has not arrived (kept by test
// play, editor/test_play.cpp).
extern int g_bTestPlaying;
