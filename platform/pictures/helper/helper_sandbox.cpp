#include "platform/pictures/helper/helper_sandbox.h"

#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/landlock.h>
#include <linux/seccomp.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <string>
#include <vector>

// The filter is written for the system call tables of these processors; on
// others the helper keeps its limits and the path confinement only.
#if defined(__x86_64__)
#define KVAREL_AUDIT_ARCH AUDIT_ARCH_X86_64
#elif defined(__aarch64__)
#define KVAREL_AUDIT_ARCH AUDIT_ARCH_AARCH64
#endif

namespace platform {
namespace {

#ifdef KVAREL_AUDIT_ARCH
// What a decoder may call. Threads are allowed (Qt scales large pictures on
// several), new processes are not: that is the clone rule below.
constexpr long kAllowed[] = {
    SYS_read, SYS_write, SYS_readv, SYS_writev, SYS_pread64, SYS_lseek, SYS_close, SYS_fstat,
#ifdef SYS_newfstatat
    SYS_newfstatat,
#endif
    SYS_statx, SYS_mmap, SYS_munmap, SYS_mremap, SYS_mprotect, SYS_madvise, SYS_brk, SYS_futex,
    SYS_set_robust_list, SYS_rseq, SYS_rt_sigreturn, SYS_rt_sigprocmask, SYS_rt_sigaction, SYS_sigaltstack,
    SYS_exit, SYS_exit_group, SYS_restart_syscall, SYS_clock_gettime, SYS_clock_getres, SYS_clock_nanosleep,
    SYS_nanosleep, SYS_gettimeofday, SYS_getpid, SYS_gettid, SYS_getuid, SYS_geteuid, SYS_getgid, SYS_getegid,
    SYS_getrandom, SYS_sched_yield, SYS_sched_getaffinity, SYS_uname, SYS_sysinfo, SYS_fcntl, SYS_eventfd2,
    SYS_ppoll, SYS_membarrier, SYS_setitimer,
#ifdef SYS_poll
    SYS_poll,
#endif
};

// What reading fonts and the libraries' data adds, besides opening read-only.
constexpr long kAllowedForReading[] = {
    SYS_getdents64, SYS_faccessat, SYS_readlinkat, SYS_statfs, SYS_fstatfs, SYS_fadvise64,
#ifdef SYS_access
    SYS_access, SYS_readlink, SYS_stat, SYS_lstat,
#endif
#ifdef SYS_faccessat2
    SYS_faccessat2,
#endif
};

constexpr std::uint32_t kWriting = O_WRONLY | O_RDWR | O_CREAT | O_TRUNC | O_APPEND;

constexpr std::uint32_t ArgumentOffset(int index) {
  // The low half of a 64-bit argument, on the little-endian processors above.
  return static_cast<std::uint32_t>(offsetof(seccomp_data, args) + 8 * static_cast<std::size_t>(index));
}

class Filter {
 public:
  void Load(std::uint32_t offset) { code_.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offset)); }
  void Return(std::uint32_t action) { code_.push_back(BPF_STMT(BPF_RET | BPF_K, action)); }
  void Allow(long call) {
    code_.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<std::uint32_t>(call), 0, 1));
    Return(SECCOMP_RET_ALLOW);
  }
  void Refuse(long call, int error) {
    code_.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<std::uint32_t>(call), 0, 1));
    Return(SECCOMP_RET_ERRNO | static_cast<std::uint32_t>(error));
  }
  // The call allowed only when its argument has every bit of mask set (or,
  // with clear, none of them); either way the call's number is left behind,
  // so the block ends in a return.
  void AllowWhenBits(long call, int argument, std::uint32_t mask, bool clear) {
    code_.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<std::uint32_t>(call), 0, 4));
    Load(ArgumentOffset(argument));
    const std::uint8_t allow = clear ? 1 : 0;
    code_.push_back(BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, mask, allow, static_cast<std::uint8_t>(1 - allow)));
    Return(SECCOMP_RET_ALLOW);
    Return(SECCOMP_RET_ERRNO | EPERM);
  }
  void AllowWhenEqual(long call, int argument, std::uint32_t value) {
    code_.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<std::uint32_t>(call), 0, 4));
    Load(ArgumentOffset(argument));
    code_.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, value, 0, 1));
    Return(SECCOMP_RET_ALLOW);
    Return(SECCOMP_RET_ERRNO | EPERM);
  }
  void Jump(std::uint16_t code, std::uint32_t value, std::uint8_t yes, std::uint8_t no) {
    code_.push_back(BPF_JUMP(code, value, yes, no));
  }
  bool Install() {
    sock_fprog program{static_cast<unsigned short>(code_.size()), code_.data()};
    return ::syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, SECCOMP_FILTER_FLAG_TSYNC, &program) == 0;
  }

 private:
  std::vector<sock_filter> code_;
};

bool InstallSystemCallFilter(SandboxFiles files) {
  Filter filter;
  filter.Load(offsetof(seccomp_data, arch));
  filter.Jump(BPF_JMP | BPF_JEQ | BPF_K, KVAREL_AUDIT_ARCH, 1, 0);
  filter.Return(SECCOMP_RET_KILL_PROCESS);
  filter.Load(offsetof(seccomp_data, nr));
#if defined(__x86_64__)
  // The x32 table reaches the same calls by other numbers.
  filter.Jump(BPF_JMP | BPF_JGE | BPF_K, __X32_SYSCALL_BIT, 0, 1);
  filter.Return(SECCOMP_RET_ERRNO | EPERM);
#endif
  for (const long call : kAllowed) filter.Allow(call);
  // glibc falls back to clone, whose flags a filter can read.
  filter.Refuse(SYS_clone3, ENOSYS);
  filter.AllowWhenBits(SYS_clone, 0, CLONE_THREAD, false);
  filter.AllowWhenEqual(SYS_prctl, 0, PR_SET_NAME);
  // Its own limits only, never another process's.
  filter.AllowWhenEqual(SYS_prlimit64, 0, 0);
  if (files == SandboxFiles::ReadFonts) {
    for (const long call : kAllowedForReading) filter.Allow(call);
    filter.AllowWhenBits(SYS_openat, 2, kWriting, true);
#ifdef SYS_open
    filter.AllowWhenBits(SYS_open, 1, kWriting, true);
#endif
  }
  filter.Return(SECCOMP_RET_ERRNO | EPERM);
  return filter.Install();
}
#else
bool InstallSystemCallFilter(SandboxFiles) { return true; }
#endif

// The folders a metafile's text may read beneath: fonts, their configuration
// and caches, and the system's libraries and shared data (character set
// converters are loaded on demand). Not the home, the test, the records or
// the settings.
std::vector<std::string> ReadableFolders() {
  std::vector<std::string> folders{"/usr", "/etc/fonts", "/var/cache/fontconfig", "/var/lib/ghostscript"};
  if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') {
    for (const char* below : {"/.fonts", "/.local/share/fonts", "/.cache/fontconfig"}) {
      folders.push_back(std::string(home) + below);
    }
  }
  return folders;
}

// Paths confined where the kernel can (Landlock); a kernel without it leaves
// the filter alone to stop writing.
void ConfinePaths(SandboxFiles files) {
  const long abi = ::syscall(SYS_landlock_create_ruleset, nullptr, 0, LANDLOCK_CREATE_RULESET_VERSION);
  if (abi < 1) return;
  landlock_ruleset_attr attributes{};
  attributes.handled_access_fs =
      LANDLOCK_ACCESS_FS_EXECUTE | LANDLOCK_ACCESS_FS_WRITE_FILE | LANDLOCK_ACCESS_FS_READ_FILE |
      LANDLOCK_ACCESS_FS_READ_DIR | LANDLOCK_ACCESS_FS_REMOVE_DIR | LANDLOCK_ACCESS_FS_REMOVE_FILE |
      LANDLOCK_ACCESS_FS_MAKE_CHAR | LANDLOCK_ACCESS_FS_MAKE_DIR | LANDLOCK_ACCESS_FS_MAKE_REG |
      LANDLOCK_ACCESS_FS_MAKE_SOCK | LANDLOCK_ACCESS_FS_MAKE_FIFO | LANDLOCK_ACCESS_FS_MAKE_BLOCK |
      LANDLOCK_ACCESS_FS_MAKE_SYM;
  const int ruleset = static_cast<int>(::syscall(SYS_landlock_create_ruleset, &attributes, sizeof attributes, 0));
  if (ruleset < 0) return;
  if (files == SandboxFiles::ReadFonts) {
    for (const std::string& folder : ReadableFolders()) {
      const int fd = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
      if (fd < 0) continue;
      landlock_path_beneath_attr beneath{};
      beneath.allowed_access = LANDLOCK_ACCESS_FS_READ_FILE | LANDLOCK_ACCESS_FS_READ_DIR;
      beneath.parent_fd = fd;
      ::syscall(SYS_landlock_add_rule, ruleset, LANDLOCK_RULE_PATH_BENEATH, &beneath, 0);
      ::close(fd);
    }
  }
  ::syscall(SYS_landlock_restrict_self, ruleset, 0);
  ::close(ruleset);
}

}  // namespace

bool EnterHelperSandbox(SandboxFiles files) {
  // Both need it, and the helper may have been started by anyone.
  if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) return false;
  ConfinePaths(files);
  return InstallSystemCallFilter(files);
}

}  // namespace platform
