#pragma once
// How the window's process and kvarel-picture-helper talk. The helper is
// started as "kvarel-picture-helper FORMAT BOX_WIDTH BOX_HEIGHT", FORMAT an
// extension of the format table (bmp, ico, jpg, wmf, emf), with the picture on
// its standard input. It answers with four 32-bit little-endian numbers and
// exits with 0: for a picture, its own width and height and the drawn width
// and height, then the drawn pixels, premultiplied ARGB32 row after row; for a
// picture it refuses, four zeros, then why in printable ASCII, at most
// kPictureHelperReasonBytes of it. Internal to the platform layer.
#include <cstddef>
#include <cstdint>

namespace platform {

inline constexpr char kPictureHelperName[] = "kvarel-picture-helper";
inline constexpr std::size_t kPictureHelperHeaderBytes = 16;
inline constexpr std::size_t kPictureHelperReasonBytes = 200;

}  // namespace platform
