#pragma once
// Paths written for Windows, opened on a system whose file names have a case.
#include <string>

namespace platform {

// The path to open for a path written on Windows: "\" becomes "/", and each part
// that does not exist as written is looked up regardless of letter case. Returns
// the path as written (with "/") when nothing matches.
std::string ResolvePath(const std::string& path);

// Whether a relative path stays inside folder: its first part names the folder
// (in any letter case) and no part is "..". A path from the root, or one with a
// drive, does not.
bool StaysInFolder(const std::string& path, const std::string& folder);

// A program that Kvarel's programs start: next to the running program (in a
// build), else at fromBin, a path relative to the running program's folder
// (where the package installs it).
std::string HelperProgramPath(const std::string& name, const std::string& fromBin);

}  // namespace platform
