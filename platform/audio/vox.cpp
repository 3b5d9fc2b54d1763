#include "platform/audio/vox.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "platform/audio/mixer.h"
#include "platform/fs/files.h"

namespace {

size_t ReadCb(void* ptr, size_t size, size_t n, void* f) { return std::fread(ptr, size, n, static_cast<FILE*>(f)); }
int SeekCb(void* f, ogg_int64_t offset, int whence) {
  return std::fseek(static_cast<FILE*>(f), static_cast<long>(offset), whence);
}
int CloseCb(void* f) { return std::fclose(static_cast<FILE*>(f)); }
long TellCb(void* f) { return std::ftell(static_cast<FILE*>(f)); }

class VoxPlayer final : public IVox, public AudioSource {
 public:
  VoxPlayer() { m_haveOutput = AudioMixer::Get().Acquire(); }

  bool Load(const char* path) override {
    Release();
    if (!path || !*path) return false;
    FILE* f = WinFOpen(path, "rb");
    if (!f) return false;
    std::lock_guard<std::recursive_mutex> lock(AudioMixer::Get().Mutex());
    const ov_callbacks cb{&ReadCb, &SeekCb, &CloseCb, &TellCb};
    if (ov_open_callbacks(f, &m_file, nullptr, 0, cb) != 0) {
      std::fclose(f);  // not taken over by the library on failure
      return false;
    }
    vorbis_info* info = ov_info(&m_file, -1);
    if (!info || info->channels < 1 || info->rate <= 0) {
      ov_clear(&m_file);
      return false;
    }
    m_open = true;
    m_path = path;
    m_channels = info->channels;
    m_rate = info->rate;
    Rewind();
    return true;
  }

  bool Play() override {
    std::lock_guard<std::recursive_mutex> lock(AudioMixer::Get().Mutex());
    if (!m_open) return false;
    Rewind();
    m_loopsLeft = m_loops;
    m_playing = true;
    AudioMixer::Get().AddSource(this);
    AudioMixer::Get().RecordPlay("ogg", m_path);
    return true;
  }

  bool Stop() override {
    std::lock_guard<std::recursive_mutex> lock(AudioMixer::Get().Mutex());
    m_playing = false;
    AudioMixer::Get().RemoveSource(this);
    if (m_open) Rewind();
    return true;
  }

  bool Release() override {
    std::lock_guard<std::recursive_mutex> lock(AudioMixer::Get().Mutex());
    m_playing = false;
    AudioMixer::Get().RemoveSource(this);
    if (m_open) ov_clear(&m_file);
    m_open = false;
    m_path.clear();
    return true;
  }

  bool SetLoop(int count) override {
    std::lock_guard<std::recursive_mutex> lock(AudioMixer::Get().Mutex());
    m_loops = std::max(count, 0);
    m_loopsLeft = m_loops;
    return true;
  }

  bool SetVolume(float volume) override {
    std::lock_guard<std::recursive_mutex> lock(AudioMixer::Get().Mutex());
    m_volume = std::clamp(volume, 0.0f, 1.0f);
    return true;
  }

  void Delete() override {
    Release();
    if (m_haveOutput) AudioMixer::Get().Release();
    delete this;
  }

  void MixInto(float* out, int frames, int rate) override {
    if (!m_playing) return;
    const double step = static_cast<double>(m_rate) / (rate > 0 ? rate : 44100);
    for (int i = 0; i < frames; ++i) {
      // Two decoded frames around the position are needed.
      while (m_pos + 1 >= m_decoded.size() / 2 && !m_ended) Decode();
      const size_t have = m_decoded.size() / 2;
      if (m_pos >= have) {
        m_playing = false;
        AudioMixer::Get().RemoveSource(this);
        Rewind();
        return;
      }
      const size_t next = m_pos + 1 < have ? m_pos + 1 : m_pos;
      const float f = static_cast<float>(m_frac);
      for (int c = 0; c < 2; ++c) {
        const float a = m_decoded[m_pos * 2 + c], b = m_decoded[next * 2 + c];
        out[i * 2 + c] += (a + (b - a) * f) * m_volume;
      }
      m_frac += step;
      const auto whole = static_cast<size_t>(m_frac);
      m_pos += whole;
      m_frac -= static_cast<double>(whole);
      // Drop what lies behind the position now and then.  A step of more
      // than one frame (a file rate above the mixer's) can carry the position
      // past what is decoded: only decoded frames are dropped, the rest of the
      // position is kept for the frames still to come.
      if (m_pos > 8192) {
        const size_t drop = std::min(m_pos, m_decoded.size() / 2);
        m_decoded.erase(m_decoded.begin(), m_decoded.begin() + static_cast<std::ptrdiff_t>(drop * 2));
        m_pos -= drop;
      }
    }
  }

 private:
  ~VoxPlayer() override = default;

  void Rewind() {
    m_decoded.clear();
    m_pos = 0;
    m_frac = 0.0;
    m_ended = false;
    m_sinceStart = 0;
    m_holes = 0;
    if (m_open) ov_pcm_seek(&m_file, 0);
  }

  // Decodes the next piece into m_decoded as stereo frames; at the end of the
  // file starts it again while loops are left.
  void Decode() {
    float** pcm = nullptr;
    int section = 0;
    const long n = ov_read_float(&m_file, &pcm, 1024, &section);
    if (n == OV_HOLE && ++m_holes < 64) return;  // a gap in the data: go on after it
    m_holes = 0;
    if (n > 0) {
      m_sinceStart += n;
      for (long i = 0; i < n; ++i) {
        const float l = pcm[0][i];
        const float r = m_channels > 1 ? pcm[1][i] : l;
        m_decoded.push_back(l);
        m_decoded.push_back(r);
      }
      return;
    }
    // A file with no samples at all must not be started again for ever.
    if (n == 0 && m_loopsLeft > 0 && m_sinceStart > 0 && ov_pcm_seek(&m_file, 0) == 0) {
      m_sinceStart = 0;
      if (m_loopsLeft != VOX_LOOP_FOREVER) --m_loopsLeft;
      return;
    }
    m_ended = true;  // the end, or damage that cannot be read past
  }

  bool m_haveOutput = false;
  OggVorbis_File m_file{};
  bool m_open = false;
  std::string m_path;
  int m_channels = 2;
  long m_rate = 44100;
  int m_loops = 0;
  int m_loopsLeft = 0;
  float m_volume = 1.0f;
  bool m_playing = false;
  bool m_ended = false;
  long m_sinceStart = 0;  // frames decoded since the file was last started
  int m_holes = 0;        // gaps met one after another
  std::vector<float> m_decoded;
  size_t m_pos = 0;
  double m_frac = 0.0;
};

}  // namespace

IVox* CreateVox() { return new (std::nothrow) VoxPlayer(); }
