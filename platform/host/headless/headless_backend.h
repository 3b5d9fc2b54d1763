// The backend without a desktop.  Windows live only in the window layer
// (the window display records what it was told); the graphics devices
// present to the memory display; sound goes to the silent output that
// consumes time.  Message boxes are recorded and answered from a script (by
// default with the box's first button, IDOK or IDYES), or shown as the
// platform's dialog for the test driver to answer; beeps, opened folders,
// clipboard text and text-entry requests are recorded.  The lockstep mode
// runs the clock virtually and serves messages sent between threads at once
// on the sender's thread.
#pragma once

#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/host/headless/headless_windows.h"
#include "platform/host/host.h"

class HeadlessBackend : public HostBackend {
 public:
  struct Box {
    HWND owner;
    std::string text;     // Shift-JIS
    std::string caption;  // Shift-JIS
    UINT type;
    int answer;
  };
  // One scripted answer.  With `until`, the box stays open in its modal loop
  // (dispatching and serving the thread's messages) until `until` is true.
  struct Answer {
    int id;
    std::function<bool()> until;
  };

  HeadlessBackend();
  ~HeadlessBackend() override;

  bool HasDesktop() const override { return false; }
  bool CanRunLockstep() const override { return true; }
  bool OpenFolder(const std::string& hostFolder) override;

  int ShowMessageBox(HWND owner, const char* text, const char* caption, UINT type) override;
  void Beep(UINT type) override;
  bool SetClipboardText(const std::string& utf8) override;
  std::string GetClipboardText() override;
  void StartTextInput(HWND top, const RECT& caret) override;
  void StopTextInput() override;
  ChooserAnswer AnswerChooser(const ChooserRequest& request) override;

  // Answers for the next boxes, in order; boxes beyond the script get their
  // first button.
  void ScriptAnswers(std::vector<Answer> answers);
  void ScriptAnswer(int id, std::function<bool()> until = nullptr);
  std::vector<Box> Boxes() const;
  // Boxes shown as the platform's modal dialog (MessageBoxDialog) instead of
  // answered from the script; still recorded, with the button chosen.
  void ShowBoxesAsDialogs(bool on);
  // Answers for the next choosers, in order; choosers beyond the script are
  // cancelled.  Every request is recorded.
  void ScriptChooser(ChooserAnswer answer);
  std::vector<ChooserRequest> Choosers() const;
  std::vector<UINT> Beeps() const;
  std::vector<std::string> OpenedFolders() const;
  // The window text entry is on for (nullptr when off).
  HWND TextInputWindow() const;
  void ClearRecords();

  // The screen: the memory display's desktop size (640 x 480 unless set).
  void SetScreenSize(int width, int height);
  // What the window layer told the desktop (nullptr when a test replaced
  // the window display).
  HeadlessWindowDisplay* Windows() const;

  // Lockstep: a virtual clock starting at `startMs` and sends served inline.
  void SetLockstep(bool on, DWORD startMs = 0);
  bool IsLockstep() const { return m_lockstep; }

 protected:
  std::unique_ptr<GfxDisplay> MakeGfxDisplay() override;
  std::unique_ptr<WindowDisplay> MakeWindowDisplay() override;
  std::unique_ptr<AudioOutput> OpenAudioOutput() override;

 private:
  mutable std::mutex m_mutex;
  std::deque<Answer> m_script;
  std::vector<Box> m_boxes;
  std::deque<ChooserAnswer> m_chooserScript;
  std::vector<ChooserRequest> m_choosers;
  std::vector<UINT> m_beeps;
  std::vector<std::string> m_folders;
  std::string m_clipboard;
  HWND m_textInput = nullptr;
  bool m_lockstep = false;
  bool m_boxDialogs = false;
};

// The installed backend when it is the headless one, else nullptr.
HeadlessBackend* GetHeadlessBackend();
