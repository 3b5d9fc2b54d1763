/*
 * Implements the backend without a desktop. Its factory methods hand the platform a memory
 * display, a recording window display and a null audio output at 44100 Hz. Its desktop-service
 * overrides append each request to records kept under one mutex, which the test-side methods fill
 * with scripts and copy out under the same lock. A message box takes the next scripted answer,
 * falls back to the box's first button, and may wait in a modal loop before returning; with
 * dialogs switched on it goes to MessageBoxDialog instead. Lockstep switches the clock mode and
 * inline sends together.
 */
#include "platform/host/headless/headless_backend.h"

#include "platform/audio/mixer.h"
#include "platform/gfx/display.h"
#include "platform/thread/clock.h"
#include "platform/thread/threads.h"
#include "platform/win/messagebox.h"
#include "platform/win/messaging.h"

HeadlessBackend::HeadlessBackend() = default;

HeadlessBackend::~HeadlessBackend() {
  // The clock and send modes that SetLockstep sets outlive this object, so a backend destroyed
  // with lockstep on switches back to the real clock and ordinary sends.
  if (m_lockstep) SetLockstep(false);
}

std::unique_ptr<GfxDisplay> HeadlessBackend::MakeGfxDisplay() { return std::make_unique<MemoryDisplay>(); }

std::unique_ptr<WindowDisplay> HeadlessBackend::MakeWindowDisplay() {
  return std::make_unique<HeadlessWindowDisplay>();
}

std::unique_ptr<AudioOutput> HeadlessBackend::OpenAudioOutput() {
  return std::make_unique<NullAudioOutput>(44100, true);
}

int HeadlessBackend::ShowMessageBox(HWND owner, const char* text, const char* caption, UINT type) {
  // The flag is read under the lock, but the dialog runs without it, so a blocking modal dialog
  // does not hold the mutex that beeps, clipboard calls or the recorders on other threads need.
  bool dialog;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    dialog = m_boxDialogs;
  }
  if (dialog) {
    const int chosen = MessageBoxDialog(owner, text, caption, type);
    std::lock_guard<std::mutex> lock(m_mutex);
    // The record is appended only after the dialog returns and carries the button actually chosen;
    // a null text or caption is recorded as an empty string.
    m_boxes.push_back(Box{owner, text ? text : "", caption ? caption : "", type, chosen});
    return chosen;
  }
  int ids[3];
  // The first of the button ids is the default answer; for example, a yes/no box with an empty
  // script is answered IDYES.
  MessageBoxButtons(type, ids);
  Answer answer{ids[0], nullptr};
  size_t index;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Each box consumes one scripted answer, in order; an empty script leaves the default in
    // place.
    if (!m_script.empty()) {
      answer = std::move(m_script.front());
      m_script.pop_front();
    }
    // The index is taken under the same lock as the push, so it still names this box when the
    // record is revised after the loop, even if other boxes were recorded meanwhile.
    index = m_boxes.size();
    m_boxes.push_back(Box{owner, text ? text : "", caption ? caption : "", type, answer.id});
  }
  // The modal loop runs without the lock, so handlers it dispatches can show further boxes or call
  // the recorders.
  if (answer.until && !RunModalLoop(answer.until)) {
    // A WM_QUIT ended the box: as the system's box does, it closes with no
    // button chosen.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_boxes[index].answer = 0;
    return 0;
  }
  return answer.id;
}

void HeadlessBackend::ShowBoxesAsDialogs(bool on) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_boxDialogs = on;
}

ChooserAnswer HeadlessBackend::AnswerChooser(const ChooserRequest& request) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_choosers.push_back(request);
  // The request is recorded before the script is consulted, so cancelled choosers appear in the
  // record too.
  if (m_chooserScript.empty()) return ChooserAnswer{ChooserAnswer::Cancel, {}};
  ChooserAnswer answer = std::move(m_chooserScript.front());
  m_chooserScript.pop_front();
  return answer;
}

void HeadlessBackend::ScriptChooser(ChooserAnswer answer) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_chooserScript.push_back(std::move(answer));
}

std::vector<ChooserRequest> HeadlessBackend::Choosers() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_choosers;
}

void HeadlessBackend::Beep(UINT type) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_beeps.push_back(type);
}

bool HeadlessBackend::OpenFolder(const std::string& hostFolder) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_folders.push_back(hostFolder);
  // Nothing is opened, so the call reports success every time.
  return true;
}

bool HeadlessBackend::SetClipboardText(const std::string& utf8) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_clipboard = utf8;
  return true;
}

std::string HeadlessBackend::GetClipboardText() {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_clipboard;
}

// The caret rectangle is ignored; a later call replaces the window kept here.
void HeadlessBackend::StartTextInput(HWND top, const RECT&) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_textInput = top;
}

void HeadlessBackend::StopTextInput() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_textInput = nullptr;
}

HWND HeadlessBackend::TextInputWindow() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_textInput;
}

void HeadlessBackend::ScriptAnswers(std::vector<Answer> answers) {
  std::lock_guard<std::mutex> lock(m_mutex);
  for (auto& a : answers) m_script.push_back(std::move(a));
}

void HeadlessBackend::ScriptAnswer(int id, std::function<bool()> until) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_script.push_back(Answer{id, std::move(until)});
}

std::vector<HeadlessBackend::Box> HeadlessBackend::Boxes() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_boxes;
}

std::vector<UINT> HeadlessBackend::Beeps() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_beeps;
}

std::vector<std::string> HeadlessBackend::OpenedFolders() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_folders;
}

// The clipboard text, the text-entry window, the dialog switch and lockstep are left as they are.
void HeadlessBackend::ClearRecords() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_script.clear();
  m_boxes.clear();
  m_beeps.clear();
  m_folders.clear();
  m_chooserScript.clear();
  m_choosers.clear();
}

void HeadlessBackend::SetScreenSize(int width, int height) {
  // Only the width and height of the desktop mode change, and its other fields are kept; when
  // GetMemoryDisplay gives null, the call does nothing.
  if (MemoryDisplay* display = GetMemoryDisplay()) {
    GfxDisplayMode mode = display->DesktopMode();
    mode.width = width;
    mode.height = height;
    display->SetDesktopMode(mode);
  }
}

HeadlessWindowDisplay* HeadlessBackend::Windows() const {
  // The dynamic_cast yields nullptr when the installed window display is of another type.
  return dynamic_cast<HeadlessWindowDisplay*>(&GetWindowDisplay());
}

void HeadlessBackend::SetLockstep(bool on, DWORD startMs) {
  m_lockstep = on;
  // Turning lockstep off restores the real clock, and startMs is ignored.
  if (on)
    UseVirtualClock(startMs);
  else
    UseRealClock();
  SetInlineSends(on);
}

HeadlessBackend* GetHeadlessBackend() {
  // Checking installation first keeps this from calling GetHost, which would choose and install a
  // backend; a non-headless backend gives nullptr through the dynamic_cast.
  if (!HostIsInstalled()) return nullptr;
  return dynamic_cast<HeadlessBackend*>(&GetHost());
}
