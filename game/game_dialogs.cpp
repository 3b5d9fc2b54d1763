/*
 * Shows the game's modal dialogs: the name entry, the replay-save choice and a file chooser. Each
 * Run function passes a state struct on its own stack as lParam to DialogBoxParamA, and the dialog
 * procedure keeps it in a static pointer from WM_INITDIALOG on. Each Run function turns the end
 * code into 1 or 0. RunGameDialog brackets any such call with a nesting count, the drawing layer's
 * dialog mode and suspended worker threads. EndGameDialogsForClose uses that count to close the
 * open dialogs and to post the game window's WM_CLOSE again once the outermost one returns.
 */
#include "game/game_dialogs.h"

#include <cstdio>
#include <cstring>
#include <string_view>

#include "data/msgbox.h"
#include "data/program.h"
#include "data/record.h"
#include "game/boot_dialog.h"
#include "game/game_threads.h"
#include "game/game_window.h"
#include "game/replay.h"
#include "game/savedata.h"
#include "game/scene_manager.h"
#include "game/shell_state.h"
#include "game/user_records.h"
#include "ui/files/choosers.h"
#include "game/globals.h"
#include "media/dd_palette.h"
#include "media/dd_state.h"
#include "platform/base/sjis.h"
#include "platform/win/controls/controls.h"
#include "platform/win/dialog.h"
#include "platform/win/focus.h"
#include "platform/win/geometry.h"
#include "platform/win/input.h"
#include "platform/win/messages.h"
#include "platform/win/messaging.h"
#include "platform/win/resource.h"
#include "platform/win/window.h"
#include "play/play_scene.h"

namespace {

// Controls of the name entry (102) and the replay save (105).
constexpr int kNameOk = 1000;
constexpr int kNameClose = 1001;
constexpr int kNameEdit = 1003;
constexpr int kNameLabel = 1007;
constexpr int kSaveNotCleared = 1002;
// Shares the value 1001 with kNameClose; the two belong to different dialog resources, so they
// never meet in one procedure.
constexpr int kSaveCancel = 1001;
constexpr int kSaveCleared = 1011;
constexpr int kSaveQuestion = 1012;
constexpr int kNameLength = 3;  // characters; a double-byte character is one

// The first `chars` characters of Shift-JIS text.
std::string FirstChars(std::string_view text, int chars) {
  // Counts characters by stepping two bytes over a lead byte only when a trail byte follows, so a
  // lone lead byte at the end counts as one; e.g. "A", two double-byte characters and "B" with
  // chars 3 stop at i = 1, 3, 5 and keep 5 bytes; zero chars or empty text give "".
  size_t i = 0;
  for (int n = 0; n < chars && i < text.size(); ++n) {
    i += (IsSjisLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size()) ? 2 : 1;
  }
  return std::string(text.substr(0, i));
}

std::string DialogItemText(HWND dialog, int id) {
  // Zero-filled, so a failed read returns ""; longer text is cut to MAX_PATH - 1 bytes.
  char buffer[MAX_PATH] = {};
  GetDlgItemTextA(dialog, id, buffer, sizeof(buffer));
  return buffer;
}

// Opens the dialog at `pos` and moves the pointer `cursorDy` below the
// dialog's centre row (negative: above).
void PlaceDialog(HWND dialog, POINT pos, int halfW, int halfH, int cursorDy) {
  SetWindowPos(dialog, nullptr, pos.x, pos.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  SetCursorPos(pos.x + halfW, pos.y + halfH + cursorDy);
}

bool GameWindowed() { return g_nWindowMode != 0; }

// ---- name entry -------------------------------------------------------------------------------

struct NameEntryState {
  HWND owner;
  cString* target;
};

INT_PTR NameEntryProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  // Points at the caller's local state, so it is valid only while DialogBoxParamA in
  // RunNameEntryDialog runs.
  static NameEntryState* state = nullptr;
  switch (message) {
    case WM_INITDIALOG: {
      state = reinterpret_cast<NameEntryState*>(lParam);
      POINT pos = GameDialogPosition(state->owner, g_GameWindow.m_rcWindow, GameWindowed(), 100, 65);
      // The half sizes match what GameDialogPosition derives for 100 x 65 units: int(175.0) / 2 =
      // 87 and int(97.5) / 2 = 48, so the pointer lands 20 pixels below the dialog's centre.
      PlaceDialog(dialog, pos, 87, 48, 20);
      if (HWND edit = RequireDialogItem(dialog, kNameEdit)) {
        // The limit is in bytes: six lets three double-byte characters fit, and the EN_CHANGE
        // handler trims any longer single-byte text, e.g. "ABCDEF" becomes "ABC".
        SendMessageA(edit, EM_LIMITTEXT, 2 * kNameLength, 0);
        SetWindowTextA(edit, state->target ? FirstChars(state->target->c_str(), kNameLength).c_str() : "");
        SetFocus(edit);
        SendMessageA(edit, EM_SETSEL, 0, -1);
      }
      if (GameUsesEnglish() && RequireDialogItem(dialog, kNameLabel)) SetDlgItemTextA(dialog, kNameLabel, "     Name");
      return FALSE;  // the focus is set
    }
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      if (id == kNameEdit && HIWORD(wParam) == EN_CHANGE) {
        // The edit never holds more than three characters.
        std::string text = DialogItemText(dialog, kNameEdit);
        std::string cut = FirstChars(text, kNameLength);
        // Rewrites only when trimming changed something; SetDlgItemTextA raises EN_CHANGE again,
        // and that second pass finds the text equal and stops.
        if (cut != text) {
          SetDlgItemTextA(dialog, kNameEdit, cut.c_str());
          // Puts the caret after the kept text instead of at the start.
          SendDlgItemMessageA(dialog, kNameEdit, EM_SETSEL, static_cast<WPARAM>(cut.size()),
                              static_cast<LPARAM>(cut.size()));
        }
        return TRUE;
      }
      if (id == kNameOk) {
        // Trims again before storing, so the target never holds more than three characters.
        if (state && state->target) *state->target = FirstChars(DialogItemText(dialog, kNameEdit), kNameLength).c_str();
        EndDialog(dialog, 1);
        return TRUE;
      }
      if (id == kNameClose) {
        EndDialog(dialog, 0);
        return TRUE;
      }
      return FALSE;  // Escape (IDCANCEL) does not close the dialog
    }
    default:
      // Messages other than these go to the shared game-dialog handler.
      return GameDialogCommonMessage(dialog, message);
  }
}

// ---- replay save ------------------------------------------------------------------------------

struct ReplaySaveState {
  HWND owner;
  int which;
  cString* path;
  cString cleared, notCleared;
};

const char* FileNamePart(const cString& path) {
  // Returns a pointer into the path just past the last backslash, skipping each trail byte so that
  // a double-byte character is never taken for a separator; "a\b\c.x" gives "c.x", a path with no
  // backslash is returned whole, and the pointer lives only as long as the path.
  const char* s = path.c_str();
  const char* name = s;
  for (const char* p = s; *p; ++p) {
    if (IsSjisLeadByte(static_cast<unsigned char>(*p)) && p[1]) {
      ++p;
      continue;
    }
    if (*p == '\\') name = p + 1;
  }
  return name;
}

void InitReplaySave(HWND dialog, ReplaySaveState& state) {
  POINT pos = GameDialogPosition(state.owner, g_GameWindow.m_rcWindow, GameWindowed(), 290, 170);
  // 290 x 170 units give half sizes 253 and 127, as in GameDialogPosition; the pointer goes 80
  // pixels above the centre.
  PlaceDialog(dialog, pos, 253, 127, -80);
  const char* stage = g_StagePath.c_str();
  // Both names come from the current stage path; the flag 1 or 0 selects the cleared or the
  // not-cleared name shown on the two buttons.
  MakeReplayFileName(state.cleared, stage, 1);
  MakeReplayFileName(state.notCleared, stage, 0);
  const bool english = GameUsesEnglish();
  const bool previous = state.which == 1;
  const char* caption = english ? (previous ? "Save the Previous Play" : "Save the Current Play")
                                : (previous ? "1つ前のプレイを保存" : "今回のプレイを保存");
  const char* question = english ? (previous ? "Save the previous play?" : "Save the current play?")
                                 : (previous ? "1つ前のプレイを保存しますか？" : "今回のプレイを保存しますか？");
  SetWindowTextA(dialog, caption);
  // Big enough for a full path plus either label; snprintf cuts anything longer.
  char text[MAX_PATH + 128];
  if (RequireDialogItem(dialog, kSaveQuestion)) SetDlgItemTextA(dialog, kSaveQuestion, question);
  if (RequireDialogItem(dialog, kSaveCleared)) {
    std::snprintf(text, sizeof(text),
                  english ? "Save as cleared replay (passed replay)\nFile name: %s"
                          : "ステージクリアしたリプレイデータとして保存\nファイル名： %s",
                  FileNamePart(state.cleared));
    SetDlgItemTextA(dialog, kSaveCleared, text);
  }
  if (RequireDialogItem(dialog, kSaveNotCleared)) {
    std::snprintf(text, sizeof(text),
                  english ? "Save as not cleared replay (not passed replay)\nFile name: %s"
                          : "ステージクリアしていないリプレイデータとして保存\nファイル名： %s",
                  FileNamePart(state.notCleared));
    SetDlgItemTextA(dialog, kSaveNotCleared, text);
  }
  if (RequireDialogItem(dialog, kSaveCancel)) SetDlgItemTextA(dialog, kSaveCancel, english ? "Cancel" : "キャンセル");
}

INT_PTR ReplaySaveProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  static ReplaySaveState* state = nullptr;
  switch (message) {
    case WM_INITDIALOG:
      state = reinterpret_cast<ReplaySaveState*>(lParam);
      InitReplaySave(dialog, *state);
      // TRUE lets the dialog manager give the focus to the default control.
      return TRUE;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case kSaveCleared:
          *state->path = state->cleared;
          EndDialog(dialog, 1);
          return TRUE;
        case kSaveNotCleared:
          *state->path = state->notCleared;
          EndDialog(dialog, 1);
          return TRUE;
        case kSaveCancel:
          EndDialog(dialog, 0);
          return TRUE;
        // Other commands, Escape included, leave the dialog open, and path keeps its previous
        // value.
        default:
          return FALSE;
      }
    default:
      return GameDialogCommonMessage(dialog, message);
  }
}

// ---- file chooser -----------------------------------------------------------------------------

struct FileSelectState {
  int mode;
  cString* path;
};

// Opens the standard chooser of the mode, owned by `dialog`; the buffer it
// leaves becomes the result whatever the answer.
bool RunFileChooser(HWND dialog, const FileSelectState& state) {
  const bool english = GameUsesEnglish();
  char buffer[MAX_PATH] = {};
  int chosen = 0;
  // The two load modes: start folder, titles, filter and default extension.
  struct OpenKind {
    const char* folder;
    const char* title;
    const char* englishTitle;
    const char* filter;  // one pair, then the list's end
    const char* extension;
  };
  // Each filter is a description, a NUL and a pattern; the literal's own terminating NUL supplies
  // the second NUL that ends the list.
  static constexpr char kStageFilter[] = "StageFile ( *.stg4_* )\0*.stg4_*\0";
  static constexpr char kReplayFilter[] = "ReplayFile ( *.rpl4_* )\0*.rpl4_*\0";
  static const OpenKind kOpen[] = {
      {"data\\stg4\\", "ステージファイルの読み込み", "load stage file", kStageFilter, "stg4_*"},
      {"user_data\\rpl4\\", "リプレイファイルの読み込み", "load replay file", kReplayFilter, "rpl4_*"},
  };
  switch (state.mode) {
    case kSelectStageFile:
    case kSelectReplayFile: {
      // Indexing by mode relies on kSelectStageFile being 0 and kSelectReplayFile 1.
      const OpenKind& k = kOpen[state.mode];
      chosen = ChooseOpenFile(dialog, buffer, sizeof(buffer), k.folder, english ? k.englishTitle : k.title, k.filter,
                              k.extension, 0, nullptr);
      break;
    }
    case kSaveReplayFile: {
      // The filter and the extension of this data version (rpl4_981).
      char extension[32];
      std::snprintf(extension, sizeof(extension), "rpl4_%u", static_cast<unsigned>(kDataVersion));
      char filter[128] = {};
      const int shown = std::snprintf(filter, sizeof(filter), "ReplayFile ( *.%s )", extension);
      // Writes the pattern just after the description's NUL; passing size minus 2 keeps the
      // zero-filled last byte, so the list still ends with two NULs.
      std::snprintf(filter + shown + 1, sizeof(filter) - static_cast<size_t>(shown) - 2, "*.%s", extension);
      // The current path is the name the save chooser proposes.
      std::snprintf(buffer, sizeof(buffer), "%s", state.path->c_str());
      chosen = ChooseSaveFile(dialog, buffer, "user_data\\rpl4\\",
                              english ? "save replay file" : "リプレイファイルの保存", filter, extension, 1);
      break;
    }
    default:
      break;
  }
  // Terminates the buffer in case the chooser filled it, then copies it into path even when the
  // player cancelled.
  buffer[sizeof(buffer) - 1] = '\0';
  *state.path = buffer;
  return chosen != 0;
}

INT_PTR FileSelectProc(HWND dialog, UINT message, WPARAM, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      // The whole work of the dialog: the chooser opens over it at once.
      const auto* state = reinterpret_cast<const FileSelectState*>(lParam);
      // The dialog ends during its own WM_INITDIALOG, so it only owns the chooser; null state ends
      // it with 0.
      EndDialog(dialog, state && RunFileChooser(dialog, *state) ? 1 : 0);
      return TRUE;
    }
    case WM_COMMAND:
      return FALSE;
    default:
      return GameDialogCommonMessage(dialog, message);
  }
}

}  // namespace

POINT GameDialogPosition(HWND owner, const RECT& windowSize, bool windowed, int unitsW, int unitsH) {
  const int halfW = static_cast<int>(unitsW * 1.75) / 2;
  const int halfH = static_cast<int>(unitsH * 1.5) / 2;
  // In full screen the dialog centres on (320, 240), so 100 x 65 units open at (233, 192).
  POINT centre{320, 240};
  if (windowed && owner) {
    // The window's place on the screen, with the size its window object
    // keeps (the zoomed size, even while the window is maximised).
    RECT rc{};
    GetWindowRect(owner, &rc);
    // Adds half the stored window size to the screen corner, rounding up: a stored width of 656
    // gives (656 + 1) / 2 = 328.
    centre = POINT{rc.left + (windowSize.right - windowSize.left + 1) / 2,
                   rc.top + (windowSize.bottom - windowSize.top + 1) / 2};
  }
  return POINT{centre.x - halfW, centre.y - halfH};
}

cString* NameEntryTarget() {
  if (g_nPlayMode == 5) return &g_UserOption.m_strRankingName;
  // A play's ranking entry starts from the save data's name and registers
  // the name typed, which the save data keeps for the next entry.
  if (g_lpPlayScene) return &g_SaveData.m_strRankingName;
  return nullptr;
}

int RunNameEntryDialog(HWND owner) {
  NameEntryState state{owner, NameEntryTarget()};
  INT_PTR r = DialogBoxParamA(nullptr, MAKEINTRESOURCEA(kNameEntryDialogId), owner, &NameEntryProc,
                              reinterpret_cast<LPARAM>(&state));
  // Any other result, including -1 when the dialog cannot be created, counts as 0.
  return r == 1 ? 1 : 0;
}

int RunReplaySaveDialog(HWND owner, int which, cString& path) {
  // The two candidate names start empty and are filled when the dialog initialises.
  ReplaySaveState state{owner, which, &path, {}, {}};
  INT_PTR r = DialogBoxParamA(nullptr, MAKEINTRESOURCEA(kReplaySaveDialogId), owner, &ReplaySaveProc,
                              reinterpret_cast<LPARAM>(&state));
  return r == 1 ? 1 : 0;
}

int RunFileSelectDialog(HWND owner, int mode, cString& path) {
  FileSelectState state{mode, &path};
  INT_PTR r = DialogBoxParamA(nullptr, MAKEINTRESOURCEA(kFileSelectDialogId), owner, &FileSelectProc,
                              reinterpret_cast<LPARAM>(&state));
  return r == 1 ? 1 : 0;
}

namespace {
// Game dialogs running (nested ones count), and a close that ended them and
// waits for them to return.
int g_dialogsRunning = 0;
bool g_closeAfterDialogs = false;

// Asks each shown window that `owner` owns, directly or through another (a
// chooser over a game dialog), to close.
BOOL CloseOwnedWindow(HWND hwnd, LPARAM owner) {
  if (!IsWindowVisible(hwnd)) return TRUE;
  // Walks the whole owner chain, so a chooser owned by a game dialog is closed as well; the
  // enumeration always goes on, and hidden windows are left alone.
  for (HWND up = GetWindow(hwnd, GW_OWNER); up; up = GetWindow(up, GW_OWNER)) {
    if (up == reinterpret_cast<HWND>(owner)) {
      PostMessageA(hwnd, WM_CLOSE, 0, 0);
      break;
    }
  }
  return TRUE;
}
}  // namespace

int RunGameDialog(const std::function<int()>& dialog) {
  // The count goes up before the dialog opens, so a close that arrives while it is shown is
  // deferred by EndGameDialogsForClose.
  ++g_dialogsRunning;
  DDSetDialogMode(1);
  SuspendWorkerThreads();
  const int result = dialog();
  DDSetDialogMode(0);
  ResumeWorkerThreads();
  // Only the outermost dialog, whose return brings the count to zero, posts the deferred close;
  // the flag is cleared first so that the new WM_CLOSE is handled as an ordinary close.
  if (--g_dialogsRunning == 0 && g_closeAfterDialogs) {
    g_closeAfterDialogs = false;
    if (HWND window = g_hWnd.load()) PostMessageA(window, WM_CLOSE, 0, 0);
  }
  return result;
}

bool EndGameDialogsForClose(HWND owner) {
  if (g_dialogsRunning == 0) return false;
  g_closeAfterDialogs = true;
  // Enumerates only the windows of the calling thread, so it must run on the thread that shows the
  // dialogs.
  EnumThreadWindows(GetCurrentThreadId(), &CloseOwnedWindow, reinterpret_cast<LPARAM>(owner));
  return true;
}
