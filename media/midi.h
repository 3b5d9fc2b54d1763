// MIDI music: the player over the outside MIDI file library (when it loads
// and its device opens) and the program's own player, which converts a
// standard MIDI file of format 0 or 1 into one merged format-0 image and
// streams it through the system's MIDI stream output in two buffers that a
// player thread refills.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "data/containers.h"
#include "data/cstring.h"
#include "platform/audio/midi_stream.h"
#include "platform/base/wintypes.h"

// A MIDI track of the music front: the file and its volume in percent.
struct MIDITRACKDESC {
  char szPath[264];
  int32_t nVolume;
};

// ---- the outside MIDI file player ----------------------------------------------

// Loads the library from the program's folder and looks up its entry points;
// 0 on success or when loaded already, 1 when it cannot be loaded.
int LoadGuruGuruSMF4();
// Closes its device and frees the library.
void UnloadGuruGuruSMF4();
bool IsGuruGuruSMF4Loaded();

class cGgsPlayer {
 public:
  // Opens the library's device (DirectMusic when the flag is set, else the
  // MIDI mapper); 1 when it plays from now on, 0 otherwise.
  int Open(int directMusic);
  int Play(int listNo, const MIDITRACKDESC* entry, int loop, int volume);
  void Stop(int pause);

  int m_nListNo = 0;
  int m_nMasterVolume = 0;
  int m_nStatus[3] = {0, 0, 0};  // filled when stopping, read by nobody
};

// ---- the own player ----------------------------------------------------------------

// The song image starts with a 22-byte header; its events follow.
constexpr int kSmfImageHeader = 22;
constexpr int kMidiBufferCount = 2;
constexpr DWORD kMidiBufferSize = 24000;

// A variable-length quantity: bytes written (1-4), 0 for 0x10000000 and more.
int WriteVarLen(BYTE* out, DWORD value);
// Reads one from at most `available` bytes; the bytes read, 0 when it has
// more than 4 bytes or runs past the end.
int ReadVarLen(const BYTE* bytes, size_t available, DWORD* value);
// Checks a standard MIDI file and converts it to the merged image; empty when
// refused (reported with `name`).
std::vector<BYTE> ParseSmfHeader(const BYTE* bytes, size_t size, const char* name);
// Writes stream events from the image at `readPos` into `buffer` while they
// fit; returns the bytes written and moves `readPos` past what was used.
// `carry` holds the ticks of meta events that were left out, owed to the next
// event written.
DWORD FillStreamEvents(const std::vector<BYTE>& image, size_t& readPos, BYTE* buffer, DWORD bufferSize,
                       DWORD& carry);
// The text of a MIDI error code ("" for 0), in one program-wide buffer.
const char* GetMidiErrorText(MMRESULT code);

class cSmfFile {
 public:
  explicit cSmfFile(const char* path);
  virtual ~cSmfFile() = default;
  bool HasImage() const { return !m_vecImage.empty(); }
  const std::vector<BYTE>& Image() const { return m_vecImage; }

 protected:
  std::vector<BYTE> m_vecImage;
  cString m_strName;
};

class cMidiPlayer : public cSmfFile {
 public:
  enum State { kStopped = 0, kPlaying = 1, kPaused = 2 };

  explicit cMidiPlayer(const char* path);
  ~cMidiPlayer() override;

  void Play(int loop);
  void Stop(int pause);
  int GetState();
  // Waits until the player's thread has handled every message so far (tests).
  void WaitIdle();

 private:
  struct Message {
    bool quit;
    DWORD event;
  };
  static void StreamCallback(HMIDIOUT out, UINT message, DWORD_PTR instance, DWORD_PTR param1,
                             DWORD_PTR param2);
  void OpenMidiStream();
  void FillNextBuffer();
  void PlayLocked(int loop);
  void StopLocked(int pause);
  void ThreadMain();
  void Report(const char* what, MMRESULT code);
  size_t ImageEnd() const { return m_vecImage.size(); }

  std::recursive_mutex m_mutex;  // the UI thread and the player thread
  int m_nNext = 0;
  HMIDISTRM m_hStream = nullptr;
  MIDIHDR m_Headers[kMidiBufferCount] = {};
  std::vector<BYTE> m_Buffers[kMidiBufferCount];
  size_t m_nReadPos = kSmfImageHeader;
  DWORD m_dwCarry = 0;
  int m_nState = kStopped;
  int m_bLoop = 0;

  std::thread m_Thread;
  std::mutex m_QueueMutex;
  std::condition_variable m_QueueWake;
  std::deque<Message> m_Queue;
  bool m_bBusy = false;
};

class cMidiPlayerSet {
 public:
  ~cMidiPlayerSet() { Clear(); }
  // Sizes the slots to `count` (new slots empty).
  void SetCount(int count);
  int Play(int channel, const char* path, int loop);
  void Stop(int pause);
  // Destroys every player and empties the slots.
  void Clear();
  cMidiPlayer* At(int channel);
  int GetCount() const { return m_vecPlayers.GetSize(); }

 private:
  cVector<cMidiPlayer*> m_vecPlayers;
};
