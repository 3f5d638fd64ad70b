#include "run/record.h"

#include <cstdio>

namespace test_ {
namespace {

std::string Quoted(const std::string& utf8) {
  std::string out = "\"";
  for (const char c : utf8) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          char escape[8];
          std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
          out += escape;
        } else {
          out += c;
        }
    }
  }
  return out + "\"";
}

std::string OrNull(const std::optional<std::string>& text) { return text ? Quoted(*text) : "null"; }
std::string OrNull(const std::optional<int>& n) { return n ? std::to_string(*n) : "null"; }
std::string Bool(bool b) { return b ? "true" : "false"; }

// One key per line keeps the files readable and their diffs small.
struct Object {
  std::string text;
  std::string indent;
  void Add(const char* key, const std::string& json) {
    text += (text.empty() ? "{\n" : ",\n") + indent + "  " + Quoted(key) + ": " + json;
  }
  std::string Close() const { return text.empty() ? "{}" : text + "\n" + indent + "}"; }
};

std::string QuestionJson(const RecordedQuestion& q) {
  Object o{"", "    "};
  o.Add("position", std::to_string(q.position));
  o.Add("number", std::to_string(q.number));
  o.Add("text", Quoted(q.text));
  o.Add("answer", std::to_string(q.answer));
  o.Add("answerText", Quoted(q.answerText));
  o.Add("score", std::to_string(q.score));
  return o.Close();
}

}  // namespace

std::string RecordJson(const Record& r) {
  Object test{"", "  "};
  test.Add("path", Quoted(r.testPath));
  test.Add("sha256", OrNull(r.testSha256));
  test.Add("askCount", std::to_string(r.askCount));
  test.Add("loadedCount", std::to_string(r.loadedCount));
  test.Add("timeLimit", std::to_string(r.timeLimit));

  std::string questions = "[";
  for (const RecordedQuestion& q : r.questions)
    questions += (questions.size() > 1 ? ",\n    " : "\n    ") + QuestionJson(q);
  questions += r.questions.empty() ? "]" : "\n  ]";

  Object o;
  o.Add("format", Quoted(RecordFormat));
  o.Add("program", Quoted(r.program));
  o.Add("id", Quoted(r.id));
  o.Add("station", Quoted(r.station));
  o.Add("account", Quoted(r.account));
  o.Add("test", test.Close());
  o.Add("surname", Quoted(r.surname));
  o.Add("group", Quoted(r.group));
  o.Add("started", Quoted(r.started));
  o.Add("updated", Quoted(r.updated));
  o.Add("ended", OrNull(r.ended));
  o.Add("finished", Bool(r.finished));
  o.Add("endedBy", OrNull(r.endedBy));
  o.Add("asked", std::to_string(r.asked));
  o.Add("answered", std::to_string(r.answered));
  o.Add("right", std::to_string(r.right));
  o.Add("wrong", std::to_string(r.wrong));
  o.Add("timeLeft", Quoted(r.timeLeft));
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
