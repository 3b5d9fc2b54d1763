/*
 * Implements a host without a display that records each request under one mutex. Message boxes
 * take scripted answers in order and may wait in a modal loop. Window opens only track handles in
 * a set. Test-side methods fill the script, set the reported screen size and copy out the records.
 * GetHeadlessHost recognises this host by its name string.
 */
#include "platform/host/headless_host.h"

#include <cstring>

#include "platform/thread/clock.h"
#include "platform/thread/threads.h"
#include "platform/win/messagebox.h"
#include "platform/win/messaging.h"

// The constructing thread is taken as the UI thread.
HeadlessHost::HeadlessHost() { m_uiThread = GetCurrentThreadId(); }

HeadlessHost::~HeadlessHost() {
  // The clock and send modes set by SetLockstep outlive this object, so they are switched back
  // before it goes.
  if (m_lockstep) SetLockstep(false);
}

int HeadlessHost::ShowMessageBox(HWND owner, const char* text, const char* caption, UINT type) {
  int ids[3];
  // The first button id is the default answer when the script is empty, for example IDOK for a
  // plain OK box.
  MessageBoxButtons(type, ids);
  Answer answer{ids[0], nullptr};
  size_t index;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_script.empty()) {
      answer = std::move(m_script.front());
      m_script.pop_front();
    }
    // The index is taken under the same lock as the push, so it still names this box after the
    // unlocked modal loop, even if other boxes were recorded meanwhile.
    index = m_boxes.size();
    m_boxes.push_back(Box{owner, text ? text : "", caption ? caption : "", type, answer.id});
  }
  // The loop runs without the lock, so handlers it dispatches can show boxes or call the
  // recorders.
  if (answer.until && !RunModalLoop(answer.until)) {
    // A WM_QUIT ended the box: as the system's box does, it closes with no
    // button chosen.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_boxes[index].answer = 0;
    return 0;
  }
  return answer.id;
}

void HeadlessHost::Beep(UINT type) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_beeps.push_back(type);
}

bool HeadlessHost::GetScreenSize(int* width, int* height) {
  std::lock_guard<std::mutex> lock(m_mutex);
  // Either pointer may be null; the size is always known, so the result is always true.
  if (width) *width = m_screenWidth;
  if (height) *height = m_screenHeight;
  return true;
}

bool HeadlessHost::OpenFolder(const std::string& hostFolder) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_folders.push_back(hostFolder);
  return true;
}

bool HeadlessHost::OpenWindow(HWND hwnd, const char*, int, int) {
  std::lock_guard<std::mutex> lock(m_mutex);
  // The insert's flag makes a second open of the same handle return false; the title and size are
  // ignored.
  return m_windows.insert(hwnd).second;
}

void HeadlessHost::CloseWindow(HWND hwnd) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_windows.erase(hwnd);
}

bool HeadlessHost::HasWindow(HWND hwnd) {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_windows.count(hwnd) != 0;
}

void HeadlessHost::ScriptAnswers(std::vector<Answer> answers) {
  std::lock_guard<std::mutex> lock(m_mutex);
  for (auto& a : answers) m_script.push_back(std::move(a));
}

void HeadlessHost::ScriptAnswer(int id, std::function<bool()> until) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_script.push_back(Answer{id, std::move(until)});
}

std::vector<HeadlessHost::Box> HeadlessHost::Boxes() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_boxes;
}

std::vector<UINT> HeadlessHost::Beeps() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_beeps;
}

std::vector<std::string> HeadlessHost::OpenedFolders() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_folders;
}

// The screen size, the open windows and lockstep are left as they are.
void HeadlessHost::ClearRecords() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_script.clear();
  m_boxes.clear();
  m_beeps.clear();
  m_folders.clear();
}

void HeadlessHost::SetScreenSize(int width, int height) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_screenWidth = width;
  m_screenHeight = height;
}

void HeadlessHost::SetLockstep(bool on, DWORD startMs) {
  m_lockstep = on;
  if (on)
    UseVirtualClock(startMs);
  else
    UseRealClock();
  SetInlineSends(on);
}

HeadlessHost* GetHeadlessHost() {
  Host& host = GetHost();
  // The name check takes the place of a type check: only a host whose Name() is "headless" is
  // cast, and any other host gives nullptr.
  return std::strcmp(host.Name(), "headless") == 0 ? static_cast<HeadlessHost*>(&host) : nullptr;
}
