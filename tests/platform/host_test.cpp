// The host backends: the factory and what it installs, capabilities, the
// headless backend's records, script, window display and lockstep mode, the
// shell's folder opening, the display settings, and the SDL2 backend opening
// real desktop windows under an X server.
#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <cstdlib>
#include <string>
#include <thread>

#include "platform/audio/mixer.h"
#include "platform/gfx/display.h"
#include "platform/fs/files.h"
#include "platform/gfx/display_settings.h"
#include "platform/host/headless/headless_backend.h"
#include "platform/host/sdl/sdl_backend.h"
#include "platform/host/sdl/sdl_windows.h"
#include "platform/host/shell.h"
#include "platform/thread/clock.h"
#include "platform/win/desktop_services.h"
#include "platform/win/messagebox.h"
#include "platform/win/window_display.h"
#include "tests/platform/window_fixture.h"
#include "tests/platform/x_display.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

// The desktop libraries that SDL loads keep some memory until the process
// ends, and fontconfig loses a block while it reads its configuration; the
// leak checker is told so.  Blocks that those kept blocks point to are seen
// only through the sanitizer runtime's own allocation frames (the libraries
// are not instrumented), so those are named too.
extern "C" const char* __lsan_default_suppressions() {
  // LeakSanitizer reads one "leak:" pattern per line and drops any leak report whose stack has a
  // frame in a module matching it, so each shared library named here silences every leak traced
  // through it.
  return "leak:libdbus-1.so\nleak:libX11.so\nleak:libxcb.so\nleak:libSDL2\nleak:libfontconfig.so\n"
         "leak:libubsan.so\n";
}

namespace {

// A u8 literal's bytes are already UTF-8; the cast only retypes them so they compare directly with
// the std::string the backends return.
std::string Utf8(const char8_t* s) { return reinterpret_cast<const char*>(s); }

using testsupport::ScopedEnv;

// ---- the factory ---------------------------------------------------------------

TEST(HostFactory, ChoosesOnceAndKeepsTheInstalledBackend) {
  // A backend left installed by an earlier test would be kept by InitHost, so the choice is reset
  // first; HostIsInstalled below confirms it.
  ShutdownHost();
  ScopedEnv host("MIRELUNE_HOST", "headless");
  EXPECT_FALSE(HostIsInstalled());
  HostBackend& first = InitHost();
  EXPECT_TRUE(HostIsInstalled());
  EXPECT_NE(dynamic_cast<HeadlessBackend*>(&first), nullptr);
  // Once made, the choice stays whatever the environment says later.
  ScopedEnv other("MIRELUNE_HOST", "sdl2");
  // The second call returns the same object even though MIRELUNE_HOST now names the SDL backend:
  // the factory decides only while no backend is installed.
  EXPECT_EQ(&InitHost(), &first);
  EXPECT_EQ(&GetHost(), &first);
  ShutdownHost();
  EXPECT_FALSE(HostIsInstalled());
}

TEST(HostFactory, WithoutADisplayTheChoiceIsHeadless) {
  ShutdownHost();
  // With the variable unset and neither DISPLAY nor WAYLAND_DISPLAY present, the automatic choice
  // has no screen to use.
  ScopedEnv host("MIRELUNE_HOST", nullptr);
  ScopedEnv x11("DISPLAY", nullptr);
  ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
  EXPECT_FALSE(InitHost().HasDesktop());
  ShutdownHost();
}

TEST(HostFactory, AskedForSdlWithoutAScreenFallsBackToHeadless) {
  ShutdownHost();
  ScopedEnv host("MIRELUNE_HOST", "sdl2");
  // DISPLAY is set but empty, unlike the unset case above, and SDL is held to its X11 driver;
  // InitHost still returns a backend without a desktop instead of failing.
  ScopedEnv x11("DISPLAY", "");
  ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
  ScopedEnv driver("SDL_VIDEODRIVER", "x11");
  EXPECT_FALSE(InitHost().HasDesktop());
  ShutdownHost();
}

// The headless backend taken for want of a display, not asked for: a
// program with windows learns it (the game then says so and ends).  A
// display that is named but does not open counts as none, whatever driver
// the library would fall back to.
TEST(HostFactory, AHeadlessHostNobodyAskedForLacksADisplay) {
  struct Case {
    const char* what;
    const char* host;
    const char* display;
    // lacks is what HostLacksDisplay must answer; named is the display name it must report,
    // checked only when lacks is true.
    bool lacks;
    const char* named;
  } const cases[] = {
      {"no display", nullptr, nullptr, true, ""},
      {"a display that does not open", nullptr, ":65001", true, ":65001"},
      {"the desktop asked for, no display", "sdl2", nullptr, true, ""},
      {"headless asked for", "headless", nullptr, false, ""},
      {"headless asked for beside a display", "headless", ":65001", false, ":65001"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ShutdownHost();
    ScopedEnv host("MIRELUNE_HOST", c.host);
    ScopedEnv x11("DISPLAY", c.display);
    ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
#if defined(__SANITIZE_ADDRESS__)
    // Allocations made while this object lives are left out of leak reports.
    __lsan::ScopedDisabler notLeaks;  // the X libraries, as below
#endif
    EXPECT_FALSE(InitHost().HasDesktop());
    // Seeded with "?" so the comparison below proves that HostLacksDisplay wrote the name, even
    // when the expected name is empty.
    std::string named = "?";
    EXPECT_EQ(HostLacksDisplay(&named), c.lacks);
    if (c.lacks) {
      EXPECT_EQ(named, c.named);
    }
    ShutdownHost();
    // Asked with a null out-pointer after shutdown, the answer is false, so callers may pass
    // nullptr.
    EXPECT_FALSE(HostLacksDisplay(nullptr)) << "no backend, nothing lacking";
  }
}

TEST(HostFactory, ADisplayChoosesTheDesktop) {
  xtest::XDisplay display;
  // The SDL choice needs a live X server; without one this test has nothing to check.
  if (!display.ok()) GTEST_SKIP() << "no X display could be started";
  ShutdownHost();
  ScopedEnv host("MIRELUNE_HOST", nullptr);
#if defined(__SANITIZE_ADDRESS__)
  __lsan::ScopedDisabler notLeaks;  // the X libraries, as below
#endif
  HostBackend& chosen = InitHost();
  EXPECT_TRUE(chosen.HasDesktop());
  EXPECT_NE(dynamic_cast<SdlBackend*>(&chosen), nullptr);
  ShutdownHost();
}

TEST(HostFactory, InstallingLendsThePartsAndRemovingTakesThemBack) {
  auto backend = std::make_unique<HeadlessBackend>();
  // InstallHost takes ownership of the unique_ptr, so a raw pointer is kept to compare against the
  // services it lends out.
  HeadlessBackend* headless = backend.get();
  InstallHost(std::move(backend));
  EXPECT_EQ(GetDesktopServices(), headless);
  EXPECT_NE(dynamic_cast<HeadlessWindowDisplay*>(&GetWindowDisplay()), nullptr);
  EXPECT_NE(GetMemoryDisplay(), nullptr);
  // The mixer can be acquired only while a backend is installed; the headless one supplies the
  // output named "null".
  ASSERT_TRUE(AudioMixer::Get().Acquire());
  EXPECT_STREQ(AudioMixer::Get().Output()->Name(), "null");
  AudioMixer::Get().Release();
  ShutdownHost();
  EXPECT_EQ(GetDesktopServices(), nullptr);
  // After removal GetWindowDisplay still returns an object, a NullWindowDisplay, so callers never
  // get a missing display.
  EXPECT_NE(dynamic_cast<NullWindowDisplay*>(&GetWindowDisplay()), nullptr);
  // Without a backend no box can be shown.
  EXPECT_EQ(MessageBoxA(nullptr, "t", "c", MB_OK), 0);
  EXPECT_TRUE(MessageBeep(MB_OK));
}

TEST(HostFactory, CapabilitiesAreAsked) {
  HeadlessBackend headless;
  EXPECT_FALSE(headless.HasDesktop());
  EXPECT_TRUE(headless.CanRunLockstep());
}

// ---- headless ------------------------------------------------------------------

class Headless : public ::testing::Test {
 protected:
  void SetUp() override {
    // Every test gets a fresh backend, so records, scripted answers and windows never carry over;
    // TearDown removes it again.
    InstallHost(std::make_unique<HeadlessBackend>());
    host_ = GetHeadlessBackend();
    ASSERT_NE(host_, nullptr);
  }
  void TearDown() override { ShutdownHost(); }
  HeadlessBackend* host_ = nullptr;
};

TEST_F(Headless, RecordsBoxesBeepsAndFolders) {
  // No answer is scripted and no caption is given: the record below shows the default caption and
  // IDOK as the answer.
  EXPECT_EQ(MessageBoxA(nullptr, "本文", nullptr, MB_OKCANCEL | MB_ICONWARNING), IDOK);
  EXPECT_TRUE(MessageBeep(MB_ICONHAND));
  EXPECT_TRUE(host_->OpenFolder("/tmp/replays/"));
  auto boxes = host_->Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "本文");
  EXPECT_EQ(boxes[0].caption, "エラー");  // a box without caption
  EXPECT_EQ(boxes[0].type, MB_OKCANCEL | MB_ICONWARNING);
  EXPECT_EQ(boxes[0].answer, IDOK);
  EXPECT_EQ(host_->Beeps(), (std::vector<UINT>{MB_ICONHAND}));
  EXPECT_EQ(host_->OpenedFolders(), (std::vector<std::string>{"/tmp/replays/"}));
}

TEST_F(Headless, BoxFromAWorkerIsAnsweredOnItsThread) {
  // The answer is queued before the box is raised; join() finishes before answer is read, so the
  // worker's write is visible.
  host_->ScriptAnswer(IDRETRY);
  int answer = 0;
  std::thread worker([&] { answer = MessageBoxA(nullptr, "t", "c", MB_RETRYCANCEL); });
  worker.join();
  EXPECT_EQ(answer, IDRETRY);
}

TEST_F(Headless, LockstepRunsAVirtualClockAndInlineSends) {
  // Lockstep starts the virtual clock at 5000 ms; Sleep(16) then advances it by exactly 16 instead
  // of waiting.
  host_->SetLockstep(true, 5000);
  EXPECT_TRUE(IsVirtualClock());
  EXPECT_TRUE(GetInlineSends());
  EXPECT_EQ(timeGetTime(), 5000u);
  Sleep(16);
  EXPECT_EQ(timeGetTime(), 5016u);
  host_->SetLockstep(false);
  EXPECT_FALSE(IsVirtualClock());
  EXPECT_FALSE(GetInlineSends());
}

TEST_F(Headless, ClipboardAndTextEntryAreKept) {
  DesktopServices* desktop = GetDesktopServices();
  ASSERT_NE(desktop, nullptr);
  EXPECT_EQ(desktop->GetClipboardText(), "");
  EXPECT_TRUE(desktop->SetClipboardText(Utf8(u8"コピー")));
  EXPECT_EQ(desktop->GetClipboardText(), Utf8(u8"コピー"));
  // An arbitrary handle value; the test checks only that the same value comes back from
  // TextInputWindow.
  HWND w = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(0x51));
  desktop->StartTextInput(w, RECT{1, 2, 3, 4});
  EXPECT_EQ(host_->TextInputWindow(), w);
  desktop->StopTextInput();
  EXPECT_EQ(host_->TextInputWindow(), nullptr);
}

TEST_F(Headless, WindowDisplayRecordsWhatItWasTold) {
  HeadlessWindowDisplay* windows = host_->Windows();
  ASSERT_NE(windows, nullptr);
  WindowDisplay& display = GetWindowDisplay();
  HWND owner = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(0x10));
  HWND dialog = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(0x20));
  DesktopWindowDesc desc;
  desc.hwnd = owner;
  desc.title = "主";
  desc.client = RECT{10, 20, 14, 23};
  desc.resizable = true;
  display.Create(desc);
  // The same description is reused: only the fields changed here differ for the dialog, which is
  // created with the first window as its owner.
  desc.hwnd = dialog;
  desc.owner = owner;
  desc.title = "設定";
  desc.resizable = false;
  display.Create(desc);
  display.SetShow(owner, DesktopShow::Maximized);
  display.SetTitle(dialog, "設定２");
  display.SetClientRect(dialog, RECT{0, 0, 2, 2});
  display.Activate(dialog);
  const std::uint32_t pixels[2 * 3] = {1, 2, 3, 4, 5, 6};  // 3 x 2 with a pitch of 12
  // The pitch of 12 bytes is three 32-bit pixels per row; the rect covers columns 1 and 2 of both
  // rows, so column 0 keeps 0 and the store becomes {0, 2, 3, 0, 5, 6}.
  display.Update(owner, pixels, 3, 2, 12, RECT{1, 0, 3, 2});

  EXPECT_EQ(windows->Windows().size(), 2u);
  const auto o = windows->Get(owner);
  EXPECT_EQ(o.title, "主");
  EXPECT_TRUE(o.resizable);
  EXPECT_EQ(o.show, DesktopShow::Maximized);
  EXPECT_EQ(o.updates, 1);
  ASSERT_EQ(o.store.pixels.size(), 6u);
  EXPECT_EQ(o.store.pixels, (std::vector<std::uint32_t>{0, 2, 3, 0, 5, 6}));  // only the changed part
  const auto d = windows->Get(dialog);
  EXPECT_EQ(d.owner, owner);
  EXPECT_EQ(d.title, "設定２");
  EXPECT_EQ(d.client.right, 2);
  EXPECT_EQ(d.activations, 1);
  EXPECT_EQ(windows->Active(), dialog);
  display.SetCursorShape(32514);
  EXPECT_EQ(windows->CursorShape(), 32514);

  // Destroying the active window also clears Active, as the next checks show.
  display.Destroy(dialog);
  EXPECT_FALSE(windows->Has(dialog));
  EXPECT_EQ(windows->Active(), nullptr);
  // The screen is the memory display's desktop.
  host_->SetScreenSize(800, 600);
  EXPECT_EQ(display.ScreenRect().right, 800);
  EXPECT_EQ(display.WorkArea().bottom, 600);
  display.Destroy(owner);
}

TEST_F(Headless, DisplaySettingsComeFromTheDisplay) {
  MemoryDisplay* memory = GetMemoryDisplay();
  ASSERT_NE(memory, nullptr);
  memory->SetDesktopMode(GfxDisplayMode{1024, 768, 32, 75});
  // Only 75 and 60 Hz are accepted; 144 is refused further down.
  memory->SetAcceptedRefreshRates({75, 60});
  DEVMODEA mode{};
  mode.dmSize = sizeof(mode);
  ASSERT_TRUE(EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &mode));
  EXPECT_EQ(mode.dmPelsWidth, 1024u);
  EXPECT_EQ(mode.dmPelsHeight, 768u);
  EXPECT_EQ(mode.dmBitsPerPel, 32u);
  EXPECT_EQ(mode.dmDisplayFrequency, 75u);
  // Enumeration by mode index fails here; the current mode is the only one reported.
  EXPECT_FALSE(EnumDisplaySettingsA(nullptr, 0, &mode));

  DEVMODEA change{};
  change.dmFields = DM_DISPLAYFREQUENCY;
  change.dmDisplayFrequency = 60;
  // CDS_TEST checks the request without applying it; CDS_FULLSCREEN below applies it.
  EXPECT_EQ(ChangeDisplaySettingsA(&change, CDS_TEST), DISP_CHANGE_SUCCESSFUL);
  EXPECT_EQ(memory->DesktopMode().refreshRate, 75);  // a test changes nothing
  EXPECT_EQ(ChangeDisplaySettingsA(&change, CDS_FULLSCREEN), DISP_CHANGE_SUCCESSFUL);
  EXPECT_EQ(memory->DesktopMode().refreshRate, 60);
  change.dmDisplayFrequency = 144;
  EXPECT_EQ(ChangeDisplaySettingsA(&change, CDS_TEST), DISP_CHANGE_FAILED);
  change.dmFields = DM_PELSWIDTH;
  change.dmPelsWidth = 640;
  // A width change is answered with DISP_CHANGE_BADMODE, a distinct result from the refused
  // refresh rate above.
  EXPECT_EQ(ChangeDisplaySettingsA(&change, 0), DISP_CHANGE_BADMODE);

  memory->SetDDIVersion(8);
  EXPECT_EQ(GetDisplayDriverDDILevel(), 8);
}

TEST_F(Headless, ShellOpensFoldersThroughTheExplorer) {
  // Relative names below, such as "sub" and "doc.txt", resolve inside this temporary folder, as
  // the expected paths built from dir.path() show.
  testsupport::ScopedTempDir dir;
  ASSERT_TRUE(CreateDirectoryA("sub", nullptr));
  char windows[MAX_PATH];
  // 10 is the length of "C:\WINDOWS" without the terminator; with a buffer of 5 the call returns
  // 11, the length plus the terminator.
  ASSERT_EQ(GetWindowsDirectoryA(windows, sizeof(windows)), 10u);
  EXPECT_STREQ(windows, "C:\\WINDOWS");
  EXPECT_EQ(GetWindowsDirectoryA(windows, 5), 11u);  // too small: the size needed

  struct Case {
    const char* file;
    const char* parameters;
    const char* directory;
    INT_PTR result;     // above 32: opened
    const char* opened;  // relative to the temporary folder
  };
  // "/select," opens the folder holding the named entry, so "sub\" with a.txt gives "/sub/"; "/e,"
  // opens the named folder itself, and explorer with no parameters opens the current folder.
  const Case cases[] = {
      {"C:\\WINDOWS\\EXPLORER.EXE", "/select,a.txt", "sub\\", 33, "/sub/"},
      {"explorer.exe", "/select,sub\\b.txt", "", 33, "/sub/"},
      {"EXPLORER.EXE", "/e,sub", nullptr, 33, "/sub"},
      {"EXPLORER.EXE", nullptr, nullptr, 33, "/"},
      {"sub", nullptr, nullptr, 33, "/sub"},
      {"missing.txt", nullptr, nullptr, SE_ERR_FNF, nullptr},
      {"", nullptr, nullptr, SE_ERR_FNF, nullptr},
  };
  for (const Case& c : cases) {
    // The records are cleared so that OpenedFolders holds only this case's result.
    host_->ClearRecords();
    const INT_PTR result =
        reinterpret_cast<INT_PTR>(ShellExecuteA(nullptr, "open", c.file, c.parameters, c.directory, 1));
    // ShellExecute reports success as a value above 32 and failure as an SE_ERR code at or below
    // it.
    if (c.result > 32) {
      EXPECT_GT(result, 32) << c.file;
      ASSERT_EQ(host_->OpenedFolders().size(), 1u) << c.file;
      EXPECT_EQ(host_->OpenedFolders()[0], dir.path() + c.opened) << c.file;
    } else {
      EXPECT_EQ(result, c.result) << c.file;
      EXPECT_TRUE(host_->OpenedFolders().empty()) << c.file;
    }
  }
  // A document is not started, nor anything with another verb.
  FILE* f = std::fopen("doc.txt", "wb");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  // An existing plain file has no association to start it, and a verb other than "open" is refused
  // even for a folder.
  EXPECT_EQ(reinterpret_cast<INT_PTR>(ShellExecuteA(nullptr, "open", "doc.txt", nullptr, nullptr, 1)),
            SE_ERR_NOASSOC);
  EXPECT_EQ(reinterpret_cast<INT_PTR>(ShellExecuteA(nullptr, "print", "sub", nullptr, nullptr, 1)),
            SE_ERR_NOASSOC);
}

// ---- SDL2 --------------------------------------------------------------------

TEST(SdlBackendSmoke, InstallsAndOpensADesktopWindow) {
  xtest::XDisplay display;
  if (!display.ok()) GTEST_SKIP() << "no X display could be started";
  std::unique_ptr<SdlBackend> made = SdlBackend::Create();
  // Create returns null when SDL video cannot start, for instance when no usable driver is
  // present; the test is then skipped rather than failed.
  if (!made) GTEST_SKIP() << "SDL video could not start";
  SdlBackend* sdl = made.get();
  EXPECT_TRUE(sdl->HasDesktop());
  EXPECT_FALSE(sdl->CanRunLockstep());
#if defined(__SANITIZE_ADDRESS__)
  // The X libraries that a shown window and the selection bring in (input
  // method modules among them) keep blocks that the leak checker cannot put
  // down to a library once they are unloaded.
  __lsan::ScopedDisabler notLeaks;
#endif
  InstallHost(std::move(made));
  // Once installed, the SDL backend's window display is the one every caller gets.
  ASSERT_EQ(&GetWindowDisplay(), sdl->Windows());
  HWND w = wintest::MakeWindow("ゲーム");
  DesktopWindowDesc desc;
  desc.hwnd = w;
  desc.title = "ゲーム";
  // The client rect spans 340 - 20 = 320 by 270 - 30 = 240, the size the native window must report
  // below.
  desc.client = RECT{20, 30, 340, 270};
  GetWindowDisplay().Create(desc);
  GetWindowDisplay().SetShow(w, DesktopShow::Normal);
  SDL_Window* native = sdl->Windows()->NativeWindow(w);
  ASSERT_NE(native, nullptr);
  int width = 0, height = 0;
  SDL_GetWindowSize(native, &width, &height);
  EXPECT_EQ(width, 320);
  EXPECT_EQ(height, 240);
  EXPECT_EQ(std::string(SDL_GetWindowTitle(native)), Utf8(u8"ゲーム"));
  GetWindowDisplay().SetTitle(w, "題");
  EXPECT_EQ(std::string(SDL_GetWindowTitle(native)), Utf8(u8"題"));
  const RECT screen = GetWindowDisplay().ScreenRect();
  // The screen size is known only when the fixture started its own X server; an existing display
  // may have any size.
  if (display.started()) {
    EXPECT_EQ(screen.right, 800);
    EXPECT_EQ(screen.bottom, 600);
  }
  EXPECT_TRUE(sdl->SetClipboardText(Utf8(u8"写し")));
  EXPECT_EQ(sdl->GetClipboardText(), Utf8(u8"写し"));
  MSG msg;
  // Draining the message queue runs the SDL event pump once with the window shown and the
  // clipboard set.
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {  // the pump runs here
  }
  // Destroy removes the native window, while the Win32-side window made by MakeWindow is destroyed
  // separately; the host is shut down last.
  GetWindowDisplay().Destroy(w);
  EXPECT_EQ(sdl->Windows()->NativeWindow(w), nullptr);
  DestroyWindow(w);
  ShutdownHost();
}

}  // namespace
