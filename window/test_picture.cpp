#include "window/test_picture.h"

#include <memory>
#include <optional>
#include <utility>

#include "testdata/sealed_load.h"

namespace test_ {
namespace {

// None for a picture the opened sealed test does not hold. The bytes stay in
// the sealed contents, shared with the job that decodes them.
std::optional<platform::PictureSource> SourceOf(const std::string& path) {
  const std::shared_ptr<const SealedContents> sealed = OpenedSealedTest();
  if (!sealed) return platform::PictureSource{path, nullptr};
  const std::string* bytes = sealed->Picture(path);
  if (!bytes) return std::nullopt;
  return platform::PictureSource{path, std::shared_ptr<const std::string>(sealed, bytes)};
}

}  // namespace

void PrepareTestPicture(platform::Image& image, const std::string& path, int hintWidth, int hintHeight) {
  if (const std::optional<platform::PictureSource> source = SourceOf(path))
    image.Prepare(*source, hintWidth, hintHeight);
}

void LoadTestPicture(platform::Image& image, const std::string& path, int hintWidth, int hintHeight,
                     std::function<void(bool loaded)> done) {
  const std::optional<platform::PictureSource> source = SourceOf(path);
  if (!source) {
    image.CancelLoad();
    done(false);
    return;
  }
  image.LoadPrepared(*source, hintWidth, hintHeight, std::move(done));
}

}  // namespace test_
