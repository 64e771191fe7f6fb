#pragma once
// A process killed part way through a write, for the tests of what a writer leaves behind:
// the body runs in a child process that the test traces, counting the calls by which a
// process changes a file (writes of every form, size changes, syncs, renames, removals,
// changes of mode and owner), and is killed (SIGKILL, which nothing can catch) as it enters
// its n-th such call, or as it comes back from it. Run once without a kill, the count says
// how many places there are to kill it at, and the trace in which order the calls came.
// Where the system does not let a test trace its child, Traced() is false and the test
// skips.
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace killtest {

// Where the child is killed: as it enters its call (the call never runs) or once the
// call is done.
enum class KillAt { kEntry, kExit };

struct KilledRun {
  bool traced = false;      // the child could be traced
  bool killed = false;      // killed at the call asked for
  int exitStatus = -1;      // the child's status when it ended by itself
  int calls = 0;            // file-changing calls the child entered
  std::vector<long> trace;  // the numbers of those calls (SYS_write, SYS_fsync, ...), in order
};

// True for the calls that change a file or what stands at a name.
inline bool ChangesAFile(long nr)
{
  switch (nr) {
    case SYS_write:
    case SYS_pwrite64:
    case SYS_writev:
    case SYS_pwritev:
#ifdef SYS_pwritev2
    case SYS_pwritev2:
#endif
    case SYS_ftruncate:
    case SYS_truncate:
    case SYS_fallocate:
    case SYS_fsync:
    case SYS_fdatasync:
    case SYS_sync_file_range:
#ifdef SYS_rename
    case SYS_rename:
#endif
    case SYS_renameat:
#ifdef SYS_renameat2
    case SYS_renameat2:
#endif
#ifdef SYS_unlink
    case SYS_unlink:
#endif
    case SYS_unlinkat:
    case SYS_fchmod:
    case SYS_fchown:
#ifdef SYS_copy_file_range
    case SYS_copy_file_range:
#endif
    case SYS_sendfile:
      return true;
    default:
      return false;
  }
}

// Runs body in a child process (which then ends with _exit(0)); with n > 0 the child is
// killed at its n-th file-changing call, as `at` says.
inline KilledRun RunKilledAt(int n, KillAt at, const std::function<void()>& body)
{
  KilledRun run;
#ifdef PTRACE_GET_SYSCALL_INFO
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child < 0) return run;
  if (child == 0) {
    if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) _exit(120);
    raise(SIGSTOP);
    body();
    _exit(0);
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFSTOPPED(status) ||
      ptrace(PTRACE_SETOPTIONS, child, nullptr,
             reinterpret_cast<void*>(long(PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL))) != 0) {
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    return run;
  }
  run.traced = true;
  int deliver = 0;
  bool inCounted = false;
  for (;;) {
    if (ptrace(PTRACE_SYSCALL, child, nullptr, reinterpret_cast<void*>(long(deliver))) != 0) break;
    deliver = 0;
    if (waitpid(child, &status, 0) != child) break;
    if (WIFEXITED(status)) {
      run.exitStatus = WEXITSTATUS(status);
      return run;
    }
    if (WIFSIGNALED(status)) return run;
    if (!WIFSTOPPED(status)) continue;
    if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
      // A signal of the child's own goes on to it.
      deliver = WSTOPSIG(status) == SIGTRAP ? 0 : WSTOPSIG(status);
      continue;
    }
    __ptrace_syscall_info info{};
    if (ptrace(PTRACE_GET_SYSCALL_INFO, child, reinterpret_cast<void*>(sizeof info), &info) <= 0)
      continue;
    bool now = false;
    if (info.op == PTRACE_SYSCALL_INFO_ENTRY && ChangesAFile(long(info.entry.nr))) {
      ++run.calls;
      run.trace.push_back(long(info.entry.nr));
      inCounted = true;
      now = run.calls == n && at == KillAt::kEntry;
    } else if (info.op == PTRACE_SYSCALL_INFO_EXIT && inCounted) {
      inCounted = false;
      now = run.calls == n && at == KillAt::kExit;
    }
    if (now) {
      kill(child, SIGKILL);
      while (waitpid(child, &status, 0) == child && !WIFEXITED(status) && !WIFSIGNALED(status)) {}
      run.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
      return run;
    }
  }
  kill(child, SIGKILL);
  waitpid(child, &status, 0);
#else
  (void)n;
  (void)at;
  (void)body;
#endif
  return run;
}

// What is wrong with the order of a traced write that puts a new file in the place of
// another: "" when the last rename (the one that puts it there) comes after a sync that
// follows the last write before it, and nothing is synced after the rename instead.
inline std::string SyncedBeforeRename(const std::vector<long>& trace)
{
  const auto is = [](long nr, std::initializer_list<long> which) {
    for (const long w : which)
      if (w == nr) return true;
    return false;
  };
  const std::initializer_list<long> renames = {
#ifdef SYS_rename
      SYS_rename,
#endif
      SYS_renameat,
#ifdef SYS_renameat2
      SYS_renameat2,
#endif
  };
  const std::initializer_list<long> syncs = {SYS_fsync, SYS_fdatasync};
  long renamed = -1, synced = -1, written = -1;
  for (size_t k = 0; k < trace.size(); ++k)
    if (is(trace[k], renames)) renamed = long(k);
  if (renamed < 0) return "no rename";
  for (long k = 0; k < renamed; ++k) {
    if (is(trace[size_t(k)], syncs)) synced = k;
    if (is(trace[size_t(k)], {SYS_write, SYS_pwrite64, SYS_writev, SYS_pwritev, SYS_sendfile
#ifdef SYS_copy_file_range
                              ,
                              SYS_copy_file_range
#endif
                             }))
      written = k;
  }
  if (written < 0) return "no write before the rename";
  for (size_t k = size_t(renamed) + 1; k < trace.size(); ++k)
    if (is(trace[k], syncs)) return "a sync after the rename";
  if (synced < written) return "the new file is renamed without a sync after its last write";
  return "";
}

}  // namespace killtest
