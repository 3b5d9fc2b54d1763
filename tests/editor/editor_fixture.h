// The editor in a test: a project folder made from the template and the
// default content in a temporary folder, the headless host on a 1280 x 1024
// desktop, and the editor's start-up and exit run in this process.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/host/headless/headless_backend.h"
#include "platform/win/window.h"
#include "tests/support/temp_dir.h"

namespace edtest {

class EditorTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The project: data\ from the template, the pictures, sounds and
  // settings of the default content, default\ as the template.
  void MakeProject();
  // Start-up (window class, AppInit) and a pump of the messages; false when
  // start-up did not go through.
  bool Start();
  // The editor's end: its application window destroyed and AppExit.
  void Stop();
  // A stage file of width x height cells holding a player at (1, 1) unless
  // `player` is false.
  static void WriteStage(const char* path, int width, int height, bool player = true);
  // The message-box texts shown so far (Shift-JIS).
  std::vector<std::string> BoxTexts() const;
  // A host path below the project folder ("/" separated).
  std::string Host(const std::string& relative) const { return dir_.path() + "/" + relative; }
  bool Exists(const std::string& relative) const { return testsupport::HostFileExists(Host(relative)); }
  // Saves a window's pixels as PNG under the build folder's test_output/.
  static void SavePicture(HWND window, const char* name);
  // Presses `button` of a sheet's window; for OK and Cancel the main loop's
  // messages then let the window manager release the closed sheet (one
  // sheet a message, as many messages as it takes).
  static void PressSheetButton(HWND sheetWindow, WPARAM button);
  // The exit code of the test-played game's process once it ends, waiting
  // up to a minute; -1 when its process cannot be opened, -2 when it does
  // not end in time.
  static long long TestPlayExitCode();
  // A key pressed and released on the desktop (to the active window),
  // each message then taken by the editor's main loop as the program takes
  // it: the keyboard hook, the window manager's accelerators and dialogs.
  static void DesktopKey(UINT vk);
  // The editor's main loop over the messages waiting (no idle passes).
  static void PumpMainLoop();

  testsupport::ScopedTempDir dir_;
  HeadlessBackend* host_ = nullptr;
  bool started_ = false;
};

}  // namespace edtest
