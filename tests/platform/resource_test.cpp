// Resources compiled by the build from tests/platform/resources/test.rc and
// resources/game.rc and read back: lookup by id and name, strings, icons,
// menus, accelerators; damaged .res bytes refused.  Narrow literals here are
// Shift-JIS bytes.
#include "platform/win/resource.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/audio/modules.h"
#include "platform/base/errors.h"
#include "platform/fs/files.h"
#include "platform/win/menu_template.h"
#include "platform/win/resource_icon.h"
#include "tests/support/temp_dir.h"

namespace {

std::vector<BYTE> Bytes(std::initializer_list<int> list) {
  std::vector<BYTE> out;
  for (int b : list) out.push_back(static_cast<BYTE>(b));
  return out;
}

void Put16(std::vector<BYTE>& v, unsigned x) {
  v.push_back(static_cast<BYTE>(x));
  v.push_back(static_cast<BYTE>(x >> 8));
}
void Put32(std::vector<BYTE>& v, DWORD x) {
  Put16(v, x & 0xFFFF);
  Put16(v, x >> 16);
}

// One .res entry with ordinal type and name.
void AddEntry(std::vector<BYTE>& res, WORD type, WORD name, const std::vector<BYTE>& data) {
  Put32(res, static_cast<DWORD>(data.size()));
  Put32(res, 32);
  Put16(res, 0xFFFF);
  Put16(res, type);
  Put16(res, 0xFFFF);
  Put16(res, name);
  Put32(res, 0);
  Put16(res, 0x1030);
  Put16(res, 0x0411);
  Put32(res, 0);
  Put32(res, 0);
  res.insert(res.end(), data.begin(), data.end());
  while (res.size() & 3) res.push_back(0);
}

std::vector<BYTE> EmptyRes() {
  std::vector<BYTE> res;
  AddEntry(res, 0, 0, {});
  return res;
}

TEST(Resources, FoundByIdNameAndTypeInTheProgramModule) {
  HMODULE self = GetModuleHandleA(nullptr);
  ASSERT_NE(self, nullptr);
  // By id, through nullptr and through the program's handle.
  HRSRC dlg = FindResourceA(nullptr, MAKEINTRESOURCEA(600), RT_DIALOG);
  ASSERT_NE(dlg, nullptr);
  EXPECT_EQ(FindResourceA(self, MAKEINTRESOURCEA(600), RT_DIALOG), dlg);
  EXPECT_EQ(FindResourceA(self, "#600", RT_DIALOG), dlg);
  // By name, in any case; the "#" form of the type too.
  EXPECT_NE(FindResourceA(nullptr, "TestDialog", RT_DIALOG), nullptr);
  EXPECT_NE(FindResourceA(nullptr, "TESTDIALOG", "#5"), nullptr);
  EXPECT_NE(FindResourceA(nullptr, "testmenu", RT_MENU), nullptr);

  // Raw data comes back whole.
  HRSRC raw = FindResourceA(nullptr, MAKEINTRESOURCEA(700), RT_RCDATA);
  ASSERT_NE(raw, nullptr);
  ASSERT_EQ(SizeofResource(nullptr, raw), 6u);
  const BYTE* p = static_cast<const BYTE*>(LockResource(LoadResource(nullptr, raw)));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(std::memcmp(p, "abc\0\x01\x02", 6), 0);
}

TEST(Resources, MissingResourcesSayWhatIsMissing) {
  SetLastError(0);
  EXPECT_EQ(FindResourceA(nullptr, MAKEINTRESOURCEA(9999), RT_DIALOG), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
  EXPECT_EQ(FindResourceA(nullptr, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(250)), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_RESOURCE_TYPE_NOT_FOUND);
  EXPECT_EQ(FindResourceA(nullptr, "NoSuchName", RT_MENU), nullptr);
  EXPECT_EQ(FindResourceA(nullptr, "#abc", RT_DIALOG), nullptr);
  // A handle from nowhere is no resource.
  EXPECT_EQ(LoadResource(nullptr, reinterpret_cast<HRSRC>(0x1234)), nullptr);
  EXPECT_EQ(SizeofResource(nullptr, reinterpret_cast<HRSRC>(0x1234)), 0u);
  EXPECT_EQ(GetModuleHandleA("other.dll"), nullptr);
}

TEST(Resources, GameProgramIsMarkedByString1) {
  char buffer[16] = "xx";
  EXPECT_EQ(LoadStringA(nullptr, 1, buffer, sizeof buffer), 4);
  EXPECT_STREQ(buffer, "GAME");
}

TEST(Resources, StringsComeInShiftJisAndAreCutWhole) {
  struct Case {
    UINT id;
    int bufferMax;
    const char* expected;
  };
  const Case cases[] = {
      {16, 64, "first of the second block"},
      {17, 64, "日本語の文字列"},
      {20, 64, "表示"},
      {31, 64, "last of the block"},
      {17, 5, "日本"},    // 4 bytes fit: two whole characters
      {17, 4, "日"},      // 3 bytes: the second character would be cut
      {16, 6, "first"},
      {16, 1, ""},
      {18, 64, ""},  // a gap in the block
      {32, 64, ""},  // a block that does not exist
      {2, 64, ""},   // another block of another script's table
  };
  for (const Case& c : cases) {
    char buffer[64];
    std::memset(buffer, 'x', sizeof buffer);
    int n = LoadStringA(nullptr, c.id, buffer, c.bufferMax);
    EXPECT_EQ(n, static_cast<int>(std::strlen(c.expected))) << c.id << "/" << c.bufferMax;
    EXPECT_STREQ(buffer, c.expected) << c.id << "/" << c.bufferMax;
  }
  char one[1];
  EXPECT_EQ(LoadStringA(nullptr, 16, one, 0), 0);
  EXPECT_EQ(LoadStringA(nullptr, 16, nullptr, 10), 0);
}

TEST(Resources, IconsLoadEverySizeAndAreShared) {
  HICON game = LoadIconA(nullptr, MAKEINTRESOURCEA(101));
  ASSERT_NE(game, nullptr);
  EXPECT_EQ(LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(101)), game);
  const std::vector<IconPicture>* pictures = GetIconPictures(game);
  ASSERT_NE(pictures, nullptr);
  ASSERT_EQ(pictures->size(), 2u);
  EXPECT_EQ((*pictures)[0].width, 32);
  EXPECT_EQ((*pictures)[1].width, 16);
  EXPECT_EQ(GetIconPicture(game, 16)->width, 16);
  EXPECT_EQ(GetIconPicture(game, 20)->width, 32);
  EXPECT_EQ(GetIconPicture(game, 48)->width, 32);
  // The disc fills the middle; the corners are see-through.
  const IconPicture& big = (*pictures)[0];
  EXPECT_EQ(big.argb[0] >> 24, 0u);
  EXPECT_EQ(big.argb[16 * 32 + 3] >> 24, 255u);
  // The same pictures under another id of the test script.
  HICON again = LoadIconA(nullptr, MAKEINTRESOURCEA(300));
  ASSERT_NE(again, nullptr);
  EXPECT_NE(again, game);
  EXPECT_EQ(GetIconPictures(again)->at(0).argb, big.argb);
  EXPECT_TRUE(DestroyIcon(game));
  EXPECT_EQ(GetIconPictures(game), pictures);  // shared icons stay
  EXPECT_EQ(LoadIconA(nullptr, MAKEINTRESOURCEA(999)), nullptr);
}

// A 4 x 2 icon picture of 1 bit per pixel: colours from the table, the mask
// making pixels transparent.
TEST(Resources, IconPicturesWithMasksAndPalettes) {
  std::vector<BYTE> pic;
  Put32(pic, 40);
  Put32(pic, 4);
  Put32(pic, 4);  // twice the height
  Put16(pic, 1);
  Put16(pic, 1);
  for (int i = 0; i < 6; ++i) Put32(pic, 0);
  Put32(pic, 0x00000000);  // colour 0: black
  Put32(pic, 0x00FF0000);  // colour 1: red (blue, green, red, reserved)
  // Colour rows, bottom-up: bottom row 0101, top row 1100.
  Put32(pic, 0x00000050);
  Put32(pic, 0x000000C0);
  // Mask rows, bottom-up: bottom row ..1., top row 1...
  Put32(pic, 0x00000020);
  Put32(pic, 0x00000080);
  IconPicture out;
  ASSERT_TRUE(ReadIconPicture(pic.data(), pic.size(), out));
  ASSERT_EQ(out.width, 4);
  ASSERT_EQ(out.height, 2);
  const DWORD expected[8] = {0x00FF0000, 0xFFFF0000, 0xFF000000, 0xFF000000,
                             0xFF000000, 0xFFFF0000, 0x00000000, 0xFFFF0000};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(out.argb[i], expected[i]) << i;

  // Cut anywhere, the picture is refused.
  for (size_t n = 0; n + 8 < pic.size(); n += 3) {
    IconPicture cut;
    EXPECT_FALSE(ReadIconPicture(pic.data(), n, cut)) << n;
  }
}

TEST(Resources, MenusOfBothLayouts) {
  MenuTemplate menu;
  std::string error;
  ASSERT_TRUE(LoadMenuTemplate(nullptr, MAKEINTRESOURCEA(400), menu, &error)) << error;
  EXPECT_FALSE(menu.extended);
  ASSERT_EQ(menu.items.size(), 2u);
  const MenuTemplateItem& file = menu.items[0];
  EXPECT_TRUE(file.popup);
  EXPECT_EQ(file.Sjis(), "ファイル(&F)");
  ASSERT_EQ(file.children.size(), 4u);
  EXPECT_EQ(file.children[0].Sjis(), "開く(&O)\tCtrl+O");
  EXPECT_EQ(file.children[0].id, 100u);
  EXPECT_TRUE(file.children[1].separator);
  EXPECT_TRUE(file.children[2].popup);
  ASSERT_EQ(file.children[2].children.size(), 1u);
  EXPECT_EQ(file.children[2].children[0].flags, MF_CHECKED);
  EXPECT_EQ(file.children[3].flags, MF_GRAYED);
  EXPECT_EQ(file.children[3].id, 101u);
  EXPECT_EQ(menu.items[1].flags, MF_HELP);
  EXPECT_EQ(menu.items[1].id, 102u);

  ASSERT_TRUE(LoadMenuTemplate(nullptr, MAKEINTRESOURCEA(401), menu, &error)) << error;
  EXPECT_TRUE(menu.extended);
  ASSERT_EQ(menu.items.size(), 1u);
  EXPECT_TRUE(menu.items[0].popup);
  EXPECT_EQ(menu.items[0].id, 300u);
  EXPECT_EQ(menu.items[0].helpId, 77u);
  ASSERT_EQ(menu.items[0].children.size(), 3u);
  EXPECT_EQ(menu.items[0].children[0].Sjis(), "Copy");
  EXPECT_TRUE(menu.items[0].children[1].separator);
  EXPECT_EQ(menu.items[0].children[2].state, MFS_GRAYED);

  ASSERT_TRUE(LoadMenuTemplate(nullptr, "TestMenu", menu, &error)) << error;
  ASSERT_EQ(menu.items.size(), 1u);
  EXPECT_EQ(menu.items[0].id, 1u);
}

TEST(Resources, DamagedMenusAreRefused) {
  struct Case {
    const char* name;
    std::vector<BYTE> bytes;
  };
  const Case cases[] = {
      {"empty", {}},
      {"header only", Bytes({0, 0, 0, 0})},
      {"no end flag", Bytes({0, 0, 0, 0, 0, 0, 1, 0, 'a', 0, 0, 0})},
      {"text without end", Bytes({0, 0, 0, 0, 0x80, 0, 1, 0, 'a', 0})},
      {"pop-up without items", Bytes({0, 0, 0, 0, 0x90, 0, 'p', 0, 0, 0})},
      {"unknown layout", Bytes({7, 0, 0, 0, 0x80, 0, 1, 0, 0, 0})},
      {"extended offset past the end", Bytes({1, 0, 40, 0, 0, 0, 0, 0})},
  };
  for (const Case& c : cases) {
    MenuTemplate menu;
    std::string error;
    EXPECT_FALSE(ParseMenuTemplate(c.bytes.data(), c.bytes.size(), menu, &error)) << c.name;
    EXPECT_FALSE(error.empty()) << c.name;
  }
  // Pop-ups nested without end are refused at a fixed depth.
  std::vector<BYTE> deep = {0, 0, 0, 0};
  for (int i = 0; i < 100; ++i) deep.insert(deep.end(), {0x10, 0, 0, 0});
  MenuTemplate menu;
  EXPECT_FALSE(ParseMenuTemplate(deep.data(), deep.size(), menu));
}

TEST(Resources, AcceleratorTables) {
  std::vector<ACCEL> table;
  std::string error;
  ASSERT_TRUE(LoadAcceleratorTable(nullptr, MAKEINTRESOURCEA(500), table, &error)) << error;
  ASSERT_EQ(table.size(), 3u);
  EXPECT_EQ(table[0].fVirt, FVIRTKEY | FCONTROL);
  EXPECT_EQ(table[0].key, 'O');
  EXPECT_EQ(table[0].cmd, 100);
  EXPECT_EQ(table[1].fVirt, 0);
  EXPECT_EQ(table[1].key, 'a');
  EXPECT_EQ(table[2].fVirt, FVIRTKEY | FSHIFT | FALT);
  EXPECT_EQ(table[2].key, 0x74);
  EXPECT_EQ(table[2].cmd, 102);

  // A table whose last entry is missing is refused.
  std::vector<BYTE> open = {1, 0, 'A', 0, 5, 0, 0, 0, 1, 0};
  EXPECT_FALSE(ParseAcceleratorTable(open.data(), open.size(), table));
  EXPECT_TRUE(table.empty());
  EXPECT_FALSE(ParseAcceleratorTable(nullptr, 0, table));
}

TEST(Resources, ModulesFromResBytes) {
  std::vector<BYTE> res = EmptyRes();
  AddEntry(res, 10, 5, Bytes({1, 2, 3}));
  AddEntry(res, 10, 6, {});
  HMODULE m = CreateResourceModule(res.data(), res.size());
  ASSERT_NE(m, nullptr);
  EXPECT_NE(m, GetModuleHandleA(nullptr));
  HRSRC r = FindResourceA(m, MAKEINTRESOURCEA(5), RT_RCDATA);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(SizeofResource(m, r), 3u);
  // A handle of one module is not one of another.
  EXPECT_EQ(SizeofResource(nullptr, r), 0u);
  // The program's resources are not in it.
  EXPECT_EQ(FindResourceA(m, MAKEINTRESOURCEA(600), RT_DIALOG), nullptr);
  // An empty resource still loads.
  HRSRC e = FindResourceA(m, MAKEINTRESOURCEA(6), RT_RCDATA);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(SizeofResource(m, e), 0u);
  EXPECT_NE(LoadResource(m, e), nullptr);
  EXPECT_TRUE(ReleaseResourceModule(m));
  EXPECT_FALSE(ReleaseResourceModule(m));
  EXPECT_EQ(FindResourceA(m, MAKEINTRESOURCEA(5), RT_RCDATA), nullptr);
}

TEST(Resources, DamagedResBytesAreRefused) {
  std::vector<BYTE> good = EmptyRes();
  AddEntry(good, 10, 5, Bytes({1, 2, 3, 4, 5, 6, 7, 8}));
  // Every cut of a valid .res is refused, as are impossible header sizes.
  for (size_t n = 1; n < good.size(); ++n) {
    if (n == 32) continue;  // the leading empty entry alone is a valid .res
    EXPECT_EQ(CreateResourceModule(good.data(), n), nullptr) << n;
  }
  std::vector<BYTE> bad = good;
  bad[32 + 4] = 8;  // header size below the fixed fields
  EXPECT_EQ(CreateResourceModule(bad.data(), bad.size()), nullptr);
  bad = good;
  bad[32] = 0xF0;  // data size past the end
  bad[33] = 0xFF;
  EXPECT_EQ(CreateResourceModule(bad.data(), bad.size()), nullptr);
  // A name text that never ends inside the header.
  bad = good;
  for (size_t i = 40; i < 64; i += 2) bad[i] = 'A', bad[i + 1] = 0;
  EXPECT_EQ(CreateResourceModule(bad.data(), bad.size()), nullptr);
}

}  // namespace

namespace {

TEST(Resources, ReadFromAProgramFileWithoutRunningIt) {
  char self[MAX_PATH];
  ASSERT_GT(GetModuleFileNameA(nullptr, self, sizeof self), 0u);
  HMODULE file = LoadResourceModuleFromFile(self);
  ASSERT_NE(file, nullptr);
  EXPECT_NE(file, GetModuleHandleA(nullptr));
  // The game's marker and the test script's resources, as the editor's
  // search for the game program reads them.
  char text[16];
  EXPECT_EQ(LoadStringA(file, 1, text, sizeof text), 4);
  EXPECT_STREQ(text, "GAME");
  EXPECT_NE(FindResourceA(file, MAKEINTRESOURCEA(600), RT_DIALOG), nullptr);
  EXPECT_TRUE(ReleaseResourceModule(file));
  std::vector<std::pair<const BYTE*, std::size_t>> blobs;

  // A small program file made here: its one embedded .res is found, and
  // every cut of the file or a size beyond its section is refused.
  std::vector<BYTE> res = EmptyRes();
  AddEntry(res, 10, 9, Bytes({7, 7, 7}));
  std::vector<BYTE> elf(64, 0);
  const char magic[] = {0x7F, 'E', 'L', 'F', 2, 1, 1};
  std::memcpy(elf.data(), magic, sizeof magic);
  const char names[] = "\0.shstrtab\0.mirelune_res";  // offsets 1 and 11
  for (const char c : names) elf.push_back(static_cast<BYTE>(c));
  while (elf.size() % 16) elf.push_back(0);
  const size_t sectionOff = elf.size();
  const char marker[12] = {'M', 'i', 'r', 'e', 'l', 'u', 'n', 'e', 'R', 'e', 's', 0};
  elf.insert(elf.end(), marker, marker + 12);
  Put32(elf, static_cast<DWORD>(res.size()));
  elf.insert(elf.end(), res.begin(), res.end());
  const size_t sectionLen = elf.size() - sectionOff;
  while (elf.size() % 16) elf.push_back(0);
  const size_t shoff = elf.size();
  auto put64 = [&](size_t at, unsigned long long v) {
    for (int k = 0; k < 8; ++k) elf[at + k] = static_cast<BYTE>(v >> (8 * k));
  };
  elf.resize(shoff + 3 * 64, 0);
  put64(0x28, shoff);
  elf[0x3A] = 64;  // section header size
  elf[0x3C] = 3;   // sections: none, names, resources
  elf[0x3E] = 1;   // the names are section 1
  elf[shoff + 64] = 1;
  put64(shoff + 64 + 0x18, 64);
  put64(shoff + 64 + 0x20, sizeof names);
  elf[shoff + 128] = 11;
  put64(shoff + 128 + 0x18, sectionOff);
  put64(shoff + 128 + 0x20, sectionLen);
  ASSERT_TRUE(FindEmbeddedResources(elf.data(), elf.size(), blobs));
  ASSERT_EQ(blobs.size(), 1u);
  EXPECT_EQ(blobs[0].second, res.size());
  EXPECT_EQ(std::memcmp(blobs[0].first, res.data(), res.size()), 0);
  for (size_t n = 0; n < elf.size(); n += 7) EXPECT_FALSE(FindEmbeddedResources(elf.data(), n, blobs)) << n;
  std::vector<BYTE> tooLong = elf;
  tooLong[sectionOff + 13] = 0x10;  // the .res would run past its section
  EXPECT_FALSE(FindEmbeddedResources(tooLong.data(), tooLong.size(), blobs));

  // The same read from the file, by its headers and sections only.
  testsupport::ScopedTempDir dir;
  auto fromFile = [&](const std::vector<BYTE>& bytes) {
    testsupport::WriteHostFile(dir.path() + "/program", bytes);
    return LoadResourceModuleFromFile(WinPathFromHost(dir.path() + "/program").c_str());
  };
  HMODULE small = fromFile(elf);
  ASSERT_NE(small, nullptr);
  HRSRC entry = FindResourceA(small, MAKEINTRESOURCEA(9), MAKEINTRESOURCEA(10));
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(SizeofResource(small, entry), 3u);
  EXPECT_TRUE(ReleaseResourceModule(small));
  for (size_t n = 0; n < elf.size(); n += 7)
    EXPECT_EQ(fromFile(std::vector<BYTE>(elf.begin(), elf.begin() + static_cast<long>(n))), nullptr) << n;
  EXPECT_EQ(fromFile(tooLong), nullptr);

  // No program file, no file.
  EXPECT_EQ(LoadResourceModuleFromFile("no_such_program.exe"), nullptr);
  std::vector<BYTE> notElf(200, 'x');
  EXPECT_FALSE(FindEmbeddedResources(notElf.data(), notElf.size(), blobs));
  EXPECT_FALSE(FindEmbeddedResources(nullptr, 0, blobs));
}

}  // namespace
