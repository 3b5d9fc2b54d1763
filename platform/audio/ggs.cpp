/*
 * Implements the GGS4 player entry points on one SongPlayer, an audio source the mixer pulls
 * samples from. GGS4OpenDevice creates the single player and registers it with the mixer,
 * GGS4AddListFromFileA parses files into the player's numbered list, and GGS4Play points the
 * player at a list entry. Each MixInto call then dispatches the song's events to the synthesiser
 * as their ticks fall due. Every entry point touches g_player only while holding the mixer's
 * recursive mutex, and opening and closing acquire and release the mixer's output outside that
 * lock.
 */
#include "platform/audio/ggs.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "platform/audio/midi_synth.h"
#include "platform/audio/mixer.h"
#include "platform/audio/smf_song.h"
#include "platform/fs/files.h"

namespace {

// Plays one SmfSong at a time by counting down, in output frames, the gap to the next event, so
// event timing follows the mixer's rate and is not tied to block boundaries.
class SongPlayer final : public AudioSource {
 public:
  explicit SongPlayer(std::unique_ptr<MidiSynth> synth) : m_synth(std::move(synth)) {}

  // Numbered entries, each the file's path and its parsed song; while an entry plays, the player
  // holds a pointer into it.
  std::map<int, std::pair<std::string, SmfSong>> list;

  // The synthesiser is silenced and reset before rewinding so no note of the previous song keeps
  // sounding.
  void Start(const SmfSong* song, const std::string& path, bool loop) {
    m_synth->AllNotesOff();
    m_synth->Reset();
    m_song = song;
    m_loop = loop;
    m_loops = 0;
    Rewind();
    m_state = GGSSTATE_PLAY;
    AudioMixer::Get().RecordPlay("midi", path);
  }
  void Stop() {
    if (m_state != GGSSTATE_STOP) m_synth->AllNotesOff();
    m_state = GGSSTATE_STOP;
    Rewind();
  }
  void Pause() {
    if (m_state != GGSSTATE_PLAY) return;
    m_synth->AllNotesOff();
    m_state = GGSSTATE_PAUSE;
  }
  // Maps -127..127 linearly onto a gain of 0..2: -127 gives 0, 0 gives 1.0 and 127 gives 2.0;
  // values outside are clamped first.
  void SetVolume(int v) {
    v = std::clamp(v, -127, 127);
    m_gain = (v + 127) / 127.0f;
  }
  void Status(GGS4PLAYERSTATUS* s) const {
    s->State = m_state;
    s->Tempo = static_cast<int>(m_tempo);
    s->Tick = static_cast<int>(m_tick);
    // Milliseconds from frames rendered since the last rewind, e.g. 88200 frames at 44100 Hz give
    // 2000; the max guards a zero rate. Looping does not reset the count.
    s->Time = static_cast<int>(m_frames * 1000 / std::max(m_rate, 1));
    s->LoopCount = m_loops;
  }
  // Called before a list entry is replaced, so the player never goes on reading events that are
  // rewritten under its pointer.
  void Forget(const SmfSong* song) {
    if (m_song == song) {
      Stop();
      m_song = nullptr;
    }
  }

  void MixInto(float* out, int frames, int rate) override {
    m_rate = rate;
    int done = 0;
    // Each pass either waits out the gap to the next event, dispatches that event, or handles the
    // song's end; the loop leaves early once the block is filled before the event is due.
    while (done < frames && m_state == GGSSTATE_PLAY && m_song) {
      const bool atEnd = m_index >= m_song->events.size();
      const std::uint64_t due = atEnd ? m_song->endTick : m_song->events[m_index].tick;
      // The gap from the last dispatched tick to the due tick is converted at the current tempo
      // and added only once per event; a fraction left over from earlier events stays in m_wait so
      // timing does not drift.
      if (!m_loaded) {
        m_wait += static_cast<double>(due - m_tick) * MidiFramesPerTick(m_song->division, m_tempo, rate);
        m_loaded = true;
      }
      if (m_wait >= 1.0) {
        const int n = static_cast<int>(std::min<double>(std::floor(m_wait), frames - done));
        m_synth->MixInto(out + done * 2, n, m_gain);
        done += n;
        m_frames += static_cast<std::uint64_t>(n);
        m_wait -= n;
        // More than a frame still to wait means the block is full: the event stays pending for the
        // next call.
        if (m_wait >= 1.0) break;
      }
      m_tick = due;
      m_loaded = false;
      if (atEnd) {
        if (m_loop && m_song->endTick > 0) {  // a song of no length would loop in place
          ++m_loops;
          m_index = 0;
          m_tick = 0;
          // A loop restarts at the default tempo of 500000 microseconds a quarter note, as Rewind
          // does, but keeps m_frames and any fraction in m_wait.
          m_tempo = 500000;
        } else {
          Stop();
        }
        continue;
      }
      const SmfEvent& e = m_song->events[m_index++];
      if (e.kind == SmfEvent::Short) m_synth->ShortMessage(e.value);
      else if (e.kind == SmfEvent::Tempo) m_tempo = e.value;
      else m_synth->SystemExclusive(e.data.data(), e.data.size());
    }
    // Time that is stopped, paused or not yet due is still rendered, so sounding notes and their
    // fading continue.
    if (done < frames) m_synth->MixInto(out + done * 2, frames - done, m_gain);
  }

 private:
  void Rewind() {
    m_index = 0;
    m_tick = 0;
    m_tempo = 500000;
    m_wait = 0.0;
    m_loaded = false;
    m_frames = 0;
  }

  std::unique_ptr<MidiSynth> m_synth;
  const SmfSong* m_song = nullptr;
  bool m_loop = false;
  int m_state = GGSSTATE_STOP;
  int m_loops = 0;
  size_t m_index = 0;
  std::uint64_t m_tick = 0;
  DWORD m_tempo = 500000;
  double m_wait = 0.0;
  bool m_loaded = false;
  std::uint64_t m_frames = 0;
  int m_rate = 44100;
  float m_gain = 1.0f;
};

// The one device of the library.
SongPlayer* g_player = nullptr;

}  // namespace

// Any device number of 0 or more is accepted as well as the two named ones; opening a second time
// returns success without a second player.
int GGS4OpenDevice(int device, HWND) {
  if (device != GGSDEVICE_MIDIMAPPER && device != GGSDEVICE_DIRECTMUSIC && device < 0)
    return GGSERROR_NO_DEVICE;
  AudioMixer& mixer = AudioMixer::Get();
  {
    std::lock_guard<std::recursive_mutex> lock(mixer.Mutex());
    if (g_player) return GGSERROR_NOERROR;
  }
  // The output is opened and closed without the mixing lock held: closing
  // waits for the output's thread, which may be waiting for that lock.
  if (!mixer.Acquire()) return GGSERROR_NO_DEVICE;
  std::unique_ptr<MidiSynth> synth = CreateMidiSynth(mixer.Rate());
  if (!synth) {
    mixer.Release();
    return GGSERROR_NO_DEVICE;
  }
  auto* player = new SongPlayer(std::move(synth));
  // Another caller may have installed a player while the output was being acquired; the losing
  // player is discarded, its acquire undone, and success is still returned.
  bool raced = false;
  {
    std::lock_guard<std::recursive_mutex> lock(mixer.Mutex());
    if (g_player) {
      raced = true;
    } else {
      g_player = player;
      mixer.AddSource(g_player);
    }
  }
  if (raced) {
    delete player;
    mixer.Release();
  }
  return GGSERROR_NOERROR;
}

// The player is detached under the lock, then deleted and the output released without it, for the
// same reason as in opening.
void GGS4CloseDevice() {
  SongPlayer* player = nullptr;
  {
    std::lock_guard<std::recursive_mutex> lock(AudioMixer::Get().Mutex());
    if (!g_player) return;
    AudioMixer::Get().RemoveSource(g_player);
    player = g_player;
    g_player = nullptr;
  }
  delete player;
  AudioMixer::Get().Release();
}

// The file is read and parsed before the device is checked, so a bad file reports its own error
// even when no device is open.
int GGS4AddListFromFileA(LPCSTR path, int, int number) {
  if (!path) return GGSERROR_FILE_NOT_READ;
  std::vector<unsigned char> bytes;
  if (!ReadWholeFile(path, bytes)) return GGSERROR_FILE_NOT_READ;
  SmfSong song;
  if (!ParseSmfSong(bytes.data(), bytes.size(), &song)) return GGSERROR_INVALID_SMF;
  std::lock_guard<std::recursive_mutex> lock(AudioMixer::Get().Mutex());
  if (!g_player) return GGSERROR_NO_DEVICE;
  auto it = g_player->list.find(number);
  // Stops playback if it is this entry, since the assignment below rewrites that song in place.
  if (it != g_player->list.end()) g_player->Forget(&it->second.second);
  g_player->list[number] = {path, std::move(song)};
  return GGSERROR_NOERROR;
}

int GGS4Play(int option, int number, int, int, int) {
  std::lock_guard<std::recursive_mutex> lock(AudioMixer::Get().Mutex());
  if (!g_player) return GGSERROR_NO_DEVICE;
  auto it = g_player->list.find(number);
  if (it == g_player->list.end()) return GGSERROR_NOT_IN_LIST;
  // Always plays from the first event; bit GGSPLAY_LOOP of option selects looping.
  g_player->Start(&it->second.second, it->second.first, (option & GGSPLAY_LOOP) != 0);
  return GGSERROR_NOERROR;
}

void GGS4Stop(int) {
  std::lock_guard<std::recursive_mutex> lock(AudioMixer::Get().Mutex());
  if (g_player) g_player->Stop();
}

void GGS4Pause() {
  std::lock_guard<std::recursive_mutex> lock(AudioMixer::Get().Mutex());
  if (g_player) g_player->Pause();
}

void GGS4SetMasterVolume(int volume) {
  std::lock_guard<std::recursive_mutex> lock(AudioMixer::Get().Mutex());
  if (g_player) g_player->SetVolume(volume);
}

void GGS4GetPlayerStatus(GGS4PLAYERSTATUS* status, int size) {
  // A record smaller than 20 bytes is left untouched; without a device the record is all zero,
  // which reads as stopped.
  if (!status || size < static_cast<int>(sizeof(GGS4PLAYERSTATUS))) return;
  std::lock_guard<std::recursive_mutex> lock(AudioMixer::Get().Mutex());
  GGS4PLAYERSTATUS s{};
  if (g_player) g_player->Status(&s);
  *status = s;
}
