/*
 * Plays Standard MIDI Files in two ways: through an outside player library loaded from the
 * program's own folder, and through a player of its own built on a Windows MIDI stream. The own
 * player first merges every track of a format 0 or 1 file into a one-track image (ParseSmfHeader).
 * FillStreamEvents then turns slices of that image into stream records for a ring of buffers. The
 * stream's callback only queues a notice for a worker thread, which refills the next buffer or, at
 * the song's end, rewinds and loops. cMidiPlayerSet keeps one player per channel and deletes all
 * of them before starting a new song.
 */
#include "media/midi.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "data/fileutil.h"
#include "data/log.h"
#include "platform/audio/ggs.h"
#include "platform/audio/modules.h"
#include "platform/fs/files.h"

// ---- the outside MIDI file player ----------------------------------------------------

namespace {

// Entry points are looked up in this order, and the GgsEntry values below index this array, so the
// two must stay aligned; for example, GGS4Play sits at index 4.
const char* const kGgsEntryNames[] = {
    "GGS4OpenDevice",       "GGS4CloseDevice",       "GGS4AddDlsW",          "GGS4AddDlsA",
    "GGS4Play",             "GGS4Stop",              "GGS4Pause",            "GGS4Restart",
    "GGS4SetMasterTempo",   "GGS4SetMasterVolume",   "GGS4SetMasterPitch",   "GGS4GetPlayerStatus",
    "GGS4AddListFromFileW", "GGS4AddListFromFileA",  "GGS4AddListFromMemory", "GGS4DeleteListItem",
    "GGS4ClearList",        "GGS4EnumList",          "GGS4GetSmfInformation",
};
constexpr int kGgsEntryCount = sizeof(kGgsEntryNames) / sizeof(kGgsEntryNames[0]);
enum GgsEntry {
  kOpenDevice = 0, kCloseDevice = 1, kPlay = 4, kStop = 5, kPause = 6, kSetMasterVolume = 9,
  kGetPlayerStatus = 11, kAddListFromFileA = 13,
};
// What a call whose entry point was not found returns.
constexpr int kGgsNoEntry = 15;

// The calls into the library; a missing entry point is skipped.
class cGgsWrapper {
 public:
  // Each name is looked up once; a name the library lacks leaves a null pointer, which every call
  // checks before calling.
  explicit cGgsWrapper(HMODULE module) {
    for (int i = 0; i < kGgsEntryCount; ++i) m_Procs[i] = GetProcAddress(module, kGgsEntryNames[i]);
  }
  int OpenDevice(int device, HWND window) {
    auto f = Get<decltype(&GGS4OpenDevice)>(kOpenDevice);
    return f ? f(device, window) : kGgsNoEntry;
  }
  void CloseDevice() {
    if (auto f = Get<decltype(&GGS4CloseDevice)>(kCloseDevice)) f();
  }
  int Play(int option, int number, int seek, int fadeIn, int keyShift) {
    auto f = Get<decltype(&GGS4Play)>(kPlay);
    return f ? f(option, number, seek, fadeIn, keyShift) : kGgsNoEntry;
  }
  void Stop(int fadeOut) {
    if (auto f = Get<decltype(&GGS4Stop)>(kStop)) f(fadeOut);
  }
  void Pause() {
    if (auto f = Get<decltype(&GGS4Pause)>(kPause)) f();
  }
  void SetMasterVolume(int volume) {
    if (auto f = Get<decltype(&GGS4SetMasterVolume)>(kSetMasterVolume)) f(volume);
  }
  void GetPlayerStatus(GGS4PLAYERSTATUS* status, int size) {
    if (auto f = Get<decltype(&GGS4GetPlayerStatus)>(kGetPlayerStatus)) f(status, size);
  }
  int AddListFromFileA(const char* path, int option, int number) {
    auto f = Get<decltype(&GGS4AddListFromFileA)>(kAddListFromFileA);
    return f ? f(path, option, number) : kGgsNoEntry;
  }

 private:
  // Casts the stored address to the exact function type of the library's declaration, so each call
  // passes arguments with the declared signature.
  template <class F>
  F Get(int index) const {
    return reinterpret_cast<F>(m_Procs[index]);
  }
  FARPROC m_Procs[kGgsEntryCount] = {};
};

// One process-wide handle and wrapper, both null until LoadGuruGuruSMF4 succeeds and again after
// UnloadGuruGuruSMF4.
HMODULE g_hGgs = nullptr;
cGgsWrapper* g_lpGgs = nullptr;

}  // namespace

// Returns 0 when the library is loaded, including when it was loaded already, and 1 on failure;
// the library is taken from the program's folder, not from the search path.
int LoadGuruGuruSMF4() {
  if (g_hGgs) return 0;
  char path[MAX_PATH * 2];
  const DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH * 2);
  if (n == 0) return 1;
  // The drive and folder of the program's own file.
  for (DWORD i = n; i > 0; --i) {
    // A 0x5C byte that is the trail byte of a Shift-JIS character is not a separator; cutting
    // after the backslash keeps it, so the library name can be appended directly.
    if (path[i - 1] == '\\' && !IsSjisTrailAt(path, i - 1)) {
      path[i] = '\0';
      break;
    }
  }
  std::string full = std::string(path) + "GuruGuruSMF4.dll";
  g_hGgs = LoadLibraryA(full.c_str());
  if (!g_hGgs) return 1;
  g_lpGgs = new cGgsWrapper(g_hGgs);
  return 0;
}

// The device closes before the library is freed, because the wrapper's pointers point into the
// library.
void UnloadGuruGuruSMF4() {
  if (g_lpGgs) g_lpGgs->CloseDevice();
  delete g_lpGgs;
  g_lpGgs = nullptr;
  if (g_hGgs) FreeLibrary(g_hGgs);
  g_hGgs = nullptr;
}

bool IsGuruGuruSMF4Loaded() { return g_hGgs != nullptr; }

// Returns 1 on success, and 0 when the library does not load or the device does not open.
int cGgsPlayer::Open(int directMusic) {
  if (LoadGuruGuruSMF4() != 0) return 0;
  if (g_lpGgs->OpenDevice(directMusic ? GGSDEVICE_DIRECTMUSIC : GGSDEVICE_MIDIMAPPER, nullptr) != 0) return 0;
  m_nListNo = 0;
  m_nMasterVolume = 0;
  m_nStatus[0] = m_nStatus[1] = m_nStatus[2] = 0;
  return 1;
}

// Pauses whatever was playing, accepts only the extension "mid", queues the file under listNo and
// starts it; returns 0 at the first step that fails.
int cGgsPlayer::Play(int listNo, const MIDITRACKDESC* entry, int loop, int volume) {
  if (!g_lpGgs || !entry) return 0;
  Stop(1);
  char ext[MAX_PATH];
  if (!GetExtension(ext, entry->szPath) || std::strcmp(ext, "mid") != 0) return 0;
  if (g_lpGgs->AddListFromFileA(entry->szPath, 0, listNo) != 0) return 0;
  // Percent to the library's master volume: 100 -> 0, 50 -> -64, 0 -> -127.
  m_nMasterVolume = static_cast<int>(volume * 1.27) - 127;
  g_lpGgs->SetMasterVolume(m_nMasterVolume);
  g_lpGgs->Play(loop ? GGSPLAY_LOOP : 0, listNo, 0, 0, 0);
  m_nListNo = listNo;
  return 1;
}

// State, tick and time are saved before halting; a nonzero pause pauses, and zero stops with no
// fade.
void cGgsPlayer::Stop(int pause) {
  if (!g_lpGgs) return;
  GGS4PLAYERSTATUS status{};
  g_lpGgs->GetPlayerStatus(&status, sizeof status);
  m_nStatus[0] = status.State;
  m_nStatus[1] = status.Tick;
  m_nStatus[2] = status.Time;
  if (pause) g_lpGgs->Pause();
  else g_lpGgs->Stop(0);
}

// ---- the song image --------------------------------------------------------------------

int WriteVarLen(BYTE* out, DWORD value) {
  // A variable-length quantity holds 28 bits in at most four 7-bit groups, so a larger value
  // writes nothing and returns 0; for example, 0x80 becomes 0x81 0x00, which is two bytes.
  if (value >= 0x10000000u) return 0;
  BYTE groups[4];
  int n = 0;
  do {
    groups[n++] = static_cast<BYTE>(value & 0x7F);
    value >>= 7;
  } while (value != 0);
  // The groups were collected least significant first, so they are written in reverse, with the
  // continuation bit on every byte but the last.
  for (int i = 0; i < n; ++i) out[i] = static_cast<BYTE>(groups[n - 1 - i] | (i + 1 < n ? 0x80 : 0));
  return n;
}

// Returns the bytes used, or 0 when the input runs out or four bytes pass without a clear top bit;
// *value is set only on success. Example: 0x81 0x00 gives 128 and returns 2.
int ReadVarLen(const BYTE* bytes, size_t available, DWORD* value) {
  DWORD v = 0;
  for (int i = 0; i < 4; ++i) {
    if (static_cast<size_t>(i) >= available) return 0;
    v = (v << 7) | (bytes[i] & 0x7F);
    if (!(bytes[i] & 0x80)) {
      *value = v;
      return i + 1;
    }
  }
  return 0;
}

namespace {

// SMF header and chunk fields are stored big-endian.
DWORD Be32(const BYTE* p) {
  return (static_cast<DWORD>(p[0]) << 24) | (static_cast<DWORD>(p[1]) << 16) | (static_cast<DWORD>(p[2]) << 8) | p[3];
}
WORD Be16(const BYTE* p) { return static_cast<WORD>((p[0] << 8) | p[1]); }

// One event of a source track: its time, status and the bytes after the
// status as the file holds them.
struct SmfNode {
  // Absolute tick from the track's start; track breaks ties when the events are merged.
  std::uint64_t time;
  size_t track;
  BYTE status;
  // Points into the source bytes, so a node is valid only while those bytes live.
  const BYTE* data;
  size_t length;
};

// The bytes after a status: the data of a channel message, the length and
// data of a system-exclusive event, the type, length and data of a meta
// event.  0 when they run past `end`.
size_t EventLength(BYTE status, const BYTE* p, const BYTE* end) {
  // Meta events carry a type byte before their length, while system-exclusive events do not. Only
  // 0xCn and 0xDn take one data byte: 0x90 gives 2 and 0xC3 gives 1.
  const size_t left = static_cast<size_t>(end - p);
  if (status == 0xFF || status == 0xF0 || status == 0xF7) {
    const size_t head = status == 0xFF ? 1 : 0;
    if (left < head + 1) return 0;
    DWORD length = 0;
    const int n = ReadVarLen(p + head, left - head, &length);
    // The comparison subtracts instead of adding, so a huge declared length cannot wrap around.
    if (n == 0 || length > left - head - static_cast<size_t>(n)) return 0;
    return head + static_cast<size_t>(n) + length;
  }
  const size_t n = (status & 0xE0) == 0xC0 ? 1 : 2;
  return left < n ? 0 : n;
}

}  // namespace

// Every failure logs a message and returns an empty image; name is used only in those messages.
std::vector<BYTE> ParseSmfHeader(const BYTE* bytes, size_t size, const char* name) {
  std::vector<BYTE> image;
  if (!name) name = "";
  if (!bytes || size < 4 || std::memcmp(bytes, "MThd", 4) != 0) {
    ReportLogBothF("Midi %s Init 標準MIDIでない(4)", name);
    return image;
  }
  if (size < 8 || Be32(bytes + 4) != 6) {
    ReportLogBothF("Midi %s Init 標準MIDIでない(6)", name);
    return image;
  }
  // Fourteen bytes cover the id, the length, the format, the track count and the division.
  if (size < 14) {
    ReportLogBothF("Midi %s Init 標準MIDIでない(6)", name);
    return image;
  }
  const WORD format = Be16(bytes + 8);
  if (format == 2) {
    ReportLogBothF("Midi %s Init 対応フォーマットが2でない", name);
    return image;
  }
  if (format > 2) {
    ReportLogBothF("Midi %s Init 対応フォーマットが0または1でない", name);
    return image;
  }
  // The first track chunk must directly follow the six-byte header body.
  if (size < 18 || std::memcmp(bytes + 14, "MTrk", 4) != 0) {
    ReportLogBothF("Midi %s Init 標準MIDIでない(4)", name);
    return image;
  }

  // Each track runs to its end-of-track event; the next chunk is taken to
  // follow at once.  Every read stays inside the file.
  const WORD tracks = Be16(bytes + 10);
  const BYTE* const end = bytes + size;
  const BYTE* p = bytes + 14;
  std::vector<SmfNode> nodes;
  std::uint64_t songEnd = 0;
  // Logs the track number counted from 1 and gives an empty image, so "return broken(t)" ends the
  // parse.
  auto broken = [&](int track) {
    ReportLogBothF("Midi %s Init トラック%dが壊れています", name, track + 1);
    return std::vector<BYTE>();
  };
  for (int t = 0; t < tracks; ++t) {
    // The eight bytes skipped are a chunk's id and length; the declared length is not used.
    if (end - p < 8) return broken(t);
    p += 8;
    std::uint64_t time = 0;
    BYTE status = 0;
    for (;;) {
      DWORD delta = 0;
      const int n = ReadVarLen(p, static_cast<size_t>(end - p), &delta);
      if (n == 0) return broken(t);
      p += n;
      time += delta;
      if (p >= end) return broken(t);
      // Running status: a data byte reuses the last status. Each stored node carries its status
      // explicitly, so the image written below has no running status.
      if (*p & 0x80) status = *p++;
      else if (status == 0) return broken(t);  // a data byte with no status before it
      // songEnd keeps the latest end among all tracks, so the merged song ends after its longest
      // track.
      if (status == 0xFF && end - p >= 1 && p[0] == 0x2F) {
        // The end of the track (also with a length other than 0).
        const size_t length = EventLength(status, p, end);
        if (length == 0) return broken(t);
        p += length;
        songEnd = std::max(songEnd, time);
        break;
      }
      const size_t length = EventLength(status, p, end);
      if (length == 0) return broken(t);
      nodes.push_back({time, static_cast<size_t>(t), status, p, length});
      p += length;
    }
  }
  // Within a track the events are in time order already, so a stable sort by
  // time and track gives the merge (equal times: the lower track first).
  std::stable_sort(nodes.begin(), nodes.end(), [](const SmfNode& a, const SmfNode& b) {
    if (a.time != b.time) return a.time < b.time;
    return a.track < b.track;
  });

  // A single end-of-track is appended at the latest end time in place of the per-track ones that
  // were skipped; with zero tracks it gets track 0 rather than an underflowed index.
  static const BYTE kEnd[] = {0x2F, 0x00};
  nodes.push_back({songEnd, tracks ? static_cast<size_t>(tracks - 1) : 0u, 0xFF, kEnd, 2});

  image.reserve(kSmfImageHeader + nodes.size() * 5);
  // The image declares format 0 with one track and copies the source's division bytes 12 and 13;
  // offsets 18 to 21 hold the track length, patched once the events are written.
  const BYTE header[kSmfImageHeader] = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, bytes[12], bytes[13],
                                        'M', 'T', 'r', 'k', 0, 0, 0, 0};
  image.assign(header, header + kSmfImageHeader);
  std::uint64_t previous = 0;
  for (const SmfNode& node : nodes) {
    // Deltas are rebuilt from absolute times: events at ticks 100 and 160 give deltas 100 and 60.
    // A gap of 2^28 ticks or more has no variable-length form, so the image is refused.
    const std::uint64_t delta = node.time - previous;
    previous = node.time;
    BYTE vlq[4];
    const int n = delta < 0x10000000u ? WriteVarLen(vlq, static_cast<DWORD>(delta)) : 0;
    if (n == 0) {
      ReportLogBothF("Midi %s Init トラック%dが壊れています", name, static_cast<int>(node.track) + 1);
      return std::vector<BYTE>();
    }
    image.insert(image.end(), vlq, vlq + n);
    image.push_back(node.status);
    image.insert(image.end(), node.data, node.data + node.length);
  }
  const size_t length = image.size() - kSmfImageHeader;
  image[18] = static_cast<BYTE>(length >> 24);
  image[19] = static_cast<BYTE>(length >> 16);
  image[20] = static_cast<BYTE>(length >> 8);
  image[21] = static_cast<BYTE>(length);
  return image;
}

// Writes records of delta, stream id and event word, plus parameters for long events, from readPos
// onward. It advances readPos past each consumed event and returns the bytes written. carry holds
// the ticks of dropped events, so the next written event keeps the timing.
DWORD FillStreamEvents(const std::vector<BYTE>& image, size_t& readPos, BYTE* buffer, DWORD bufferSize,
                       DWORD& carry) {
  const BYTE* const base = image.data();
  const size_t end = image.size();
  DWORD written = 0;
  DWORD lastEvent = 0;
  bool any = false;
  auto put32 = [&](DWORD at, DWORD v) { std::memcpy(buffer + at, &v, 4); };
  // Adds the carried ticks to a delta, saturating at 0xFFFFFFFF instead of wrapping.
  auto owed = [&](DWORD delta) {
    const std::uint64_t sum = static_cast<std::uint64_t>(carry) + delta;
    return static_cast<DWORD>(std::min<std::uint64_t>(sum, 0xFFFFFFFFu));
  };
  while (readPos < end) {
    const BYTE* p = base + readPos;
    const size_t left = end - readPos;
    DWORD delta = 0;
    const int n = ReadVarLen(p, left, &delta);
    // When n equals the bytes left, no status byte follows the delta.
    if (n == 0 || static_cast<size_t>(n) >= left) {  // no event can follow: the image ends here
      readPos = end;
      break;
    }
    const BYTE status = p[n];
    const BYTE* data = p + n + 1;
    const size_t length = EventLength(status, data, base + end);
    if (length == 0) {
      readPos = end;
      break;
    }
    const size_t consumed = static_cast<size_t>(n) + 1 + length;

    DWORD word = 0;
    DWORD parms = 0;  // bytes of a long event's parameters
    bool write = true;
    bool last = false;
    if (status == 0xFF) {
      const BYTE type = data[0];
      DWORD metaLength = 0;
      const int m = ReadVarLen(data + 1, length - 1, &metaLength);
      const BYTE* payload = data + 1 + m;
      // End-of-track is flagged for a callback so the stream reports the song's end; ThreadMain
      // recognises it by these low 24 bits, 0x002FFF.
      if (type == 0x2F) {
        word = 0x00002FFFu | MEVT_F_CALLBACK;
        last = true;
      } else if (type == 0x51 && metaLength >= 3) {
        word = (static_cast<DWORD>(MEVT_TEMPO) << 24) | (static_cast<DWORD>(payload[0]) << 16) |
               (static_cast<DWORD>(payload[1]) << 8) | payload[2];
      } else {
        write = false;
      }
    } else if (status == 0xF0 || status == 0xF7) {
      // Long-event parameters are the status byte followed by the data, so parms is the length
      // plus 1, padded to four. Example: 5 data bytes give parms 6 and a record of 12 + 8 = 20
      // bytes. The bytes are copied only when they fit this buffer now.
      DWORD sysLength = 0;
      const int m = ReadVarLen(data, length, &sysLength);
      parms = sysLength + 1;
      const DWORD need = 12 + ((parms + 3) & ~3u);
      if (need > bufferSize) {
        write = false;  // can never fit a buffer: left out like a meta event
      } else {
        word = MEVT_F_LONG | parms;
        if (written + need <= bufferSize) {
          std::memset(buffer + written + 12, 0, need - 12);
          buffer[written + 12] = status;
          std::memcpy(buffer + written + 13, data + m, sysLength);
        }
      }
    } else {
      // Short message packed as status in the low byte, then the data bytes; a one-byte message
      // leaves the third byte 0.
      word = status | (static_cast<DWORD>(data[0]) << 8);
      if (length == 2) word |= static_cast<DWORD>(data[1]) << 16;
    }

    if (!write) {
      carry = owed(delta);
      readPos += consumed;
      continue;
    }
    const DWORD need = 12 + (parms ? ((parms + 3) & ~3u) : 0);
    if (written + need > bufferSize) {
      // The event waits for the next buffer; this one calls back when done.
      if (any) {
        DWORD previous = 0;
        std::memcpy(&previous, buffer + lastEvent + 8, 4);
        put32(lastEvent + 8, previous | MEVT_F_CALLBACK);
      }
      break;
    }
    put32(written, owed(delta));
    put32(written + 4, 0);
    put32(written + 8, word);
    carry = 0;
    lastEvent = written;
    any = true;
    written += need;
    readPos += consumed;
    // Nothing past the song's end goes into the buffer.
    if (last) break;
  }
  return written;
}

// The text sits in one static buffer that every call overwrites; it is empty for code 0.
const char* GetMidiErrorText(MMRESULT code) {
  static char text[512];
  text[0] = '\0';
  if (code != 0) mciGetErrorStringA(code, text, sizeof text);
  return text;
}

// ---- the own player --------------------------------------------------------------------

cSmfFile::cSmfFile(const char* path) {
  // When the file cannot be read, the image stays empty.
  m_strName = path ? path : "";
  std::vector<BYTE> bytes;
  if (!path || !ReadWholeFile(path, bytes)) {
    ReportLogBothF("Midi %s Create ファイルが開けません", m_strName.c_str());
    return;
  }
  m_vecImage = ParseSmfHeader(bytes.data(), bytes.size(), m_strName.c_str());
}

cMidiPlayer::cMidiPlayer(const char* path) : cSmfFile(path) {
  if (HasImage()) OpenMidiStream();
}

// The quit message goes to the front of the queue, so it is handled before any waiting notices.
// The reset comes before unpreparing the headers.
cMidiPlayer::~cMidiPlayer() {
  if (!m_Thread.joinable()) return;
  // The thread ends first, so it cannot act on the player any more; then the
  // stream closes, after which it calls nothing back.
  {
    std::lock_guard<std::mutex> lock(m_QueueMutex);
    m_Queue.push_front({true, 0});
  }
  m_QueueWake.notify_all();
  m_Thread.join();
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  if (!m_hStream) return;
  const HMIDIOUT out = reinterpret_cast<HMIDIOUT>(m_hStream);
  if (MMRESULT r = midiOutReset(out)) Report("Reset", r);
  for (MIDIHDR& h : m_Headers)
    if (MMRESULT r = midiOutUnprepareHeader(out, &h, sizeof h)) Report("Unprepare", r);
  if (MMRESULT r = midiStreamClose(m_hStream)) Report("Close", r);
  m_hStream = nullptr;
}

void cMidiPlayer::Report(const char* what, MMRESULT code) {
  ReportLogBothF("Midi %s %s %s", m_strName.c_str(), what, GetMidiErrorText(code));
}

// Runs on the system's callback thread and does no stream work itself. It only queues param2 as
// the message's event and wakes ThreadMain, which refills under the player lock.
void cMidiPlayer::StreamCallback(HMIDIOUT, UINT message, DWORD_PTR instance, DWORD_PTR, DWORD_PTR param2) {
  if (message != MM_MOM_POSITIONCB) return;
  auto* player = reinterpret_cast<cMidiPlayer*>(instance);
  {
    std::lock_guard<std::mutex> lock(player->m_QueueMutex);
    player->m_Queue.push_back({false, static_cast<DWORD>(param2)});
  }
  player->m_QueueWake.notify_all();
}

// Each header points at its own buffer. The worker starts before the stream opens, so every
// callback has a consumer. The first buffer is filled at once, and Play later restarts the stream.
void cMidiPlayer::OpenMidiStream() {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  m_nNext = 0;
  for (int i = 0; i < kMidiBufferCount; ++i) {
    m_Buffers[i].assign(kMidiBufferSize, 0);
    m_Headers[i] = MIDIHDR{};
    m_Headers[i].lpData = reinterpret_cast<LPSTR>(m_Buffers[i].data());
    m_Headers[i].dwBufferLength = kMidiBufferSize;
    m_Headers[i].dwUser = static_cast<DWORD_PTR>(i);
  }
  m_Thread = std::thread(&cMidiPlayer::ThreadMain, this);

  UINT device = MIDI_MAPPER;
  MMRESULT r = midiStreamOpen(&m_hStream, &device, 1, reinterpret_cast<DWORD_PTR>(&StreamCallback),
                              reinterpret_cast<DWORD_PTR>(this), CALLBACK_FUNCTION);
  if (r != MMSYSERR_NOERROR) {
    // Reported once; the player goes on without a stream and stays silent.
    m_hStream = nullptr;
    Report("Open", r);
  } else {
    // The image's division bytes are copied from the source header, so ticks keep their original
    // length.
    MIDIPROPTIMEDIV division{sizeof(MIDIPROPTIMEDIV),
                             static_cast<DWORD>((m_vecImage[12] << 8) | m_vecImage[13])};
    r = midiStreamProperty(m_hStream, reinterpret_cast<BYTE*>(&division), MIDIPROP_SET | MIDIPROP_TIMEDIV);
    if (r != MMSYSERR_NOERROR) Report("Property", r);
  }
  m_nReadPos = kSmfImageHeader;
  m_dwCarry = 0;
  m_nState = kStopped;
  FillNextBuffer();
}

// Fills buffers in ring order. It does nothing when the image is used up, or when the next header
// is still queued with the driver; that flag is read atomically because the driver writes it.
void cMidiPlayer::FillNextBuffer() {
  if (m_nReadPos >= ImageEnd()) return;
  MIDIHDR& h = m_Headers[m_nNext];
  if (std::atomic_ref<DWORD>(h.dwFlags).load() & MHDR_INQUEUE) return;
  std::vector<BYTE>& buffer = m_Buffers[m_nNext];
  std::fill(buffer.begin(), buffer.end(), 0);
  const DWORD written = FillStreamEvents(m_vecImage, m_nReadPos, buffer.data(), kMidiBufferSize, m_dwCarry);
  std::atomic_ref<DWORD>(h.dwFlags).store(0);
  h.dwOffset = 0;
  h.lpNext = nullptr;
  h.dwBytesRecorded = written;
  if (m_hStream) {
    if (MMRESULT r = midiOutPrepareHeader(reinterpret_cast<HMIDIOUT>(m_hStream), &h, sizeof h)) Report("Prepare", r);
    if (MMRESULT r = midiStreamOut(m_hStream, &h, sizeof h)) Report("Out", r);
  }
  m_nNext = (m_nNext + 1) % kMidiBufferCount;
}

// The public calls take the player lock; the Locked variants expect it to be held already, as
// ThreadMain holds it.
void cMidiPlayer::Play(int loop) {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  PlayLocked(loop);
}

void cMidiPlayer::Stop(int pause) {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  StopLocked(pause);
}

int cMidiPlayer::GetState() {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  return m_nState;
}

// The loop flag is updated even while playing. Resuming from a pause queues no buffer; starting
// from a stop fills one more buffer beside the one already queued.
void cMidiPlayer::PlayLocked(int loop) {
  if (!HasImage()) return;
  m_bLoop = loop;
  if (m_nState == kPlaying) return;
  if (m_hStream)
    if (MMRESULT r = midiStreamRestart(m_hStream)) Report("Restart", r);
  const int previous = m_nState;
  m_nState = kPlaying;
  if (previous == kPaused) return;
  if (m_nReadPos < ImageEnd()) FillNextBuffer();
}

// A full stop rewinds to the image start and pre-fills the first buffer, so the next Play begins
// at the song's start. A pause acts only while playing.
void cMidiPlayer::StopLocked(int pause) {
  if (!HasImage()) return;
  if (!pause) {
    if (m_hStream)
      if (MMRESULT r = midiStreamStop(m_hStream)) Report("Stop", r);
    m_nState = kStopped;
    m_nReadPos = kSmfImageHeader;
    m_dwCarry = 0;
    FillNextBuffer();
  } else if (m_nState == kPlaying) {
    if (m_hStream)
      if (MMRESULT r = midiStreamPause(m_hStream)) Report("Pause", r);
    m_nState = kPaused;
  }
}

// The queue lock is released while the player lock is held, so the callback can queue without
// waiting on a refill. m_bBusy tells WaitIdle that a message is taken but not finished.
void cMidiPlayer::ThreadMain() {
  std::unique_lock<std::mutex> lock(m_QueueMutex);
  for (;;) {
    m_QueueWake.wait(lock, [this] { return !m_Queue.empty(); });
    const Message message = m_Queue.front();
    m_Queue.pop_front();
    if (message.quit) break;
    m_bBusy = true;
    lock.unlock();
    {
      std::lock_guard<std::recursive_mutex> player(m_mutex);
      // The end-of-song word; any other notice means a buffer finished and the next one can be
      // filled.
      if ((message.event & 0x00FFFFFF) == 0x00002FFF) {
        // The end of the song: rewind, and start again when it loops.
        StopLocked(0);
        if (m_bLoop) PlayLocked(m_bLoop);
      } else if (m_nReadPos < ImageEnd()) {
        FillNextBuffer();
      }
    }
    lock.lock();
    m_bBusy = false;
    m_QueueWake.notify_all();
  }
}

// Returns only once the queue is empty and no message is still being handled.
void cMidiPlayer::WaitIdle() {
  std::unique_lock<std::mutex> lock(m_QueueMutex);
  m_QueueWake.wait(lock, [this] { return m_Queue.empty() && !m_bBusy; });
}

// ---- the players of the music front -------------------------------------------------------

void cMidiPlayerSet::SetCount(int count) {
  // Players past the new count are deleted before the vector shrinks, and a negative count acts as
  // 0.
  for (int i = std::max(count, 0); i < m_vecPlayers.GetSize(); ++i) delete m_vecPlayers[static_cast<size_t>(i)];
  m_vecPlayers.resize(static_cast<size_t>(std::max(count, 0)), nullptr);
}

void cMidiPlayerSet::Clear() {
  for (cMidiPlayer*& p : m_vecPlayers) {
    delete p;
    p = nullptr;
  }
}

cMidiPlayer* cMidiPlayerSet::At(int channel) {
  if (channel < 0 || channel >= m_vecPlayers.GetSize()) return nullptr;
  return m_vecPlayers[static_cast<size_t>(channel)];
}

// Every player is paused and deleted first, so at most one channel holds a player. A player whose
// file failed to load stays in its slot while 0 is returned.
int cMidiPlayerSet::Play(int channel, const char* path, int loop) {
  for (cMidiPlayer* p : m_vecPlayers)
    if (p) p->Stop(1);
  Clear();
  char ext[MAX_PATH];
  if (!path || !GetExtension(ext, path) || std::strcmp(ext, "mid") != 0) return 0;
  if (channel < 0 || channel >= m_vecPlayers.GetSize()) return 0;
  auto* player = new cMidiPlayer(path);
  m_vecPlayers[static_cast<size_t>(channel)] = player;
  if (!player->HasImage()) return 0;
  player->Play(loop);
  return 1;
}

// pause is passed to every player: nonzero pauses, zero stops and rewinds.
void cMidiPlayerSet::Stop(int pause) {
  for (cMidiPlayer* p : m_vecPlayers)
    if (p) p->Stop(pause);
}
