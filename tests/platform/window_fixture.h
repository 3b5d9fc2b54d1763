// A window class for tests whose procedure records every message it gets
// (with the thread it ran on) and lets a test react to chosen messages.
#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/thread/threads.h"
#include "platform/win/messaging.h"
#include "platform/win/window.h"

namespace wintest {

struct Seen {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  DWORD thread;
};

class Recorder {
 public:
  static Recorder& Get() {
    static Recorder r;
    return r;
  }
  void Add(const Seen& s) {
    std::lock_guard<std::mutex> lock(m_);
    seen_.push_back(s);
  }
  std::vector<Seen> All() {
    std::lock_guard<std::mutex> lock(m_);
    return seen_;
  }
  // The messages of one window, in order, without the creation messages.
  std::vector<UINT> MessagesOf(HWND hwnd) {
    std::vector<UINT> out;
    for (const Seen& s : All())
      if (s.hwnd == hwnd) out.push_back(s.message);
    return out;
  }
  std::vector<WPARAM> WParamsOf(HWND hwnd, UINT message) {
    std::vector<WPARAM> out;
    for (const Seen& s : All())
      if (s.hwnd == hwnd && s.message == message) out.push_back(s.wParam);
    return out;
  }
  void Clear() {
    std::lock_guard<std::mutex> lock(m_);
    seen_.clear();
    handlers_.clear();
  }
  // A reaction to one message of any test window; its result is the answer.
  void On(UINT message, std::function<LRESULT(HWND, WPARAM, LPARAM)> handler) {
    std::lock_guard<std::mutex> lock(m_);
    handlers_[message] = std::move(handler);
  }
  bool Handle(HWND hwnd, UINT message, WPARAM w, LPARAM l, LRESULT* result) {
    std::function<LRESULT(HWND, WPARAM, LPARAM)> h;
    {
      std::lock_guard<std::mutex> lock(m_);
      auto it = handlers_.find(message);
      if (it == handlers_.end()) return false;
      h = it->second;
    }
    *result = h(hwnd, w, l);
    return true;
  }

 private:
  std::mutex m_;
  std::vector<Seen> seen_;
  std::map<UINT, std::function<LRESULT(HWND, WPARAM, LPARAM)>> handlers_;
};

inline LRESULT RecordingProc(HWND hwnd, UINT message, WPARAM w, LPARAM l) {
  Recorder::Get().Add(Seen{hwnd, message, w, GetCurrentThreadId()});
  LRESULT result = 0;
  if (Recorder::Get().Handle(hwnd, message, w, l, &result)) return result;
  return DefWindowProcA(hwnd, message, w, l);
}

inline const char* kClass = "MireluneTestWindow";

inline void RegisterTestClass() {
  WNDCLASSA wc{};
  wc.lpfnWndProc = &RecordingProc;
  wc.lpszClassName = kClass;
  wc.cbWndExtra = 16;
  RegisterClassA(&wc);  // a second registration fails harmlessly
}

inline HWND MakeWindow(const char* title = "test", HWND parent = nullptr) {
  RegisterTestClass();
  return CreateWindowExA(0, kClass, title, parent ? WS_CHILD : WS_OVERLAPPEDWINDOW, 0, 0, 64,
                         48, parent, nullptr, nullptr, nullptr);
}

// Dispatches the calling thread's messages until `done` holds.
inline void PumpUntil(const std::function<bool()>& done) {
  MSG msg{};
  while (!done()) {
    if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      DispatchMessageA(&msg);
    } else {
      msgqueue::WaitForNew(5);  // serves sent messages meanwhile
    }
  }
}

}  // namespace wintest
