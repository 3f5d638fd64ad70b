/*
 * Takes one station's claim on an attempt directly on the share and prints the outcome.
 * ClaimOnShare checks its arguments, opens the share folder and hands ClaimNext two operations
 * bound to that descriptor, an exclusive creation and a read by name. ClaimNext decides which
 * claim to try; the code here only touches the files. One alarm of kFileSeconds covers the whole
 * exchange, so a share that hangs ends the process with no answer printed.
 */
#include "records/copier/claim.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>

#include "platform/runtime/descriptor.h"
#include "platform/runtime/station.h"
#include "records/claims.h"
#include "records/copier/share_pass.h"
#include "records/copier/spool_record.h"

namespace {

using platform::Descriptor;

// Every station of the room reads who has the attempt.
int CreateExclusive(int share, const std::string& name, const std::string& bytes) {
  const Descriptor file(
      ::openat(share, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644));
  // EEXIST passes through unchanged, which tells ClaimNext that the name is taken rather than that
  // the share failed.
  if (file.get() < 0) return errno;
  // A claim made stays made; what it says is for the dialog only.
  if (::write(file.get(), bytes.data(), bytes.size()) < 0) return 0;
  ::fsync(file.get());
  return 0;
}

std::optional<std::string> Read(int share, const std::string& name) {
  // What does not read as a record is taken for a claim file, of which 512 bytes at most are read.
  if (const std::optional<FolderRecord> record = ReadFolderRecord(share, name, false)) return record->bytes;
  const Descriptor file(::openat(share, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  struct stat info {};
  if (file.get() < 0 || ::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  char bytes[512];
  const ssize_t n = ::read(file.get(), bytes, sizeof bytes);
  // A failed read gives empty text, not nothing: the file is there, though its holder stays
  // unknown.
  return n < 0 ? std::string() : std::string(bytes, static_cast<std::size_t>(n));
}

}  // namespace

bool ClaimOnShare(const std::string& share, const std::string& name, const std::string& claim) {
  int recordClaim = 0;
  try {
    std::size_t used = 0;
    recordClaim = std::stoi(claim, &used);
    // The whole argument must be the number: "12x" stops at 2 of 3 characters and is refused.
    if (used != claim.size()) return false;
  } catch (const std::exception&) {
    return false;
  }
  if (!IsRecordFileName(name)) return false;
  ::alarm(kFileSeconds);
  const Descriptor folder(::open(share.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder.get() < 0) return false;
  const records::ClaimFolder ops{
      [&](const std::string& file, const std::string& bytes) { return CreateExclusive(folder.get(), file, bytes); },
      [&](const std::string& file) { return Read(folder.get(), file); }};
  const records::ClaimAnswer answer =
      records::ClaimNext(ops, name, recordClaim, platform::HostName(), platform::IsoLocalTime(std::time(nullptr)));
  ::alarm(0);
  // Taken and Finished are answers too, so they are printed and return true.
  if (answer.outcome == records::ClaimAnswer::Failed) return false;
  const std::string text = records::ClaimAnswerText(answer);
  std::fwrite(text.data(), 1, text.size(), stdout);
  return std::fflush(stdout) == 0;
}
