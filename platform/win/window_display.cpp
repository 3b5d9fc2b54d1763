#include "platform/win/window_display.h"

#include <mutex>

namespace {
std::mutex g_displayMutex;
// The display in use.  Never destroyed: a process that ends with its host
// still installed (an exit from a library's error handler) leaves the
// desktop's windows to the desktop, instead of taking them down from the
// exit handlers, after the threads' records are gone.
std::unique_ptr<WindowDisplay>& TheDisplay() {
  static auto* display = new std::unique_ptr<WindowDisplay>();
  return *display;
}
}  // namespace

WindowDisplay& GetWindowDisplay() {
  std::lock_guard<std::mutex> lock(g_displayMutex);
  if (!TheDisplay()) TheDisplay() = std::make_unique<NullWindowDisplay>();
  return *TheDisplay();
}

void SetWindowDisplay(std::unique_ptr<WindowDisplay> display) {
  std::lock_guard<std::mutex> lock(g_displayMutex);
  TheDisplay() = std::move(display);
}
