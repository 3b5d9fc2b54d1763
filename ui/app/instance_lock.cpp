#include "ui/app/instance_lock.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/base/errors.h"
#include "platform/fs/files.h"
#include "platform/process/process.h"

namespace {

constexpr char kCloseRequest[] = "close";
constexpr DWORD kRequestWaitMs = 100;

}  // namespace

cInstanceLock::cInstanceLock(const char* lockFile, const char* channelStem)
    : m_strLockFile(lockFile), m_strChannelStem(channelStem) {}

cInstanceLock::~cInstanceLock() {
  CloseControlChannel();
  Release();
}

DWORD cInstanceLock::Owner() const {
  FILE* f = WinFOpen(m_strLockFile.c_str(), "rb");
  if (!f) return 0;
  long pid = 0;
  const int read = std::fscanf(f, "%ld", &pid);
  std::fclose(f);
  if (read != 1 || pid <= 0 || pid == static_cast<long>(GetCurrentProcessId())) return 0;
  return ProcessRuns(static_cast<DWORD>(pid)) ? static_cast<DWORD>(pid) : 0;
}

int cInstanceLock::Take() {
  if (Owner() != 0) return 1;
  // The lock appears whole: the process id goes into a file of this process
  // first, which then gets the lock's name (never over an existing lock).  A
  // start that looks at the same moment never sees an empty lock; of two
  // starts at once the one whose name came first keeps the lock.
  const DWORD pid = GetCurrentProcessId();
  const std::string temp = m_strLockFile + "." + std::to_string(pid);
  FILE* f = WinFOpen(temp.c_str(), "wb");
  if (!f) return -1;
  const bool written = std::fprintf(f, "%ld\n", static_cast<long>(pid)) > 0;
  if (std::fclose(f) != 0 || !written) {
    DeleteFileA(temp.c_str());
    return -1;
  }
  BOOL moved = MoveFileExA(temp.c_str(), m_strLockFile.c_str(), 0);
  DWORD error = moved ? 0 : GetLastError();
  if (!moved && error == ERROR_ALREADY_EXISTS && Owner() == 0) {
    // A lock left by a process that has ended.
    DeleteFileA(m_strLockFile.c_str());
    moved = MoveFileExA(temp.c_str(), m_strLockFile.c_str(), 0);
    error = moved ? 0 : GetLastError();
  }
  DeleteFileA(temp.c_str());
  if (!moved) return error == ERROR_ALREADY_EXISTS ? 1 : -1;
  m_bHeld = true;
  return 0;
}

void cInstanceLock::Release() {
  if (m_bHeld) DeleteFileA(m_strLockFile.c_str());
  m_bHeld = false;
}

std::string cInstanceLock::ChannelName() const {
  char folder[MAX_PATH] = {};
  GetCurrentDirectoryA(sizeof(folder), folder);
  std::uint32_t hash = 2166136261u;
  for (const char* c = folder; *c; ++c) hash = (hash ^ static_cast<unsigned char>(*c)) * 16777619u;
  char name[96];
  std::snprintf(name, sizeof(name), "@%s-%08x", m_strChannelStem.c_str(), hash);
  return name;
}

bool cInstanceLock::OpenControlChannel() { return m_Control.Listen(ChannelName().c_str()); }

void cInstanceLock::CloseControlChannel() { m_Control.Close(); }

bool cInstanceLock::PollCloseRequest() {
  if (!m_Control.IsOpen()) return false;
  LocalChannel peer;
  if (!m_Control.Accept(peer, 0)) return false;
  // The request is a short word sent at once; a peer that sends nothing in
  // time is dropped.
  char request[sizeof(kCloseRequest) - 1] = {};
  return peer.ReadExact(request, sizeof(request), kRequestWaitMs) &&
         std::memcmp(request, kCloseRequest, sizeof(request)) == 0;
}

bool cInstanceLock::RequestClose() const {
  LocalChannel channel;
  return channel.Connect(ChannelName().c_str()) && channel.Write(kCloseRequest, sizeof(kCloseRequest) - 1, 1000);
}
