/*
 * Turns joystick and keyboard state into input records and loads the key configuration. Each
 * frame, Poll (or PollConfiguredKeys when the configuration is in use) sets a digit centred on 5,
 * direction bits and button bits. RepeatDirections and PressOnce then filter those bits using
 * history kept in the record, so they must run after that frame's poll. DetectJoysticks decides
 * when ScanJoysticks binds the first answering device to record 0, keeping its memory in one
 * file-level Detection. The configuration moves through a little-endian byte record with ToBytes
 * and FromBytes, and KeepValid then checks it against the player records.
 */
#include "game/input.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

#include "game/globals.h"
#include "platform/fs/files.h"
#include "platform/win/input.h"
#include "platform/win/joystick.h"

// The configuration read by IsBindingDown and PollConfiguredKeys; its constructor fills the
// keyboard defaults, with m_bUse 0.
cKeyConfig g_KeyConfig;

// Arrow keys left, right, up, down (virtual-key codes 37, 39, 38, 40), then
// Z, X, C, V, A, S, D, F.
const WORD g_DefaultKeyCodes[kKeyBindingCount] = {37, 39, 38, 40, 'Z', 'X', 'C', 'V', 'A', 'S', 'D', 'F'};

namespace {

// Poll reads these fixed arrow keys, not g_KeyConfig; the configured bindings are only read by
// PollConfiguredKeys.
constexpr int kVkLeft = VK_LEFT;
constexpr int kVkUp = VK_UP;
constexpr int kVkRight = VK_RIGHT;
constexpr int kVkDown = VK_DOWN;

// Saturates at INT_MAX, so a direction held for a very long time cannot overflow the repeat
// counter.
void Count(std::int32_t& frames) {
  if (frames < INT_MAX) ++frames;
}

// One axis of key repeat: the part of this frame's bits on the axis passes
// when it changed, and while held only from `delay` frames on, every
// `interval` frames.
void RepeatAxis(WORD& bits, WORD recent, WORD axisMask, std::int32_t& count, int delay, int interval) {
  // `recent` already holds this frame's raw nibble in its low four bits, so shifting by 4 gives
  // the previous frame's raw direction. Example with delay 18 and interval 5: the changed frame
  // passes (count 0), frames 1 to 19 are cleared, then 20, 25 and 30 pass.
  const WORD now = bits & axisMask;
  const WORD before = static_cast<WORD>(recent >> 4) & axisMask;
  if (now == before) {
    Count(count);
    const int step = interval > 0 ? interval : 1;
    if (!(count >= delay && count % step == 0)) bits &= static_cast<WORD>(~axisMask);
  } else {
    count = 0;
  }
}

// The detection's memory.
struct Detection {
  // Number of records that had a joystick at the previous call; a drop triggers a rescan.
  int lastCount = 0;
  // Calls left before the next rescan while no joystick is present; 0 means scan on the next such
  // call.
  int countdown = 0;
};
Detection g_detection;

// Only record 0 is bound. Thresholds sit a third of the range in from each end; for example, X
// 0..65535 gives left at 21845 or below and right at 43690 or above.
void ScanJoysticks(cVector<cPlayerInput>& players) {
  if (players.empty()) return;
  cPlayerInput& p = players.At(0);
  const UINT devices = joyGetNumDevs();
  for (UINT id = 0; id < devices; ++id) {
    JOYINFOEX info{};
    info.dwSize = sizeof(info);
    info.dwFlags = JOY_RETURNALL;
    // A device that fails the position read clears the flag and the walk moves on. If no later
    // device answers, record 0 is left without a joystick.
    if (joyGetPosEx(id, &info) != JOYERR_NOERROR) {
      p.m_bJoystick = 0;
      continue;
    }
    JOYCAPSA caps{};
    if (joyGetDevCapsA(id, &caps, sizeof(caps)) != JOYERR_NOERROR) continue;
    p.m_bJoystick = 1;
    p.m_nJoystickId = static_cast<std::int32_t>(id);
    p.m_nLeft = caps.wXmin + (caps.wXmax - caps.wXmin) / 3;
    p.m_nRight = caps.wXmax - (caps.wXmax - caps.wXmin) / 3;
    p.m_nUp = caps.wYmin + (caps.wYmax - caps.wYmin) / 3;
    p.m_nDown = caps.wYmax - (caps.wYmax - caps.wYmin) / 3;
    p.m_bHasPov = (caps.wCaps & (JOYCAPS_HASPOV | JOYCAPS_POV4DIR)) ? 1 : 0;
    return;
  }
}

// Little-endian regardless of the host, so the stored record reads the same on every machine.
std::int32_t ReadI32(const unsigned char* p) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
                                   static_cast<std::uint32_t>(p[2]) << 16 |
                                   static_cast<std::uint32_t>(p[3]) << 24);
}
WORD ReadU16(const unsigned char* p) { return static_cast<WORD>(p[0] | p[1] << 8); }
void PutI32(unsigned char* p, std::int32_t v) {
  const auto u = static_cast<std::uint32_t>(v);
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(u >> (8 * i));
}
void PutU16(unsigned char* p, WORD v) {
  p[0] = static_cast<unsigned char>(v);
  p[1] = static_cast<unsigned char>(v >> 8);
}

}  // namespace

// ---- keys ------------------------------------------------------------------------

bool IsKeyDown(int vk) { return (GetAsyncKeyState(vk) & 0x8000) != 0; }

// ---- cPlayerInput ----------------------------------------------------------------



int cPlayerInput::Poll(int index, int sources, int frameRate) {
  // The digit is a 3x3 grid with 1 at upper-left and 5 at centre: left/right add ∓1 and up/down
  // ∓3, so up plus right gives 5 - 3 + 1 = 3.
  int digit = 5;
  WORD dir = 0;
  WORD buttons = 0;
  if ((sources & kPollJoystick) && m_bJoystick) {
    JOYINFOEX info{};
    info.dwSize = sizeof(info);
    info.dwFlags = JOY_RETURNALL;
    if (joyGetPosEx(static_cast<UINT>(m_nJoystickId), &info) != JOYERR_NOERROR) {
      m_bJoystick = 0;
    } else {
      if (info.dwXpos <= m_nLeft) {
        digit -= 1;
        dir |= kInputLeft;
      } else if (info.dwXpos >= m_nRight) {
        digit += 1;
        dir |= kInputRight;
      }
      if (info.dwYpos <= m_nUp) {
        digit -= 3;
        dir |= kInputUp;
      } else if (info.dwYpos >= m_nDown) {
        digit += 3;
        dir |= kInputDown;
      }
      // The hat is consulted only when the stick is centred. dwPOV is in hundredths of a degree,
      // and a value matching no table entry (such as centred) changes nothing.
      if (m_bHasPov && digit == 5) {
        struct Pov {
          DWORD angle;
          int digit;
          WORD bits;
        };
        static constexpr Pov kPov[8] = {
            {0, 2, kInputUp},        {4500, 3, kInputUp | kInputRight},   {9000, 6, kInputRight},
            {13500, 9, kInputDown | kInputRight}, {18000, 8, kInputDown}, {22500, 7, kInputDown | kInputLeft},
            {27000, 4, kInputLeft},  {31500, 1, kInputUp | kInputLeft},
        };
        for (const Pov& pov : kPov) {
          if (info.dwPOV == pov.angle) {
            digit = pov.digit;
            dir = pov.bits;
            break;
          }
        }
      }
      // m_wButtonMask[i] selects which joystick buttons raise game button i.
      for (int i = 0; i < kInputButtons; ++i) {
        if (info.dwButtons & m_wButtonMask[i]) buttons |= static_cast<WORD>(1u << i);
      }
    }
  }
  if (sources & kPollKeyboard) {
    // The keyboard fills in directions and buttons only where the joystick gave none. Holding left
    // and right together sets both bits but leaves the digit at 5.
    if (dir == 0) {
      if (IsKeyDown(kVkLeft)) {
        digit -= 1;
        dir |= kInputLeft;
      }
      if (IsKeyDown(kVkRight)) {
        digit += 1;
        dir |= kInputRight;
      }
      if (IsKeyDown(kVkUp)) {
        digit -= 3;
        dir |= kInputUp;
      }
      if (IsKeyDown(kVkDown)) {
        digit += 3;
        dir |= kInputDown;
      }
    }
    if (buttons == 0) {
      for (int i = 0; i < kInputButtons; ++i) {
        if (IsKeyDown(g_DefaultKeyCodes[4 + i])) buttons |= static_cast<WORD>(1u << i);
      }
    }
  }
  // Returns 1 in every case, even after the joystick stopped answering.
  m_nDigit = digit;
  m_wDirection = dir;
  m_wButton = buttons;
  return 1;
}

void cPlayerInput::SetDefaultButtons() {
  for (int i = 0; i < kInputButtons; ++i) m_wButtonMask[i] = static_cast<WORD>(1u << i);
}

void cPlayerInput::SetRepeat(int delay, int interval) {
  m_nRepeatDelay = delay;
  m_nRepeatInterval = interval;
}

void cPlayerInput::RepeatDirections() {
  // Keeps the last four frames' raw direction nibbles, newest in the low bits, before the axes are
  // filtered. This means next frame compares against unfiltered input.
  m_wRecent = static_cast<WORD>((m_wRecent << 4) | (m_wDirection & 15));
  RepeatAxis(m_wDirection, m_wRecent, kInputLeft | kInputRight, m_nRepeatX, m_nRepeatDelay, m_nRepeatInterval);
  RepeatAxis(m_wDirection, m_wRecent, kInputUp | kInputDown, m_nRepeatY, m_nRepeatDelay, m_nRepeatInterval);
}

// A mask of 0 means the low eight buttons. A press passes on its first frame; the masked bits then
// stay hidden until every masked button is up. Even a second button pressed meanwhile stays
// hidden.
WORD cPlayerInput::PressOnce(WORD mask) {
  if (mask == 0) mask = 0xFF;
  const bool anyDown = (m_wButton & mask) != 0;
  if (m_bOnceLatch) {
    m_wButton &= static_cast<WORD>(~mask);
  } else if (anyDown) {
    m_bOnceLatch = 1;
  }
  // Release is measured on the bits before masking, so the latch opens on the first frame with no
  // masked button down.
  if (!anyDown) m_bOnceLatch = 0;
  return m_wButton;
}

void cPlayerInput::ClearDirections() {
  m_wDirection = 0;
  // 5 is the centre of the digit grid, meaning no direction.
  m_nDigit = 5;
}

void cPlayerInput::ClearButtons() { m_wButton = 0; }








namespace {
// The fields of the pause hand-over: all but the histories go from `from` to
// `to`; the histories with their positions go from `to` to `from`.
void HandOver(cPlayerInput& from, cPlayerInput& to) {
  // The live state goes forward while the histories go back, so each record keeps its own history
  // positions consistent with the history it receives.
  to.m_wDirection = from.m_wDirection;
  to.m_wButton = from.m_wButton;
  to.m_nDigit = from.m_nDigit;
  to.m_wRecent = from.m_wRecent;
  to.m_vDirectionRuns = from.m_vDirectionRuns;
  to.m_vButtonRuns = from.m_vButtonRuns;
  to.m_nRepeatX = from.m_nRepeatX;
  to.m_nRepeatY = from.m_nRepeatY;
  to.m_bOnceLatch = from.m_bOnceLatch;
  std::memcpy(from.m_History, to.m_History, sizeof(from.m_History));
  from.m_nHistoryPos[0] = to.m_nHistoryPos[0];
  from.m_nHistoryPos[1] = to.m_nHistoryPos[1];
}
}  // namespace

// Handing a record to itself is skipped, which also keeps memcpy from copying onto itself.
void cPlayerInput::CopyStateTo(cPlayerInput& other) {
  if (&other != this) HandOver(*this, other);
}

void cPlayerInput::CopyStateFrom(cPlayerInput& other) {
  if (&other != this) HandOver(other, *this);
}

void cPlayerInput::ResetForPlay() {
  ClearHistory();
  ResetRunHistory();
  ClearDirections();
  ClearButtons();
}

// ---- key configuration -------------------------------------------------------

cKeyConfig::cKeyConfig() { DefaultKeyConfig(*this); }

// m_bUse 0 keeps PollConfiguredKeys inactive until the configuration enables it.
void DefaultKeyConfig(cKeyConfig& config) {
  for (int i = 0; i < kKeyBindingCount; ++i)
    config.m_Binding[i] = KEYBINDING{kKeyDeviceKeyboard, g_DefaultKeyCodes[i], 0};
  config.m_nBindingCount = kKeyBindingCount;
  config.m_nPlayers = 1;
  config.m_bUse = 0;
}

// Starts from the current values serialised, so a short input replaces only its leading bytes. A
// 40-byte file changes the first five bindings, and an empty one changes nothing.
void cKeyConfig::FromBytes(const unsigned char* bytes, size_t size) {
  unsigned char all[kKeyConfigBytes];
  ToBytes(all);
  if (size > sizeof(all)) size = sizeof(all);
  if (size) std::memcpy(all, bytes, size);
  for (int i = 0; i < kKeyBindingCount; ++i) {
    const unsigned char* p = all + 8 * i;
    m_Binding[i] = KEYBINDING{ReadI32(p), ReadU16(p + 4), ReadU16(p + 6)};
  }
  m_nBindingCount = ReadI32(all + 96);
  m_nPlayers = ReadI32(all + 100);
  m_bUse = ReadI32(all + 104);
}

void cKeyConfig::ToBytes(unsigned char (&bytes)[kKeyConfigBytes]) const {
  for (int i = 0; i < kKeyBindingCount; ++i) {
    unsigned char* p = bytes + 8 * i;
    PutI32(p, m_Binding[i].nDevice);
    PutU16(p + 4, m_Binding[i].wCode);
    PutU16(p + 6, m_Binding[i].wUnused);
  }
  PutI32(bytes + 96, m_nBindingCount);
  PutI32(bytes + 100, m_nPlayers);
  PutI32(bytes + 104, m_bUse);
}

// Non-keyboard bindings naming a device outside 0..records-1 fall back to that slot's default key.
void cKeyConfig::KeepValid(int records) {
  if (m_nBindingCount > kKeyBindingCount) m_nBindingCount = kKeyBindingCount;
  if (m_nBindingCount < 0) m_nBindingCount = 0;
  // The record holds one block of bindings: one player.
  m_nPlayers = 1;
  for (int i = 0; i < kKeyBindingCount; ++i) {
    KEYBINDING& b = m_Binding[i];
    if (b.nDevice == kKeyDeviceKeyboard) continue;
    if (b.nDevice < 0 || b.nDevice >= records) b = KEYBINDING{kKeyDeviceKeyboard, g_DefaultKeyCodes[i], 0};
  }
}

// Returns 0 without touching the configuration when the file cannot be opened. A short file is
// accepted through FromBytes.
int LoadKeyConfig(const char* path, cKeyConfig& config) {
  FILE* f = WinFOpen(path, "rb");
  if (!f) return 0;
  unsigned char bytes[kKeyConfigBytes];
  const size_t n = std::fread(bytes, 1, sizeof(bytes), f);
  std::fclose(f);
  config.FromBytes(bytes, n);
  config.KeepValid(g_vecPlayerInput.GetSize());
  return 1;
}

// A keyboard binding, or one naming an absent device, reads the keyboard. A joystick binding reads
// that record's bits from its latest poll, so it is only current after PollConfiguredKeys has
// polled.
bool IsBindingDown(cVector<cPlayerInput>& players, int binding) {
  if (binding < 0 || binding >= kKeyBindingCount) return false;
  const KEYBINDING& b = g_KeyConfig.m_Binding[binding];
  if (b.nDevice == kKeyDeviceKeyboard || b.nDevice < 0 || b.nDevice >= players.GetSize()) {
    const WORD code = b.nDevice == kKeyDeviceKeyboard ? b.wCode : g_DefaultKeyCodes[binding];
    return IsKeyDown(code);
  }
  const cPlayerInput& p = players[static_cast<size_t>(b.nDevice)];
  switch (b.wCode) {
    case kJoyCodeLeft: return (p.m_wDirection & kInputLeft) != 0;
    case kJoyCodeRight: return (p.m_wDirection & kInputRight) != 0;
    case kJoyCodeUp: return (p.m_wDirection & kInputUp) != 0;
    case kJoyCodeDown: return (p.m_wDirection & kInputDown) != 0;
    default: return (p.m_wButton & b.wCode) != 0;
  }
}

int PollConfiguredKeys(cVector<cPlayerInput>& players, int frameRate) {
  if (!g_KeyConfig.m_bUse) return 0;
  // Every record is polled from its joystick first, so the bindings below read this frame's device
  // state.
  for (int i = 0; i < players.GetSize(); ++i) players[static_cast<size_t>(i)].Poll(i, kPollJoystick, frameRate);
  const int count = std::min(g_KeyConfig.m_nBindingCount, kKeyBindingCount);
  // At most one record is driven, whatever m_nPlayers says.
  const int configured = std::min(std::min(g_KeyConfig.m_nPlayers, 1), players.GetSize());
  for (int p = 0; p < configured; ++p) {
    int digit = 5;
    WORD dir = 0;
    WORD buttons = 0;
    // Unlike Poll, left wins over right and up over down, so opposing bindings never set both
    // bits.
    if (IsBindingDown(players, 0)) {
      digit -= 1;
      dir |= kInputLeft;
    } else if (IsBindingDown(players, 1)) {
      digit += 1;
      dir |= kInputRight;
    }
    if (IsBindingDown(players, 2)) {
      digit -= 3;
      dir |= kInputUp;
    } else if (IsBindingDown(players, 3)) {
      digit += 3;
      dir |= kInputDown;
    }
    // Binding b becomes button bit b - 4; bindings at or beyond the configured count give no
    // button, while the four directions are always read.
    for (int b = 4; b < count; ++b) {
      if (IsBindingDown(players, b)) buttons |= static_cast<WORD>(1u << (b - 4));
    }
    // All bindings are read before record p is overwritten, so joystick bindings on the same
    // record still see its polled state.
    cPlayerInput& input = players[static_cast<size_t>(p)];
    input.m_wDirection = dir;
    input.m_wButton = buttons;
    input.m_nDigit = digit;
  }
  return 1;
}

// ---- joystick detection ----------------------------------------------------------

void ResetJoystickDetection() { g_detection = Detection{}; }

// window is not read. With no joystick present, the first call scans at once. After that, each
// call without input counts down from 4 × frameRate (240 at 60), and any input restarts the wait.
void DetectJoysticks(HWND window, int frameRate, cVector<cPlayerInput>& players) {
  int present = 0;
  bool anyInput = false;
  for (const cPlayerInput& p : players) {
    if (p.m_bJoystick) ++present;
    if (p.m_wDirection || p.m_wButton) anyInput = true;
  }
  bool scan = present < g_detection.lastCount;
  g_detection.lastCount = present;
  if (present == 0) {
    if (g_detection.countdown > 0) {
      if (anyInput) {
        g_detection.countdown = 4 * frameRate;
      } else {
        --g_detection.countdown;
      }
    }
    if (g_detection.countdown <= 0) {
      scan = true;
      g_detection.countdown = 4 * frameRate;
    }
  }
  if (scan) ScanJoysticks(players);
}
