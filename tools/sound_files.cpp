/*
 * Builds audio files from values: RIFF wave files and standard MIDI files as byte vectors, and Ogg
 * Vorbis files written straight to disk through libvorbis. The wave writer builds everything after
 * the RIFF size field first, so the outer size can be taken from its length. Wave fields are
 * written little-endian and MIDI fields big-endian, through the small helpers at the top.
 * WriteOggTone fills a sample vector with a sine and hands it to WriteOggSamples, which writes the
 * header pages and then feeds the samples in blocks until the end-of-stream page comes out.
 */
#include "tools/sound_files.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace soundfiles {

namespace {
// Little-endian, low byte first; only the low 16 bits of `x` are written.
void Put16(std::vector<uint8_t>& v, uint32_t x) {
  v.push_back(static_cast<uint8_t>(x));
  v.push_back(static_cast<uint8_t>(x >> 8));
}
// Low half, then high half, so 0x12345678 becomes 78 56 34 12.
void Put32(std::vector<uint8_t>& v, uint32_t x) {
  Put16(v, x & 0xFFFF);
  Put16(v, x >> 16);
}
// Byte by byte, as the other writers here: GCC 12 warns falsely of an overflow
// when a range is inserted at the end of a vector that may be empty.
void PutId(std::vector<uint8_t>& v, const char* id) {
  for (int i = 0; i < 4; ++i) v.push_back(static_cast<uint8_t>(id[i]));
}
// Big-endian, for the MIDI header and chunk sizes: 6 becomes 00 00 00 06.
void PutBe32(std::vector<uint8_t>& v, uint32_t x) {
  for (int s = 24; s >= 0; s -= 8) v.push_back(static_cast<uint8_t>(x >> s));
}
}  // namespace

std::vector<uint8_t> MakeWave(const WaveDesc& s) {
  std::vector<uint8_t> body;
  PutId(body, "WAVE");
  PutId(body, "fmt ");
  Put32(body, s.fmtSize);
  std::vector<uint8_t> fmt;
  // Bytes per sample frame: 2 channels of 16 bits give 4, and the byte rate is then 22050 * 4 =
  // 88200.
  const uint16_t align = static_cast<uint16_t>(s.channels * (s.bits / 8));
  Put16(fmt, s.tag);
  Put16(fmt, s.channels);
  Put32(fmt, s.rate);
  Put32(fmt, s.rate * align);
  Put16(fmt, align);
  Put16(fmt, s.bits);
  Put16(fmt, s.extraSize);
  // The fields come to 18 bytes, and `fmtSize` cuts or pads them: 14 drops `bits` and `extraSize`,
  // 16 drops `extraSize`, and anything above 18 adds zero bytes.
  fmt.resize(s.fmtSize, 0);
  body.insert(body.end(), fmt.begin(), fmt.end());
  // Chunks start on even offsets, so an odd fmt chunk gets one pad byte that its stored size does
  // not count.
  if (s.fmtSize & 1) body.push_back(0);
  if (s.listBeforeData) {
    PutId(body, "LIST");
    // The size counts "INFO" and the one byte 'x', so the pad byte after them lies outside the
    // chunk.
    Put32(body, 5);
    PutId(body, "INFO");
    body.push_back('x');
    body.push_back(0);  // pad byte
  }
  if (s.withData) {
    PutId(body, "data");
    // The stored size is the real size plus `dataSizeExtra` and may differ from the bytes written;
    // the sum is cast to 32 bits, so empty data with -1 stores 0xFFFFFFFF.
    Put32(body, static_cast<uint32_t>(static_cast<int64_t>(s.data.size()) + s.dataSizeExtra));
    body.insert(body.end(), s.data.begin(), s.data.end());
    if (s.data.size() & 1) body.push_back(0);
  }
  std::vector<uint8_t> out;
  PutId(out, "RIFF");
  // Covers everything after this field, including "WAVE" and all pad bytes.
  Put32(out, static_cast<uint32_t>(body.size()));
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

// Seven bits per byte, most significant group first, and every byte but the last has its high bit
// set: 200 gives 0x81 0x48. Because of the do-while, 0 gives the single byte 0x00.
std::vector<uint8_t> Vlq(uint32_t value) {
  std::vector<uint8_t> groups;
  do {
    groups.insert(groups.begin(), static_cast<uint8_t>(value & 0x7F));
    value >>= 7;
  } while (value);
  for (size_t i = 0; i + 1 < groups.size(); ++i) groups[i] |= 0x80;
  return groups;
}

// The header chunk's length is always 6, and the track count is the low 16 bits of
// `tracks.size()`.
std::vector<uint8_t> MakeSmf(uint16_t format, uint16_t division, const std::vector<std::vector<uint8_t>>& tracks) {
  std::vector<uint8_t> out;
  PutId(out, "MThd");
  PutBe32(out, 6);
  out.push_back(static_cast<uint8_t>(format >> 8));
  out.push_back(static_cast<uint8_t>(format));
  out.push_back(static_cast<uint8_t>(tracks.size() >> 8));
  out.push_back(static_cast<uint8_t>(tracks.size()));
  out.push_back(static_cast<uint8_t>(division >> 8));
  out.push_back(static_cast<uint8_t>(division));
  for (const auto& t : tracks) {
    PutId(out, "MTrk");
    PutBe32(out, static_cast<uint32_t>(t.size()));
    out.insert(out.end(), t.begin(), t.end());
  }
  return out;
}

bool WriteOggTone(const std::string& hostPath, double seconds, double frequency, int rate, int channels,
                  double amplitude) {
  // The sample count is truncated: 0.5 s at 22050 Hz gives 11025 samples.
  std::vector<float> samples(static_cast<size_t>(seconds * rate));
  for (size_t i = 0; i < samples.size(); ++i)
    samples[i] = static_cast<float>(amplitude * std::sin(2 * M_PI * frequency * static_cast<double>(i) / rate));
  return WriteOggSamples(hostPath, samples, rate, channels);
}

bool WriteOggSamples(const std::string& hostPath, const std::vector<float>& samples, int rate, int channels,
                     float quality) {
  FILE* f = std::fopen(hostPath.c_str(), "wb");
  if (!f) return false;
  vorbis_info vi;
  vorbis_info_init(&vi);
  if (vorbis_encode_init_vbr(&vi, channels, rate, quality) != 0) {
    vorbis_info_clear(&vi);
    std::fclose(f);
    return false;
  }
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  vorbis_dsp_state vd;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block vb;
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  ogg_stream_init(&os, 12345);
  ogg_packet header, comment, code;
  // The three header packets are flushed onto their own pages, so the audio packets start on a
  // fresh page.
  vorbis_analysis_headerout(&vd, &vc, &header, &comment, &code);
  ogg_stream_packetin(&os, &header);
  ogg_stream_packetin(&os, &comment);
  ogg_stream_packetin(&os, &code);
  ogg_page og;
  auto writePage = [&](const ogg_page& page) {
    std::fwrite(page.header, 1, static_cast<size_t>(page.header_len), f);
    std::fwrite(page.body, 1, static_cast<size_t>(page.body_len), f);
  };
  while (ogg_stream_flush(&os, &og)) writePage(og);

  const long total = static_cast<long>(samples.size());
  long done = 0;
  bool eos = false;
  while (!eos) {
    // At most 1024 samples per pass. Once all of them are fed, passing 0 marks the end of input.
    // The encoder then gives out its last blocks, and the end-of-stream page sets `eos`.
    const long n = std::min<long>(1024, total - done);
    if (n > 0) {
      float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(n));
      for (long i = 0; i < n; ++i) {
        const float v = samples[static_cast<size_t>(done + i)];
        // The mono sample is copied into each channel's buffer.
        for (int c = 0; c < channels; ++c) buffer[c][i] = v;
      }
      vorbis_analysis_wrote(&vd, static_cast<int>(n));
      done += n;
    } else {
      vorbis_analysis_wrote(&vd, 0);
    }
    // Every finished block is analysed and packed, and full pages are written as they come out.
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      ogg_packet op;
      while (vorbis_bitrate_flushpacket(&vd, &op)) {
        ogg_stream_packetin(&os, &op);
        while (ogg_stream_pageout(&os, &og)) {
          writePage(og);
          if (ogg_page_eos(&og)) eos = true;
        }
      }
    }
  }
  // Cleared in the reverse order of setup; the result is that of closing the file.
  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  return std::fclose(f) == 0;
}

}  // namespace soundfiles
