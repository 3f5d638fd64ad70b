#include "room_tile.h"

#include <algorithm>

#include "records/time_left.h"

namespace {

// A time-out on a running station is written within a second or two of the
// time given; a station that went down is ended only after it was started
// again, or after its record had stood for a minute on the share.
constexpr long kOffMarginSeconds = 30;

RoomState StateOf(const Attempt& a, std::chrono::milliseconds unchanged) {
  if (a.finished)
    return a.endedBy == "operator" || EndedWhileOff(a) ? RoomState::Interrupted
                                                       : RoomState::Finished;
  // Only the current format's writer beats every 15 s; the one before wrote
  // after answers alone, and a student may think longer than that.
  if (a.version > 0 && unchanged >= kSilentAfter) return RoomState::Silent;
  return a.resumes.empty() ? RoomState::Running : RoomState::Continued;
}

}  // namespace

const char* StateText(RoomState state) {
  switch (state) {
    case RoomState::Running:
      return "идёт";
    case RoomState::Continued:
      return "продолжена";
    case RoomState::Silent:
      return "нет связи";
    case RoomState::Finished:
      return "завершена";
    case RoomState::Interrupted:
      return "прервана";
  }
  return "";
}

bool EndedWhileOff(const Attempt& a) {
  if (!a.finished || a.endedBy != "timeout" || !a.timeLimit) return false;
  const std::optional<long> taken = SecondsPassed(a);
  if (!taken) return false;
  const long given = (long{*a.timeLimit} + a.extraMinutes) * 60;
  return *taken - given - SecondsDown(a).value_or(0) > kOffMarginSeconds;
}

RoomTile TileOf(const Attempt& a, std::chrono::milliseconds unchanged) {
  RoomTile tile;
  tile.state = StateOf(a, unchanged);
  // A continuation writes on in the same record from another station.
  tile.station = a.resumes.empty() ? a.station : a.resumes.back().station;
  tile.surname = a.surname;
  tile.group = a.group;
  tile.testName = TestName(a);
  tile.testSha256 = a.testSha256;
  tile.started = a.started;
  tile.questions = a.asked > 0 ? a.asked : a.askCount;
  tile.answered = a.answered;
  // A record of the first format does not say which question is on screen:
  // the one after the last answer.
  if (a.finished)
    tile.question = a.answered;
  else
    tile.question =
        a.onScreen > 0 ? a.onScreen : std::min(a.answered + 1, std::max(tile.questions, 1));
  if (a.finished) tile.grade = a.grade;
  tile.secondsLeft = records::SecondsLeft(a.timeLeft);
  tile.counting = tile.state == RoomState::Running || tile.state == RoomState::Continued;
  // Written at the last heartbeat or answer; the station's countdown has run on
  // since the watcher saw it, but stops while the station is down.
  if (tile.counting && tile.secondsLeft)
    tile.secondsLeft = std::max<long>(
        0,
        *tile.secondsLeft -
            static_cast<long>(std::chrono::duration_cast<std::chrono::seconds>(unchanged).count()));
  return tile;
}
