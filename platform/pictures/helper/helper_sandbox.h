#pragma once
// The helper's last line of defence: once it holds its input and has loaded
// what it needs, it gives up everything a decoder has no use for, so that code
// a hostile picture smuggles into a decoder can still only draw. Internal to
// kvarel-picture-helper.

namespace platform {

enum class SandboxFiles {
  None,      // a raster decoder opens nothing
  ReadFonts  // a metafile's text reads fonts and the libraries' data, read-only
};

// Irrevocable for the process and every thread it starts later: no new
// process, no socket, no file written, renamed or removed; with ReadFonts,
// files opened read-only, beneath the system's font and library folders when
// the kernel can confine paths. False when the filter could not be installed.
bool EnterHelperSandbox(SandboxFiles files);

}  // namespace platform
