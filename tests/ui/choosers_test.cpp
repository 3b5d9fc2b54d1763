// The exit confirmation answered by the headless host, and what an
// open-file chooser's buffer holds read as full paths.
#include <gtest/gtest.h>

#include <string>

#include "platform/host/headless/headless_backend.h"
#include "platform/host/host.h"
#include "ui/files/choosers.h"

namespace {

TEST(ExitConfirmation, AsksInTheProgramsLanguage) {
  auto backend = std::make_unique<HeadlessBackend>();
  HeadlessBackend* host = backend.get();
  InstallHost(std::move(backend));
  struct Case {
    int english;
    int answer;
    int result;
    const char* text;
    const char* caption;
  };
  const Case cases[] = {
      {0, IDYES, 1, "\x8f\x49\x97\xb9\x82\xb5\x82\xdc\x82\xb7\x82\xa9\x81\x48\n", "\x8f\x49\x97\xb9\x8a\x6d\x94\x46"},
      {0, IDNO, 0, "\x8f\x49\x97\xb9\x82\xb5\x82\xdc\x82\xb7\x82\xa9\x81\x48\n", "\x8f\x49\x97\xb9\x8a\x6d\x94\x46"},
      {1, IDYES, 1, "Would you like to quit?\n", "End confirmation"},
      {1, IDNO, 0, "Would you like to quit?\n", "End confirmation"},
  };
  for (const Case& c : cases) {
    host->ClearRecords();
    host->ScriptAnswer(c.answer);
    EXPECT_EQ(ConfirmExit(nullptr, c.english), c.result);
    const auto boxes = host->Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, c.text);
    EXPECT_EQ(boxes[0].caption, c.caption);
    EXPECT_EQ(boxes[0].type, static_cast<UINT>(MB_YESNO));
  }
  ShutdownHost();
}

TEST(ChosenFiles, OnePathOrAFolderWithNames) {
  struct Case {
    std::string buffer;  // as the chooser leaves it, NULs included
    std::vector<std::string> paths;
  };
  const Case cases[] = {
      {std::string("C:\\game\\bmp\\a.bmp\0\0", 19), {"C:\\game\\bmp\\a.bmp"}},
      {std::string("C:\\game\\bmp\0a.bmp\0b.bmp\0c.bmp\0\0", 31),
       {"C:\\game\\bmp\\a.bmp", "C:\\game\\bmp\\b.bmp", "C:\\game\\bmp\\c.bmp"}},
      // A buffer filled to its end without the final NULs stops at its size.
      {std::string("C:\\x\0a.bmp\0b.b", 14), {"C:\\x\\a.bmp"}},
  };
  for (const Case& c : cases) {
    cVector<cString> out;
    SplitChosenFiles(c.buffer.data(), static_cast<int>(c.buffer.size()), out);
    ASSERT_EQ(out.size(), c.paths.size()) << c.buffer;
    for (size_t i = 0; i < out.size(); ++i) EXPECT_EQ(out[i].std(), c.paths[i]);
  }
}

TEST(ChosenFiles, NoFullScreenMeasuresWithoutTheDrawingLayer) {
  bool hook = true;
  FullScreenBeforeChooser(&hook);
  EXPECT_FALSE(hook);
  FullScreenAfterChooser();
  EXPECT_EQ(OpenFileHookProc(nullptr, WM_INITDIALOG, 0, 0), 0u);
}

}  // namespace
