// The host without a display.  Message boxes are recorded and answered from a
// script (by default with the box's first button, IDOK or IDYES); beeps,
// windows and folder requests are recorded.  Tests read the records and set
// the script; the lockstep mode runs the clock virtually and serves messages
// sent between threads at once on the sender's thread.
#pragma once

#include <deque>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/host/host.h"

class HeadlessHost : public Host {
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

  HeadlessHost();
  ~HeadlessHost() override;
  const char* Name() const override { return "headless"; }

  int ShowMessageBox(HWND owner, const char* text, const char* caption, UINT type) override;
  void Beep(UINT type) override;
  bool GetScreenSize(int* width, int* height) override;
  bool OpenFolder(const std::string& hostFolder) override;
  bool OpenWindow(HWND hwnd, const char* title, int width, int height) override;
  void CloseWindow(HWND hwnd) override;
  bool HasWindow(HWND hwnd) override;

  // Answers for the next boxes, in order; boxes beyond the script get their
  // first button.
  void ScriptAnswers(std::vector<Answer> answers);
  void ScriptAnswer(int id, std::function<bool()> until = nullptr);
  std::vector<Box> Boxes() const;
  std::vector<UINT> Beeps() const;
  std::vector<std::string> OpenedFolders() const;
  void ClearRecords();

  // The screen the host reports (640 x 480 unless set).
  void SetScreenSize(int width, int height);

  // Lockstep: a virtual clock starting at `startMs` and sends served inline.
  void SetLockstep(bool on, DWORD startMs = 0);
  bool IsLockstep() const { return m_lockstep; }

 private:
  mutable std::mutex m_mutex;
  std::deque<Answer> m_script;
  std::vector<Box> m_boxes;
  std::vector<UINT> m_beeps;
  std::vector<std::string> m_folders;
  std::set<HWND> m_windows;
  int m_screenWidth = 640;
  int m_screenHeight = 480;
  bool m_lockstep = false;
};

// The current host when it is the headless one, else nullptr.
HeadlessHost* GetHeadlessHost();
