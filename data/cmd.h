// Command records: one step of a character's flow or one effect of an item.
//
// A command holds its family (character or item command) and kind, a run
// time, the settings every kind shares, a list of integer parameters whose
// length the kind fixes, a text, and the sub-records only some kinds use: a
// movement (movement kinds and the warp), a shot (shot, sword and summons)
// and a condition list ("フローの操作").  An item's "フローの変更" command also
// carries the flows it gives to the character that takes the item.
//
// Reading brings commands of every older data version to the current layout.
// Include data/flow.h to use the flow list.
#pragma once

#include <cstdint>

#include "data/cmd_kinds.h"
#include "data/cond.h"
#include "data/containers.h"
#include "data/move.h"
#include "data/record.h"
#include "data/shot.h"

class cEdFlow;

// The sizes of the palette lists that commands refer to, index 0 the common
// palette and 1 the current stage's palette.  The palette records fill it
// from what is loaded when the palette references are clamped.
struct cPaletteSizes {
  int m_nBlock[2] = {0, 0};
  int m_nChara[2] = {0, 0};
  int m_nItem[2] = {0, 0};
};

class cEdCmd : public cRecord {
 public:
  cEdCmd();
  ~cEdCmd() override;
  // A copy takes its own movement, shot and condition list: no two commands
  // ever share one.
  cEdCmd(const cEdCmd& source);
  cEdCmd& operator=(const cEdCmd& source);

  void RegisterMembers(DWORD version) override;
  void Read(cRecordFile* file) override;
  void Write(cRecordFile* file) override;

  // Clears the stored members, sets "使用者が画面外なら再生しない" and releases
  // the three sub-records; parameters and flows stay.
  void SetDefault();

  // Fits the command to its kind table and to the database as loaded now:
  // the parameter list gets its kind's length, and every database reference
  // outside its list is reset.  Runs at the end of Read and before Write.
  void ClampRefs();
  // Resets palette references (shot items, summons, "アイテムの取得") that lie
  // outside the palettes, here and in the command's own flows.
  void ClampPaletteRefs(const cPaletteSizes& sizes);

  // The character command kind whose settings this command has: its own kind
  // for a character command, kind + 15 for item kinds 2..24, 0 otherwise.
  int CharaKind() const;
  // Whether the kind uses a movement, a shot or a condition list.
  bool UsesMove() const;
  bool UsesShot() const;
  bool UsesCondList() const;

  bool operator==(const cEdCmd& other) const;
  bool operator!=(const cEdCmd& other) const { return !(*this == other); }

  std::uint8_t m_nFamily = 0;          // kCmdFamilyChara or kCmdFamilyItem
  std::uint8_t m_nKind = 0;            // row of the family's kind table
  std::int16_t m_nTime = 0;            // run time in 1/10 s
  std::int16_t m_nTimeClone = 0;       // added run time per clone value
  std::uint8_t m_bParallel = 0;        // "並列実行"
  std::int16_t m_nSound = 0;           // the database's sound list; 0 none
  std::uint8_t m_bQuietOffscreen = 1;  // "使用者が画面外なら再生しない"
  std::int16_t m_nAnime = 0;           // the database's animation list; 0 none
  cString m_strText;                   // stage path (17), message (19), code (37)

  cVector<std::int32_t> m_vParam;
  cShared<cEdMove> m_Move;
  cShared<cEdShot> m_Shot;
  cShared<cCondList> m_CondList;
  cVector<cEdFlow> m_vFlow;  // item "フローの変更" only

 private:
  // Brings a command of an older data version to the current layout; marks
  // the file damaged when a step needs a parameter the list does not hold.
  void Migrate(DWORD version, cRecordFile* file);
  // Gives the command the sub-records its kind reads when the file held none.
  void CreateMissingSubRecords();
};
