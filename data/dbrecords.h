// Database records that name a project's media files: sword types with their
// positions, character-exclusive bitmaps, pictures, sound effects and
// background music.  Each entry has a name shown in the editor's lists and the
// relative path of its file; most have a flag that keeps the name equal to the
// file name ("ファイル名と同じ"), read as 0 from files before version 153.
#pragma once

#include <cstdint>

#include "data/containers.h"
#include "data/cstring.h"
#include "data/record.h"

// One position of a sword: where it is drawn relative to the character, which
// part of the sword's bitmap is shown and for how long.
class cEdSwordPos : public cRecord {
 public:
  std::int32_t m_nOffsetX = 0;   // dots
  std::int32_t m_nOffsetY = 0;
  int m_bFlipX = 0;              // offset X mirrored while facing right (from 138)
  int m_bFlipY = 0;              // offset Y mirrored while facing right (from 138)
  int m_nDirection = 0;          // attack direction: SwordDirectionNames index
  int m_nSrcX = 0;               // frame on the bitmap
  int m_nSrcY = 0;
  int m_nWidth = 0;
  int m_nHeight = 0;
  int m_nTime = 0;               // tenths of a second

  cEdSwordPos();
  void RegisterMembers(DWORD version) override;
  void SetDefault();
};

// Attack directions of a sword position, ended by an empty text.
extern const char* const SwordDirectionNames[];

class cEdSwordType : public cRecord {
 public:
  int m_bSameAsFile = 0;  // from 151
  cString m_sName;
  cString m_sBmpLeft;     // bitmap while the character faces left
  cString m_sBmpRight;    // bitmap while the character faces right
  cVector<cEdSwordPos> m_vecPos;

  cEdSwordType();
  void RegisterMembers(DWORD version) override;
  void Read(cRecordFile* file) override;
  void Write(cRecordFile* file) override;
  void SetDefault();
};

// A bitmap that belongs to one character, such as a giant character's.
class cEdCharaExcBmp : public cRecord {
 public:
  int m_bSameAsFile = 0;  // from 152
  int m_bGiant = 0;       // from 172: the graphic of a giant character
  int m_nGiantSize = 0;   // from 172: side in cells, 2..10
  cString m_sName;
  cString m_sPath;

  cEdCharaExcBmp();
  void RegisterMembers(DWORD version) override;
  void Read(cRecordFile* file) override;
  void SetDefault();
};

// A picture shown during play.
class cEdPicture : public cRecord {
 public:
  int m_bSameAsFile = 0;  // from 151
  cString m_sName;
  cString m_sPath;

  cEdPicture();
  void RegisterMembers(DWORD version) override;
  void Read(cRecordFile* file) override;
  void SetDefault();
};

// A sound effect (a wave file).
class cEdSound : public cRecord {
 public:
  int m_bSameAsFile = 0;  // from 151
  cString m_sName;
  cString m_sPath;

  cEdSound();
  void RegisterMembers(DWORD version) override;
  void Read(cRecordFile* file) override;
  void SetDefault();
};

// A background music (a MIDI or Ogg Vorbis file).
class cEdBgm : public cRecord {
 public:
  int m_bSameAsFile = 0;  // from 151
  int m_nVolume = 0;      // from 814: percent
  cString m_sName;
  cString m_sPath;

  cEdBgm();
  void RegisterMembers(DWORD version) override;
  void Read(cRecordFile* file) override;
  void SetDefault();
};
