#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <stdexcept>

#include "records/record_json.h"
#include "records/scores.h"

namespace records {
namespace {


QJsonDocument Parse(std::string_view json, QJsonParseError* error) {
  // The byte array only points at the caller's bytes, so they have to stay in place until parsing
  // is done.
  return QJsonDocument::fromJson(
      QByteArray::fromRawData(json.data(), static_cast<qsizetype>(json.size())), error);
}

// The limits are tested before the cast, because casting a double that int cannot hold is
// undefined. The last test refuses fractions: 2.5 becomes 2, which is not equal to it.
bool InRange(double n) { return n >= -kMaxRecordedCount && n <= kMaxRecordedCount && n == static_cast<int>(n); }

// Throws the reason on a missing key or one of the wrong kind.
struct Reader {
  // Only a reference, so the object has to outlive the Reader. That is why callers keep each
  // nested object in a named local instead of passing a temporary.
  const QJsonObject& object;
  QJsonValue Get(const char* key, QJsonValue::Type type, bool nullable = false) const {
    const QJsonValue value = object.value(QLatin1StringView(key));
    // A missing key reads as undefined, which is neither the type asked for nor null, so it fails
    // here even when null is allowed.
    if (value.type() == type || (nullable && value.isNull())) return value;
    throw std::runtime_error(std::string("ключ ") + key +
                             (value.isUndefined() ? " отсутствует" : " неверного типа"));
  }
  std::string Text(const char* key) const {
    return Get(key, QJsonValue::String).toString().toStdString();
  }
  std::string TextOrNull(const char* key) const {
    // Null passes the check and turns into an empty string; a missing key still throws.
    return Get(key, QJsonValue::String, true).toString().toStdString();
  }
  bool Flag(const char* key) const { return Get(key, QJsonValue::Bool).toBool(); }
  int Number(const char* key) const {
    const double n = Get(key, QJsonValue::Double).toDouble();
    if (!InRange(n)) throw std::runtime_error(std::string("ключ ") + key + " вне пределов");
    return static_cast<int>(n);
  }
  // A key the program always writes but a hand-made record may lack.
  std::optional<int> NumberIfThere(const char* key) const {
    const QJsonValue value = object.value(QLatin1StringView(key));
    // Only a missing or null value counts as not said. A value of another kind goes on to Number
    // and throws there.
    if (value.isUndefined() || value.isNull()) return std::nullopt;
    return Number(key);
  }

  // Keys that no reader has ever relied on: taken when they are of their
  // kind, so that a record readable before stays readable.
  std::optional<std::string> TextIfAny(const char* key) const {
    const QJsonValue value = object.value(QLatin1StringView(key));
    if (!value.isString()) return std::nullopt;
    return value.toString().toStdString();
  }
  std::string AnyText(const char* key) const { return TextIfAny(key).value_or(""); }
  int AnyNumber(const char* key) const {
    const QJsonValue value = object.value(QLatin1StringView(key));
    // A fraction or a number out of range gives 0, just as a missing key does.
    return value.isDouble() && InRange(value.toDouble()) ? static_cast<int>(value.toDouble()) : 0;
  }
};

RecordedQuestion Question(const QJsonValue& item, int answered) {
  if (!item.isObject()) throw std::runtime_error("вопрос не объект");
  const QJsonObject question = item.toObject();
  const Reader q{question};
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
  const QJsonArray items = r.Get(key, QJsonValue::Array).toArray();
  // The length is checked before any item is converted, so an overlong list is refused without
  // being built.
  if (items.size() > kMaxRecordedItems) throw std::runtime_error(std::string("ключ ") + key + " слишком длинный");
  std::vector<Item> read;
  for (const QJsonValue& item : items) {
    if (!item.isObject()) throw std::runtime_error(std::string("ключ ") + key + ": элемент не объект");
    const QJsonObject object = item.toObject();
    read.push_back(fromObject(Reader{object}));
  }
  return read;
}

// What the second format added, for continuing the attempt.
void ReadContinuation(const Reader& r, Record& a) {
  const QJsonArray order = r.Get("order", QJsonValue::Array).toArray();
  if (order.size() > kMaxRecordedItems) throw std::runtime_error("ключ order слишком длинный");
  for (const QJsonValue& n : order) {
    if (!n.isDouble() || !InRange(n.toDouble())) throw std::runtime_error("ключ order: не номер вопроса");
    a.order.push_back(static_cast<int>(n.toDouble()));
  }
  // Shuffled answers' orders: a continuation must show the very same, so a
  // damaged list is no record of ours.
  if (!r.object.value(QLatin1StringView("answerOrders")).isUndefined()) {
    const QJsonArray orders = r.Get("answerOrders", QJsonValue::Array).toArray();
    if (orders.size() > kMaxRecordedItems) throw std::runtime_error("ключ answerOrders слишком длинный");
    for (const QJsonValue& list : orders) {
      if (!list.isArray() || list.toArray().size() > kMaxRecordedAnswers)
        throw std::runtime_error("ключ answerOrders: не порядок ответов");
      std::vector<int>& answers = a.answerOrders.emplace_back();
      for (const QJsonValue& n : list.toArray()) {
        if (!n.isDouble() || !InRange(n.toDouble())) throw std::runtime_error("ключ answerOrders: не номер ответа");
        answers.push_back(static_cast<int>(n.toDouble()));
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
  if (!r.object.value(QLatin1StringView("rightAnswers")).isUndefined()) {
    a.rightAnswers = r.NumberIfThere("rightAnswers");
    return;
  }
  const ListedScores listed = ListedScoresOf(a);
  if (listed.Whole(a))
    a.rightAnswers = static_cast<int>(listed.rightAnswers);
  else if (a.points == 0)
    a.rightAnswers = 0;
}

Record FromObject(const QJsonObject& root) {
  const Reader r{root};
  const std::string format = r.Text("format");
  if (format != kRecordFormat && format != kFirstRecordFormat) throw std::runtime_error("не запись Kvarel");
  Record a;
  a.id = r.AnyText("id");
  a.program = r.AnyText("program");
  a.station = r.Text("station");
  a.account = r.AnyText("account");
  const QJsonObject test = r.Get("test", QJsonValue::Object).toObject();
  const Reader t{test};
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
  if (!r.Get("grade", QJsonValue::Double, true).isNull()) a.grade = r.Number("grade");
  a.gradeText = r.TextIfAny("gradeText");
  const QJsonArray questions = r.Get("questions", QJsonValue::Array).toArray();
  if (questions.size() > kMaxRecordedItems) throw std::runtime_error("слишком много вопросов");
  for (const QJsonValue& item : questions) a.questions.push_back(Question(item, a.answered));
  ReadScores(r, a);
  if (format == kRecordFormat) ReadContinuation(r, a);
  return a;
}

}  // namespace

std::optional<Record> ReadRecord(std::string_view json, std::string& error) {
  QJsonParseError parse{};
  const QJsonDocument document = Parse(json, &parse);
  // Broken JSON is told apart from sound JSON that is not an object, so the reason can carry the
  // parser's own message.
  if (parse.error != QJsonParseError::NoError) {
    error = "повреждённый JSON: " + parse.errorString().toStdString();
    return std::nullopt;
  }
  if (!document.isObject()) {
    error = "не запись Kvarel";
    return std::nullopt;
  }
  try {
    // Everything the readers above throw on purpose is a runtime_error, and its text becomes the
    // reason. On success error is left as it was.
    return FromObject(document.object());
  } catch (const std::runtime_error& reason) {
    error = reason.what();
    return std::nullopt;
  }
}

bool NamesRecordFormat(std::string_view json) {
  // No parse error is asked for: broken JSON gives a document that is not an object, and the
  // answer is false.
  const QJsonDocument document = Parse(json, nullptr);
  if (!document.isObject()) return false;
  const QJsonValue format = document.object().value(QLatin1StringView("format"));
  // A missing format is undefined and equals neither name. Nothing else is looked at, so a record
  // can pass here and still be refused by ReadRecord.
  return format == QLatin1StringView(kRecordFormat.data(), static_cast<qsizetype>(kRecordFormat.size())) ||
         format == QLatin1StringView(kFirstRecordFormat.data(), static_cast<qsizetype>(kFirstRecordFormat.size()));
}

}  // namespace records
