#include "platform/widgets/picture_jobs.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThreadPool>
#include <QTimer>
#include <exception>
#include <mutex>
#include <utility>

namespace platform {
namespace {

std::mutex decoderLock;
PictureDecoder& Decoder() {
  static PictureDecoder decoder;
  return decoder;
}

LoadedPicture Decode(const std::string& path, const std::function<LoadedPicture()>& decode) {
  PictureDecoder decoder;
  {
    const std::lock_guard<std::mutex> hold(decoderLock);
    decoder = Decoder();
  }
  return decoder ? decoder(path, decode) : decode();
}

// The jobs' own threads. Each spends its time waiting on a helper, not
// computing, so there are more of them than the global pool's one per core:
// on a station of one core the picture on screen is not queued behind the
// next ones.
struct JobThreads : QThreadPool {
  JobThreads() { setMaxThreadCount(8); }
};
QThreadPool& Threads() {
  static JobThreads threads;
  return threads;
}

}  // namespace

void SetPictureDecoder(PictureDecoder decoder) {
  const std::lock_guard<std::mutex> hold(decoderLock);
  Decoder() = std::move(decoder);
}

PictureJob::PictureJob(PictureSource source, int boxWidth, int boxHeight)
    : source(std::move(source)), boxWidth(boxWidth), boxHeight(boxHeight) {}

std::shared_ptr<PictureJob> PictureJob::Start(const PictureSource& source, int boxWidth, int boxHeight) {
  auto job = std::make_shared<PictureJob>(source, boxWidth, boxHeight);
  job->Begin();
  return job;
}

std::shared_ptr<PictureJob> PictureJob::StartLater(const PictureSource& source, int boxWidth, int boxHeight,
                                                   std::chrono::milliseconds delay) {
  auto job = std::make_shared<PictureJob>(source, boxWidth, boxHeight);
  QTimer::singleShot(delay, QCoreApplication::instance(), [later = std::weak_ptr<PictureJob>(job)] {
    if (const std::shared_ptr<PictureJob> job = later.lock()) job->Begin();
  });
  return job;
}

void PictureJob::Begin() {
  if (std::exchange(begun_, true)) return;
  // The thread holds only its own copies (the bytes are shared, never
  // changed); the job is touched on the window's thread alone.
  Threads().start([job = shared_from_this(), source = source, boxWidth = boxWidth, boxHeight = boxHeight] {
    const std::string& path = source.path;
    std::optional<PictureFileStamp> stamp;
    std::optional<LoadedPicture> picture;
    // Whatever goes wrong, running out of memory included, costs the picture only.
    try {
      if (source.bytes) {
        picture = Decode(path, [&] { return LoadNamedPictureBytes(path, *source.bytes, boxWidth, boxHeight); });
      } else {
        const OpenedPicture opened = OpenPictureFile(path);
        stamp = opened.stamp;
        picture = Decode(path, [&] { return DecodePictureFile(path, opened, boxWidth, boxHeight); });
      }
    } catch (const std::exception&) {
    }
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [job, stamp, picture = std::move(picture)]() mutable { job->Finish(stamp, std::move(picture)); },
        Qt::QueuedConnection);
  });
}

void PictureJob::WhenDone(std::function<void()> handler) {
  if (!done_) {
    handler_ = std::move(handler);
    return;
  }
  handler();
}

void PictureJob::Finish(std::optional<PictureFileStamp> fileStamp, std::optional<LoadedPicture> loaded) {
  stamp = fileStamp;
  picture = std::move(loaded);
  done_ = true;
  if (std::function<void()> handler = std::exchange(handler_, nullptr)) handler();
}

void PreparedPictures::Prepare(const PictureSource& source, int boxWidth, int boxHeight) {
  std::shared_ptr<PictureJob> job = Take(source, boxWidth, boxHeight);
  jobs_.push_back(job ? std::move(job) : PictureJob::StartLater(source, boxWidth, boxHeight, kDelay));
  while (jobs_.size() > kKept) jobs_.pop_front();
}

std::shared_ptr<PictureJob> PreparedPictures::Take(const PictureSource& source, int boxWidth, int boxHeight) {
  for (auto it = jobs_.begin(); it != jobs_.end(); ++it) {
    if ((*it)->source.path == source.path && (*it)->source.bytes == source.bytes && (*it)->boxWidth == boxWidth && (*it)->boxHeight == boxHeight) {
      std::shared_ptr<PictureJob> job = std::move(*it);
      jobs_.erase(it);
      return job;
    }
  }
  return nullptr;
}

int PreparedPictures::Pending() const {
  int pending = 0;
  for (const std::shared_ptr<PictureJob>& job : jobs_) pending += !job->Done();
  return pending;
}

}  // namespace platform
