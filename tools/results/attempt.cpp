#include "attempt.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <algorithm>
#include <charconv>
#include <filesystem>
#include <limits>
#include <stdexcept>
#include <tuple>

namespace {

constexpr int MaxQuestionsInRecord = 1000;

// Throws the reason on a missing key or one of the wrong kind.
struct Reader {
  const QJsonObject& object;
  QJsonValue Get(const char* key, QJsonValue::Type type, bool nullable = false) const {
    const QJsonValue value = object.value(QLatin1StringView(key));
    if (value.type() == type || (nullable && value.isNull())) return value;
    throw std::runtime_error(std::string("ключ ") + key +
                             (value.isUndefined() ? " отсутствует" : " неверного типа"));
  }
  std::string Text(const char* key) const {
    return Get(key, QJsonValue::String).toString().toStdString();
  }
  bool Flag(const char* key) const { return Get(key, QJsonValue::Bool).toBool(); }
  int Number(const char* key) const {
    const double n = Get(key, QJsonValue::Double).toDouble();
    if (!(n >= -1e6 && n <= 1e6) || n != static_cast<int>(n))
      throw std::runtime_error(std::string("ключ ") + key + " вне пределов");
    return static_cast<int>(n);
  }
  // A key the program always writes but an older or hand-made record may lack.
  std::optional<int> NumberIfThere(const char* key) const {
    const QJsonValue value = object.value(QLatin1StringView(key));
    if (value.isUndefined() || value.isNull()) return std::nullopt;
    return Number(key);
  }
};

Attempt Parse(const QJsonObject& root) {
  const Reader r{root};
  if (r.Text("format") != "kvarel-result/1") throw std::runtime_error("не запись Kvarel");
  Attempt a;
  a.id = root.value("id").toString().toStdString();
  a.station = r.Text("station");
  const QJsonObject test = r.Get("test", QJsonValue::Object).toObject();
  const Reader t{test};
  a.testPath = t.Text("path");
  a.testSha256 = t.Get("sha256", QJsonValue::String, true).toString().toStdString();
  a.timeLimit = t.NumberIfThere("timeLimit");
  a.surname = r.Text("surname");
  a.group = r.Text("group");
  a.started = r.Text("started");
  a.updated = r.Text("updated");
  a.ended = root.value("ended").toString().toStdString();
  a.finished = r.Flag("finished");
  a.endedBy = r.Get("endedBy", QJsonValue::String, true).toString().toStdString();
  a.asked = r.Number("asked");
  a.answered = r.Number("answered");
  a.right = r.Number("right");
  a.wrong = r.NumberIfThere("wrong");
  a.timeLeft = r.Text("timeLeft");
  if (!r.Get("grade", QJsonValue::Double, true).isNull()) a.grade = r.Number("grade");
  const QJsonArray questions = r.Get("questions", QJsonValue::Array).toArray();
  if (questions.size() > MaxQuestionsInRecord) throw std::runtime_error("слишком много вопросов");
  for (const QJsonValue& item : questions) {
    if (!item.isObject()) throw std::runtime_error("вопрос не объект");
    const QJsonObject question = item.toObject();
    const Reader q{question};
    const int position = q.Number("position");
    // The question on screen has no answer yet; only scored ones count.
    if (position < 1 || position > a.answered) continue;
    a.questions.push_back(
        {q.Number("number"), q.Text("text"), q.Number("answer"), q.Number("score")});
  }
  return a;
}

// Every field read from the record, the files it was found in aside.
auto Fields(const Attempt& a) {
  return std::tie(a.finished, a.answered, a.updated, a.id, a.station, a.testPath, a.testSha256,
                  a.surname, a.group, a.started, a.ended, a.endedBy, a.asked, a.right, a.wrong,
                  a.timeLimit, a.timeLeft, a.grade, a.questions);
}

}  // namespace

std::optional<Attempt> ReadAttempt(std::string_view bytes, std::string& error) {
  if (bytes.size() > MaxRecordBytes) {
    error = "файл слишком велик";
    return std::nullopt;
  }
  QJsonParseError parse{};
  const QJsonDocument document = QJsonDocument::fromJson(
      QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())), &parse);
  if (parse.error != QJsonParseError::NoError) {
    error = "повреждённый JSON: " + parse.errorString().toStdString();
    return std::nullopt;
  }
  if (!document.isObject()) {
    error = "не запись Kvarel";
    return std::nullopt;
  }
  try {
    return Parse(document.object());
  } catch (const std::runtime_error& reason) {
    error = reason.what();
    return std::nullopt;
  }
}

AttemptKeyType AttemptKey(const Attempt& attempt) {
  const bool byFile = attempt.id.empty() && !attempt.files.empty();
  return {attempt.station, attempt.id, byFile ? attempt.files.front() : std::string()};
}

bool SameRecord(const Attempt& x, const Attempt& y) { return Fields(x) == Fields(y); }

bool WrittenBefore(const Attempt& x, const Attempt& y) {
  const auto progress = [](const Attempt& a) {
    return std::tie(a.finished, a.answered, a.updated);
  };
  if (progress(x) != progress(y)) return progress(x) < progress(y);
  return Fields(x) < Fields(y);
}

std::string Joined(const std::vector<std::string>& parts, const char* between) {
  std::string joined;
  for (const std::string& part : parts) joined += (joined.empty() ? "" : between) + part;
  return joined;
}

std::string TestName(const Attempt& attempt) {
  const std::filesystem::path path(attempt.testPath);
  const std::string folder = path.parent_path().filename().string();
  return folder.empty() ? path.filename().string() : folder;
}

bool TimedOut(const Attempt& attempt) { return attempt.finished && attempt.endedBy == "timeout"; }

std::optional<long> SecondsTaken(const Attempt& attempt) {
  const auto time = [](const std::string& iso) {
    return QDateTime::fromString(QString::fromStdString(iso), Qt::ISODate);
  };
  const QDateTime start = time(attempt.started);
  const QDateTime end = time(attempt.ended.empty() ? attempt.updated : attempt.ended);
  if (!start.isValid() || !end.isValid()) return std::nullopt;
  // The offsets are part of the times, so a change of summer time in between counts right.
  const qint64 seconds = start.secsTo(end);
  if (seconds < 0) return std::nullopt;
  return static_cast<long>(seconds);
}

std::optional<long> SecondsLeft(const Attempt& attempt) {
  const std::string& text = attempt.timeLeft;
  const std::size_t colon = text.find(':');
  if (colon == std::string::npos) return std::nullopt;
  long minutes = 0, seconds = 0;
  const char* end = text.data() + text.size();
  const auto m = std::from_chars(text.data(), text.data() + colon, minutes);
  const auto s = std::from_chars(text.data() + colon + 1, end, seconds);
  if (m.ec != std::errc() || m.ptr != text.data() + colon || s.ec != std::errc() || s.ptr != end ||
      seconds >= 60 || minutes > 1000000)
    return std::nullopt;
  // Past the limit the countdown's parts turn negative: none is left.
  if (minutes < 0 || seconds < 0) return 0L;
  return minutes * 60 + seconds;
}
