#pragma once
// Pictures decoded off the window's thread: a job's thread opens the file (or
// takes the bytes already in memory) and waits on the picture helper, the
// window's thread takes the result. The pictures read ahead for an image
// control, at most two, are kept here too.
// Internal to the platform layer.
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/pictures/picture.h"
#include "platform/widgets/controls.h"

namespace platform {

class PictureJob : public std::enable_shared_from_this<PictureJob> {
 public:
  // Opens the file, or takes the bytes, and has the picture decoded for the
  // box, on a thread of its own.
  static std::shared_ptr<PictureJob> Start(const PictureSource& source, int boxWidth, int boxHeight);
  // The same, begun only after delay (or at Begin, when that comes first).
  static std::shared_ptr<PictureJob> StartLater(const PictureSource& source, int boxWidth, int boxHeight,
                                                std::chrono::milliseconds delay);
  void Begin();

  const PictureSource source;
  const int boxWidth;
  const int boxHeight;

  bool Done() const { return done_; }
  // On the window's thread: at once when the job is done, else once it is.
  // One handler at a time; Forget drops it.
  void WhenDone(std::function<void()> handler);
  void Forget() { handler_ = nullptr; }

  // Once done: the stamp of the file as it was opened (none: it could not be,
  // or the picture came from memory), and the picture (none: it could not be opened or read).
  std::optional<PictureFileStamp> stamp;
  std::optional<LoadedPicture> picture;

  PictureJob(PictureSource source, int boxWidth, int boxHeight);

 private:
  void Finish(std::optional<PictureFileStamp> stamp, std::optional<LoadedPicture> picture);

  bool begun_ = false;
  bool done_ = false;
  std::function<void()> handler_;
};

// The jobs started ahead of the pictures' loads, newest last.
class PreparedPictures {
 public:
  static constexpr std::size_t kKept = 2;
  // Starting the helper stalls this process for a moment (its memory is
  // mapped anew), so none starts while the screen that prepares it is being
  // painted.
  static constexpr std::chrono::milliseconds kDelay{50};
  // Starts the job unless one for the same picture and box is kept; the
  // oldest beyond kKept is dropped.
  void Prepare(const PictureSource& source, int boxWidth, int boxHeight);
  // The job kept for the picture and box, no longer kept; none when there is none.
  std::shared_ptr<PictureJob> Take(const PictureSource& source, int boxWidth, int boxHeight);
  // How many kept are not done.
  int Pending() const;

 private:
  std::deque<std::shared_ptr<PictureJob>> jobs_;
};

// What a job's decoding goes through: decode is the picture helper's work for
// the picture that path names. A test may put in a decoder that holds or
// watches it (an empty function puts the plain call back). Called on the jobs'
// threads.
using PictureDecoder =
    std::function<LoadedPicture(const std::string& path, const std::function<LoadedPicture()>& decode)>;
void SetPictureDecoder(PictureDecoder decoder);

}  // namespace platform
