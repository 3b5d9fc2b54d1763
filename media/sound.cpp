/*
 * Loads uncompressed wave files with the multimedia file API and plays them through one
 * DirectSound device held in file-level globals. DSInit makes the device and its primary buffer.
 * DSLoadSoundTable or DSLoadSound then make, for each entry, one static buffer filled from the
 * file plus duplicates that share its data, and DSPlay cycles through an entry's buffers. The last
 * table given to DSLoadSoundTable is remembered for PlayCursorSound and DSRelease, so that table
 * must outlive those calls. The buffer operations check the device pointer first, so without a
 * successful DSInit they do nothing.
 */
#include "media/sound.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "data/log.h"

cVector<DSSOUNDDATA> g_vecSound;

namespace {

// Null means there is no sound device. Each failure path of DSInit sets it back to null, which
// keeps the rest of the module silent.
LPDIRECTSOUND g_lpDS = nullptr;
LPDIRECTSOUNDBUFFER g_lpPrimary = nullptr;
HWND g_hWnd = nullptr;
// The tables of the last DSLoadSoundTable, for DSRelease and PlayCursorSound.
cVector<DSSOUNDDATA>* g_lpTable = nullptr;
const cVector<SOUNDDESC>* g_lpDescs = nullptr;

// Sets the flag for the first device that has a GUID and a description. The primary-driver entry,
// which DirectSound enumerates with a null GUID, does not count. Returning TRUE keeps the
// enumeration going.
BOOL EnumDevice(LPGUID guid, LPCSTR description, LPCSTR, LPVOID context) {
  if (guid && description) *static_cast<bool*>(context) = true;
  return TRUE;
}

// Copies at most MAX_PATH - 1 characters and always terminates the name; a null path gives an
// empty name.
void CopyName(char* out, const char* path) {
  std::strncpy(out, path ? path : "", MAX_PATH - 1);
  out[MAX_PATH - 1] = '\0';
}

}  // namespace

bool DSIsRunning() { return g_lpDS != nullptr; }

// ---- wave files ----------------------------------------------------------------

bool LoadWaveFile(const char* path, WAVEDATA* wave) {
  // On success the file is handed to ReadWaveFile, which closes it on every path.
  HMMIO file = mmioOpenA(const_cast<LPSTR>(path), nullptr, MMIO_READ | MMIO_ALLOCBUF);
  if (!file) return false;
  return ReadWaveFile(file, path, wave);
}

bool ReadWaveFile(HMMIO file, const char* path, WAVEDATA* wave) {
  const char* name = path ? path : "";
  MMCKINFO riff{};
  riff.fccType = mmioFOURCC('W', 'A', 'V', 'E');
  // The file must be a RIFF chunk of form type WAVE; anything else is reported and refused.
  if (mmioDescend(file, &riff, nullptr, MMIO_FINDRIFF) != MMSYSERR_NOERROR) {
    ReportLogBothF("%s の読み込みに失敗しました…\n不正なファイルです。", name);
    mmioClose(file, 0);
    return false;
  }
  MMCKINFO chunk{};
  chunk.ckid = mmioFOURCC('f', 'm', 't', ' ');
  if (mmioDescend(file, &chunk, &riff, MMIO_FINDCHUNK) != MMSYSERR_NOERROR) {
    mmioClose(file, 0);
    return false;
  }
  WAVEFORMATEX format{};
  // At most sizeof(WAVEFORMATEX) bytes are read into a zeroed format. A 16-byte PCM chunk
  // therefore leaves cbSize at 0 and passes. A chunk under 14 bytes, or one whose cbSize is
  // non-zero (such as an extensible format), is refused.
  const LONG want = static_cast<LONG>(std::min<DWORD>(chunk.cksize, sizeof(WAVEFORMATEX)));
  if (chunk.cksize < 14 || mmioRead(file, reinterpret_cast<char*>(&format), want) != want ||
      format.cbSize != 0) {
    ReportLogBothF(
        "%s の読み込みに失敗しました…。対応していない形式か、不正なwavファイルです。"
        "本ソフトではWave拡張フォーマットが無効かつ非圧縮のPCM形式のみ再生できます。",
        name);
    mmioClose(file, 0);
    return false;
  }
  // Leaving the fmt chunk lets the search for data continue inside the RIFF chunk.
  mmioAscend(file, &chunk, 0);
  MMCKINFO data{};
  data.ckid = mmioFOURCC('d', 'a', 't', 'a');
  // An empty data chunk is refused, so dwSize is never 0 and no zero-byte allocation is made.
  if (mmioDescend(file, &data, &riff, MMIO_FINDCHUNK) != MMSYSERR_NOERROR || data.cksize == 0) {
    mmioClose(file, 0);
    return false;
  }
  BYTE* bytes = static_cast<BYTE*>(std::malloc(data.cksize));
  if (!bytes) {
    mmioClose(file, 0);
    return false;
  }
  // The chunk was checked to lie inside the file, so all of it must come.
  const LONG got = mmioRead(file, reinterpret_cast<char*>(bytes), static_cast<LONG>(data.cksize));
  mmioClose(file, 0);
  if (got != static_cast<LONG>(data.cksize)) {
    std::free(bytes);
    return false;
  }
  // The caller owns lpData from here and frees it with FreeWaveData; wfx is copied whole.
  wave->lpData = bytes;
  wave->dwSize = data.cksize;
  wave->wfx = format;
  return true;
}

// A null wave is ignored; dwSize is left as it was.
void FreeWaveData(WAVEDATA* wave) {
  if (!wave) return;
  std::free(wave->lpData);
  wave->lpData = nullptr;
}

// ---- the device -------------------------------------------------------------------

bool DSInit(HWND window, DWORD samplesPerSec, WORD bitsPerSample, WORD channels) {
  bool found = false;
  DirectSoundEnumerateA(&EnumDevice, &found);
  if (!found) return false;
  if (DirectSoundCreate(nullptr, &g_lpDS, nullptr) != DS_OK) {
    g_lpDS = nullptr;
    ErrorLog("DIRECTSOUNDCREATE_ERR!");
    return false;
  }
  if (g_lpDS->SetCooperativeLevel(window, DSSCL_PRIORITY) != DS_OK) {
    ErrorLog("SETCOOPERATIVELEVEL_ERR!");
    g_lpDS->Release();
    g_lpDS = nullptr;
    return false;
  }
  DSBUFFERDESC desc{};
  desc.dwSize = sizeof(DSBUFFERDESC);
  desc.dwFlags = DSBCAPS_PRIMARYBUFFER | DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLPAN;
  if (g_lpDS->CreateSoundBuffer(&desc, &g_lpPrimary, nullptr) != DS_OK) {
    g_lpPrimary = nullptr;
    ErrorLog("CREATESOUNDBUFFER_ERR!");
    g_lpDS->Release();
    g_lpDS = nullptr;
    return false;
  }
  WAVEFORMATEX format{};
  format.wFormatTag = WAVE_FORMAT_PCM;
  format.nChannels = channels;
  format.nSamplesPerSec = samplesPerSec;
  format.wBitsPerSample = bitsPerSample;
  // For example, 2 channels at 16 bits give a block of 4 bytes, and 44100 samples per second give
  // 176400 bytes per second. SetFormat's result is not checked.
  format.nBlockAlign = static_cast<WORD>(channels * (bitsPerSample / 8));
  format.nAvgBytesPerSec = samplesPerSec * format.nBlockAlign;
  g_lpPrimary->SetFormat(&format);
  g_hWnd = window;
  // A new device starts with no remembered table, so PlayCursorSound and DSRelease ignore tables
  // of an earlier device.
  g_lpTable = nullptr;
  g_lpDescs = nullptr;
  return true;
}

// Only the first min(table, descs) entries are looked at. Entries whose array is non-null are
// skipped, including ones that failed earlier. A non-zero volume overrides every description's
// volume. The result is always 1.
int DSLoadSoundTable(cVector<DSSOUNDDATA>& table, const cVector<SOUNDDESC>& descs, int volume) {
  g_lpTable = &table;
  g_lpDescs = &descs;
  const int n = std::min(table.GetSize(), descs.GetSize());
  for (int i = 0; i < n; ++i) {
    DSSOUNDDATA& entry = table[static_cast<size_t>(i)];
    if (entry.lplpBuffer) continue;
    const SOUNDDESC& desc = descs[static_cast<size_t>(i)];
    DSLoadSound(entry, desc.szPath, desc.nBufferCount, volume != 0 ? volume : desc.nVolume);
  }
  return 1;
}

// Without a device the entry is left as it was and the call reports success. Otherwise the entry
// starts from its defaults, which also resets nNext to 0.
bool DSLoadSound(DSSOUNDDATA& entry, const char* path, int count, int volume) {
  if (!g_lpDS) return true;
  entry = DSSOUNDDATA{};
  // At least one buffer is made. For example, count 3 gives buffer 0 from the file and buffers 1
  // and 2 as duplicates; count 0 or a negative count gives buffer 0 alone.
  const int slots = std::max(count, 1);
  entry.lplpBuffer = static_cast<LPDIRECTSOUNDBUFFER*>(std::calloc(static_cast<size_t>(slots), sizeof(LPDIRECTSOUNDBUFFER)));
  if (!entry.lplpBuffer) {
    ErrorLogF("%sのメモリ確保失敗！", path);
    return false;
  }
  // A failed load keeps its (empty) array, so the entry is not tried again,
  // and releases what it made, so nothing of it plays.
  auto fail = [&entry, slots]() {
    for (int i = slots - 1; i >= 0; --i) {
      if (entry.lplpBuffer[i]) entry.lplpBuffer[i]->Release();
      entry.lplpBuffer[i] = nullptr;
    }
    entry.nCount = 0;
    return false;
  };
  if (!DSCreateBuffer(&entry.lplpBuffer[0], path)) return fail();
  for (int i = 1; i < count; ++i) {
    if (!DSDuplicateBuffer(&entry.lplpBuffer[i], entry.lplpBuffer[0])) {
      ErrorLogF("%sのメモリ共用バッファの生成失敗！", path);
      return fail();
    }
  }
  // nCount is set only on success, so DSPlay and BufferAt see no buffers in a failed entry.
  entry.nCount = slots;
  CopyName(entry.szName, path);
  // Volume 0 leaves every buffer at the volume it was made with.
  if (volume != 0)
    for (int i = 0; i < entry.nCount; ++i) DSSetVolume(entry, i, volume, 0);
  return true;
}

bool DSCreateBuffer(LPDIRECTSOUNDBUFFER* buffer, const char* path) {
  if (!g_lpDS) return true;
  WAVEDATA wave;
  if (!LoadWaveFile(path, &wave)) {
    ReportLogBothF("%s の読み込みに失敗しました！", path);
    return false;
  }
  DSBUFFERDESC desc{};
  desc.dwSize = sizeof(DSBUFFERDESC);
  // A static buffer with frequency, pan and volume control; GETCURRENTPOSITION2 makes the play
  // cursor report the exact position.
  desc.dwFlags = DSBCAPS_STATIC | DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLPAN | DSBCAPS_CTRLVOLUME |
                 DSBCAPS_GETCURRENTPOSITION2;
  desc.dwBufferBytes = wave.dwSize;
  desc.lpwfxFormat = &wave.wfx;
  if (g_lpDS->CreateSoundBuffer(&desc, buffer, nullptr) != DS_OK) {
    *buffer = nullptr;
    ErrorLogF("%s生成失敗！", path);
    FreeWaveData(&wave);
    return false;
  }
  void* part = nullptr;
  DWORD bytes = 0;
  // The whole buffer is locked and at most the wave's size is copied into it. If the lock fails,
  // the call still returns true without copying.
  if ((*buffer)->Lock(0, 0, &part, &bytes, nullptr, nullptr, DSBLOCK_ENTIREBUFFER) == DS_OK) {
    std::memcpy(part, wave.lpData, std::min(bytes, wave.dwSize));
    (*buffer)->Unlock(part, bytes, nullptr, 0);
  }
  // The wave's memory is freed on both paths; the buffer holds its own copy.
  FreeWaveData(&wave);
  return true;
}

bool DSDuplicateBuffer(LPDIRECTSOUNDBUFFER* buffer, LPDIRECTSOUNDBUFFER source) {
  if (!g_lpDS) return true;
  // The duplicate shares the source buffer's audio memory but keeps its own position and volume.
  if (g_lpDS->DuplicateSoundBuffer(source, buffer) != DS_OK) {
    *buffer = nullptr;
    return false;
  }
  return true;
}

// ---- playing ------------------------------------------------------------------------

void DSPlay(DSSOUNDDATA& entry, DWORD flags) {
  // Round robin: each play stops and rewinds buffer nNext, starts it, then advances nNext and
  // wraps to 0. With nCount 3 the plays use buffers 0, 1, 2, 0, so a fourth overlapping play cuts
  // off the oldest one.
  if (!g_lpDS || !entry.lplpBuffer) return;
  if (entry.nNext < 0 || entry.nNext >= entry.nCount) return;
  LPDIRECTSOUNDBUFFER buffer = entry.lplpBuffer[entry.nNext];
  if (!buffer) return;
  buffer->Stop();
  buffer->SetCurrentPosition(0);
  buffer->Play(0, 0, flags);
  if (++entry.nNext >= entry.nCount) entry.nNext = 0;
}

namespace {
// Null when there is no device, the entry is not loaded, or the index is outside [0, nCount).
LPDIRECTSOUNDBUFFER BufferAt(DSSOUNDDATA& entry, int index) {
  if (!g_lpDS || !entry.lplpBuffer || index < 0 || index >= entry.nCount) return nullptr;
  return entry.lplpBuffer[index];
}
}  // namespace

int DSSetVolume(DSSOUNDDATA& entry, int index, int volume, int relative) {
  LPDIRECTSOUNDBUFFER buffer = BufferAt(entry, index);
  if (!buffer) return 0;
  long long v = volume;
  // With relative 1 the current volume is added first. The sum is clamped to
  // DSBVOLUME_MIN..DSBVOLUME_MAX (hundredths of a decibel). For example, a current -500 plus -9800
  // gives -10300, which is set as -10000. The value set is returned, or 0 when there is no buffer.
  if (relative == 1) {
    LONG current = 0;
    buffer->GetVolume(&current);
    v += current;
  }
  const LONG set = static_cast<LONG>(std::clamp<long long>(v, DSBVOLUME_MIN, DSBVOLUME_MAX));
  buffer->SetVolume(set);
  return set;
}

int DSGetVolume(DSSOUNDDATA& entry, int index) {
  LPDIRECTSOUNDBUFFER buffer = BufferAt(entry, index);
  if (!buffer) return 0;
  LONG volume = 0;
  buffer->GetVolume(&volume);
  return volume;
}

// Works only after DSLoadSoundTable has remembered a table. A move on both axes plays the sound
// twice, on consecutive buffers of the entry.
void PlayCursorSound(WORD input, int axes, int entry) {
  if (!g_lpTable || entry < 0 || entry >= g_lpTable->GetSize()) return;
  DSSOUNDDATA& sound = (*g_lpTable)[static_cast<size_t>(entry)];
  if ((axes & 1) && (input & 0x3)) DSPlay(sound, 0);
  if ((axes & 2) && (input & 0xC)) DSPlay(sound, 0);
}

// ---- release -----------------------------------------------------------------------

void DSReleaseSound(DSSOUNDDATA& entry) {
  if (!entry.lplpBuffer) return;
  // Duplicates are released from the last one down; the original buffer they share memory with is
  // released after them.
  for (int i = entry.nCount - 1; i >= 1; --i) {
    if (entry.lplpBuffer[i]) entry.lplpBuffer[i]->Release();
    entry.lplpBuffer[i] = nullptr;
  }
  if (entry.lplpBuffer[0]) entry.lplpBuffer[0]->Release();
  std::free(entry.lplpBuffer);
  entry.lplpBuffer = nullptr;
  entry.nCount = 0;
  entry.nNext = 0;
}

// Releases the remembered table's entries, then the primary buffer, then the device. Entries
// loaded outside that table are not touched.
void DSRelease() {
  if (g_lpTable)
    for (DSSOUNDDATA& entry : *g_lpTable) DSReleaseSound(entry);
  g_lpTable = nullptr;
  g_lpDescs = nullptr;
  if (g_lpPrimary) g_lpPrimary->Release();
  g_lpPrimary = nullptr;
  if (g_lpDS) g_lpDS->Release();
  g_lpDS = nullptr;
}
