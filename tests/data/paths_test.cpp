// The path table, the project folders, creating a project from the template
// and the backups of data\ and e_data\.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "data/msgbox.h"
#include "data/paths.h"
#include "data/record.h"
#include "platform/fs/files.h"
#include "tests/support/temp_dir.h"

using testsupport::HostFileExists;
using testsupport::ReadHostFile;
using testsupport::ScopedTempDir;
using testsupport::WriteHostFile;

namespace fs = std::filesystem;

namespace {

// One recorded message box: the text, caption and style flags passed to the handler, so a test can
// check what was asked and with which buttons.
struct Box {
  std::string text;
  std::string caption;
  UINT type;
};
// Every box shown since SetUp cleared it, in order; the CreateDefaultData cases expect either none
// or exactly one.
std::vector<Box> g_boxes;
// The reply every box gets; SetUp resets it to IDYES, and a case sets IDNO to decline creating the
// project.
int g_answer = IDYES;

// Installed as the message box handler in SetUp: it records the call and answers with g_answer, so
// no test waits on a real dialog.
int AnswerBox(const char* text, const char* caption, UINT type) {
  g_boxes.push_back({text, caption, type});
  return g_answer;
}

std::vector<std::string> g_notices;  // "show:<message>|<title>" and "close"
// The busy-notice show hook ignores the window and joins message and title into one entry, so a
// whole show/close sequence can be compared as one vector.
void ShowNotice(HWND, const char* message, const char* title) {
  g_notices.push_back(std::string("show:") + message + "|" + title);
}
// Closing is recorded as its own entry, so a test can see that the notice was closed, after a
// failed backup as well.
void CloseNotice() { g_notices.push_back("close"); }

// Every file below a folder, as relative path -> content.
std::vector<std::pair<std::string, std::vector<uint8_t>>> Tree(const std::string& root) {
  std::vector<std::pair<std::string, std::vector<uint8_t>>> files;
  // A missing folder yields an empty list instead of an iterator error; this is how tests compare
  // a backup that was never made.
  if (!fs::is_directory(root)) return files;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    // Paths are kept relative to root, so a source tree and its copy in another folder compare
    // equal; directories appear with empty content.
    const std::string rel = fs::relative(e.path(), root).string();
    files.emplace_back(rel, e.is_regular_file() ? ReadHostFile(e.path().string()) : std::vector<uint8_t>{});
  }
  // Sorting makes the result independent of the order in which the directory iterator returns
  // entries.
  std::sort(files.begin(), files.end());
  return files;
}

// Names directly in the test folder.
std::vector<std::string> TopLevel(const std::string& root) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(root)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

class PathsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetRecordVersion(kDataVersion, false);
    g_bErrorStop = false;
    g_boxes.clear();
    g_notices.clear();
    g_answer = IDYES;
    SetMessageBoxHandler(&AnswerBox);
  }
  void TearDown() override {
    // Hooks are cleared here even when a test failed before clearing them itself, so a write fault
    // cannot leak into the next test.
    SetWriteFaultHook(nullptr);
    SetMessageBoxHandler(nullptr);
    SetBusyNoticeHooks(nullptr, nullptr);
    g_bErrorStop = false;
  }
  std::string Host(const std::string& rel) const { return dir_.path() + "/" + rel; }
  // A small template project.
  void MakeTemplate() {
    WriteHostFile(Host("default/System.dat"), {1, 2, 3});
    WriteHostFile(Host("default/database/Anime.dat"), {4, 5});
    WriteHostFile(Host("default/stg4/Default.stg4_981"), {6});
    // An empty folder: Tree lists it, so a copy that skipped empty folders would not compare equal
    // to the template.
    fs::create_directories(Host("default/work"));
  }

  ScopedTempDir dir_;
};

}  // namespace

TEST(ProjectPathTables, EntriesAndTemplateCounterparts) {
  EXPECT_EQ(ProjectPaths[kPathData], "data\\");
  EXPECT_EQ(ProjectPaths[kPathDefault], "default\\");
  EXPECT_EQ(ProjectPaths[kPathDataBackup], "data_backup\\");
  EXPECT_EQ(ProjectPaths[kPathEditDataBackup], "e_data_backup\\");
  EXPECT_EQ(ProjectPaths[kPathDefaultStage], "data\\stg4\\Default.stg4_***");
  EXPECT_EQ(ProjectPaths[kPathAnimeSet], "data\\database\\AnimeSet.dat");
  EXPECT_EQ(ProjectPaths[kPathCharaExcBmp], "data\\database\\Bmp_CharaExc.dat");
  EXPECT_EQ(ProjectPaths[kPathBgm], "data\\database\\Bgm.dat");
  EXPECT_EQ(ProjectPaths[kPathStageListPrefix], "data\\stg4\\c");
  EXPECT_EQ(ProjectPaths[kPathStorySavePrefix], "user_data\\story\\Story");
  EXPECT_EQ(ProjectPaths[kPathWindow], "user_data\\Window.dat");
  // Ranking folders are reached as 43 + 0, 1, 2.
  EXPECT_EQ(ProjectPaths[kPathUserStory + 2], "user_data\\free\\");
  // Every odd entry from 11 to 41 is the template counterpart of the entry before it.
  for (int i = 11; i <= 41; i += 2) {
    const std::string project = ProjectPaths[i - 1].std();
    const std::string templ = ProjectPaths[i].std();
    // rfind at position 0 is a prefix test: the project entry must begin with data\, and its
    // template entry swaps those five characters for default\.
    ASSERT_EQ(project.rfind("data\\", 0), 0u) << i;
    EXPECT_EQ(templ, "default\\" + project.substr(5)) << i;
  }
  // No entry of the path table may be empty.
  for (const cString& p : ProjectPaths) EXPECT_FALSE(p.IsEmpty());

  const char* kinds[] = {"cplt4", "stg4", "plt4", "rpl4", "rkg"};
  for (int i = 0; i < kFileKindCount; ++i) EXPECT_EQ(FileKindExt[i], kinds[i]);
  EXPECT_EQ(ColorNames[0], "なし");
  EXPECT_EQ(ColorNames[9], "4色");
  EXPECT_TRUE(ColorNames[10].IsEmpty());
}

TEST_F(PathsTest, CreateProjectFoldersMakesTheMissingOnes) {
  // A folder that already exists must not make CreateProjectFolders fail.
  fs::create_directories(Host("bmp"));
  EXPECT_TRUE(CreateProjectFolders());
  int count = 0;
  // ProjectFolders ends with an entry whose first character is '\0'; the loop counts the entries
  // before it and checks that each now exists.
  for (; ProjectFolders[count][0] != '\0'; ++count) {
    EXPECT_TRUE(PathIsDirectoryA(ProjectFolders[count])) << ProjectFolders[count];
  }
  EXPECT_EQ(count, 24);
  // A second call with every folder already present still succeeds.
  EXPECT_TRUE(CreateProjectFolders());
}

TEST_F(PathsTest, CreateDefaultData) {
  struct Case {
    const char* what;
    bool hasData, hasTemplate;
    int answer;
    int result;
    bool asked;
    bool dataIsTemplateCopy;
  };
  // Existing data returns 1 without asking, with or without a template; with neither folder the
  // result is 0 and nothing is asked; only a template without data asks, and the answer decides
  // whether it is copied.
  const Case cases[] = {
      {"project present", true, true, IDYES, 1, false, false},
      {"project present, no template", true, false, IDYES, 1, false, false},
      {"nothing at all", false, false, IDYES, 0, false, false},
      {"template, user says no", false, true, IDNO, 0, true, false},
      {"template, user says yes", false, true, IDYES, 1, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Both folders are removed first, so each case starts from nothing.
    fs::remove_all(Host("data"));
    fs::remove_all(Host("default"));
    if (c.hasTemplate) MakeTemplate();
    if (c.hasData) WriteHostFile(Host("data/System.dat"), {9});
    g_boxes.clear();
    g_answer = c.answer;

    EXPECT_EQ(CreateDefaultData(nullptr), c.result);
    ASSERT_EQ(g_boxes.size(), c.asked ? 1u : 0u);
    if (c.asked) {
      EXPECT_EQ(g_boxes[0].text, "データが存在しません！デフォルトデータを作成しますか？\n");
      EXPECT_EQ(g_boxes[0].caption, "デフォルトデータ作成の確認");
      // Only the low four bits, the button set, are compared, so other style flags in the type do
      // not matter.
      EXPECT_EQ(g_boxes[0].type & 0xF, MB_YESNO);
    }
    if (c.dataIsTemplateCopy) {
      EXPECT_EQ(Tree(Host("data")), Tree(Host("default")));
      EXPECT_FALSE(Tree(Host("data")).empty());
    } else if (!c.hasData) {
      EXPECT_FALSE(fs::exists(Host("data")));
    } else {
      EXPECT_EQ(ReadHostFile(Host("data/System.dat")), std::vector<uint8_t>{9});
    }
  }
}

TEST_F(PathsTest, FailedTemplateCopyLeavesNoProject) {
  MakeTemplate();
  // Any write whose host path contains Anime.dat fails, which breaks the template copy partway
  // through.
  SetWriteFaultHook([](const std::string& host) { return host.find("Anime.dat") != std::string::npos; });
  EXPECT_EQ(CreateDefaultData(nullptr), 0);
  SetWriteFaultHook(nullptr);
  // The user was still asked once before the copy started.
  EXPECT_EQ(g_boxes.size(), 1u);
  EXPECT_FALSE(fs::exists(Host("data")));
  EXPECT_EQ(TopLevel(dir_.path()), std::vector<std::string>{"default"});  // no partial copy anywhere
}

TEST_F(PathsTest, FileNamedDataIsNotTakenForAProject) {
  MakeTemplate();
  // A plain file stands at the data path: CreateDefaultData returns 0 without asking and leaves
  // the file untouched.
  WriteHostFile(Host("data"), {1});
  EXPECT_EQ(CreateDefaultData(nullptr), 0);
  EXPECT_TRUE(g_boxes.empty());
  EXPECT_EQ(ReadHostFile(Host("data")), std::vector<uint8_t>{1});
}

namespace {
// Both backup functions are held to the same checks; each entry names the call, its source folder
// and its backup folder.
struct BackupKind {
  const char* name;
  std::function<int()> run;
  const char* source;
  const char* backup;
};
const BackupKind kBackups[] = {
    {"data", [] { return BackupData(nullptr); }, "data", "data_backup"},
    {"e_data", [] { return BackupEditData(nullptr); }, "e_data", "e_data_backup"},
};
}  // namespace

TEST_F(PathsTest, BackupHoldsExactlyTheLatestCopy) {
  for (const BackupKind& k : kBackups) {
    SCOPED_TRACE(k.name);
    const std::string src = k.source;
    WriteHostFile(Host(src + "/a.dat"), {1});
    WriteHostFile(Host(src + "/sub/b.dat"), {2, 3});
    // The first backup copies the whole tree, including the nested sub folder.
    EXPECT_EQ(k.run(), 1);
    EXPECT_EQ(Tree(Host(k.backup)), Tree(Host(src)));

    // After a.dat is removed and b.dat is changed, the second backup must mirror the source
    // exactly, so a.dat may not linger: the backup is replaced, not merged.
    fs::remove(Host(src + "/a.dat"));
    WriteHostFile(Host(src + "/sub/b.dat"), {4});
    EXPECT_EQ(k.run(), 1);
    EXPECT_EQ(Tree(Host(k.backup)), Tree(Host(src)));
    EXPECT_FALSE(HostFileExists(Host(std::string(k.backup) + "/a.dat")));
  }
  // Only the four folders remain, so no temporary folder is left from replacing a backup.
  EXPECT_EQ(TopLevel(dir_.path()), (std::vector<std::string>{"data", "data_backup", "e_data", "e_data_backup"}));
}

TEST_F(PathsTest, FailedBackupKeepsThePreviousBackup) {
  for (const BackupKind& k : kBackups) {
    SCOPED_TRACE(k.name);
    const std::string src = k.source;
    WriteHostFile(Host(src + "/a.dat"), {1});
    ASSERT_EQ(k.run(), 1);
    const auto previous = Tree(Host(k.backup));

    WriteHostFile(Host(src + "/a.dat"), {7, 7});
    WriteHostFile(Host(src + "/new.dat"), {8});
    // Only the write of new.dat fails; the run must return 0 and leave the earlier backup byte for
    // byte, with neither the changed a.dat nor a partial copy in it.
    SetWriteFaultHook([](const std::string& host) { return host.find("new.dat") != std::string::npos; });
    EXPECT_EQ(k.run(), 0);
    SetWriteFaultHook(nullptr);
    EXPECT_EQ(Tree(Host(k.backup)), previous);
  }
  // Nothing half-made is left beside the folders.
  EXPECT_EQ(TopLevel(dir_.path()), (std::vector<std::string>{"data", "data_backup", "e_data", "e_data_backup"}));
}

TEST_F(PathsTest, NoBackupAfterTheErrorStopOrWithoutTheFolder) {
  for (const BackupKind& k : kBackups) {
    SCOPED_TRACE(k.name);
    EXPECT_EQ(k.run(), 0);  // nothing to back up
    EXPECT_FALSE(fs::exists(Host(k.backup)));
    WriteHostFile(Host(std::string(k.source) + "/a.dat"), {1});
    // With the error stop set, the run returns 0 and makes no backup even though the source now
    // holds a file.
    g_bErrorStop = true;
    EXPECT_EQ(k.run(), 0);
    g_bErrorStop = false;
    EXPECT_FALSE(fs::exists(Host(k.backup)));
  }
}

TEST_F(PathsTest, DataBackupRunsBehindTheBusyNotice) {
  // With these hooks the notice is recorded instead of shown.
  SetBusyNoticeHooks(&ShowNotice, &CloseNotice);
  WriteHostFile(Host("data/a.dat"), {1});
  WriteHostFile(Host("e_data/a.dat"), {1});
  ASSERT_EQ(BackupData(nullptr), 1);
  EXPECT_EQ(g_notices, (std::vector<std::string>{"show:エディットデータをバックアップしています...|バックアップ", "close"}));

  g_notices.clear();
  // Every write fails, so the backup returns 0.
  SetWriteFaultHook([](const std::string&) { return true; });
  EXPECT_EQ(BackupData(nullptr), 0);
  SetWriteFaultHook(nullptr);
  EXPECT_EQ(g_notices.size(), 2u);  // closed after a failure too

  g_notices.clear();
  ASSERT_EQ(BackupEditData(nullptr), 1);
  // BackupEditData runs without any notice.
  EXPECT_TRUE(g_notices.empty());
}
