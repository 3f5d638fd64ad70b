#pragma once
// A fifth of one processor core for a process and everything it starts, as
// on an old or busy school computer: a control group limited to 20 ms of
// every 100 ms (cgroup v2's cpu.max, else v1's CFS quota), or, where no group
// can be made, a duty cycle that stops and continues the process's whole
// session (2 ms of every 10 ms).
#include <sys/types.h>

#include <string>

class CpuThrottle {
 public:
  CpuThrottle();
  CpuThrottle(const CpuThrottle&) = delete;
  CpuThrottle& operator=(const CpuThrottle&) = delete;
  ~CpuThrottle();

  // What limits the process, for the report.
  std::string How() const;
  // In the started process between fork and exec: only async-signal-safe calls.
  void Enter() const;
  // In the starter while it waits, as often as it can: the duty cycle's
  // stops and continues; how long it may wait before the next, in ms.
  int Tick(pid_t started);

 private:
  std::string group_;  // the group's folder; empty: the duty cycle
  std::string procs_;  // its cgroup.procs
  bool running_ = true;
  long long switchAt_ = 0;  // ms on the steady clock
};
