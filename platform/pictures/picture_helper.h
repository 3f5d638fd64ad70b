#pragma once
// How the window's process and kvarel-picture-helper talk. The helper is
// started as "kvarel-picture-helper FORMAT BOX_WIDTH BOX_HEIGHT" with the
// metafile on its standard input; on success it writes the metafile's own
// width and height, the drawn width and height (four 32-bit little-endian
// numbers), then the drawn pixels, premultiplied ARGB32 row after row, and
// exits with 0. Internal to the platform layer.
#include <cstddef>
#include <cstdint>

namespace platform {

inline constexpr char kPictureHelperName[] = "kvarel-picture-helper";
inline constexpr std::size_t kPictureHelperHeaderBytes = 16;

}  // namespace platform
