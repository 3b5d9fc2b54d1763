/*
 * Implements the IDirectSound and IDirectSoundBuffer interfaces over AudioMixer. DirectSoundCreate
 * acquires the mixer output and returns a SoundDevice. Each SoundBuffer holds a reference on its
 * device, and the device releases the mixer when its last reference goes. Play registers a buffer
 * as a mixer source so MixInto resamples its PCM into the stereo float mix; Stop, the end of a
 * one-shot sound and the final Release unregister it. Most buffer methods take the mixer's
 * recursive mutex, and duplicates share one SoundMemory.
 */
#include "platform/audio/directsound.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "platform/audio/mixer.h"

namespace {

// Flags outside this set make CreateSoundBuffer fail. The pan and frequency flags are accepted,
// although there are no methods to change either.
constexpr DWORD kSupportedFlags = DSBCAPS_PRIMARYBUFFER | DSBCAPS_STATIC | DSBCAPS_LOCHARDWARE |
                                  DSBCAPS_LOCSOFTWARE | DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLPAN |
                                  DSBCAPS_CTRLVOLUME | DSBCAPS_GETCURRENTPOSITION2 |
                                  DSBCAPS_GLOBALFOCUS;

// The block size must match the channels and bits, for example 4 for 16-bit stereo or 1 for 8-bit
// mono.
bool ValidPcm(const WAVEFORMATEX& f) {
  return f.wFormatTag == WAVE_FORMAT_PCM && (f.nChannels == 1 || f.nChannels == 2) &&
         (f.wBitsPerSample == 8 || f.wBitsPerSample == 16) &&
         f.nSamplesPerSec >= DSBFREQUENCY_MIN && f.nSamplesPerSec <= DSBFREQUENCY_MAX &&
         f.nBlockAlign == f.nChannels * (f.wBitsPerSample / 8);
}

class SoundDevice;

// The sample memory of a buffer and its duplicates.
struct SoundMemory {
  std::vector<unsigned char> bytes;
};

class SoundBuffer final : public IDirectSoundBuffer, public AudioSource {
 public:
  SoundBuffer(SoundDevice* device, bool primary, DWORD flags, const WAVEFORMATEX& format,
              std::shared_ptr<SoundMemory> memory);

  ULONG AddRef() override { return ++m_refs; }
  ULONG Release() override;

  HRESULT GetCurrentPosition(DWORD* playCursor, DWORD* writeCursor) override {
    std::lock_guard<std::recursive_mutex> lock(AudioMixer::Get().Mutex());
    if (m_primary) return DSERR_UNSUPPORTED;
    // The play cursor is the whole frame of m_pos times the block size: frame 1000 of 16-bit
    // stereo gives 4000. The write cursor is the same value.
    const DWORD play = static_cast<DWORD>(m_pos >> 32) * m_format.nBlockAlign;
    if (playCursor) *playCursor = play;
    if (writeCursor) *writeCursor = play;
    return DS_OK;
  }

  HRESULT GetFormat(LPWAVEFORMATEX format, DWORD sizeAllocated, DWORD* sizeWritten) override {
    std::lock_guard<std::recursive_mutex> lock(AudioMixer::Get().Mutex());
    const DWORD n = std::min<DWORD>(sizeAllocated, sizeof(WAVEFORMATEX));
    if (format) std::memcpy(format, &m_format, n);
    // With a null format pointer, only the full size needed is reported.
    if (sizeWritten) *sizeWritten = format ? n : static_cast<DWORD>(sizeof(WAVEFORMATEX));
    return DS_OK;
  }

  HRESULT GetVolume(LONG* volume) override {
    if (!volume) return DSERR_INVALIDPARAM;
    if (!(m_flags & DSBCAPS_CTRLVOLUME)) return DSERR_CONTROLUNAVAIL;
    std::lock_guard<std::recursive_mutex> lock(AudioMixer::Get().Mutex());
    *volume = m_volume;
    return DS_OK;
  }

  HRESULT GetStatus(DWORD* status) override {
    if (!status) return DSERR_INVALIDPARAM;
    std::lock_guard<std::recursive_mutex> lock(AudioMixer::Get().Mutex());
    *status = m_playing ? (DSBSTATUS_PLAYING | (m_looping ? DSBSTATUS_LOOPING : 0)) : 0;
    return DS_OK;
  }

  // Hands out pointers straight into the shared memory, with wraparound. With a size of 4000,
  // offset 3000 and 2000 bytes give 1000 bytes at offset 3000 and 1000 bytes at the start.
  HRESULT Lock(DWORD offset, DWORD bytes, void** part1, DWORD* bytes1, void** part2, DWORD* bytes2,
               DWORD flags) override {
    if (m_primary) return DSERR_INVALIDCALL;
    if (!part1 || !bytes1) return DSERR_INVALIDPARAM;
    std::lock_guard<std::recursive_mutex> lock(AudioMixer::Get().Mutex());
    const DWORD size = static_cast<DWORD>(m_memory->bytes.size());
    if (flags & DSBLOCK_ENTIREBUFFER) {
      offset = 0;
      bytes = size;
    } else if (flags & DSBLOCK_FROMWRITECURSOR) {
      // FROMWRITECURSOR starts at the play position, since the two cursors are equal here.
      offset = static_cast<DWORD>(m_pos >> 32) * m_format.nBlockAlign;
    }
    if (offset >= size || bytes == 0 || bytes > size) return DSERR_INVALIDPARAM;
    unsigned char* base = m_memory->bytes.data();
    const DWORD first = std::min(bytes, size - offset);
    *part1 = base + offset;
    *bytes1 = first;
    const DWORD rest = bytes - first;
    if (part2) *part2 = rest ? base : nullptr;
    if (bytes2) *bytes2 = rest;
    if (rest && !part2) return DSERR_INVALIDPARAM;
    return DS_OK;
  }

  // Nothing is copied back, because Lock gave out the memory itself.
  HRESULT Unlock(void* part1, DWORD, void*, DWORD) override {
    return part1 || m_primary ? DS_OK : DSERR_INVALIDPARAM;
  }

  HRESULT Play(DWORD, DWORD, DWORD flags) override;

  HRESULT SetCurrentPosition(DWORD position) override {
    if (m_primary) return DSERR_INVALIDCALL;
    std::lock_guard<std::recursive_mutex> lock(AudioMixer::Get().Mutex());
    if (position >= m_memory->bytes.size()) return DSERR_INVALIDPARAM;
    // The position is truncated to a whole frame with no fraction: byte 4003 at block size 4
    // becomes frame 1000.
    m_pos = static_cast<std::uint64_t>(position / m_format.nBlockAlign) << 32;
    return DS_OK;
  }

  HRESULT SetFormat(LPCWAVEFORMATEX format) override {
    if (!m_primary) return DSERR_INVALIDCALL;
    if (!format || !ValidPcm(*format)) return DSERR_BADFORMAT;
    std::lock_guard<std::recursive_mutex> lock(AudioMixer::Get().Mutex());
    // Remembered and reported back; mixing always runs at the output's format.
    m_format = *format;
    // Only the fixed part of the format is kept, so no extra bytes are reported.
    m_format.cbSize = 0;
    return DS_OK;
  }

  HRESULT SetVolume(LONG volume) override {
    if (!(m_flags & DSBCAPS_CTRLVOLUME)) return DSERR_CONTROLUNAVAIL;
    if (volume < DSBVOLUME_MIN || volume > DSBVOLUME_MAX) return DSERR_INVALIDPARAM;
    std::lock_guard<std::recursive_mutex> lock(AudioMixer::Get().Mutex());
    m_volume = volume;
    return DS_OK;
  }

  // The position is kept, so a later Play resumes where it stopped. Only the natural end of a
  // one-shot sound rewinds to 0.
  HRESULT Stop() override {
    std::lock_guard<std::recursive_mutex> lock(AudioMixer::Get().Mutex());
    if (m_playing) {
      m_playing = false;
      AudioMixer::Get().RemoveSource(this);
    }
    return DS_OK;
  }

  void MixInto(float* out, int frames, int rate) override;

  HRESULT Duplicate(LPDIRECTSOUNDBUFFER* duplicate);
  bool IsPrimary() const { return m_primary; }

 private:
  // The private destructor leaves Release as the only way to delete a buffer.
  ~SoundBuffer() override = default;
  float Sample(size_t frame, int channel) const {
    const unsigned char* p = m_memory->bytes.data() + frame * m_format.nBlockAlign;
    // 8-bit samples are unsigned and centred on 128, so 0 maps to -1.0 and 255 to 0.9921875.
    if (m_format.wBitsPerSample == 8) return (static_cast<int>(p[channel]) - 128) / 128.0f;
    // 16-bit samples are little-endian and signed, divided by 32768.
    const auto v = static_cast<std::int16_t>(static_cast<std::uint16_t>(p[channel * 2]) |
                                             (static_cast<std::uint16_t>(p[channel * 2 + 1]) << 8));
    return v / 32768.0f;
  }

  std::atomic<ULONG> m_refs{1};
  SoundDevice* m_device;
  bool m_primary;
  DWORD m_flags;
  WAVEFORMATEX m_format;
  std::shared_ptr<SoundMemory> m_memory;
  LONG m_volume = 0;
  bool m_playing = false;
  bool m_looping = false;
  std::uint64_t m_pos = 0;  // frames, 32.32 fixed point
};

class SoundDevice final : public IDirectSound {
 public:
  ULONG AddRef() override { return ++m_refs; }
  // The last device reference releases the mixer acquired in DirectSoundCreate or held for the
  // device.
  ULONG Release() override {
    const ULONG left = --m_refs;
    if (left == 0) {
      AudioMixer::Get().Release();
      delete this;
    }
    return left;
  }

  HRESULT CreateSoundBuffer(LPCDSBUFFERDESC desc, LPDIRECTSOUNDBUFFER* buffer, void* outer) override {
    if (!buffer) return DSERR_INVALIDPARAM;
    *buffer = nullptr;
    if (!desc || outer) return DSERR_INVALIDPARAM;
    if (desc->dwSize != sizeof(DSBUFFERDESC) && desc->dwSize != DSBUFFERDESC_SIZE32 &&
        desc->dwSize != DSBUFFERDESC1_SIZE32)
      return DSERR_INVALIDPARAM;
    if (desc->dwFlags & ~kSupportedFlags) return DSERR_INVALIDPARAM;
    // A primary buffer needs no size and no format, but any cooperative level must be set first.
    // It gets a fixed 22050 Hz 16-bit stereo format and no memory, which is why the position, Lock
    // and Play methods reject it or do nothing.
    if (desc->dwFlags & DSBCAPS_PRIMARYBUFFER) {
      if (desc->dwBufferBytes != 0 || desc->lpwfxFormat) return DSERR_INVALIDPARAM;
      if (m_level == 0) return DSERR_PRIOLEVELNEEDED;
      WAVEFORMATEX f{WAVE_FORMAT_PCM, 2, 22050, 88200, 4, 16, 0};
      *buffer = new (std::nothrow) SoundBuffer(this, true, desc->dwFlags, f, nullptr);
      return *buffer ? DS_OK : DSERR_OUTOFMEMORY;
    }
    if (!desc->lpwfxFormat) return DSERR_INVALIDPARAM;
    WAVEFORMATEX f = *desc->lpwfxFormat;
    if (!ValidPcm(f)) return DSERR_BADFORMAT;
    f.cbSize = 0;
    // The buffer must hold at least one whole block, so the frame count used in mixing is never 0.
    if (desc->dwBufferBytes < DSBSIZE_MIN || desc->dwBufferBytes > DSBSIZE_MAX ||
        desc->dwBufferBytes < f.nBlockAlign)
      return DSERR_INVALIDPARAM;
    auto memory = std::make_shared<SoundMemory>();
    try {
      // New memory is filled with silence: 0x80 for unsigned 8-bit samples, 0 for 16-bit.
      memory->bytes.assign(desc->dwBufferBytes, f.wBitsPerSample == 8 ? 0x80 : 0x00);
    } catch (const std::bad_alloc&) {
      return DSERR_OUTOFMEMORY;
    }
    *buffer = new (std::nothrow) SoundBuffer(this, false, desc->dwFlags, f, std::move(memory));
    return *buffer ? DS_OK : DSERR_OUTOFMEMORY;
  }

  HRESULT DuplicateSoundBuffer(LPDIRECTSOUNDBUFFER original, LPDIRECTSOUNDBUFFER* duplicate) override {
    if (!duplicate) return DSERR_INVALIDPARAM;
    *duplicate = nullptr;
    // The cast rejects buffers not made here.
    auto* source = dynamic_cast<SoundBuffer*>(original);
    if (!source || source->IsPrimary()) return DSERR_INVALIDPARAM;
    return source->Duplicate(duplicate);
  }

  HRESULT SetCooperativeLevel(HWND, DWORD level) override {
    // Any level from NORMAL to WRITEPRIMARY is stored, and the window is ignored.
    if (level < DSSCL_NORMAL || level > DSSCL_WRITEPRIMARY) return DSERR_INVALIDPARAM;
    m_level = level;
    return DS_OK;
  }

 private:
  ~SoundDevice() override = default;
  std::atomic<ULONG> m_refs{1};
  DWORD m_level = 0;
};

SoundBuffer::SoundBuffer(SoundDevice* device, bool primary, DWORD flags, const WAVEFORMATEX& format,
                         std::shared_ptr<SoundMemory> memory)
    : m_device(device), m_primary(primary), m_flags(flags), m_format(format), m_memory(std::move(memory)) {
  // A buffer keeps its device, and so the output, open.
  m_device->AddRef();
}

// The buffer leaves the mixer under the mutex before deletion, so mixing never reaches a deleted
// buffer. The device pointer is saved because it dies with this buffer, and releasing it last may
// close the output.
ULONG SoundBuffer::Release() {
  const ULONG left = --m_refs;
  if (left == 0) {
    {
      std::lock_guard<std::recursive_mutex> lock(AudioMixer::Get().Mutex());
      AudioMixer::Get().RemoveSource(this);
    }
    SoundDevice* device = m_device;
    delete this;
    device->Release();
  }
  return left;
}

// Playing a buffer that already plays only updates looping and does not rewind. The recorded text
// reads like "22050 Hz 16-bit mono, 4000 bytes, looping".
HRESULT SoundBuffer::Play(DWORD, DWORD, DWORD flags) {
  if (m_primary) return DS_OK;  // the primary buffer always plays the mix
  std::lock_guard<std::recursive_mutex> lock(AudioMixer::Get().Mutex());
  m_looping = (flags & DSBPLAY_LOOPING) != 0;
  if (!m_playing) {
    m_playing = true;
    AudioMixer::Get().AddSource(this);
  }
  AudioMixer::Get().RecordPlay(
      "sound", std::to_string(m_format.nSamplesPerSec) + " Hz " + std::to_string(m_format.wBitsPerSample) +
                   "-bit " + (m_format.nChannels == 1 ? "mono" : "stereo") + ", " +
                   std::to_string(m_memory->bytes.size()) + " bytes" + (m_looping ? ", looping" : ""));
  return DS_OK;
}

// The copy shares the memory and takes the volume, but starts stopped at position 0.
HRESULT SoundBuffer::Duplicate(LPDIRECTSOUNDBUFFER* duplicate) {
  std::lock_guard<std::recursive_mutex> lock(AudioMixer::Get().Mutex());
  auto* copy = new (std::nothrow) SoundBuffer(m_device, false, m_flags, m_format, m_memory);
  if (!copy) return DSERR_OUTOFMEMORY;
  copy->m_volume = m_volume;
  *duplicate = copy;
  return DS_OK;
}

void SoundBuffer::MixInto(float* out, int frames, int rate) {
  if (!m_playing) return;
  const size_t total = m_memory->bytes.size() / m_format.nBlockAlign;
  if (total == 0) {
    m_playing = false;
    AudioMixer::Get().RemoveSource(this);
    return;
  }
  const float gain = DbToGain(m_volume);
  const std::uint64_t step = (static_cast<std::uint64_t>(m_format.nSamplesPerSec) << 32) /
                             static_cast<std::uint64_t>(rate > 0 ? rate : 44100);
  const bool stereo = m_format.nChannels == 2;
  const std::uint64_t end = static_cast<std::uint64_t>(total) << 32;
  for (int i = 0; i < frames; ++i) {
    if (m_pos >= end) {
      if (m_looping) {
        // Looping wraps the position, and the modulo covers a step longer than the whole buffer:
        // with 100 frames, 100.25 becomes 0.25.
        m_pos -= end;
        if (m_pos >= end) m_pos %= end;
      } else {
        m_playing = false;
        m_pos = 0;
        AudioMixer::Get().RemoveSource(this);
        return;
      }
    }
    const size_t frame = static_cast<size_t>(m_pos >> 32);
    const float frac = static_cast<float>(m_pos & 0xFFFFFFFFu) / 4294967296.0f;
    size_t next = frame + 1;
    // At the last frame, interpolation runs toward frame 0 when looping, or holds the last sample
    // otherwise.
    if (next >= total) next = m_looping ? 0 : frame;
    const float l0 = Sample(frame, 0), l1 = Sample(next, 0);
    const float left = l0 + (l1 - l0) * frac;
    float right = left;
    if (stereo) {
      const float r0 = Sample(frame, 1), r1 = Sample(next, 1);
      right = r0 + (r1 - r0) * frac;
    }
    out[i * 2] += left * gain;
    out[i * 2 + 1] += right * gain;
    m_pos += step;
  }
}


}  // namespace

// Opens the output once and releases it again to learn whether a device exists. If none does, the
// callback is never called and DS_OK is still returned.
HRESULT DirectSoundEnumerateA(LPDSENUMCALLBACKA callback, LPVOID context) {
  if (!callback) return DSERR_INVALIDPARAM;
  // Whether a device exists is learnt by opening the output once.
  const bool available = AudioMixer::Get().Acquire();
  if (available) AudioMixer::Get().Release();
  if (!available) return DS_OK;
  if (!callback(nullptr, "Primary Sound Driver", "", context)) return DS_OK;
  // A fixed identifier is given for the software mixer entry.
  static GUID deviceGuid{0x4d49524cu, 0x4155, 0x4449, {'O', 'O', 'U', 'T', 'P', 'U', 'T', '0'}};
  callback(&deviceGuid, "Software mixer", "mixer", context);
  return DS_OK;
}

// The device GUID is ignored. A failed allocation releases the output just acquired, so each
// Acquire stays paired with a Release.
HRESULT DirectSoundCreate(LPCGUID, LPDIRECTSOUND* ds, void* outer) {
  if (!ds) return DSERR_INVALIDPARAM;
  *ds = nullptr;
  if (outer) return DSERR_INVALIDPARAM;
  if (!AudioMixer::Get().Acquire()) return DSERR_NODRIVER;
  auto* device = new (std::nothrow) SoundDevice();
  if (!device) {
    AudioMixer::Get().Release();
    return DSERR_OUTOFMEMORY;
  }
  *ds = device;
  return DS_OK;
}
