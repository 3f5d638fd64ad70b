/*
 * Builds a record's JSON text by hand. Values become JSON text first, small objects and lists are
 * put together from them, and the root object joins the whole. Object and List paste in what they
 * are given unescaped, so every string has to pass through JsonString before. Key names and kinds
 * of values must stay those that ReadRecord looks for.
 */
#include <string>

#include "platform/runtime/json_string.h"
#include "records/record_json.h"

namespace records {
namespace {

using platform::JsonString;

std::string OrNull(const std::string& text) { return text.empty() ? "null" : JsonString(text); }
// Unlike the overload above, a text that is there but empty is written as an empty string, not as
// null.
std::string OrNull(const std::optional<std::string>& text) {
  return text ? JsonString(*text) : "null";
}
// Zero stays a number, so a grade of 0 is told apart from no grade.
std::string OrNull(const std::optional<int>& n) { return n ? std::to_string(*n) : "null"; }
std::string Bool(bool b) { return b ? "true" : "false"; }

// One key per line keeps the files readable and their diffs small.
struct Object {
  std::string text;
  // The indent of the closing brace; keys stand two spaces deeper. A nested object needs the
  // indent of the line it starts on.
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
  // Only what a shuffled or sectioned test has, so other records stay as they were.
  if (q.shown != 0) o.Add("shown", std::to_string(q.shown));
  if (!q.section.empty()) o.Add("section", JsonString(q.section));
  return o.Close();
}

// A list of small objects, one a line; short lists of numbers on one line.
template <typename Item, typename ToJson>
std::string List(const std::vector<Item>& items, ToJson toJson) {
  std::string list = "[";
  // Before the first item the list is just the bracket, so a size above 1 means a comma is due.
  for (const Item& item : items) list += (list.size() > 1 ? ",\n    " : "\n    ") + toJson(item);
  return list + (items.empty() ? "]" : "\n  ]");
}

std::string Numbers(const std::vector<int>& numbers) {
  std::string list = "[";
  for (const int n : numbers) list += (list.size() > 1 ? ", " : "") + std::to_string(n);
  return list + "]";
}

std::string ResumptionJson(const Resumption& r) {
  Object o{"", "    "};
  o.Add("at", JsonString(r.at));
  o.Add("station", JsonString(r.station));
  o.Add("secondsUsed", std::to_string(r.secondsUsed));
  // The reader looks for fromVersion under this key and takes 0 when it is missing.
  o.Add("version", std::to_string(r.fromVersion));
  return o.Close();
}

std::string ExtraTimeJson(const ExtraTime& e) {
  Object o{"", "    "};
  o.Add("at", JsonString(e.at));
  o.Add("minutes", std::to_string(e.minutes));
  return o.Close();
}

}  // namespace

std::string RecordJson(const Record& r) {
  Object test{"", "  "};
  test.Add("path", JsonString(r.testPath));
  test.Add("sha256", OrNull(r.testSha256));
  test.Add("askCount", std::to_string(r.askCount));
  test.Add("loadedCount", std::to_string(r.loadedCount));
  test.Add("timeLimit", OrNull(r.timeLimit));

  Object o;
  // The second format is written even for a record read from the first, so the keys
  // ReadContinuation requires, such as order and onScreen, are written even when empty or 0.
  o.Add("format", JsonString(kRecordFormat));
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
  o.Add("wrong", OrNull(r.wrong));
  // Unknown must be written as null: were the key left out, the reader would work the number out
  // from the questions listed.
  o.Add("rightAnswers", OrNull(r.rightAnswers));
  o.Add("points", std::to_string(r.points));
  o.Add("timeLeft", JsonString(r.timeLeft));
  o.Add("grade", OrNull(r.grade));
  o.Add("gradeText", OrNull(r.gradeText));
  o.Add("order", Numbers(r.order));
  // Without the key the reader leaves the orders empty, which means not shuffled.
  if (!r.answerOrders.empty()) o.Add("answerOrders", List(r.answerOrders, Numbers));
  o.Add("onScreen", std::to_string(r.onScreen));
  o.Add("secondsUsed", std::to_string(r.secondsUsed));
  o.Add("version", std::to_string(r.version));
  o.Add("claim", std::to_string(r.claim));
  o.Add("resumes", List(r.resumes, ResumptionJson));
  o.Add("extraMinutes", std::to_string(r.extraMinutes));
  o.Add("extraTime", List(r.extraTime, ExtraTimeJson));
  o.Add("questions", List(r.questions, QuestionJson));
  return o.Close() + "\n";
}

}  // namespace records
