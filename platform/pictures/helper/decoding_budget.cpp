/*
 * Holds decoding to a deadline in processor time. The start is taken once and each grant sets the
 * deadline from it, so time already spent counts. Decoders poll the deadline; once enforcement is
 * on, a timer's signal handler also writes a prepared refusal and exits.
 */
#include "platform/pictures/helper/decoding_budget.h"

#include <signal.h>
#include <sys/time.h>
#include <time.h>
#include <unistd.h>

#include <chrono>

#include "platform/pictures/picture_helper.h"
#include "platform/pictures/picture_limits.h"

namespace platform {
namespace {

std::int64_t g_startNanoseconds = 0;
std::int64_t g_deadlineNanoseconds = 0;
bool g_alarm = false;

std::int64_t ProcessNanoseconds() {
  timespec now{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return std::int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
}

// ITIMER_PROF runs on the process's processor time, as the budget does.
void ArmAlarm() {
  if (!g_alarm) return;
  const std::int64_t left = g_deadlineNanoseconds - ProcessNanoseconds();
  // Zero would disarm the timer, so a spent budget still gets 1 microsecond; 2,500,000 become 2 s
  // and 500,000.
  const std::int64_t micros = left > 1000 ? left / 1000 : 1;
  itimerval timer{};
  timer.it_value.tv_sec = static_cast<time_t>(micros / 1'000'000);
  timer.it_value.tv_usec = static_cast<suseconds_t>(micros % 1'000'000);
  ::setitimer(ITIMER_PROF, &timer, nullptr);
}

// Only async-signal-safe calls: the refusal is made before the alarm is set.
char g_refusal[kPictureHelperHeaderBytes + kOverBudgetReason.size()] = {};

// Exits with 0 because the parent discards the output of a helper that failed.
void Refuse(int) {
  [[maybe_unused]] const ssize_t written = ::write(STDOUT_FILENO, g_refusal, sizeof g_refusal);
  ::_exit(0);
}

}  // namespace

void StartDecodingBudget() {
  g_startNanoseconds = ProcessNanoseconds();
  GrantPictureBudget(0);
}

void GrantPictureBudget(std::int64_t pixels) {
  const auto budget = std::chrono::nanoseconds(PictureProcessorBudget(pixels));
  g_deadlineNanoseconds = g_startNanoseconds + budget.count();
  ArmAlarm();
}

bool DecodingOverBudget() { return ProcessNanoseconds() > g_deadlineNanoseconds; }

void EnforceDecodingBudgetByAlarm() {
  // Four zeros, then why: a refusal as the helper writes one.
  kOverBudgetReason.copy(g_refusal + kPictureHelperHeaderBytes, kOverBudgetReason.size());
  struct sigaction action {};
  action.sa_handler = Refuse;
  ::sigaction(SIGPROF, &action, nullptr);
  // Set once the handler is in place: SIGPROF's default action would end the process without an
  // answer.
  g_alarm = true;
  ArmAlarm();
}

void StopDecodingAlarm() {
  // With this cleared, a later grant moves the deadline but starts no timer.
  g_alarm = false;
  const itimerval off{};
  ::setitimer(ITIMER_PROF, &off, nullptr);
}

}  // namespace platform
