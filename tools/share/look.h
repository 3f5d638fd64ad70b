#pragma once
// What the program finds in a results folder after the operator's password:
// the records of one test, finished ones too (they supersede the unfinished
// copies of their attempt), each with the time since it last changed by the
// folder's own clock. Written on standard output in the form
// platform/runtime/share_protocol.h gives, for the program to read with a
// deadline, since a share may hang.
#include <chrono>
#include <string>

// The name of the file the copier writes into the folder to read its clock.
std::string ClockFileName();

// Writes the records of the test in folder, finished or not, the latest first,
// within the bounds of the answer; a file too large, unreadable or no record
// is passed over alone and counted. SECONDS is the time since the record last
// changed, against the modification time of the clock file just written
// there; -1 when the folder's clock could not be read. No file but the newest
// is opened after time. False when the folder cannot be read.
bool LookAtFolder(const std::string& folder, const std::string& testSha256, std::chrono::milliseconds time);
