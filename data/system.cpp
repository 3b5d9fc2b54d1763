/*
 * Holds the program's system record g_System, the option tables of its settings, the readers and
 * writers of text lists, and the small records stored inside it (commands, status items, ini keys,
 * ranking modes). For each file version, RegisterMembers chooses which raw members the base part
 * holds and in what order. Read takes that base part, then the lists in a fixed version-gated
 * order, then converts older files and clamps values. Write runs the same steps in the same order
 * but always in the current layout. SaveFile and LoadFile connect the record to the project's
 * system file.
 */
#include "data/system.h"

#include <cstring>
#include <vector>

#include "data/database.h"
#include "data/paths.h"

cEdSystem g_System;

// ---- option tables ----------------------------------------------------------------

const char* const FontNames[kFontNameCount + 1] = {
    "System", "Terminal", "FixedSys", "Roman", "Script", "Modern", "Small Fonts", "MS Serif",
    "WST_Czec", "WST_Engl", "WST_Fren", "WST_Germ", "WST_Ital", "WST_Span", "WST_Swed",
    "Courier", "MS Sans Serif", "Marlett", "Arial", "Arial CE", "Arial CYR", "Arial Greek",
    "Arial TUR", "Arial Baltic", "Courier New", "Courier New CE", "Courier New CYR",
    "Courier New Greek", "Courier New TUR", "Courier New Baltic", "Lucida Console",
    "Lucida Sans Unicode", "Times New Roman", "Times New Roman CE", "Times New Roman CYR",
    "Times New Roman Greek", "Times New Roman TUR", "Times New Roman Baltic", "Wingdings",
    "Symbol", "Verdana", "Arial Black", "Comic Sans MS", "Impact", "Georgia",
    "Franklin Gothic Medium", "Palatino Linotype", "Tahoma", "Trebuchet MS", "Webdings",
    "Estrangelo Edessa", "Gautami", "Latha", "Mangal", "MV Boli", "Raavi", "Shruti", "Tunga",
    "Sylfaen", "ＭＳ ゴシック", "ＭＳ Ｐゴシック", "MS UI Gothic", "ＭＳ 明朝", "ＭＳ Ｐ明朝",
    "Microsoft Sans Serif", "Gulim", "GulimChe", "Dotum", "DotumChe", "Batang", "BatangChe",
    "Gungsuh", "GungsuhChe", "SimSun", "NSimSun", "SimSun-PUA", "SimHei", "MingLiU",
    "PMingLiU", "Arial Narrow", "Book Antiqua", "Bookman Old Style", "Century",
    "Century Gothic", "Garamond", "MS Outlook", "HGｺﾞｼｯｸE", "HGPｺﾞｼｯｸE", "HGSｺﾞｼｯｸE",
    "HG丸ｺﾞｼｯｸM-PRO", "HG創英角ｺﾞｼｯｸUB", "HGP創英角ｺﾞｼｯｸUB", "HGS創英角ｺﾞｼｯｸUB", "HG創英角ﾎﾟｯﾌﾟ体",
    "HGP創英角ﾎﾟｯﾌﾟ体", "HGS創英角ﾎﾟｯﾌﾟ体", "HG正楷書体-PRO", "InMusicSym", "Kartika", "Vrinda", "メイリオ",
    "MT Extra", "HGｺﾞｼｯｸM", "HGPｺﾞｼｯｸM", "HGSｺﾞｼｯｸM", "HG行書体", "HGP行書体", "HGS行書体", "HG教科書体",
    "HGP教科書体", "HGS教科書体", "HG明朝B", "HGP明朝B", "HGS明朝B", "HG明朝E", "HGP明朝E", "HGS明朝E",
    "HG創英ﾌﾟﾚｾﾞﾝｽEB", "HGP創英ﾌﾟﾚｾﾞﾝｽEB", "HGS創英ﾌﾟﾚｾﾞﾝｽEB", "OCRB", "Sydnie", ""};

// Each option table ends with an empty text after its last option, as FontNames does after its
// kFontNameCount names.
const char* const DrawTypeNames[] = {"速度重視", "互換性重視", ""};
const char* const ReplayNameNames[] = {
    "[年]_[月日]_[時分秒]_[ステージファイル名]_[バリエーションの変数番号]_[バリエーションの値]_[ステージクリアしたか]",
    "[年]_[月日]_[時分秒]_[ステージ名]_[バリエーションの変数番号]_[バリエーションの値]_[ステージクリアしたか]",
    ""};
const char* const BitmapDepthNames[] = {"256色(8bit) カラーパレットあり", "1677万色(24bit) カラーパレットなし", ""};
const char* const D3DBppNames[] = {"32bit(1677万色)", "16bit(32768色)", ""};
const char* const DDBppNames[] = {"32bit(1677万色)", "16bit(32768色)", "8bit(256色)", ""};

// ---- lists of texts ---------------------------------------------------------------

void ReadStringList(cVector<cString>& list, cRecordFile* file) {
  std::uint32_t count = 0;
  // On a failed count or room check the list keeps its old contents.
  if (!file->ReadU32(count)) return;
  if (!file->CanHold(count, 4)) return;  // every text takes at least its length
  // The list is cleared only after the count has passed its checks; a failure further on leaves
  // the remaining entries at their default values.
  list.clear();
  list.resize(count);
  std::vector<char> buffer;
  for (auto& text : list) {
    std::uint32_t length = 0;
    if (!file->ReadU32(length)) return;
    // A stored length counts the closing NUL, so 0 or 1 means an empty text with no bytes after
    // it; "ab" is stored as 3 followed by 'a', 'b', NUL.
    if (length <= 1) continue;
    if (!file->CanHold(length, 1)) return;
    buffer.resize(length);
    file->Read(buffer.data(), length);
    // strnlen stops at the first NUL inside the length, so bytes after it are dropped and a text
    // without a NUL reads no further than its length.
    text.std().assign(buffer.data(), strnlen(buffer.data(), length));
  }
}

void WriteStringList(cVector<cString>& list, cRecordFile* file) {
  file->WriteU32(static_cast<std::uint32_t>(list.size()));
  for (auto& text : list) {
    // Trims the text in the list itself at its first NUL, so that size + 1 covers exactly the
    // bytes ReadStringList keeps.
    StrTrimAtNul(text);
    const auto length = static_cast<std::uint32_t>(text.size() + 1);
    file->WriteU32(length);
    // An empty text writes only its length 1, which the reader skips.
    if (length != 1) file->Write(text.c_str(), length);
  }
}

// ---- sub-records ------------------------------------------------------------------

cCmd::cCmd() {
  // Members are registered for the current layout before Clear; m_bEnabled is set afterwards, so a
  // new command starts enabled.
  RegisterFor(kDataVersion);
  Clear();
  m_bEnabled = 1;
}

cCmd::cCmd(std::uint32_t enabled, const char* text) : cCmd() {
  m_bEnabled = enabled;
  m_strText = text;
}

void cCmd::RegisterMembers(DWORD) {
  ClearMembers();
  AddMember(&m_bEnabled);
  AddString(&m_strText);
}

cEdStatusItem::cEdStatusItem() {
  RegisterFor(kDataVersion);
  Clear();
}

void cEdStatusItem::RegisterMembers(DWORD version) {
  ClearMembers();
  AddMember(&m_bShow);
  AddMember(&m_bSymbol);
  AddMember(&m_nDigits);
  // Members gated by a version are absent from older files, whose values stay as the constructor
  // left them.
  if (version >= 204) AddMember(&m_bShowNumber);
  if (version >= 587) {
    AddMember(&m_nBarLevel);
    AddMember(&m_nBarUnit);
  }
  AddString(&m_strLabel);
}

void cEdStatusItem::Read(cRecordFile* file) {
  cRecord::Read(file);
  // Files before 204 do not store m_bShowNumber, so their status items are set to show it.
  if (g_nFileVersion < 204) m_bShowNumber = 1;
}

cEdIniKey::cEdIniKey() {
  RegisterFor(kDataVersion);
  Clear();
}

void cEdIniKey::RegisterMembers(DWORD) {
  ClearMembers();
  AddMember(&m_nValueKind);
  AddMember(&m_nNumber);
  AddString(&m_strKey);
  AddString(&m_strDefaultText);
}

void cEdIniKey::SetNumber(const char* key, std::uint32_t number) {
  // Kind 0 is a number and kind 1 a text; each setter leaves the other kind's value field
  // untouched.
  m_nValueKind = 0;
  m_strKey = key;
  m_nNumber = number;
}

void cEdIniKey::SetText(const char* key, const char* text) {
  m_nValueKind = 1;
  m_strKey = key;
  m_strDefaultText = text;
}

cEdRankingMode::cEdRankingMode() {
  RegisterFor(kDataVersion);
  Clear();
  // The columns are not registered members: Read and Write transfer them after the base part, so
  // they must stay in step with each other.
  m_vColumns.assign(kRankingColumnCount, 0);
}

void cEdRankingMode::RegisterMembers(DWORD) {
  ClearMembers();
  AddMember(&m_bRankingOn);
}

void cEdRankingMode::Read(cRecordFile* file) {
  cRecord::Read(file);
  m_vColumns.Read(file);
}

void cEdRankingMode::Write(cRecordFile* file) {
  cRecord::Write(file);
  m_vColumns.Write(file);
}

// ---- the system record ------------------------------------------------------------

cEdSystem::cEdSystem() {
  RegisterFor(kDataVersion);
  SetDefault();
}

void cEdSystem::RegisterMembers(DWORD v) {
  ClearMembers();
  // The order of the AddMember calls is the order in the file, so a new member goes where the file
  // stores it, behind its version test.
  if (v >= 185) AddMember(&m_bClearOneUp);
  AddMember(&m_nOneUpScore);
  if (v >= 838) AddMember(&m_bSpacePause);
  AddMember(&m_bHideObjectsOnPause);
  AddMember(&m_bSymbolImages);
  if (v >= 205) AddMember(&m_nFont);
  if (v >= 966) AddMember(&m_bTextShadow);
  if (v >= 170) AddMember(&m_bEvenSpacing);
  if (v >= 113) AddMember(&m_bTestFlowsAlways);
  if (v >= 855) AddMember(&m_nDrawType);
  if (v >= 184) AddMember(&m_bAllowReplaySave);
  if (v >= 943) AddMember(&m_bAllowManualReplaySave);
  if (v >= 933) AddMember(&m_nReplayNameType);
  if (v >= 943) AddMember(&m_bOldFileDialog);
  if (v >= 157) AddMember(&m_bTitlePicture);
  if (v >= 821) AddMember(&m_bNewGameAutoSave);
  if (v >= 932) AddMember(&m_bShowDescription);
  AddMember(&m_bShareLives);
  if (v >= 191) {
    AddMember(&m_bDeathToMap);
    AddMember(&m_bMapShowLives);
  }
  if (v >= 915) AddMember(&m_bWorldAutoSave);
  AddMember(&m_nChallengeWorlds);
  AddMember(&m_bAllWorldsOpen);
  if (v >= 167) {
    AddMember(&m_bStoryHighScore);
    AddMember(&m_bStoryTotalScore);
  }
  if (v >= 188) AddMember(&m_bStoryRestoreVars);
  if (v >= 224) AddMember(&m_bStoryRetry);
  if (v >= 167) {
    AddMember(&m_bChallengeHighScore);
    AddMember(&m_bChallengeTotalScore);
  }
  if (v >= 188) AddMember(&m_bChallengeRestoreVars);
  if (v >= 224) AddMember(&m_bChallengeRetry);
  if (v >= 188) AddMember(&m_bFreeRestoreVars);
  if (v >= 192) AddMember(&m_bTestRestoreVars);
  if (v >= 187) {
    AddMember(&m_nBitmapDepth);
    AddMember(&m_nKeyR);
    AddMember(&m_nKeyG);
    AddMember(&m_nKeyB);
  }
  if (v >= 214) AddMember(&m_bCompat212);
  // Files of versions 221 to 259 hold one more value here, which is read into g_nObsolete so that
  // the members after it stay aligned.
  if (v >= 221 && v <= 259) AddMember(&g_nObsolete);
  if (v >= 261) AddMember(&m_bCompat260);
  if (v >= 272) AddMember(&m_bScriptDeathEffect);
  if (v >= 287) AddMember(&m_bInvincibleEffect);
  if (v >= 515) AddMember(&m_nInvincibleEffectSpeed);
  if (v >= 289) AddMember(&m_bColourAnime256);
  if (v >= 757) AddMember(&m_bStoryMapFromPause);

  // The compatibility switches, each stored from the version after the one
  // whose behaviour it keeps.
  struct Switch {
    DWORD from;
    std::uint32_t cEdSystem::*member;
  };
  // Table order is file order; entries with the same version (763, 818, 845) are stored in the
  // order listed. A file of version 760 holds the first 14 switches, up to m_bCompat751, and none
  // from 763 on.
  static constexpr Switch kSwitches[] = {
      {525, &cEdSystem::m_bCompat523},          {555, &cEdSystem::m_bCompat554},
      {637, &cEdSystem::m_bCompat616},          {669, &cEdSystem::m_bCompat668},
      {677, &cEdSystem::m_bCompat676},          {695, &cEdSystem::m_bCompat694},
      {696, &cEdSystem::m_bCompatHidden},       {697, &cEdSystem::m_bCompat696},
      {721, &cEdSystem::m_bCompat720},          {728, &cEdSystem::m_bCompat722},
      {733, &cEdSystem::m_bCompat732},          {744, &cEdSystem::m_bCompat734},
      {749, &cEdSystem::m_bCompat747},          {752, &cEdSystem::m_bCompat751},
      {763, &cEdSystem::m_bCompat759Trigger},   {763, &cEdSystem::m_bCompat759Shot},
      {768, &cEdSystem::m_bCompat759Move},      {773, &cEdSystem::m_bCompat772},
      {781, &cEdSystem::m_bCompat780},          {782, &cEdSystem::m_bCompat781},
      {783, &cEdSystem::m_bCompat782},          {793, &cEdSystem::m_bCompat792},
      {805, &cEdSystem::m_bCompat804},          {808, &cEdSystem::m_bCompat807},
      {818, &cEdSystem::m_bCompat816},          {818, &cEdSystem::m_bCompat817},
      {819, &cEdSystem::m_bCompat818},          {822, &cEdSystem::m_bCompat821},
      {827, &cEdSystem::m_bCompat825},          {831, &cEdSystem::m_bCompat829},
      {833, &cEdSystem::m_bCompat832},          {837, &cEdSystem::m_bCompat836},
      {839, &cEdSystem::m_bCompat837},          {841, &cEdSystem::m_bCompat840},
      {845, &cEdSystem::m_bCompat844HeroJump},  {845, &cEdSystem::m_bCompat844EnemyJump},
      {845, &cEdSystem::m_bCompat844JumpHeight}, {845, &cEdSystem::m_bCompat844Carry},
      {861, &cEdSystem::m_bCompat860},          {875, &cEdSystem::m_bCompat873},
      {894, &cEdSystem::m_bCompat890Warp},      {895, &cEdSystem::m_bCompat890Status},
      {896, &cEdSystem::m_bCompat890Code},      {897, &cEdSystem::m_bCompat896},
      {904, &cEdSystem::m_bCompat903},          {912, &cEdSystem::m_bCompat911},
      {913, &cEdSystem::m_bCompat912},          {981, &cEdSystem::m_bCompat980},
  };
  // Each pointer to member is applied to this record, so the registration points at this object's
  // fields.
  for (const Switch& s : kSwitches)
    if (v >= s.from) AddMember(&(this->*s.member));

  if (v >= 670) {
    AddMember(&m_nD3DBpp0);
    AddMember(&m_nDDBpp0);
  }
  if (v >= 880) AddMember(&m_bFreeStageToTitle);

  // The texts follow all the raw members in every version.
  AddString(&m_strTitle);
  if (v >= 932) AddString(&m_strDescription);
}

void cEdSystem::Read(cRecordFile* file) {
  cRecord::Read(file);
  // The version of the file being read, which gates each list below in the same way as the base
  // part.
  const DWORD v = g_nFileVersion;
  // Each reader does nothing once the file is damaged.
  m_vStock.Read(file);
  if (v >= 501) m_vStockReset.Read(file);
  ReadList(m_vStatusItems, file);
  m_vLives.Read(file);
  if (v >= 191) m_vUnlimitedLives.Read(file);
  if (v >= 186) ReadList(m_vRanking, file);
  ReadStringList(m_vTerms, file);
  ReadStringList(m_vSoundFiles, file);
  m_vBgm.Read(file);
  if (v >= 202) m_vBgmLoop.Read(file);
  ReadList(m_vTitleMenu, file);
  ReadList(m_vMapMenu, file);
  ReadList(m_vOptionMenu, file);
  if (v >= 674) ReadStringList(m_vRankingKinds, file);
  if (v >= 961) {
    ReadStringList(m_vAutoSaveKinds, file);
    ReadStringList(m_vReplayOrderKinds, file);
  }
  ReadList(m_vIniKeys, file);

  // Conversion runs only for older files that read without damage; range keeping and clamping run
  // for every file, so a damaged read still leaves valid indices.
  if (v < kDataVersion && !file->Damaged()) ConvertOlder(v, file);
  KeepInRange();
  ClampRefs();
}

void cEdSystem::Write(cRecordFile* file) {
  // Clamping comes first, so no music index beyond the database is written.
  ClampRefs();
  cRecord::Write(file);
  // Every list is written without version tests, in Read's order; the two must change together.
  m_vStock.Write(file);
  m_vStockReset.Write(file);
  WriteList(m_vStatusItems, file);
  m_vLives.Write(file);
  m_vUnlimitedLives.Write(file);
  WriteList(m_vRanking, file);
  WriteStringList(m_vTerms, file);
  WriteStringList(m_vSoundFiles, file);
  m_vBgm.Write(file);
  m_vBgmLoop.Write(file);
  WriteList(m_vTitleMenu, file);
  WriteList(m_vMapMenu, file);
  WriteList(m_vOptionMenu, file);
  WriteStringList(m_vRankingKinds, file);
  WriteStringList(m_vAutoSaveKinds, file);
  WriteStringList(m_vReplayOrderKinds, file);
  WriteList(m_vIniKeys, file);
}

void cEdSystem::ClampRefs() {
  // An entry not below the database's music count becomes 0: with 3 pieces of music, entry 5
  // becomes 0 and entry 2 stays; with none, every entry becomes 0.
  const size_t music = g_Database.m_vecBgm.size();
  for (auto& bgm : m_vBgm)
    if (bgm >= music) bgm = 0;
}

BOOL cEdSystem::SaveFile(int onlyIfOld) {
  ClampRefs();
  // Clamping happens before the version test, so the record in memory is clamped even when nothing
  // is written.
  const char* path = ProjectPaths[kPathSystem].c_str();
  // With onlyIfOld set, a file that is not older than kDataVersion is left as it is and the result
  // is 1.
  if (onlyIfOld && !IsOldVersionFile(path, kDataVersion)) return 1;
  return Save(path);
}

BOOL cEdSystem::LoadFile() {
  // Read into a copy: members the file does not store keep their values, and
  // a damaged file changes nothing.
  cEdSystem loaded(*this);
  if (!loaded.Load(ProjectPaths[kPathSystem].c_str())) return 0;
  *this = loaded;
  return 1;
}
