#pragma once
// One attempt's tile on the room's page: where the attempt stands and in what
// state, from its latest record and from how long the watcher has seen that
// record unchanged. The stations' clocks decide nothing here but whether an
// attempt ended long after its time was up.
#include <chrono>
#include <optional>
#include <string>

#include "attempt.h"

// A running station writes its record at least every 15 s: three heartbeats
// missed and it is taken for gone.
inline constexpr std::chrono::seconds kSilentAfter{45};

enum class RoomState { Running, Continued, Silent, Finished, Interrupted };

// The page's word for the state: "идёт", "продолжена", "нет связи",
// "завершена", "прервана".
const char* StateText(RoomState state);

struct RoomTile {
  RoomState state = RoomState::Running;
  std::string station;  // the one that writes the attempt now
  std::string surname;
  std::string group;
  std::string testName;
  std::string testSha256;
  std::string started;  // orders the attempts of one station
  int question = 0;     // on screen, or the last one reached once ended
  int questions = 0;
  int answered = 0;
  std::optional<int> grade;
  // Test time left as this pass sees it; nothing when the record does not say.
  std::optional<long> secondsLeft;
  // The time left runs on until the next pass: the station is at work.
  bool counting = false;
  // The attempt's file stays damaged or unreadable: the tile is its last good version.
  enum FileTrouble { Sound, Damaged, Unreadable } file = Sound;
};

// unchanged: how long the watcher has seen this very version of the record.
RoomTile TileOf(const Attempt& latest, std::chrono::milliseconds unchanged);

// Ended as a time-out by a program start that found it after its station had
// gone down: between its start and its end lies more than the test time
// given, the time it stood before its last continuation and a margin.
bool EndedWhileOff(const Attempt& attempt);
