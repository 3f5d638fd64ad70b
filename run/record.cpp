#include "run/record.h"

#include "platform/runtime/json_string.h"

namespace test_ {
namespace {

using platform::JsonString;

std::string OrNull(const std::optional<std::string>& text) { return text ? JsonString(*text) : "null"; }
std::string OrNull(const std::optional<int>& n) { return n ? std::to_string(*n) : "null"; }
std::string Bool(bool b) { return b ? "true" : "false"; }

// One key per line keeps the files readable and their diffs small.
struct Object {
  std::string text;
  std::string indent;
  void Add(const char* key, const std::string& json) {
    text += (text.empty() ? "{\n" : ",\n") + indent + "  " + JsonString(key) + ": " + json;
  }
  std::string Close() const { return text.empty() ? "{}" : text + "\n" + indent + "}"; }
};

std::string QuestionJson(const RecordedQuestion& q) {
  Object o{"", "    "};
  o.Add("position", std::to_string(q.position));
  o.Add("number", std::to_string(q.number));
  o.Add("text", JsonString(q.text));
  o.Add("answer", std::to_string(q.answer));
  o.Add("answerText", JsonString(q.answerText));
  o.Add("score", std::to_string(q.score));
  return o.Close();
}

}  // namespace

std::string RecordJson(const Record& r) {
  Object test{"", "  "};
  test.Add("path", JsonString(r.testPath));
  test.Add("sha256", OrNull(r.testSha256));
  test.Add("askCount", std::to_string(r.askCount));
  test.Add("loadedCount", std::to_string(r.loadedCount));
  test.Add("timeLimit", std::to_string(r.timeLimit));

  std::string questions = "[";
  for (const RecordedQuestion& q : r.questions)
    questions += (questions.size() > 1 ? ",\n    " : "\n    ") + QuestionJson(q);
  questions += r.questions.empty() ? "]" : "\n  ]";

  Object o;
  o.Add("format", JsonString(RecordFormat));
  o.Add("program", JsonString(r.program));
  o.Add("id", JsonString(r.id));
  o.Add("station", JsonString(r.station));
  o.Add("account", JsonString(r.account));
  o.Add("test", test.Close());
  o.Add("surname", JsonString(r.surname));
  o.Add("group", JsonString(r.group));
  o.Add("started", JsonString(r.started));
  o.Add("updated", JsonString(r.updated));
  o.Add("ended", OrNull(r.ended));
  o.Add("finished", Bool(r.finished));
  o.Add("endedBy", OrNull(r.endedBy));
  o.Add("asked", std::to_string(r.asked));
  o.Add("answered", std::to_string(r.answered));
  o.Add("right", std::to_string(r.right));
  o.Add("wrong", std::to_string(r.wrong));
  o.Add("timeLeft", JsonString(r.timeLeft));
  o.Add("grade", OrNull(r.grade));
  o.Add("gradeText", OrNull(r.gradeText));
  o.Add("questions", questions);
  return o.Close() + "\n";
}

std::string TimeLeftText(std::int32_t remainMin, std::int32_t remainSec) {
  char text[32];
  std::snprintf(text, sizeof text, remainSec >= 0 ? "%d:%02d" : "%d:%d", remainMin, remainSec);
  return text;
}

std::string SafeFileNamePart(const std::string& utf8) {
  std::string safe;
  for (const char c : utf8) {
    const auto byte = static_cast<unsigned char>(c);
    const bool refused = byte < 0x20 || byte == 0x7f ||
                         std::string_view("/\\:*?\"<>|").find(c) != std::string_view::npos;
    safe += refused || (safe.empty() && c == '.') ? '_' : c;
  }
  // Windows drops trailing dots and blanks, which would make two names one.
  while (!safe.empty() && (safe.back() == '.' || safe.back() == ' ')) safe.pop_back();
  // Keeps the name within the 255 bytes of a file name without cutting a letter.
  if (safe.size() > 48) {
    std::size_t cut = 48;
    while (cut > 0 && (static_cast<unsigned char>(safe[cut]) & 0xC0) == 0x80) --cut;
    safe.resize(cut);
  }
  return safe.empty() ? "_" : safe;
}

std::string RecordFileName(const std::string& fileTime, const Record& record) {
  return SafeFileNamePart(fileTime) + "_" + SafeFileNamePart(record.station) + "_" +
         SafeFileNamePart(record.surname) + "_" + SafeFileNamePart(record.group) + "_" +
         SafeFileNamePart(record.id) + ".json";
}

}  // namespace test_
