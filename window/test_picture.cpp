/*
 * Takes a question's picture from the sealed test once one is opened, and from the file at path
 * otherwise.
 */
#include "window/test_picture.h"

#include "platform/runtime/errors.h"
#include "testdata/sealed_load.h"

namespace test_ {

void LoadTestPicture(platform::Image& image, const std::string& path, int hintWidth, int hintHeight) {
  const SealedContents* sealed = OpenedSealedTest();
  if (!sealed) {
    image.LoadFromFile(path, hintWidth, hintHeight);
    return;
  }
  const std::string* bytes = sealed->Picture(path);
  // A name the sealed test lacks is an error, with no second try on disk, even if such a file
  // exists there.
  if (!bytes) throw platform::EPictureOpenError("Cannot open the picture file \"" + path + "\": not in the sealed test");
  image.LoadFromBytes(path, *bytes, hintWidth, hintHeight);
}

}  // namespace test_
