#pragma once
// The picture formats the image controls read, chosen by the file name's
// extension alone (any letter case), before the file is opened.
#include <optional>
#include <string>
#include <string_view>

namespace platform {

enum class PictureFormat { Bmp, Ico, Jpeg, Wmf, Emf };

struct PictureExtension {
  std::string_view extension;  // lower case, without the dot
  PictureFormat format;
};

inline constexpr PictureExtension kPictureExtensions[] = {
    {"bmp", PictureFormat::Bmp}, {"ico", PictureFormat::Ico}, {"wmf", PictureFormat::Wmf},
    {"emf", PictureFormat::Emf}, {"jpg", PictureFormat::Jpeg}, {"jpeg", PictureFormat::Jpeg},
};

// The text after the last dot of the path's last part ("\" or "/" separate
// parts); empty when there is none.
std::string_view ExtensionOf(std::string_view path);

// The format an extension (without the dot) names; nothing when it names none.
std::optional<PictureFormat> PictureFormatOfExtension(std::string_view extension);

// The extensions as a list for people: "bmp, ico, wmf, emf, jpg, jpeg".
std::string PictureExtensionList();

}  // namespace platform
