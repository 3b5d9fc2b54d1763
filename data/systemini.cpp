#include "data/systemini.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "data/log.h"
#include "platform/fs/files.h"

SYSTEMINIDATA g_SystemIni{};

const char* const g_ReplayIniKeys[5] = {
    "Replay_On", "Replay_AutomaticSave", "Replay_PlaybackOrder", "Replay_AutomaticMessageProgress", "",
};

namespace {

// The number fields by key-table entry; entry 8 (FreeStage) is the text.
std::int32_t* IntField(SYSTEMINIDATA& ini, int entry) {
  switch (entry) {
    case 0: return &ini.Direct3D;
    case 1: return &ini.WindowMode;
    case 2: return &ini.Bpp;
    case 3: return &ini.VSync;
    case 4: return &ini.D3D_FontCache;
    case 5: return &ini.DD_FontCache;
    case 6: return &ini.DD_VideoStretch;
    case 7: return &ini.ShowFps;
    case 9: return &ini.English;
    case 10: return &ini.Midi_DirectMusic;
    default: return nullptr;
  }
}

SYSTEMINIREPLAYKEY* ReplayField(SYSTEMINIDATA& ini, int n) {
  switch (n) {
    case 0: return &ini.Replay_On;
    case 1: return &ini.Replay_AutomaticSave;
    case 2: return &ini.Replay_PlaybackOrder;
    case 3: return &ini.Replay_AutomaticMessageProgress;
    default: return nullptr;
  }
}

// Decimal conversion as the C library's atoi does it (leading white space, a
// sign, the leading digits, 0 when there are none), kept inside 32 bits.
std::int32_t ToInt(const std::string& text) {
  const long long v = std::strtoll(text.c_str(), nullptr, 10);
  if (v > INT_MAX) return INT_MAX;
  if (v < INT_MIN) return INT_MIN;
  return static_cast<std::int32_t>(v);
}

// FreeStage takes paths of 2 to 259 characters only.
bool SetFreeStage(SYSTEMINIDATA& ini, const std::string& path) {
  if (path.size() < 2 || path.size() >= sizeof(ini.FreeStage)) return false;
  std::memcpy(ini.FreeStage, path.c_str(), path.size() + 1);
  return true;
}

void Apply(SYSTEMINIDATA& ini, const cVector<cEdIniKey>& keys, const std::string& key,
           const std::string& value) {
  const int tableCount = std::min(keys.GetSize(), kIniKeyCount);
  for (int k = 0; k < tableCount; ++k) {
    if (keys[static_cast<size_t>(k)].m_strKey.std() != key) continue;
    if (std::int32_t* field = IntField(ini, k)) {
      *field = ToInt(value);
    } else {
      SetFreeStage(ini, value);
    }
    break;
  }
  for (int n = 0; g_ReplayIniKeys[n][0] != '\0'; ++n) {
    if (key != g_ReplayIniKeys[n]) continue;
    SYSTEMINIREPLAYKEY& replay = *ReplayField(ini, n);
    const std::int32_t v = ToInt(value);
    if (v < 0) {
      replay.bGiven = 0;
    } else {
      replay.bGiven = 1;
      if (n < 3) {
        replay.nValue = v > 2 ? 2 : v;
      } else {
        replay.nValue = v >= 22 ? 20 : v;
      }
    }
    break;
  }
}

}  // namespace

void SetSystemIniDefaults(SYSTEMINIDATA& ini, const cVector<cEdIniKey>& keys) {
  for (int k = 0; k < kIniKeyCount; ++k) {
    const bool present = k < keys.GetSize();
    if (std::int32_t* field = IntField(ini, k)) {
      *field = present ? static_cast<std::int32_t>(keys[static_cast<size_t>(k)].m_nNumber) : 0;
    } else {
      // A default too long to be a path would name a wrong file: no start stage.
      ini.FreeStage[0] = '\0';
      if (present) {
        const std::string& text = keys[static_cast<size_t>(k)].m_strDefaultText.std();
        if (text.size() < sizeof(ini.FreeStage)) ini.FreeStage[text.copy(ini.FreeStage, text.size())] = '\0';
      }
    }
  }
  for (int n = 0; n < 4; ++n) ReplayField(ini, n)->bGiven = 0;
}

bool ParseSystemIni(const unsigned char* text, size_t size, SYSTEMINIDATA& ini,
                    const cVector<cEdIniKey>& keys) {
  size_t pos = 0;
  std::string key;
  std::string value;
  for (int entry = 0; entry < kSystemIniMaxEntries; ++entry) {
    // The key, up to "=" or the line's end, without blanks and carriage returns.
    key.clear();
    bool hasValue = false;
    for (;;) {
      if (pos >= size) return false;
      const char c = static_cast<char>(text[pos++]);
      if (c == '\0') return true;
      if (c == '=') {
        hasValue = true;
        break;
      }
      if (c == '\n') break;
      if (c == ' ' || c == '\t' || c == '\r') continue;
      key.push_back(c);
    }
    if (!hasValue) {
      if (key == "Exit") return true;
      continue;  // blank line, comment line or a word without a value
    }
    // The value, up to a blank, a tab, "/", the line's end or a NUL.  A "/"
    // stays in the text and starts the next entry, so a comment never matches
    // a key; a carriage return stays part of the value.
    value.clear();
    bool endOfText = false;
    for (;;) {
      if (pos >= size) return false;
      const char c = static_cast<char>(text[pos]);
      if (c == '/') break;
      ++pos;
      if (c == ' ' || c == '\t' || c == '\n') break;
      if (c == '\0') {
        endOfText = true;
        break;
      }
      value.push_back(c);
    }
    Apply(ini, keys, key, value);
    if (endOfText) return true;
  }
  return true;
}

bool LoadSystemIni(const char* path, SYSTEMINIDATA& ini, const cVector<cEdIniKey>& keys) {
  SetSystemIniDefaults(ini, keys);
  if (ReadSystemIni(path, ini, keys)) return true;
  ReportErrorF("System.ini の読み込みに失敗しました！");
  SetSystemIniDefaults(ini, keys);
  return false;
}

bool ReadSystemIni(const char* path, SYSTEMINIDATA& ini, const cVector<cEdIniKey>& keys) {
  std::vector<unsigned char> bytes;
  if (!ReadWholeFile(path, bytes)) return false;
  return ParseSystemIni(bytes.data(), bytes.size(), ini, keys);
}
