/*
 * Builds the text of the test file and puts it, the options file and the pictures into the test's
 * folder. Contents are assembled in memory first and handed over whole to
 * platform::ReplaceRegularFile. WriteTest does not write the question pictures: the caller passes
 * each to WritePicture beforehand. The existence checks examine the name itself, and
 * WriteOptionsFile relies on one to tell whether an old file has to go.
 */
#include "writer.h"

#include <sys/stat.h>

#include <unistd.h>

#include <filesystem>

#include "platform/runtime/codepage.h"
#include "platform/runtime/errors.h"
#include "sections.h"
#include "testdata/options.h"
#include "platform/runtime/regular_file.h"
#include "testdata/bank.h"
#include "testdata/pictures.h"
#include "testdata/sealed.h"

namespace import {
namespace {

constexpr const char* kLineEnd = "\r\n";

// The folder that picture paths of the test file name ("image\").
std::filesystem::path kPictureFolder(const std::string& folder) {
  std::string name(test_::kPictureFolder);
  // Drops the trailing backslash, which a POSIX path would take as part of the folder's name.
  name.pop_back();
  return std::filesystem::path(folder) / name;
}

}  // namespace

std::string TestFileBytes(const FittedTest& test) {
  std::string out;
  // Text is appended as it stands, so the strings of the test must already be in the ANSI code
  // page; only the fixed captions below are converted here.
  const auto line = [&out](const std::string& text) { out += text + kLineEnd; };
  for (const auto& text : test.intro) line(text);
  line(".");
  // Captions and thresholds are parallel: each grade takes two lines, its caption and then its
  // points.
  for (std::size_t i = 0; i < test.thresholds.size(); ++i) {
    line(test.gradeCaptions[i]);
    line(std::to_string(test.thresholds[i]));
  }
  line(".");
  line(platform::Utf8ToAnsi("Время на тест, минут"));
  line(std::to_string(test.minutes));
  line(platform::Utf8ToAnsi("Сколько вопросов задать"));
  line(std::to_string(test.ask));
  line(platform::Utf8ToAnsi("Вопросы"));
  for (const FittedQuestion& question : test.questions) {
    for (const auto& text : question.text) line(text);
    // This line is written even without a picture, as a lone dot, so it also marks where the
    // question's text ends.
    line(question.picture.empty() ? "." : "\\" + question.picture);
    for (std::size_t i = 0; i < question.answers.size(); ++i) {
      for (const auto& text : question.answers[i]) line(text);
      // The mark before the score tells whether another answer follows: two answers scored 0 and 5
      // end in ",0" and ".5". There must be a score for each answer.
      line((i + 1 < question.answers.size() ? "," : ".") + std::to_string(question.scores[i]));
    }
  }
  return out;
}

bool TestFileExists(const std::string& folder) {
  struct stat info;
  return lstat((std::filesystem::path(folder) / test_::kTestFileName).c_str(), &info) == 0;
}

bool OptionsFileExists(const std::string& folder) {
  struct stat info;
  return lstat((std::filesystem::path(folder) / test_::kTestOptionsFileName).c_str(), &info) == 0;
}

bool SealedTestExists(const std::string& folder) {
  struct stat info;
  return lstat((std::filesystem::path(folder) / test_::kSealedTestFileName).c_str(), &info) == 0;
}

void WritePicture(const std::string& folder, const PreparedPicture& picture) {
  platform::ReplaceRegularFile((kPictureFolder(folder) / picture.fileName).string(), picture.bytes);
}

void WriteOptionsFile(const std::string& folder, const FittedTest& test) {
  const std::filesystem::path options = std::filesystem::path(folder) / test_::kTestOptionsFileName;
  // Empty bytes mean that the test needs no options. The old file is then unlinked by name, so a
  // link is removed and its target stays.
  if (const std::string bytes = OptionsFileBytes(test); !bytes.empty()) {
    platform::ReplaceRegularFile(options.string(), bytes);
  } else if (OptionsFileExists(folder) && ::unlink(options.c_str()) != 0) {
    throw platform::Exception("не удаётся удалить старый " + options.string());
  }
}

void WriteTest(const std::string& folder, const FittedTest& test,
               const std::vector<std::pair<std::string, std::string>>& gradePictures) {
  const std::filesystem::path pictures = kPictureFolder(folder);
  for (const auto& [name, bytes] : gradePictures) {
    struct stat info;
    const std::string path = (pictures / name).string();
    // A grade picture already in the folder is kept whatever it holds, and a link that leads
    // nowhere counts as present.
    if (lstat(path.c_str(), &info) != 0) platform::ReplaceRegularFile(path, bytes);
  }
  // If this throws, Test.tst has not been touched yet.
  WriteOptionsFile(folder, test);
  platform::ReplaceRegularFile((std::filesystem::path(folder) / test_::kTestFileName).string(), TestFileBytes(test));
}

}  // namespace import
