/*
 * Gives each thread a state record: its id, its posted-message queue, a pending WM_QUIT, a queue
 * of calls sent from other threads, and a suspend count. Records are registered by id in a weak
 * map and are made by CreateThread or, lazily, on a thread's first use of Self; handles reach them
 * through ThreadObject. Suspension is cooperative: a suspended thread stops only at
 * ThreadSafePoint, which Sleep, Call and the waits invoke. Call blocks the sender but keeps
 * serving calls sent to it, so two threads calling each other do not deadlock.
 */
#include "platform/thread/threads.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>
#include <unordered_map>

#include "platform/base/errors.h"
#include "platform/thread/clock.h"
#include "platform/thread/handles.h"

namespace {

struct ThreadState;

// A call waiting in a thread's queue; `sender` waits for it unless it is null.
struct PendingCall {
  std::function<LRESULT()> call;
  std::shared_ptr<ThreadState> sender;
  bool done = false;  // guarded by sender->m
  // False when CloseQueue answered the call without running it.
  bool served = false;
  LRESULT result = 0;
};

struct ThreadState {
  DWORD id = 0;
  std::mutex m;
  std::condition_variable cv;
  // Posted messages; a non-zero `input` marks those the desktop's input made
  // (keys and buttons through the host): the thread's keyboard hooks see
  // them, and taking one moves the thread's key state to theirs.
  struct Posted {
    MSG msg;
    std::uint64_t input;
  };
  std::deque<Posted> posted;
  bool quitPending = false;
  int quitCode = 0;
  // WaitForNew compares the two: a post or quit after the last Take wakes it, while one already
  // counted by Take does not.
  unsigned long long postSeq = 0;  // grows with every post and quit
  unsigned long long seenSeq = 0;  // postSeq when the thread last looked
  std::deque<std::shared_ptr<PendingCall>> calls;
  int suspendCount = 0;
  // Set while the thread waits in ParkLocked, so ThreadIsParked can tell a suspend that has taken
  // hold from one still pending.
  bool parked = false;
  bool ended = false;     // the queue is closed
  bool finished = false;  // the thread's procedure has returned
  DWORD exitCode = STILL_ACTIVE;
};

std::mutex g_regMutex;
// The map holds weak pointers, so the registry alone keeps no state alive; handles, t_self and
// waiting senders do.
std::unordered_map<DWORD, std::weak_ptr<ThreadState>> g_threads;
DWORD g_nextId = 0x1000;

std::atomic<DWORD> g_pumpThread{0};
std::atomic<msgqueue::EventPump> g_pump{nullptr};

std::shared_ptr<ThreadState> NewState() {
  auto s = std::make_shared<ThreadState>();
  std::lock_guard<std::mutex> lock(g_regMutex);
  // Ids start at 0x1004 and step by 4.
  g_nextId += 4;
  s->id = g_nextId;
  g_threads[s->id] = s;
  return s;
}

std::shared_ptr<ThreadState> FindState(DWORD id) {
  std::lock_guard<std::mutex> lock(g_regMutex);
  auto it = g_threads.find(id);
  if (it == g_threads.end()) return nullptr;
  return it->second.lock();
}

// A thread handle's object: the thread's state, signalled when its
// procedure has returned.
struct ThreadObject : KernelObject {
  explicit ThreadObject(std::shared_ptr<ThreadState> s) : state(std::move(s)) {}
  DWORD Wait(DWORD ms) override;
  std::shared_ptr<ThreadState> state;
};

std::shared_ptr<ThreadState> FindHandle(HANDLE h) {
  auto object = FindKernelObjectOf<ThreadObject>(h);
  return object ? object->state : nullptr;
}

void Complete(const std::shared_ptr<PendingCall>& pc, LRESULT result, bool served) {
  if (!pc->sender) return;
  std::lock_guard<std::mutex> lock(pc->sender->m);
  pc->result = result;
  pc->served = served;
  pc->done = true;
  pc->sender->cv.notify_all();
}

// Closes a thread's queue: posted messages are dropped and calls still waiting
// for it are answered with 0, so that no sender waits for ever.
void CloseQueue(const std::shared_ptr<ThreadState>& s) {
  {
    std::lock_guard<std::mutex> lock(g_regMutex);
    // The record leaves the registry first, so FindState no longer finds it. Setting ended then
    // turns away any Post or Call that had already looked the thread up.
    g_threads.erase(s->id);
  }
  std::deque<std::shared_ptr<PendingCall>> calls;
  {
    std::lock_guard<std::mutex> lock(s->m);
    s->ended = true;
    s->posted.clear();
    calls.swap(s->calls);
  }
  for (auto& pc : calls) Complete(pc, 0, false);
}

// Closes the queue of a thread that got its state lazily through Self when that thread exits.
// CreateThread's workers close their own queue and reset t_self, so for them this does nothing.
struct Holder {
  std::shared_ptr<ThreadState> state;
  ~Holder() {
    if (state) CloseQueue(state);
  }
};
thread_local Holder t_self;
thread_local bool t_inPump = false;

const std::shared_ptr<ThreadState>& Self() {
  if (!t_self.state) t_self.state = NewState();
  return t_self.state;
}

// Waits on the thread's own condition while it is suspended.
void ParkLocked(ThreadState& s, std::unique_lock<std::mutex>& lock) {
  if (s.suspendCount == 0) return;
  s.parked = true;
  while (s.suspendCount > 0) s.cv.wait(lock);
  s.parked = false;
}

}  // namespace

// ---- threads -------------------------------------------------------------------

HANDLE CreateThread(void*, size_t, LPTHREAD_START_ROUTINE start, LPVOID parameter, DWORD flags,
                    DWORD* threadId) {
  if (!start) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::shared_ptr<ThreadState> state = NewState();
  // Set before the thread starts, so the worker's first safe point parks it before start runs.
  if (flags & CREATE_SUSPENDED) state->suspendCount = 1;
  try {
    std::thread worker([state, start, parameter] {
      t_self.state = state;
      ThreadSafePoint();
      const DWORD code = start(parameter);
      // The queue is closed before finished is set, so once a wait sees the thread ended, no post
      // or call can reach it.
      CloseQueue(state);
      {
        std::lock_guard<std::mutex> lock(state->m);
        state->exitCode = code;
        state->finished = true;
        state->cv.notify_all();
      }
      t_self.state.reset();
    });
    worker.detach();
  } catch (const std::system_error&) {
    CloseQueue(state);
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  if (threadId) *threadId = state->id;
  return AddKernelHandle(std::make_shared<ThreadObject>(state));
}

DWORD GetCurrentThreadId() { return Self()->id; }

DWORD GetThreadId(HANDLE thread) {
  auto s = FindHandle(thread);
  return s ? s->id : 0;
}

DWORD SuspendThread(HANDLE thread) {
  auto s = FindHandle(thread);
  if (!s) {
    SetLastError(ERROR_INVALID_HANDLE);
    return static_cast<DWORD>(-1);
  }
  DWORD previous;
  {
    std::lock_guard<std::mutex> lock(s->m);
    // Returns the count before this call. Another thread stops only at its next safe point; the
    // calling thread stops at once.
    previous = static_cast<DWORD>(s->suspendCount++);
  }
  if (s == t_self.state) ThreadSafePoint();
  return previous;
}

DWORD ResumeThread(HANDLE thread) {
  auto s = FindHandle(thread);
  if (!s) {
    SetLastError(ERROR_INVALID_HANDLE);
    return static_cast<DWORD>(-1);
  }
  std::lock_guard<std::mutex> lock(s->m);
  const DWORD previous = static_cast<DWORD>(s->suspendCount);
  // Example: a count of 2 becomes 1 and 2 is returned, so the thread stays parked; only the drop
  // to 0 wakes it.
  if (s->suspendCount > 0 && --s->suspendCount == 0) s->cv.notify_all();
  return previous;
}

BOOL GetExitCodeThread(HANDLE thread, DWORD* exitCode) {
  auto s = FindHandle(thread);
  if (!s) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  std::lock_guard<std::mutex> lock(s->m);
  if (exitCode) *exitCode = s->finished ? s->exitCode : STILL_ACTIVE;
  return TRUE;
}

// Waits in real time on the thread's own condition, which the worker notifies after it sets
// finished.
DWORD ThreadObject::Wait(DWORD ms) {
  std::unique_lock<std::mutex> lock(state->m);
  if (ms == INFINITE) {
    state->cv.wait(lock, [&] { return state->finished; });
    return WAIT_OBJECT_0;
  }
  const bool ended =
      state->cv.wait_for(lock, std::chrono::milliseconds(ms), [&] { return state->finished; });
  return ended ? WAIT_OBJECT_0 : WAIT_TIMEOUT;
}

void ThreadSafePoint() {
  ThreadState& s = *Self();
  std::unique_lock<std::mutex> lock(s.m);
  ParkLocked(s, lock);
}

bool ThreadIsParked(HANDLE thread) {
  auto s = FindHandle(thread);
  if (!s) return false;
  std::lock_guard<std::mutex> lock(s->m);
  return s->parked;
}

bool ThreadHasQueue(DWORD threadId) { return FindState(threadId) != nullptr; }

// ---- queues ---------------------------------------------------------------------

namespace msgqueue {

bool Post(DWORD threadId, const MSG& msg, std::uint64_t input) {
  auto s = FindState(threadId);
  if (!s) return false;
  std::lock_guard<std::mutex> lock(s->m);
  if (s->ended) return false;
  MSG m = msg;
  // The message is stamped with timeGetTime, so under the virtual clock its time is virtual too.
  m.time = timeGetTime();
  s->posted.push_back({m, input});
  ++s->postSeq;
  s->cv.notify_all();
  return true;
}

void PostQuit(int exitCode) {
  ThreadState& s = *Self();
  std::lock_guard<std::mutex> lock(s.m);
  s.quitPending = true;
  s.quitCode = exitCode;
  ++s.postSeq;
  s.cv.notify_all();
}

bool Take(MSG* out, const std::function<bool(const MSG&)>& match, bool remove, std::uint64_t* input) {
  ThreadState& s = *Self();
  std::lock_guard<std::mutex> lock(s.m);
  // Marks every post so far as seen, whether or not a message is taken.
  s.seenSeq = s.postSeq;
  if (input) *input = 0;
  for (auto it = s.posted.begin(); it != s.posted.end(); ++it) {
    // A posted WM_QUIT passes any filter; with no filter, the first message is taken.
    if (it->msg.message == WM_QUIT || !match || match(it->msg)) {
      if (out) *out = it->msg;
      if (input) *input = it->input;
      if (remove) s.posted.erase(it);
      return true;
    }
  }
  // A pending quit is returned only after every matching posted message, and it stays pending when
  // only peeked.
  if (s.quitPending) {
    if (out) {
      *out = MSG{};
      out->message = WM_QUIT;
      out->wParam = static_cast<WPARAM>(s.quitCode);
      out->time = timeGetTime();
    }
    if (remove) s.quitPending = false;
    return true;
  }
  return false;
}

bool InputWaiting() {
  // The states are collected under the registry lock and then locked one at a time, so the
  // registry mutex and a queue mutex are never held together.
  std::vector<std::shared_ptr<ThreadState>> states;
  {
    std::lock_guard<std::mutex> lock(g_regMutex);
    for (auto& [id, weak] : g_threads)
      if (auto s = weak.lock()) states.push_back(std::move(s));
  }
  for (const auto& s : states) {
    std::lock_guard<std::mutex> lock(s->m);
    for (const ThreadState::Posted& p : s->posted)
      if (p.input) return true;
  }
  return false;
}

void DropWindowMessages(DWORD threadId, HWND hwnd) {
  auto s = FindState(threadId);
  if (!s) return;
  std::lock_guard<std::mutex> lock(s->m);
  s->posted.erase(std::remove_if(s->posted.begin(), s->posted.end(),
                                 [hwnd](const ThreadState::Posted& p) { return p.msg.hwnd == hwnd; }),
                  s->posted.end());
}

LRESULT Call(DWORD threadId, std::function<LRESULT()> call, bool* served) {
  if (served) *served = false;
  auto target = FindState(threadId);
  if (!target) return 0;
  const std::shared_ptr<ThreadState> self = Self();
  // A call addressed to the calling thread's own id runs at once, without queueing.
  if (target == self) {
    if (served) *served = true;
    return call();
  }
  // A suspended sender stops here before it queues anything.
  ThreadSafePoint();
  auto pc = std::make_shared<PendingCall>();
  pc->call = std::move(call);
  pc->sender = self;
  {
    std::lock_guard<std::mutex> lock(target->m);
    if (target->ended) return 0;
    target->calls.push_back(pc);
    target->cv.notify_all();
  }
  // Dropped so that waiting does not keep the target's state alive after the target ends.
  target.reset();
  {
    std::unique_lock<std::mutex> lock(self->m);
    while (!pc->done) {
      // While waiting, the sender serves calls sent to it unless it is suspended. Complete, Post
      // and incoming calls all notify self->cv, so the loop wakes for each of them.
      if (self->suspendCount == 0 && !self->calls.empty()) {
        lock.unlock();
        ServeCalls();
        lock.lock();
        continue;
      }
      self->cv.wait(lock);
    }
  }
  ThreadSafePoint();
  if (served) *served = pc->served;
  return pc->result;
}

bool CallAsync(DWORD threadId, std::function<void()> call) {
  auto target = FindState(threadId);
  if (!target) return false;
  auto pc = std::make_shared<PendingCall>();
  // With no sender, Complete returns at once: nobody waits for this result.
  pc->call = [c = std::move(call)]() -> LRESULT {
    c();
    return 0;
  };
  std::lock_guard<std::mutex> lock(target->m);
  if (target->ended) return false;
  target->calls.push_back(std::move(pc));
  target->cv.notify_all();
  return true;
}

int ServeCalls() {
  ThreadState& s = *Self();
  int served = 0;
  for (;;) {
    std::shared_ptr<PendingCall> pc;
    {
      // Each call is taken under the lock and run without it, so a call may post, make calls or
      // queue more work for this thread.
      std::lock_guard<std::mutex> lock(s.m);
      if (s.calls.empty()) break;
      pc = std::move(s.calls.front());
      s.calls.pop_front();
    }
    LRESULT result = 0;
    try {
      result = pc->call();
    } catch (...) {
      Complete(pc, 0, true);
      throw;
    }
    Complete(pc, result, true);
    ++served;
  }
  return served;
}

namespace {
// Waits until `ready` holds (checked under the queue lock), serving calls and
// pumping host events; the pump's thread waits in short slices so that
// outside events are noticed.
template <class Ready>
bool WaitUntil(DWORD ms, Ready ready) {
  using clock = std::chrono::steady_clock;
  // Example: with ms 25, the pump thread waits at most 10 ms per slice, then pumps and serves
  // again; any other thread waits once, until the deadline or a notify. With INFINITE the deadline
  // is unused.
  const bool limited = ms != INFINITE;
  const auto deadline = clock::now() + std::chrono::milliseconds(limited ? ms : 0);
  ThreadState& s = *Self();
  for (;;) {
    PumpEvents();
    ServeCalls();
    std::unique_lock<std::mutex> lock(s.m);
    ParkLocked(s, lock);
    if (ready(s)) return true;
    // Calls that arrived while pumping are served on the next turn of the loop, before any wait.
    if (!s.calls.empty()) continue;
    const bool pumping = g_pump.load() && g_pumpThread.load() == s.id;
    auto until = pumping ? clock::now() + std::chrono::milliseconds(10) : clock::time_point::max();
    if (limited && deadline < until) until = deadline;
    if (until == clock::time_point::max()) {
      s.cv.wait(lock);
    } else {
      s.cv.wait_until(lock, until);
    }
    if (ready(s)) return true;
    if (limited && clock::now() >= deadline) return false;
  }
}
}  // namespace

bool WaitForNew(DWORD ms) {
  // True once a post or quit arrives after the last Take; false when ms runs out first.
  return WaitUntil(ms, [](ThreadState& s) { return s.postSeq != s.seenSeq; });
}

void SetEventPump(DWORD threadId, EventPump pump) {
  g_pump.store(pump);
  // Clearing the pump also clears its thread.
  g_pumpThread.store(pump ? threadId : 0);
}

bool InEventPump() { return t_inPump; }

void PumpEvents() {
  EventPump pump = g_pump.load();
  // t_inPump keeps a pump that waits internally from starting itself again; only the registered
  // thread pumps.
  if (!pump || t_inPump || g_pumpThread.load() != GetCurrentThreadId()) return;
  t_inPump = true;
  pump();
  t_inPump = false;
}

}  // namespace msgqueue
