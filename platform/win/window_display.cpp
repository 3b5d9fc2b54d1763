#include "platform/win/window_display.h"

#include <mutex>

namespace {
std::mutex g_displayMutex;
std::unique_ptr<WindowDisplay> g_display;
}  // namespace

WindowDisplay& GetWindowDisplay() {
  std::lock_guard<std::mutex> lock(g_displayMutex);
  if (!g_display) g_display = std::make_unique<NullWindowDisplay>();
  return *g_display;
}

void SetWindowDisplay(std::unique_ptr<WindowDisplay> display) {
  std::lock_guard<std::mutex> lock(g_displayMutex);
  g_display = std::move(display);
}
