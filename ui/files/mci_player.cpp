/*
 * Plays preview sounds through the media control interface, keeping a heap array of
 * MCI_OPEN_PARMSA records as slots, where a device id of zero marks a slot with nothing open. Init
 * enables the player, and Open builds the slots from a null-ended name list. PlayFile picks the
 * device type by extension, reopens the slot through ChangeSound, then Play starts it and records
 * it as current so that Stop knows what to stop and rewind. After Release, calls return at once
 * until Init runs again, and those that return a result report success.
 */
#include "ui/files/mci_player.h"

#include <cstring>
#include <new>

#include "data/fileutil.h"
#include "data/log.h"
#include "platform/fs/files.h"

cMciPlayer g_MciPlayer;

namespace {
// The current folder read and set again: relative paths are taken from it.
void RefreshCurrentFolder() {
  char folder[260] = {0};
  GetCurrentDirectoryA(sizeof folder, folder);
  SetCurrentDirectoryA(folder);
}

// Closes the slot's device when it has one, then zeroes the record so its device id reads zero.
void CloseSlot(MCI_OPEN_PARMSA& slot) {
  if (slot.wDeviceID) mciSendCommandA(slot.wDeviceID, MCI_CLOSE, 0, 0);
  slot = MCI_OPEN_PARMSA{};
}
}  // namespace

void cMciPlayer::Init() {
  m_bEnabled = true;
  m_nCurrent = -1;
}

bool cMciPlayer::Open(const char* deviceType, const char* const* names) {
  if (!m_bEnabled) return true;
  // Frees the previous array and its devices, so Open can be called again.
  CloseAll();
  RefreshCurrentFolder();
  int count = 0;
  while (names && names[count]) ++count;
  // At least one zeroed record is made even for a null or empty list, so the pointer is non-null
  // on success; names {"a.wav", "b.mid", null} give count 2.
  m_lpSlots = new (std::nothrow) MCI_OPEN_PARMSA[count > 0 ? count : 1]();
  if (!m_lpSlots) return false;
  for (int i = 0; i < count; ++i) {
    MCI_OPEN_PARMSA& slot = m_lpSlots[i];
    slot.lpstrDeviceType = deviceType;
    slot.lpstrElementName = names[i];
    // A failed open zeroes the record, but Open still returns true.
    if (mciSendCommandA(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_OPEN_ELEMENT, reinterpret_cast<DWORD_PTR>(&slot)))
      slot = MCI_OPEN_PARMSA{};
  }
  m_nCurrent = -1;
  m_nSlots = count;
  return true;
}

bool cMciPlayer::ChangeSound(int slot, const char* deviceType, const char* path) {
  if (!m_bEnabled) return true;
  // An out-of-range slot is rejected before any playback is stopped.
  if (slot < 0 || slot >= m_nSlots) return false;
  RefreshCurrentFolder();
  Stop();
  // Opening a sequencer first closes the device of every slot, the target included.
  if (std::strcmp(deviceType, "sequencer") == 0) {
    for (int i = 0; i < m_nSlots; ++i)
      if (m_lpSlots[i].wDeviceID) CloseSlot(m_lpSlots[i]);
  } else if (m_lpSlots[slot].wDeviceID) {
    if (mciSendCommandA(m_lpSlots[slot].wDeviceID, MCI_CLOSE, 0, 0)) ErrorLogF("MCI_CLOSE失敗！ %d", slot);
    m_lpSlots[slot] = MCI_OPEN_PARMSA{};
  }
  MCI_OPEN_PARMSA& record = m_lpSlots[slot];
  // Cleared so no field of an earlier open reaches MCI_OPEN, which writes the new device id into
  // this record on success.
  record = MCI_OPEN_PARMSA{};
  record.lpstrDeviceType = deviceType;
  record.lpstrElementName = path;
  if (mciSendCommandA(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_OPEN_ELEMENT, reinterpret_cast<DWORD_PTR>(&record))) {
    ErrorLogF("ChangeSound失敗！ %s", path);
    record = MCI_OPEN_PARMSA{};
    return false;
  }
  return true;
}

void cMciPlayer::Play(HWND window, int slot, int notify, DWORD start) {
  if (!m_bEnabled || slot < 0 || slot >= m_nSlots) return;
  // Only one preview plays at a time.
  if (m_nCurrent != -1) Stop();
  MCI_PLAY_PARMS play{};
  play.dwCallback = reinterpret_cast<DWORD_PTR>(window);
  play.dwFrom = start;
  // MCI_FROM is always set, so playback starts at `start`; the play result is not checked and the
  // slot becomes current either way.
  mciSendCommandA(m_lpSlots[slot].wDeviceID, MCI_PLAY, notify ? (MCI_FROM | MCI_NOTIFY) : MCI_FROM,
                  reinterpret_cast<DWORD_PTR>(&play));
  m_nCurrent = slot;
}

void cMciPlayer::Stop() {
  // An index beyond the slots is ignored rather than read.
  if (!m_bEnabled || m_nCurrent == -1 || m_nCurrent >= m_nSlots) return;
  const MCIDEVICEID device = m_lpSlots[m_nCurrent].wDeviceID;
  const MCIERROR result = mciSendCommandA(device, MCI_STOP, 0, 0);
  if (result) ErrorLogF("Stop失敗！ mr = %8x stop =%d", static_cast<unsigned>(result), m_nCurrent);
  else ErrorLogF("Stop成功！ mr = %8x stop =%d", 0u, m_nCurrent);
  mciSendCommandA(device, MCI_SEEK, MCI_SEEK_TO_START, 0);
  m_nCurrent = -1;
}

void cMciPlayer::CloseAll() {
  if (!m_bEnabled) return;
  for (int i = 0; i < m_nSlots; ++i)
    if (m_lpSlots[i].wDeviceID) mciSendCommandA(m_lpSlots[i].wDeviceID, MCI_CLOSE, 0, 0);
  delete[] m_lpSlots;
  m_lpSlots = nullptr;
  m_nSlots = 0;
  m_nCurrent = -1;
}

void cMciPlayer::Release() {
  CloseAll();
  m_bEnabled = false;
}

int cMciPlayer::PlayFile(HWND window, int slot, char* path, DWORD start) {
  if (!m_bEnabled) return 1;
  char extension[260] = {0};
  // A null path, an unreadable extension or an empty one is refused.
  if (!path || !GetExtension(extension, path) || !extension[0]) return 0;
  const char* device = nullptr;
  int notify = 0;
  // Only all-lowercase or all-uppercase spellings match, so "bgm.MID" becomes "bgm.mid" on the
  // sequencer with notification on, while "bgm.Mid" returns 0.
  if (std::strcmp(extension, "mid") == 0 || std::strcmp(extension, "MID") == 0) {
    ReplaceExtension(path, path, "mid");
    device = "sequencer";
    notify = 1;
  } else if (std::strcmp(extension, "wav") == 0 || std::strcmp(extension, "WAV") == 0) {
    device = "waveaudio";
  } else {
    return 0;
  }
  // When the open fails, the slot is left empty and nothing plays.
  if (!ChangeSound(slot, device, path)) return 0;
  Play(window, slot, notify, start);
  return 1;
}
