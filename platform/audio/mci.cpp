/*
 * Implements mciSendCommandA over a table of open devices keyed by id. Opening picks a WaveDevice,
 * which loads a RIFF PCM file into one static DirectSound buffer, or a SequencerDevice, which
 * parses a standard MIDI file and plays it as a single buffer of stream events through the
 * midiStream functions. Every other command is looked up by id and forwarded through the Device
 * interface. A device enters the table only when its open succeeded, and removing it from the
 * table destroys it, which stops its playback.
 */
#include "platform/audio/mci.h"

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/directsound.h"
#include "platform/audio/midi_stream.h"
#include "platform/audio/mmfile.h"
#include "platform/audio/smf_song.h"
#include "platform/audio/wave_format.h"
#include "platform/fs/files.h"
#include "platform/win/messaging.h"

namespace {

// Compares ignoring the case of ASCII letters only; the strings match only when both end at the
// same place, so "wave" does not match "waveaudio".
bool SameText(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b) {
    char x = *a, y = *b;
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return *a == *b;
}

class Device {
 public:
  virtual ~Device() = default;
  // fromMs counts only when from is true; a non-null notify asks for MM_MCINOTIFY at the end.
  virtual MCIERROR Play(DWORD fromMs, bool from, HWND notify) = 0;
  virtual void Stop() = 0;
  virtual MCIERROR SeekTo(DWORD ms) = 0;
};

// ---- waveaudio: the file's PCM samples in one sound buffer ----

class WaveDevice final : public Device {
 public:
  // Stops the buffer before releasing it; either pointer may still be null when opening failed
  // partway.
  ~WaveDevice() override {
    if (m_buffer) {
      m_buffer->Stop();
      m_buffer->Release();
    }
    if (m_sound) m_sound->Release();
  }

  MCIERROR Open(const char* path) {
    // mmioOpenA takes a writable name, so the path is copied with its terminator.
    std::vector<char> name(path, path + std::strlen(path) + 1);
    HMMIO file = mmioOpenA(name.data(), nullptr, MMIO_READ);
    if (!file) return MCIERR_FILE_NOT_FOUND;
    MCIERROR result = Read(file);
    mmioClose(file, 0);
    if (result) return result;
    // Nothing is created in DirectSound until the whole file has been read and checked.
    if (DirectSoundCreate(nullptr, &m_sound, nullptr) != DS_OK) return MCIERR_HARDWARE;
    DSBUFFERDESC desc{};
    desc.dwSize = sizeof desc;
    desc.dwFlags = DSBCAPS_STATIC | DSBCAPS_GETCURRENTPOSITION2;
    desc.dwBufferBytes = static_cast<DWORD>(m_samples.size());
    desc.lpwfxFormat = &m_format;
    // A static buffer exactly as large as the data chunk, in the data's own format.
    if (m_sound->CreateSoundBuffer(&desc, &m_buffer, nullptr) != DS_OK) return MCIERR_INVALID_FILE;
    void* part1 = nullptr;
    void* part2 = nullptr;
    DWORD bytes1 = 0, bytes2 = 0;
    // The whole buffer is locked and both returned parts are filled, the second from where the
    // first ended.
    if (m_buffer->Lock(0, desc.dwBufferBytes, &part1, &bytes1, &part2, &bytes2, 0) != DS_OK) return MCIERR_HARDWARE;
    std::memcpy(part1, m_samples.data(), bytes1);
    if (part2) std::memcpy(part2, m_samples.data() + bytes1, bytes2);
    m_buffer->Unlock(part1, bytes1, part2, bytes2);
    // The samples now live in the sound buffer, so the copy is freed.
    m_samples.clear();
    m_samples.shrink_to_fit();
    return 0;
  }

  MCIERROR Play(DWORD fromMs, bool from, HWND notify) override {
    // The end of a wave is not watched: no notification can be promised.
    if (notify) return MCIERR_UNSUPPORTED_FUNCTION;
    if (from) {
      if (MCIERROR e = SeekTo(fromMs)) return e;
    }
    // Plays once from the current position, which SeekTo may have moved; there is no looping.
    return m_buffer->Play(0, 0, 0) == DS_OK ? 0 : MCIERR_HARDWARE;
  }
  void Stop() override { m_buffer->Stop(); }
  MCIERROR SeekTo(DWORD ms) override {
    // Bytes per second times ms over 1000, in 64 bits so large ms cannot overflow, then rounded
    // down to a whole block: 1500 ms at 176400 bytes a second is 264600 bytes, already a multiple
    // of block align 4. A position equal to the data size, the very end, is accepted.
    const unsigned long long bytes = static_cast<unsigned long long>(ms) * m_format.nAvgBytesPerSec / 1000;
    const DWORD align = m_format.nBlockAlign ? m_format.nBlockAlign : 1;
    if (bytes > m_size) return MCIERR_OUTOFRANGE;
    m_buffer->Stop();
    m_buffer->SetCurrentPosition(static_cast<DWORD>(bytes / align * align));
    return 0;
  }

 private:
  // The fmt chunk must hold at least the 16 bytes of a PCM format, and the data chunk must be
  // non-empty and read in full.
  MCIERROR Read(HMMIO file) {
    MMCKINFO riff{};
    riff.fccType = mmioFOURCC('W', 'A', 'V', 'E');
    if (mmioDescend(file, &riff, nullptr, MMIO_FINDRIFF)) return MCIERR_INVALID_FILE;
    MMCKINFO chunk{};
    chunk.ckid = mmioFOURCC('f', 'm', 't', ' ');
    if (mmioDescend(file, &chunk, &riff, MMIO_FINDCHUNK) || chunk.cksize < 16) return MCIERR_INVALID_FILE;
    m_format = WAVEFORMATEX{};
    if (mmioRead(file, reinterpret_cast<char*>(&m_format), 16) != 16) return MCIERR_INVALID_FILE;
    // Only the 16 PCM bytes were read, so the extra-size field is set to zero rather than taken
    // from the file.
    m_format.cbSize = 0;
    if (m_format.wFormatTag != WAVE_FORMAT_PCM) return MCIERR_INVALID_FILE;
    // Leaves the fmt chunk so the data chunk is searched for from the RIFF level.
    mmioAscend(file, &chunk, 0);
    chunk = MMCKINFO{};
    chunk.ckid = mmioFOURCC('d', 'a', 't', 'a');
    if (mmioDescend(file, &chunk, &riff, MMIO_FINDCHUNK) || chunk.cksize == 0) return MCIERR_INVALID_FILE;
    m_samples.resize(chunk.cksize);
    if (mmioRead(file, reinterpret_cast<char*>(m_samples.data()), static_cast<LONG>(chunk.cksize)) !=
        static_cast<LONG>(chunk.cksize))
      return MCIERR_INVALID_FILE;
    m_size = chunk.cksize;
    return 0;
  }

  LPDIRECTSOUND m_sound = nullptr;
  LPDIRECTSOUNDBUFFER m_buffer = nullptr;
  WAVEFORMATEX m_format{};
  std::vector<unsigned char> m_samples;
  // Size of the samples in bytes, kept after m_samples is freed for SeekTo's range check.
  DWORD m_size = 0;
};

// ---- sequencer: the file's events as one MIDI stream buffer ----

class SequencerDevice final : public Device {
 public:
  // The id is kept for the MM_MCINOTIFY message the callback posts.
  explicit SequencerDevice(MCIDEVICEID id) : m_id(id) {}
  ~SequencerDevice() override {
    if (m_stream) {
      midiStreamStop(m_stream);
      midiStreamClose(m_stream);  // no callback after this
    }
  }

  MCIERROR Open(const char* path) {
    std::vector<unsigned char> bytes;
    if (!ReadWholeFile(path, bytes)) return MCIERR_FILE_NOT_FOUND;
    if (!ParseSmfSong(bytes.data(), bytes.size(), &m_song)) return MCIERR_INVALID_FILE;
    // The MIDI mapper is one of the two device ids midiStreamOpen accepts.
    UINT device = MIDI_MAPPER;
    if (midiStreamOpen(&m_stream, &device, 1, reinterpret_cast<DWORD_PTR>(&Callback),
                       reinterpret_cast<DWORD_PTR>(this), CALLBACK_FUNCTION) != MMSYSERR_NOERROR)
      return MCIERR_HARDWARE;
    // The song's division is set while the stream is still stopped, since a running stream refuses
    // a new division; the result is not checked.
    MIDIPROPTIMEDIV division{sizeof(MIDIPROPTIMEDIV), m_song.division};
    midiStreamProperty(m_stream, reinterpret_cast<BYTE*>(&division), MIDIPROP_SET | MIDIPROP_TIMEDIV);
    return 0;
  }

  MCIERROR Play(DWORD fromMs, bool from, HWND notify) override {
    // Stopping first returns any queued buffer so m_events and m_header can be rebuilt and reused.
    Stop();
    // Without MCI_FROM playback starts at the last seek position, 0 after opening.
    Build(from ? fromMs : m_startMs, notify);
    m_header = MIDIHDR{};
    m_header.lpData = reinterpret_cast<LPSTR>(m_events.data());
    // Events are whole DWORDs, so the byte length is four times the word count; the whole buffer
    // counts as recorded.
    m_header.dwBufferLength = m_header.dwBytesRecorded = static_cast<DWORD>(m_events.size() * sizeof(DWORD));
    auto out = reinterpret_cast<HMIDIOUT>(m_stream);
    if (midiOutPrepareHeader(out, &m_header, sizeof m_header) != MMSYSERR_NOERROR ||
        midiStreamOut(m_stream, &m_header, sizeof m_header) != MMSYSERR_NOERROR)
      return MCIERR_HARDWARE;
    // Set before restarting so a later Stop returns and unprepares the buffer even when restarting
    // fails.
    m_queued = true;
    return midiStreamRestart(m_stream) == MMSYSERR_NOERROR ? 0 : MCIERR_HARDWARE;
  }

  void Stop() override {
    if (!m_queued) return;
    midiStreamStop(m_stream);  // hands the buffer back and silences every note
    // Unpreparing succeeds only because the stop above took the buffer out of the queue.
    midiOutUnprepareHeader(reinterpret_cast<HMIDIOUT>(m_stream), &m_header, sizeof m_header);
    m_queued = false;
  }

  // Only remembers the position for the next Play; there is no range check, so a seek past the end
  // plays just the end event.
  MCIERROR SeekTo(DWORD ms) override {
    Stop();
    m_startMs = ms;
    return 0;
  }

 private:
  // The stream passes the device as instance. Only the closing NOP event of Build can carry the
  // callback flag, so this posts at most once per play, and only when a window was given.
  static void Callback(HMIDIOUT, UINT message, DWORD_PTR instance, DWORD_PTR, DWORD_PTR) {
    auto* self = reinterpret_cast<SequencerDevice*>(instance);
    if (message == MOM_POSITIONCB && self->m_notify)
      PostMessageA(self->m_notify, MM_MCINOTIFY, MCI_NOTIFY_SUCCESSFUL, static_cast<LPARAM>(self->m_id));
  }

  // The events from `fromMs` on; before it only what sets the instruments,
  // controllers and tempo is kept (at once), not the notes.
  void Build(DWORD fromMs, HWND notify) {
    m_notify = notify;
    m_events.clear();
    // A division of 0 is taken as 96 for the time arithmetic only.
    const double division = m_song.division ? m_song.division : 96;
    double tempo = 500000.0, ms = 0.0;
    std::uint64_t tick = 0, lastTick = 0;
    // From 0 nothing is skipped and every event keeps its real delta.
    bool started = fromMs == 0;
    // Appends one stream event: delta in ticks, stream id 0, the event word, then for a long event
    // its bytes zero-padded to whole DWORDs, so 6 bytes take 2 words. Before the start point every
    // delta is 0, so those events all run at once.
    auto push = [&](std::uint64_t at, DWORD event, const std::vector<BYTE>* data) {
      const DWORD delta = started ? static_cast<DWORD>(at - lastTick) : 0;
      if (started) lastTick = at;
      m_events.push_back(delta);
      m_events.push_back(0);
      m_events.push_back(event);
      if (data) {
        const size_t words = (data->size() + 3) / 4;
        const size_t at0 = m_events.size();
        m_events.resize(at0 + words, 0);
        std::memcpy(&m_events[at0], data->data(), data->size());
      }
    };
    for (const SmfEvent& e : m_song.events) {
      // Elapsed time uses the tempo in force before this event: 96 ticks at 500000 microseconds a
      // quarter with division 96 add 500 ms.
      ms += static_cast<double>(e.tick - tick) * tempo / division / 1000.0;
      tick = e.tick;
      if (!started && ms >= fromMs) {
        started = true;
        // The first kept event's delta is measured from its own tick, so it plays at once.
        lastTick = tick;
      }
      if (e.kind == SmfEvent::Tempo) {
        tempo = e.value;
        // Tempo events are kept before the start too, so playback begins at the tempo in force
        // there.
        push(e.tick, (static_cast<DWORD>(MEVT_TEMPO) << 24) | (e.value & 0xFFFFFF), nullptr);
      } else if (e.kind == SmfEvent::Short) {
        // A note-on with velocity 0 counts as a note-off and is kept; only sounding notes are
        // skipped before the start.
        const bool noteOn = (e.value & 0xF0) == 0x90 && ((e.value >> 16) & 0x7F) != 0;
        if (!started && noteOn) continue;
        push(e.tick, (static_cast<DWORD>(MEVT_SHORTMSG) << 24) | (e.value & 0xFFFFFF), nullptr);
      } else {
        push(e.tick, MEVT_F_LONG | (static_cast<DWORD>(MEVT_LONGMSG) << 24) | static_cast<DWORD>(e.data.size()),
             &e.data);
      }
    }
    // When the start lies past the last event, nothing started and the end event follows with no
    // delay.
    if (!started) lastTick = m_song.endTick;
    // The end of the piece: a callback event for the notification.
    push(m_song.endTick < lastTick ? lastTick : m_song.endTick,
         (static_cast<DWORD>(MEVT_NOP) << 24) | (notify ? MEVT_F_CALLBACK : 0), nullptr);
  }

  MCIDEVICEID m_id;
  SmfSong m_song;
  HMIDISTRM m_stream = nullptr;
  std::vector<DWORD> m_events;
  MIDIHDR m_header{};
  bool m_queued = false;
  DWORD m_startMs = 0;
  HWND m_notify = nullptr;
};

// Open devices by id; the header has commands come from one thread.
std::map<MCIDEVICEID, std::unique_ptr<Device>> g_devices;
// Ids start at 1 and are used up only by a successful open, so a failed open's id is handed out
// again.
MCIDEVICEID g_nextId = 1;

MCIERROR Open(DWORD_PTR flags, MCI_OPEN_PARMSA* params) {
  if (!params) return MCIERR_MISSING_PARAMETER;
  if (!(flags & MCI_OPEN_TYPE) || !(flags & MCI_OPEN_ELEMENT) || !params->lpstrDeviceType ||
      !params->lpstrElementName)
    return MCIERR_MISSING_PARAMETER;
  // Device types are taken as names only; the type-id form is refused.
  if (flags & MCI_OPEN_TYPE_ID) return MCIERR_UNSUPPORTED_FUNCTION;
  const MCIDEVICEID id = g_nextId;
  std::unique_ptr<Device> device;
  MCIERROR result = 0;
  if (SameText(params->lpstrDeviceType, "waveaudio")) {
    auto wave = std::make_unique<WaveDevice>();
    result = wave->Open(params->lpstrElementName);
    device = std::move(wave);
  } else if (SameText(params->lpstrDeviceType, "sequencer")) {
    // The sequencer is given its id before opening, for the notification it may post.
    auto sequencer = std::make_unique<SequencerDevice>(id);
    result = sequencer->Open(params->lpstrElementName);
    device = std::move(sequencer);
  } else {
    return MCIERR_INVALID_DEVICE_NAME;
  }
  // On failure the half-opened device is destroyed here, releasing whatever it had created.
  if (result) return result;
  ++g_nextId;
  g_devices[id] = std::move(device);
  params->wDeviceID = id;
  return 0;
}

}  // namespace

MCIERROR mciSendCommandA(MCIDEVICEID id, UINT message, DWORD_PTR flags, DWORD_PTR params) {
  // MCI_OPEN needs no existing device, so the id argument is ignored for it.
  if (message == MCI_OPEN) return Open(flags, reinterpret_cast<MCI_OPEN_PARMSA*>(params));
  auto it = g_devices.find(id);
  if (it == g_devices.end()) return MCIERR_INVALID_DEVICE_ID;
  Device& device = *it->second;
  // Every command but MCI_OPEN is refused with MCI_WAIT, since playback never blocks.
  if (flags & MCI_WAIT) return MCIERR_UNSUPPORTED_FUNCTION;
  switch (message) {
    case MCI_PLAY: {
      auto* play = reinterpret_cast<const MCI_PLAY_PARMS*>(params);
      if (flags & MCI_TO) return MCIERR_UNSUPPORTED_FUNCTION;
      // The record is read only for MCI_FROM or MCI_NOTIFY; without them a null record is fine.
      if ((flags & (MCI_FROM | MCI_NOTIFY)) && !play) return MCIERR_MISSING_PARAMETER;
      // dwCallback carries the window handle to notify.
      HWND notify = (flags & MCI_NOTIFY) ? reinterpret_cast<HWND>(play->dwCallback) : nullptr;
      return device.Play((flags & MCI_FROM) ? play->dwFrom : 0, (flags & MCI_FROM) != 0, notify);
    }
    case MCI_STOP:
      device.Stop();
      return 0;
    case MCI_SEEK: {
      // Seeking to the start cannot be combined with another target; MCI_SEEK_TO_END alone falls
      // through to unsupported.
      if ((flags & MCI_SEEK_TO_START) && (flags & (MCI_SEEK_TO_END | MCI_TO))) return MCIERR_FLAGS_NOT_COMPATIBLE;
      if (flags & MCI_SEEK_TO_START) return device.SeekTo(0);
      if (flags & MCI_TO) {
        auto* seek = reinterpret_cast<const MCI_SEEK_PARMS*>(params);
        if (!seek) return MCIERR_MISSING_PARAMETER;
        return device.SeekTo(seek->dwTo);
      }
      return MCIERR_UNSUPPORTED_FUNCTION;
    }
    case MCI_CLOSE:
      // Erasing destroys the device, whose destructor stops it and releases its resources.
      g_devices.erase(it);
      return 0;
    default:
      return MCIERR_UNRECOGNIZED_COMMAND;
  }
}
