/*
 * Implements the music front: the Ogg players bound from the Ogg library, and cBgm, which maps
 * track numbers to Ogg or MIDI table entries and chooses a player for each. Init opens the outside
 * MIDI library or falls back to the own MIDI player, binds the Ogg library, sizes the channels and
 * keeps pointers to the caller's track tables, which must hold every track index and stay alive
 * while the front uses them. SetTrack fills the table entries and records the track's kind from
 * its extension. Play tries Ogg, then MIDI, as that kind allows. Release undoes Init.
 */
#include "media/bgm.h"

#include <cstring>
#include <new>

#include "data/fileutil.h"
#include "data/log.h"
#include "data/msgbox.h"
#include "data/program.h"
#include "data/record.h"

cBgm g_Bgm;

namespace {

// Copies at most size - 1 characters and always ends the copy with a terminator, so size must be
// at least 1; a null path gives an empty string.
void CopyPath(char* out, size_t size, const char* path) {
  std::strncpy(out, path ? path : "", size - 1);
  out[size - 1] = '\0';
}

}  // namespace

// ---- the Ogg players -------------------------------------------------------------------

int InitVox(cOggPlayer& player) {
  // On any failure the module is freed and both members end null, so IsBound is false and Create
  // makes no players.
  player.m_hVox = LoadLibraryA("Vox.dll");
  player.m_lpCreateVox =
      player.m_hVox ? reinterpret_cast<CREATEVOX>(GetProcAddress(player.m_hVox, "CreateVox")) : nullptr;
  if (!player.m_lpCreateVox) {
    if (player.m_hVox) FreeLibrary(player.m_hVox);
    player.m_hVox = nullptr;
    ReportLogBoth("oggの初期化に失敗！");
    ErrorBox("oggの初期化に失敗！");
    return 0;
  }
  return 1;
}

// Deletes earlier players first. If a player cannot be made, the result is 0 with m_nCount already
// at count; that slot and every later one stay null, which Play, Stop and SetVolume check for.
int cOggPlayer::Create(int count) {
  if (m_lplpVox) {
    for (int i = 0; i < m_nCount; ++i)
      if (m_lplpVox[i]) m_lplpVox[i]->Delete();
    delete[] m_lplpVox;
    m_lplpVox = nullptr;
  }
  m_nCount = 0;
  m_nSounding = -1;
  if (!m_lpCreateVox || count <= 0) return 1;  // without the library nothing plays Ogg
  m_lplpVox = new (std::nothrow) IVox*[static_cast<size_t>(count)]();
  if (!m_lplpVox) {
    ReportOutOfMemory();
    return 0;
  }
  m_nCount = count;
  for (int i = 0; i < count; ++i) {
    m_lplpVox[i] = m_lpCreateVox();
    if (!m_lplpVox[i]) {
      ReportOutOfMemory();
      return 0;
    }
  }
  return 1;
}

int cOggPlayer::Play(int channel, const OGGTRACKDESC* entry, int loop, int volume) {
  if (!entry || entry->szPath[0] == '\0') return 0;
  // The channel sounding before is stopped even when this call then fails on a bad channel.
  Stop();
  if (channel < 0 || channel >= m_nCount || !m_lplpVox[channel]) return 0;
  IVox* vox = m_lplpVox[channel];
  vox->Release();
  if (!vox->Load(entry->szPath)) {
    m_nSounding = -1;
    return 0;
  }
  // Every track sets its own level: one at 100 % must not keep the level of
  // a quieter track before it.
  vox->SetVolume(volume < 100 ? volume * 0.01f : 1.0f);
  vox->SetLoop(loop ? VOX_LOOP_FOREVER : 0);
  vox->Play();
  m_nSounding = channel;
  return 1;
}

void cOggPlayer::Stop() {
  if (m_nSounding >= 0 && m_nSounding < m_nCount && m_lplpVox[m_nSounding]) m_lplpVox[m_nSounding]->Stop();
  m_nSounding = -1;
}

void cOggPlayer::SetVolume(int channel, float value) {
  if (channel >= 0 && channel < m_nCount && m_lplpVox[channel]) m_lplpVox[channel]->SetVolume(value);
}

// Leaves every member as a fresh player has it, so a second call, such as the destructor's after
// cBgm::Release, finds nothing more to free.
void cOggPlayer::Release() {
  for (int i = 0; i < m_nCount; ++i)
    if (m_lplpVox && m_lplpVox[i]) m_lplpVox[i]->Delete();
  delete[] m_lplpVox;
  m_lplpVox = nullptr;
  m_nCount = 0;
  m_nSounding = -1;
  if (m_hVox) FreeLibrary(m_hVox);
  m_hVox = nullptr;
  m_lpCreateVox = nullptr;
}

// ---- the music front --------------------------------------------------------------------

int cBgm::Init(int channels, OGGTRACKDESC* oggTable, MIDITRACKDESC* midiTable, int tracks, int directMusic) {
  if (m_bInit) Release();
  // Whether the outside MIDI library's device opens decides, for the whole session, which MIDI
  // player every track uses.
  m_bUseGgs = m_Ggs.Open(directMusic);
  if (!m_bUseGgs) m_Midi.Clear();
  // A missing Ogg library leaves MIDI music playing: the front starts all
  // the same, without Ogg players, and says so by its result.
  const int vox = InitVox(m_Ogg);
  m_bInit = 1;
  SetChannels(channels);
  m_lpOggTable = oggTable;
  m_lpMidiTable = midiTable;
  // Every track starts as kBoth; the tables themselves are not cleared, and a negative count gives
  // no tracks.
  m_vecKind.assign(static_cast<size_t>(tracks > 0 ? tracks : 0), kBoth);
  return vox;
}

int cBgm::SetChannels(int channels) {
  if (channels < 0) channels = 0;
  // The own MIDI player is sized only when it is the one in use; every channel starts as playing
  // nothing.
  if (!m_bUseGgs) m_Midi.SetCount(channels);
  m_Ogg.Create(channels);
  m_vecPlaying.assign(static_cast<size_t>(channels), kNothing);
  return 1;
}

int cBgm::SetTrack(int track, const char* path, int volume) {
  // Before Init this and Play report success and do nothing.
  if (!m_bInit) return 1;
  if (track < 0 || track >= m_vecKind.GetSize() || !path) return 0;
  OGGTRACKDESC& ogg = m_lpOggTable[track];
  MIDITRACKDESC& midi = m_lpMidiTable[track];
  char ext[MAX_PATH];
  if (!GetExtension(ext, path)) {
    ogg.szPath[0] = '\0';
    midi.szPath[0] = '\0';
    ogg.nVolume = 0;
    midi.nVolume = 0;
    m_vecKind[static_cast<size_t>(track)] = kBoth;
    return 0;
  }
  // Only all-lower or all-upper case counts, so "Mid" falls to the last case. When
  // ReplaceExtension fails, the path is taken as given.
  if (std::strcmp(ext, "mid") == 0 || std::strcmp(ext, "MID") == 0) {
    char replaced[MAX_PATH];
    if (!ReplaceExtension(replaced, path, "mid")) CopyPath(replaced, sizeof replaced, path);
    CopyPath(midi.szPath, sizeof midi.szPath, replaced);
    midi.nVolume = volume;
    m_vecKind[static_cast<size_t>(track)] = kMidi;
    return 1;
  }
  if (std::strcmp(ext, "ogg") == 0 || std::strcmp(ext, "OGG") == 0) {
    CopyPath(ogg.szPath, sizeof ogg.szPath, path);
    ogg.nVolume = volume;
    m_vecKind[static_cast<size_t>(track)] = kOgg;
    return 1;
  }
  // Any other extension fills both entries as kBoth, so Play tries Ogg and then MIDI, but the
  // result is still 0.
  CopyPath(ogg.szPath, sizeof ogg.szPath, path);
  CopyPath(midi.szPath, sizeof midi.szPath, path);
  ogg.nVolume = volume;
  midi.nVolume = volume;
  m_vecKind[static_cast<size_t>(track)] = kBoth;
  return 0;
}

// No range check here; Play checks the track before calling either helper.
bool cBgm::PlayOgg(int channel, int track, int loop) {
  return m_Ogg.Play(channel, &m_lpOggTable[track], loop, m_lpOggTable[track].nVolume) != 0;
}

bool cBgm::PlayMidi(int channel, int track, int loop) {
  const MIDITRACKDESC& entry = m_lpMidiTable[track];
  if (m_bUseGgs) return m_Ggs.Play(channel, &entry, loop, entry.nVolume) != 0;
  return m_Midi.Play(channel, entry.szPath, loop) != 0;
}

void cBgm::StopMidi(int pause) {
  if (m_bUseGgs) m_Ggs.Stop(pause);
  else m_Midi.Stop(pause);
}

int cBgm::Play(int channel, int track, int loop, int pauseMidi, int force) {
  if (!m_bInit) return 1;
  // The track is recorded before it is tried and reset to -1 on failure, so a failed track is
  // retried by the next call without force.
  if (track == m_nCurrent && !force) return 1;
  m_nCurrent = track;
  const bool validChannel = channel >= 0 && channel < m_vecPlaying.GetSize();
  if (validChannel && track >= 0 && track < m_vecKind.GetSize()) {
    const int kind = m_vecKind[static_cast<size_t>(track)];
    if ((kind == kBoth || kind == kOgg) && PlayOgg(channel, track, loop)) {
      m_vecPlaying[static_cast<size_t>(channel)] = kPlaysOgg;
      // A MIDI sound is paused rather than stopped only for a kBoth track, and only when the
      // caller asks.
      StopMidi(kind == kBoth ? pauseMidi : 0);
      return 1;
    }
    if ((kind == kBoth || kind == kMidi) && PlayMidi(channel, track, loop)) {
      m_vecPlaying[static_cast<size_t>(channel)] = kPlaysMidi;
      m_Ogg.Stop();
      return 1;
    }
  }
  // On failure the channel is marked idle and both players are stopped, whatever was sounding
  // before.
  if (validChannel) m_vecPlaying[static_cast<size_t>(channel)] = kNothing;
  m_nCurrent = -1;
  m_Ogg.Stop();
  StopMidi(0);
  return 0;
}

void cBgm::Stop() {
  if (!m_bInit) return;
  StopMidi(0);
  m_Ogg.Stop();
}

void cBgm::Release() {
  if (!m_bInit) return;
  m_Ogg.Release();
  if (m_bUseGgs) {
    // A library that is in use is unloaded; otherwise the own players are cleared.
    UnloadGuruGuruSMF4();
  } else {
    m_Midi.Clear();
    // A library that loaded but whose device did not open is let go too.
    if (IsGuruGuruSMF4Loaded()) UnloadGuruGuruSMF4();
  }
  m_bUseGgs = 0;
  m_bInit = 0;
}
