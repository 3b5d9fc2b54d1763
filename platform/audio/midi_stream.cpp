/*
 * Emulates the Windows MIDI stream functions on a software synthesiser. Each open stream is a
 * MidiStream registered as a source with the audio mixer; its handle is the object's own address,
 * checked against g_streams on every call. Callers queue prepared MIDIHDR buffers of stream events
 * with midiStreamOut and start them with midiStreamRestart; MixInto then walks the front buffer
 * event by event, timing each delta in output frames, and hands finished buffers back with
 * MHDR_DONE and an MM_MOM_DONE callback. Each call on an open stream runs under the mixer's
 * recursive mutex, so a callback may call back into these functions.
 */
#include "platform/audio/midi_stream.h"

#include <atomic>
#include <cmath>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <set>

#include "platform/audio/midi_synth.h"
#include "platform/audio/mixer.h"

namespace {

// dwFlags is shared between the caller's thread and the mixing code, so the flag word is read and
// written through atomic_ref.
DWORD LoadFlags(MIDIHDR* h) { return std::atomic_ref<DWORD>(h->dwFlags).load(); }
void StoreFlags(MIDIHDR* h, DWORD flags) { std::atomic_ref<DWORD>(h->dwFlags).store(flags); }

// Reads four bytes from any alignment.
DWORD ReadDword(const char* p) {
  DWORD v;
  std::memcpy(&v, p, 4);
  return v;
}

class MidiStream final : public AudioSource {
 public:
  MidiStream(std::unique_ptr<MidiSynth> synth, MIDICALLBACK callback, DWORD_PTR instance)
      : m_synth(std::move(synth)), m_callback(callback), m_instance(instance) {}

  // The object's address serves as both the HMIDIOUT and the HMIDISTRM handle.
  HMIDIOUT Handle() { return reinterpret_cast<HMIDIOUT>(this); }

  // Only a function callback is stored; with CALLBACK_NULL nothing is called.
  void Callback(UINT message, DWORD_PTR param1, DWORD_PTR param2 = 0) {
    if (m_callback) m_callback(Handle(), message, m_instance, param1, param2);
  }

  MMRESULT Property(BYTE* data, DWORD property) {
    if (!data) return MMSYSERR_INVALPARAM;
    const bool set = (property & MIDIPROP_SET) != 0;
    const bool get = (property & MIDIPROP_GET) != 0;
    // Exactly one of MIDIPROP_SET and MIDIPROP_GET must be given.
    if (set == get) return MMSYSERR_INVALPARAM;
    const DWORD which = property & ~(MIDIPROP_SET | MIDIPROP_GET);
    auto* record = reinterpret_cast<DWORD*>(data);
    if (which == MIDIPROP_TIMEDIV) {
      // record[0] holds the record's own size, record[1] the value.
      if (record[0] != sizeof(MIDIPROPTIMEDIV)) return MMSYSERR_INVALPARAM;
      if (get) {
        record[1] = m_timeDiv;
      } else {
        // A running stream keeps its division; only a stopped or paused one
        // takes a new one.
        if (m_running) return MMSYSERR_INVALPARAM;
        // A division must be non-zero and fit in 16 bits.
        if (record[1] == 0 || (record[1] & 0xFFFF0000u) != 0) return MMSYSERR_INVALPARAM;
        m_timeDiv = record[1];
      }
      return MMSYSERR_NOERROR;
    }
    if (which == MIDIPROP_TEMPO) {
      if (record[0] != sizeof(MIDIPROPTEMPO)) return MMSYSERR_INVALPARAM;
      // Tempo is microseconds a quarter note; setting 0 is refused.
      if (get) record[1] = m_tempo;
      else if (record[1] == 0) return MMSYSERR_INVALPARAM;
      else m_tempo = record[1];
      return MMSYSERR_NOERROR;
    }
    return MMSYSERR_INVALPARAM;
  }

  // Queues a buffer behind any others without starting playback, which Restart does. The buffer
  // must be prepared and not already queued, and its recorded bytes must fit its length.
  MMRESULT Out(MIDIHDR* h) {
    const DWORD flags = LoadFlags(h);
    if (!(flags & MHDR_PREPARED)) return MIDIERR_UNPREPARED;
    if (flags & MHDR_INQUEUE) return MIDIERR_STILLPLAYING;
    if (!h->lpData || h->dwBytesRecorded > h->dwBufferLength) return MMSYSERR_INVALPARAM;
    // A queued buffer plays from its first event.
    h->dwOffset = 0;
    StoreFlags(h, (flags & ~MHDR_DONE) | MHDR_INQUEUE | MHDR_ISSTRM);
    m_queue.push_back(h);
    return MMSYSERR_NOERROR;
  }

  void Restart() {
    // RecordPlay is called only when a stopped or paused stream starts, not on repeated restarts.
    if (!m_running) AudioMixer::Get().RecordPlay("midi", "stream");
    m_running = true;
  }
  // Keeps the queue and the position in it, so Restart resumes at the same event; sounding notes
  // are cut off.
  void Pause() {
    if (m_running) m_synth->AllNotesOff();
    m_running = false;
  }
  // Hands back every queued buffer and rewinds.
  void Stop() {
    m_running = false;
    ReturnAll();
    m_synth->AllNotesOff();
  }
  void Reset() {
    Stop();
    // Unlike Stop, also returns the tempo to the default 500000.
    m_tempo = 500000;
  }
  // On close, buffers are released without callbacks.
  void Close() { ReturnAll(false); }

  void MixInto(float* out, int frames, int rate) override;

 private:
  void ReturnAll(bool notify = true) {
    // The queue is swapped out first: a callback that queues a buffer again lands in the fresh
    // queue and is not returned with the old ones.
    std::deque<MIDIHDR*> queued;
    queued.swap(m_queue);
    // Timing starts afresh for whatever is queued next.
    m_deltaLoaded = false;
    m_wait = 0.0;
    for (MIDIHDR* h : queued) {
      StoreFlags(h, (LoadFlags(h) & ~MHDR_INQUEUE) | MHDR_DONE);
      if (notify) Callback(MM_MOM_DONE, reinterpret_cast<DWORD_PTR>(h));
    }
  }

  // Frames per tick from the stream's division and current tempo at the given rate.
  double FramesPerTick(int rate) const { return MidiFramesPerTick(m_timeDiv, m_tempo, rate); }

  void Render(float* out, int frames) {
    // Mixes at a fixed gain of 1.0; zero frames render nothing.
    if (frames > 0) m_synth->MixInto(out, frames, 1.0f);
  }

  // The front buffer is done: hand it back.
  void FinishFront() {
    MIDIHDR* h = m_queue.front();
    m_queue.pop_front();
    StoreFlags(h, (LoadFlags(h) & ~MHDR_INQUEUE) | MHDR_DONE);
    Callback(MM_MOM_DONE, reinterpret_cast<DWORD_PTR>(h));
  }

  std::unique_ptr<MidiSynth> m_synth;
  MIDICALLBACK m_callback;
  DWORD_PTR m_instance;
  DWORD m_timeDiv = 96;
  DWORD m_tempo = 500000;
  bool m_running = false;
  std::deque<MIDIHDR*> m_queue;
  bool m_deltaLoaded = false;  // the front event's delta is counted in m_wait
  double m_wait = 0.0;         // frames until the front event is due
};

// Each pass either finishes a buffer with no whole event left, waits out the front event's delta,
// or dispatches the event; the loop stops when the stream is stopped, out of buffers, or the block
// is full.
void MidiStream::MixInto(float* out, int frames, int rate) {
  int done = 0;
  while (done < frames) {
    if (!m_running || m_queue.empty()) break;
    MIDIHDR* h = m_queue.front();
    const DWORD size = h->dwBytesRecorded;
    // An event takes at least 12 bytes: delta, stream id and event word.
    if (h->dwOffset + 12 > size) {  // no whole event left
      FinishFront();
      continue;
    }
    const char* ev = h->lpData + h->dwOffset;
    if (!m_deltaLoaded) {
      // The delta is added once per event; a fraction left from earlier events stays in m_wait so
      // timing does not drift.
      m_wait += ReadDword(ev) * FramesPerTick(rate);
      m_deltaLoaded = true;
    }
    if (m_wait >= 1.0) {
      const int n = static_cast<int>(std::min<double>(std::floor(m_wait), frames - done));
      Render(out + done * 2, n);
      done += n;
      m_wait -= n;
      if (m_wait >= 1.0) break;  // not due within this block
    }
    // The event is due.
    const DWORD word = ReadDword(ev + 8);
    DWORD length = 12;
    if (word & MEVT_F_LONG) {
      const DWORD parms = MEVT_EVENTPARM(word);
      // The long event's byte count is rounded up to whole DWORDs: 6 bytes take 8.
      const DWORD padded = (parms + 3) & ~3u;
      // The subtraction cannot wrap, since the check above left at least 12 bytes from dwOffset.
      if (padded > size - h->dwOffset - 12) {  // runs past the buffer: drop the rest
        FinishFront();
        m_deltaLoaded = false;
        continue;
      }
      length += padded;
      // With the long and callback flags masked off, type 0 is sent as system exclusive; other
      // long types are stepped over unsent.
      if (MEVT_EVENTTYPE(word & ~(MEVT_F_LONG | MEVT_F_CALLBACK)) == 0)
        m_synth->SystemExclusive(reinterpret_cast<const BYTE*>(ev + 12), parms);
    } else {
      const BYTE type = MEVT_EVENTTYPE(word & ~MEVT_F_CALLBACK);
      if (type == MEVT_SHORTMSG) {
        // Only channel messages, status 0x80 to 0xEF, reach the synthesiser; system messages are
        // dropped.
        if ((word & 0xFF) >= 0x80 && (word & 0xFF) < 0xF0) m_synth->ShortMessage(MEVT_EVENTPARM(word));
      } else if (type == MEVT_TEMPO) {
        if (MEVT_EVENTPARM(word) != 0) m_tempo = MEVT_EVENTPARM(word);
      }
    }
    m_deltaLoaded = false;
    const DWORD at = h->dwOffset;
    // The event is the buffer's last when no whole 12-byte event follows it: an event at offset 12
    // of length 12 in a 24-byte buffer is last, since 12 + 12 + 12 > 24.
    const bool last = at + length + 12 > size;
    // The buffer is handed back before its position callback, so that
    // whoever refills on the callback finds it free.  During the callback
    // dwOffset is the place of the event that called back.
    if (last) FinishFront();
    if (word & MEVT_F_CALLBACK) Callback(MM_MOM_POSITIONCB, reinterpret_cast<DWORD_PTR>(h), word);
    // The offset moves only while the buffer stays queued; a finished buffer keeps the offset of
    // its last event.
    if (!last) h->dwOffset = at + length;
  }
  // Notes keep sounding (and fading) between events and while paused.
  Render(out + done * 2, frames - done);
}

// Guards g_streams; it is taken after the mixer's mutex, in Find as in midiStreamOpen, so the two
// locks are never taken in opposite orders.
std::mutex g_streamsMutex;
// Every open stream; a handle is valid only while it is here.
std::set<MidiStream*> g_streams;

// The stream of a handle, with the mixer lock taken; nullptr when the handle
// is no open stream.
struct Locked {
  std::unique_lock<std::recursive_mutex> lock;
  MidiStream* stream = nullptr;
};
// The mixer lock is moved into the returned record and held for as long as the caller keeps it,
// the whole call.
Locked Find(void* handle) {
  Locked l{std::unique_lock<std::recursive_mutex>(AudioMixer::Get().Mutex()), nullptr};
  std::lock_guard<std::mutex> g(g_streamsMutex);
  auto* s = static_cast<MidiStream*>(handle);
  if (g_streams.count(s)) l.stream = s;
  return l;
}

}  // namespace

MMRESULT midiStreamOpen(HMIDISTRM* stream, UINT* deviceId, DWORD streams, DWORD_PTR callback,
                        DWORD_PTR instance, DWORD flags) {
  if (!stream) return MMSYSERR_INVALPARAM;
  *stream = nullptr;
  // Only one stream per open, and only device 0 or MIDI_MAPPER.
  if (!deviceId || streams != 1) return MMSYSERR_INVALPARAM;
  if (*deviceId != MIDI_MAPPER && *deviceId != 0) return MMSYSERR_BADDEVICEID;
  const DWORD kind = flags & CALLBACK_TYPEMASK;
  if (kind != CALLBACK_NULL && kind != CALLBACK_FUNCTION) return MMSYSERR_INVALFLAG;
  if (kind == CALLBACK_FUNCTION && callback == 0) return MMSYSERR_INVALPARAM;
  AudioMixer& mixer = AudioMixer::Get();
  // Each stream takes its own hold on the mixer's output and its own synthesiser at the mixer's
  // rate; the hold is given back if the synthesiser cannot be made.
  if (!mixer.Acquire()) return MMSYSERR_NODRIVER;
  std::unique_ptr<MidiSynth> synth = CreateMidiSynth(mixer.Rate());
  if (!synth) {
    mixer.Release();
    return MMSYSERR_NODRIVER;
  }
  auto* s = new MidiStream(std::move(synth), kind == CALLBACK_FUNCTION ? reinterpret_cast<MIDICALLBACK>(callback) : nullptr,
                           instance);
  {
    std::lock_guard<std::recursive_mutex> lock(mixer.Mutex());
    std::lock_guard<std::mutex> g(g_streamsMutex);
    g_streams.insert(s);
    mixer.AddSource(s);
  }
  *stream = reinterpret_cast<HMIDISTRM>(s);
  return MMSYSERR_NOERROR;
}

MMRESULT midiStreamClose(HMIDISTRM stream) {
  MidiStream* s = nullptr;
  {
    Locked l = Find(stream);
    if (!l.stream) return MMSYSERR_INVALHANDLE;
    s = l.stream;
    // Buffers are released and the stream detached under the lock; once it can no longer be found,
    // it is deleted and the output released outside the lock.
    s->Close();
    AudioMixer::Get().RemoveSource(s);
    std::lock_guard<std::mutex> g(g_streamsMutex);
    g_streams.erase(s);
  }
  delete s;
  AudioMixer::Get().Release();
  return MMSYSERR_NOERROR;
}

MMRESULT midiStreamProperty(HMIDISTRM stream, BYTE* data, DWORD property) {
  Locked l = Find(stream);
  if (!l.stream) return MMSYSERR_INVALHANDLE;
  return l.stream->Property(data, property);
}

MMRESULT midiStreamOut(HMIDISTRM stream, LPMIDIHDR header, UINT headerSize) {
  Locked l = Find(stream);
  if (!l.stream) return MMSYSERR_INVALHANDLE;
  // headerSize must cover a whole MIDIHDR.
  if (!header || headerSize < sizeof(MIDIHDR)) return MMSYSERR_INVALPARAM;
  return l.stream->Out(header);
}

MMRESULT midiStreamPause(HMIDISTRM stream) {
  Locked l = Find(stream);
  if (!l.stream) return MMSYSERR_INVALHANDLE;
  l.stream->Pause();
  return MMSYSERR_NOERROR;
}

MMRESULT midiStreamRestart(HMIDISTRM stream) {
  Locked l = Find(stream);
  if (!l.stream) return MMSYSERR_INVALHANDLE;
  l.stream->Restart();
  return MMSYSERR_NOERROR;
}

MMRESULT midiStreamStop(HMIDISTRM stream) {
  Locked l = Find(stream);
  if (!l.stream) return MMSYSERR_INVALHANDLE;
  l.stream->Stop();
  return MMSYSERR_NOERROR;
}

MMRESULT midiOutPrepareHeader(HMIDIOUT out, LPMIDIHDR header, UINT headerSize) {
  Locked l = Find(out);
  if (!l.stream) return MMSYSERR_INVALHANDLE;
  if (!header || headerSize < sizeof(MIDIHDR) || !header->lpData) return MMSYSERR_INVALPARAM;
  // Preparing only marks the header; the queue later holds the header pointer and plays lpData in
  // place.
  StoreFlags(header, LoadFlags(header) | MHDR_PREPARED);
  return MMSYSERR_NOERROR;
}

MMRESULT midiOutUnprepareHeader(HMIDIOUT out, LPMIDIHDR header, UINT headerSize) {
  Locked l = Find(out);
  if (!l.stream) return MMSYSERR_INVALHANDLE;
  if (!header || headerSize < sizeof(MIDIHDR)) return MMSYSERR_INVALPARAM;
  const DWORD flags = LoadFlags(header);
  // A header still in the queue cannot be unprepared; the stream must be stopped first.
  if (flags & MHDR_INQUEUE) return MIDIERR_STILLPLAYING;
  StoreFlags(header, flags & ~MHDR_PREPARED);
  return MMSYSERR_NOERROR;
}

MMRESULT midiOutReset(HMIDIOUT out) {
  Locked l = Find(out);
  if (!l.stream) return MMSYSERR_INVALHANDLE;
  // Returns every queued buffer with callbacks and restores the default tempo.
  l.stream->Reset();
  return MMSYSERR_NOERROR;
}

// Only the MMSYSERR_ and MIDIERR_ codes listed have text; any other code yields an empty string
// and FALSE.
BOOL mciGetErrorStringA(DWORD error, LPSTR buffer, UINT length) {
  if (!buffer || length == 0) return FALSE;
  const char* text = nullptr;
  switch (error) {
    case MMSYSERR_NOERROR: text = "The specified command was carried out."; break;
    case MMSYSERR_ERROR: text = "Undefined external error."; break;
    case MMSYSERR_BADDEVICEID: text = "A device ID has been used that is out of range for your system."; break;
    case MMSYSERR_NOTENABLED: text = "The driver was not enabled."; break;
    case MMSYSERR_ALLOCATED: text = "The specified device is already in use."; break;
    case MMSYSERR_INVALHANDLE: text = "The specified device handle is invalid."; break;
    case MMSYSERR_NODRIVER: text = "There is no driver installed on your system."; break;
    case MMSYSERR_NOMEM: text = "There is not enough memory available for this task."; break;
    case MMSYSERR_NOTSUPPORTED: text = "This function is not supported."; break;
    case MMSYSERR_BADERRNUM: text = "An error number was specified that is not defined in the system."; break;
    case MMSYSERR_INVALFLAG: text = "An invalid flag was passed to a system function."; break;
    case MMSYSERR_INVALPARAM: text = "An invalid parameter was passed to a system function."; break;
    case MIDIERR_UNPREPARED: text = "The MIDI header was not prepared."; break;
    case MIDIERR_STILLPLAYING: text = "This buffer is still in the queue."; break;
    case MIDIERR_NOMAP: text = "There is no MIDI map."; break;
    case MIDIERR_NOTREADY: text = "The MIDI port is busy."; break;
    case MIDIERR_NODEVICE: text = "The MIDI device is not present."; break;
    case MIDIERR_INVALIDSETUP: text = "The MIDI setup is invalid."; break;
    case MIDIERR_BADOPENMODE: text = "The MIDI device cannot be used in this mode."; break;
    default: break;
  }
  if (!text) {
    buffer[0] = '\0';
    return FALSE;
  }
  // At most length - 1 characters are copied and the last byte is always the terminator, so a
  // short buffer gets a cut-off message.
  std::strncpy(buffer, text, length - 1);
  buffer[length - 1] = '\0';
  return TRUE;
}
