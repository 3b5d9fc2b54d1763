// The window display of the headless backend: the windows live only in the
// window layer, so this display keeps what it was told about each top-level
// window (title, place, show state, activations, the pixels of the last
// updates) for tests to read.  The screen is the memory display's desktop.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/host/store_copy.h"
#include "platform/win/window_display.h"

class HeadlessWindowDisplay : public WindowDisplay {
 public:
  struct Window {
    HWND owner = nullptr;
    std::string title;  // Shift-JIS
    DWORD style = 0;
    DWORD exStyle = 0;
    bool resizable = false;
    bool popup = false;
    RECT client{};
    DesktopShow show = DesktopShow::Hidden;
    int activations = 0;
    int updates = 0;
    RECT lastChanged{};
    // The backing store as the updates left it.
    StoreCopy store;
  };

  void Create(const DesktopWindowDesc& desc) override;
  void Destroy(HWND hwnd) override;
  void SetTitle(HWND hwnd, const char* title) override;
  void SetClientRect(HWND hwnd, const RECT& client) override;
  void SetShow(HWND hwnd, DesktopShow show) override;
  void Activate(HWND hwnd) override;
  void Update(HWND hwnd, const std::uint32_t* pixels, int width, int height, int pitch,
              const RECT& changed) override;
  void SetCursorShape(int idc) override;
  RECT ScreenRect() override;
  RECT WorkArea() override;

  // ---- for tests ----
  bool Has(HWND hwnd) const;
  // A copy of what is known of a window (an empty record when none).
  Window Get(HWND hwnd) const;
  std::vector<HWND> Windows() const;
  // The window activated last (nullptr when none).
  HWND Active() const;
  int CursorShape() const;

 private:
  mutable std::mutex m_mutex;
  std::map<HWND, Window> m_windows;
  HWND m_active = nullptr;
  int m_cursor = 0;
};
