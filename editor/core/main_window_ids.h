// The main window's command ids (menu 128, its toolbar and accelerator table
// 105), its resource ids and the slots of its six palette windows.  They
// sit below the windows: the palette windows forward the main window's keys
// by these ids, and the editor's services name a palette window by its slot.
#pragma once

#include "platform/base/wintypes.h"

// Command ids of menu 128, the toolbar and accelerator table 105.
enum : WORD {
  kCmdClipCopy = 40001,          // Ctrl+C (no action in the main window)
  kCmdClipInsert = 40002,        // Ctrl+I
  kCmdNewKey = 40003,            // Ctrl+N
  kCmdOpenKey = 40004,           // Ctrl+O
  kCmdSaveKey = 40005,           // Ctrl+S
  kCmdTestPlayKey = 40006,       // Ctrl+T
  kCmdClipPaste = 40007,         // Ctrl+V
  kCmdClipDelete = 40008,        // Delete
  kCmdClipCut = 40009,           // Ctrl+X
  kCmdRedoKey = 40010,           // Ctrl+Y
  kCmdUndoKey = 40011,           // Ctrl+Z
  kCmdStageSettings = 40013,
  kCmdLayerBlockButton = 40048,
  kCmdLayerCharaButton = 40049,
  kCmdLayerItemButton = 40050,
  kCmdUndo = 40052,
  kCmdRedo = 40053,
  kCmdLayerBlock = 40054,
  kCmdLayerChara = 40055,
  kCmdLayerItem = 40056,
  kCmdClearBlocks = 40057,
  kCmdClearCharas = 40058,
  kCmdClearItems = 40059,
  kCmdTestPlay = 40060,
  kCmdBitmapConvert = 40061,
  kCmdProjectOptions = 40062,
  kCmdDatabase = 40063,
  kCmdWorldMap = 40064,
  kCmdOpen = 40074,
  kCmdSaveAs = 40076,
  kCmdSave = 40077,
  kCmdNew = 40079,
  kCmdTestPlayButton = 40081,
  kCmdLoadStagePalette = 40083,
  kCmdSaveStagePalette = 40084,
  kCmdStageOptions = 40085,
  kCmdSystemSettings = 40122,
  kCmdSaveCommonPalette = 40129,
  kCmdCloseStage = 40130,
  kCmdTestPlayGame = 40131,
  kCmdTestPlayGameKey = 40133,   // Ctrl+G
  kCmdTestPlayGameButton = 40134,
  kCmdViewCommonPalette = 40148,
  kCmdViewStagePalette = 40149,
  kCmdViewGroupInfo = 40150,
  kCmdClearAll = 40161,
  kCmdClipDuplicate = 40162,     // Ctrl+D (no action in the main window)
  kCmdNextLayer = 40163,         // Space
  kCmdTestPlayF5 = 40165,        // F5
};

// Resource ids of the main window.
constexpr WORD kMainWindowDialog = 104;
constexpr WORD kMainMenu = 128;
constexpr WORD kMainToolbar = 124;
constexpr WORD kMainAccelerators = 105;
constexpr WORD kEditorIcon = 103;
constexpr WORD kMapViewItem = 1006;
constexpr WORD kMainStatusBar = 125;

// The slots of the six palette windows, in the main window's order.
enum : int {
  kPalCommonBlock = 0,
  kPalCommonChara = 1,
  kPalCommonItem = 2,
  kPalStageBlock = 3,
  kPalStageChara = 4,
  kPalStageItem = 5,
  kPaletteCount = 6,
};
