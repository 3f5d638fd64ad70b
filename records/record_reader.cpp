#include <stdexcept>

#include "platform/runtime/json_value.h"
#include "records/record_json.h"
#include "records/scores.h"

namespace records {
namespace {

using platform::JsonValue;

bool InRange(double n) { return n >= -kMaxRecordedCount && n <= kMaxRecordedCount && n == static_cast<int>(n); }

// Throws the reason on a missing key or one of the wrong kind.
struct Reader {
  const JsonValue& object;
  const JsonValue& Get(const char* key, JsonValue::Type type, bool nullable = false) const {
    const JsonValue& value = object[key];
    if (value.type == type || (nullable && value.type == JsonValue::Null)) return value;
    throw std::runtime_error(std::string("ключ ") + key +
                             (value.type == JsonValue::Undefined ? " отсутствует" : " неверного типа"));
  }
  std::string Text(const char* key) const { return Get(key, JsonValue::String).text; }
  // A null is the empty text.
  std::string TextOrNull(const char* key) const { return Get(key, JsonValue::String, true).text; }
  bool Flag(const char* key) const { return Get(key, JsonValue::Bool).flag; }
  int Number(const char* key) const {
    const double n = Get(key, JsonValue::Number).number;
    if (!InRange(n)) throw std::runtime_error(std::string("ключ ") + key + " вне пределов");
    return static_cast<int>(n);
  }
  // A key the program always writes but a hand-made record may lack.
  std::optional<int> NumberIfThere(const char* key) const {
    const JsonValue::Type type = object[key].type;
    if (type == JsonValue::Undefined || type == JsonValue::Null) return std::nullopt;
    return Number(key);
  }
  bool Has(const char* key) const { return object[key].type != JsonValue::Undefined; }

  // Keys that no reader has ever relied on: taken when they are of their
  // kind, so that a record readable before stays readable.
  std::optional<std::string> TextIfAny(const char* key) const {
    const JsonValue& value = object[key];
    if (value.type != JsonValue::String) return std::nullopt;
    return value.text;
  }
  std::string AnyText(const char* key) const { return TextIfAny(key).value_or(""); }
  int AnyNumber(const char* key) const {
    const JsonValue& value = object[key];
    return value.type == JsonValue::Number && InRange(value.number) ? static_cast<int>(value.number) : 0;
  }
};

RecordedQuestion Question(const JsonValue& item, int answered) {
  if (item.type != JsonValue::Object) throw std::runtime_error("вопрос не объект");
  const Reader q{item};
  RecordedQuestion r{q.Number("position"), 0, "", 0, "", 0};
  // The question on screen has no answer yet; only scored ones must be whole.
  if (r.position >= 1 && r.position <= answered) {
    r.number = q.Number("number");
    r.text = q.Text("text");
    r.answer = q.Number("answer");
    r.score = q.Number("score");
  } else {
    r.number = q.AnyNumber("number");
    r.text = q.AnyText("text");
    r.answer = q.AnyNumber("answer");
    r.score = q.AnyNumber("score");
  }
  r.answerText = q.AnyText("answerText");
  r.shown = q.AnyNumber("shown");
  r.section = q.AnyText("section");
  return r;
}

// The items of a list key, each an object.
template <typename Item, typename FromObject>
std::vector<Item> Objects(const Reader& r, const char* key, FromObject fromObject) {
  const std::vector<JsonValue>& items = r.Get(key, JsonValue::Array).items;
  if (items.size() > kMaxRecordedItems) throw std::runtime_error(std::string("ключ ") + key + " слишком длинный");
  std::vector<Item> read;
  for (const JsonValue& item : items) {
    if (item.type != JsonValue::Object) throw std::runtime_error(std::string("ключ ") + key + ": элемент не объект");
    read.push_back(fromObject(Reader{item}));
  }
  return read;
}

// What the second format added, for continuing the attempt.
void ReadContinuation(const Reader& r, Record& a) {
  const std::vector<JsonValue>& order = r.Get("order", JsonValue::Array).items;
  if (order.size() > kMaxRecordedItems) throw std::runtime_error("ключ order слишком длинный");
  for (const JsonValue& n : order) {
    if (n.type != JsonValue::Number || !InRange(n.number)) throw std::runtime_error("ключ order: не номер вопроса");
    a.order.push_back(static_cast<int>(n.number));
  }
  // Shuffled answers' orders: a continuation must show the very same, so a
  // damaged list is no record of ours.
  if (r.Has("answerOrders")) {
    const std::vector<JsonValue>& orders = r.Get("answerOrders", JsonValue::Array).items;
    if (orders.size() > kMaxRecordedItems) throw std::runtime_error("ключ answerOrders слишком длинный");
    for (const JsonValue& list : orders) {
      if (list.type != JsonValue::Array || list.items.size() > kMaxRecordedAnswers)
        throw std::runtime_error("ключ answerOrders: не порядок ответов");
      std::vector<int>& answers = a.answerOrders.emplace_back();
      for (const JsonValue& n : list.items) {
        if (n.type != JsonValue::Number || !InRange(n.number))
          throw std::runtime_error("ключ answerOrders: не номер ответа");
        answers.push_back(static_cast<int>(n.number));
      }
    }
  }
  a.onScreen = r.Number("onScreen");
  a.secondsUsed = r.Number("secondsUsed");
  a.version = r.Number("version");
  // Records written before claims were made have none: the first writer's.
  a.claim = r.AnyNumber("claim");
  a.resumes = Objects<Resumption>(r, "resumes", [](const Reader& o) {
    return Resumption{o.Text("at"), o.Text("station"), o.Number("secondsUsed"), o.AnyNumber("version")};
  });
  a.extraMinutes = r.Number("extraMinutes");
  a.extraTime = Objects<ExtraTime>(
      r, "extraTime", [](const Reader& o) { return ExtraTime{o.Text("at"), o.Number("minutes")}; });
}

// The answers that scored and the points. A record from before these keys
// has the points as its right answers, as the results screen showed them, and
// lists every answer scored unless it was made by hand: the answers that
// scored are counted there, and none scored where the points are none.
void ReadScores(const Reader& r, Record& a) {
  a.points = r.NumberIfThere("points").value_or(a.right);
  if (r.Has("rightAnswers")) {
    a.rightAnswers = r.NumberIfThere("rightAnswers");
    return;
  }
  const ListedScores listed = ListedScoresOf(a);
  if (listed.Whole(a))
    a.rightAnswers = static_cast<int>(listed.rightAnswers);
  else if (a.points == 0)
    a.rightAnswers = 0;
}

Record FromObject(const JsonValue& root) {
  const Reader r{root};
  const std::string format = r.Text("format");
  if (format != kRecordFormat && format != kFirstRecordFormat) throw std::runtime_error("не запись Kvarel");
  Record a;
  a.id = r.AnyText("id");
  a.program = r.AnyText("program");
  a.station = r.Text("station");
  a.account = r.AnyText("account");
  const Reader t{r.Get("test", JsonValue::Object)};
  a.testPath = t.Text("path");
  a.testSha256 = t.TextOrNull("sha256");
  a.timeLimit = t.NumberIfThere("timeLimit");
  a.askCount = t.AnyNumber("askCount");
  a.loadedCount = t.AnyNumber("loadedCount");
  a.surname = r.Text("surname");
  a.group = r.Text("group");
  a.started = r.Text("started");
  a.updated = r.Text("updated");
  a.ended = r.AnyText("ended");
  a.finished = r.Flag("finished");
  a.endedBy = r.TextOrNull("endedBy");
  a.asked = r.Number("asked");
  a.answered = r.Number("answered");
  a.right = r.Number("right");
  a.wrong = r.NumberIfThere("wrong");
  a.timeLeft = r.Text("timeLeft");
  if (r.Get("grade", JsonValue::Number, true).type != JsonValue::Null) a.grade = r.Number("grade");
  a.gradeText = r.TextIfAny("gradeText");
  const std::vector<JsonValue>& questions = r.Get("questions", JsonValue::Array).items;
  if (questions.size() > kMaxRecordedItems) throw std::runtime_error("слишком много вопросов");
  for (const JsonValue& item : questions) a.questions.push_back(Question(item, a.answered));
  ReadScores(r, a);
  if (format == kRecordFormat) ReadContinuation(r, a);
  return a;
}

}  // namespace

std::optional<Record> ReadRecord(std::string_view json, std::string& error) {
  std::string parseError;
  const std::optional<JsonValue> document = platform::ParseJson(json, parseError);
  if (!document) {
    error = "повреждённый JSON: " + parseError;
    return std::nullopt;
  }
  if (document->type != JsonValue::Object) {
    error = "не запись Kvarel";
    return std::nullopt;
  }
  try {
    return FromObject(*document);
  } catch (const std::runtime_error& reason) {
    error = reason.what();
    return std::nullopt;
  }
}

bool NamesRecordFormat(std::string_view json) {
  std::string error;
  const std::optional<JsonValue> document = platform::ParseJson(json, error);
  if (!document || document->type != JsonValue::Object) return false;
  const JsonValue& format = (*document)["format"];
  return format.type == JsonValue::String && (format.text == kRecordFormat || format.text == kFirstRecordFormat);
}

}  // namespace records
