// The RIFF chunk reader: chunks found in order and with their pad bytes, and
// no size trusted beyond the file.
#include <gtest/gtest.h>

#include <vector>

#include "platform/audio/mmfile.h"
#include "tests/support/audio_fixtures.h"

namespace {

// Opens a read-only memory file over the caller's bytes. The vector must stay alive and unresized
// until mmioClose.
HMMIO OpenMemory(std::vector<uint8_t>& bytes) {
  MMIOINFO info{};
  info.fccIOProc = FOURCC_MEM;
  info.pchBuffer = reinterpret_cast<char*>(bytes.data());
  info.cchBuffer = static_cast<LONG>(bytes.size());
  return mmioOpenA(nullptr, &info, MMIO_READ);
}

TEST(MmioTest, FindsChunksPastPaddedOnes) {
  testsupport::WaveDesc waveDesc;
  waveDesc.data = {1, 2, 3};
  waveDesc.listBeforeData = true;
  auto bytes = testsupport::MakeWave(waveDesc);
  HMMIO f = OpenMemory(bytes);
  ASSERT_NE(f, nullptr);
  MMCKINFO riff{};
  riff.fccType = mmioFOURCC('W', 'A', 'V', 'E');
  ASSERT_EQ(mmioDescend(f, &riff, nullptr, MMIO_FINDRIFF), MMSYSERR_NOERROR);
  MMCKINFO data{};
  data.ckid = mmioFOURCC('d', 'a', 't', 'a');
  // MMIO_FINDCHUNK searches only inside riff, and must step past the earlier chunk, pad byte
  // included, to reach data.
  ASSERT_EQ(mmioDescend(f, &data, &riff, MMIO_FINDCHUNK), MMSYSERR_NOERROR);
  EXPECT_EQ(data.cksize, 3u);
  char got[8] = {};
  EXPECT_EQ(mmioRead(f, got, 8), 4);  // three bytes and the pad byte, then the end
  EXPECT_EQ(got[2], 3);
  MMCKINFO none{};
  none.ckid = mmioFOURCC('n', 'o', 'n', 'e');
  // dwDataOffset + 4 skips the form type that follows the RIFF header and lands on the first
  // subchunk. The search for an absent id then runs over every chunk to the end of riff.
  mmioSeek(f, static_cast<LONG>(riff.dwDataOffset + 4), SEEK_SET);
  EXPECT_EQ(mmioDescend(f, &none, &riff, MMIO_FINDCHUNK), MMIOERR_CHUNKNOTFOUND);
  mmioClose(f, 0);
}

TEST(MmioTest, SizesBeyondTheFile) {
  struct Case {
    const char* what;
    int64_t dataExtra;
    uint32_t riffSize;  // 0: as made
    MMRESULT data;
  } cases[] = {
      {"data chunk one byte too long", 1, 0, MMIOERR_INVALIDFILE},
      {"data chunk claims 4 GB", 0xFFFFFFF0LL, 0, MMIOERR_INVALIDFILE},
      {"outer size larger than the file is cut to it", 0, 0x7FFFFFF0u, MMSYSERR_NOERROR},
      {"outer size too small to hold the data", 0, 20, MMIOERR_INVALIDFILE},
  };
  for (const Case& c : cases) {
    testsupport::WaveDesc waveDesc;
    waveDesc.data = {1, 2, 3, 4};
    waveDesc.dataSizeExtra = c.dataExtra;
    auto bytes = testsupport::MakeWave(waveDesc);
    // A non-zero riffSize overwrites bytes 4 to 7, the RIFF size, little-endian.
    if (c.riffSize) {
      bytes[4] = static_cast<uint8_t>(c.riffSize);
      bytes[5] = static_cast<uint8_t>(c.riffSize >> 8);
      bytes[6] = static_cast<uint8_t>(c.riffSize >> 16);
      bytes[7] = static_cast<uint8_t>(c.riffSize >> 24);
    }
    HMMIO f = OpenMemory(bytes);
    MMCKINFO riff{};
    riff.fccType = mmioFOURCC('W', 'A', 'V', 'E');
    // The outer descent succeeds in every case. Only the data chunk's descent reports the sizes
    // that do not fit.
    ASSERT_EQ(mmioDescend(f, &riff, nullptr, MMIO_FINDRIFF), MMSYSERR_NOERROR) << c.what;
    MMCKINFO data{};
    data.ckid = mmioFOURCC('d', 'a', 't', 'a');
    EXPECT_EQ(mmioDescend(f, &data, &riff, MMIO_FINDCHUNK), c.data) << c.what;
    mmioClose(f, 0);
  }
}

TEST(MmioTest, FilesByPathAndWritesRefused) {
  EXPECT_EQ(mmioOpenA(const_cast<LPSTR>("no such file.wav"), nullptr, MMIO_READ), nullptr);
  MMIOINFO info{};
  // Opening for writing is refused, and the reason is left in info.wErrorRet.
  EXPECT_EQ(mmioOpenA(const_cast<LPSTR>("x.wav"), &info, MMIO_WRITE), nullptr);
  EXPECT_EQ(info.wErrorRet, MMIOERR_CANNOTOPEN);
}

}  // namespace
