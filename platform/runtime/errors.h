#pragma once
// The program's error type and the kinds the runtime raises. Whatever escapes an
// event handler ends up in the default error box with its text.
#include <stdexcept>
#include <string>

namespace platform {

struct Exception : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A failed read of a text file, including "Invalid numeric input".
struct EInOutError : Exception {
  using Exception::Exception;
};

// An index outside a fixed array's bounds.
struct ERangeError : Exception {
  using Exception::Exception;
};

// A picture file that is missing or may not be read.
struct EPictureOpenError : Exception {
  using Exception::Exception;
};

// A picture file that opens but is no picture of the format its extension names.
struct EPictureFormatError : Exception {
  using Exception::Exception;
};

// The text the error box shows: a full stop is added unless the text is empty or
// already ends in "." or a character that sorts before it.
std::string ErrorBoxText(const std::string& message);

}  // namespace platform
