/*
 * Turns the bytes of a Moodle XML export into a SourceBank. The outer loop walks the children of
 * quiz and reads one question at a time into a small element tree, which is then mapped to a
 * SourceQuestion and freed, so the whole document is never held as a tree. Category entries
 * produce no question; they set the category for the questions after them. Texts pass through a
 * conversion that also collects picture sources, and these are matched with the files embedded
 * beside the text. What the test cannot hold is noted in the question for the report.
 */
#include "moodle_xml.h"

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <QXmlStreamReader>

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "html_text.h"

namespace import {
namespace {

// A question's elements lie a few levels deep; deeper ones are no part of the
// format and are not kept, so a hostile nesting costs nothing.
constexpr int kMaxDepth = 8;

// A node owns its children, and the pointers Child and All hand out last as long as the root does.
// Children sit behind unique_ptr so that their addresses stay put when the vector grows;
// ReadElement keeps raw pointers to them.
struct Element {
  std::string name;
  std::map<std::string, std::string> attributes;
  std::string text;
  std::vector<std::unique_ptr<Element>> children;

  // Gives the first child of that name, or null when there is none; callers test for null before
  // use.
  const Element* Child(std::string_view childName) const {
    for (const auto& child : children)
      if (child->name == childName) return child.get();
    return nullptr;
  }
  std::vector<const Element*> All(std::string_view childName) const {
    std::vector<const Element*> found;
    for (const auto& child : children)
      if (child->name == childName) found.push_back(child.get());
    return found;
  }
  // The fallback stands in for a missing attribute only; one that is present but empty comes back
  // empty.
  std::string Attribute(const std::string& key, const std::string& otherwise = "") const {
    const auto it = attributes.find(key);
    return it == attributes.end() ? otherwise : it->second;
  }
  // The text of the child <text>, as most of the format's elements hold it.
  std::string TextOf() const {
    // Elements without a <text> child, such as <shuffleanswers>true</shuffleanswers>, fall back to
    // their own characters.
    const Element* inner = Child("text");
    return inner ? inner->text : text;
  }
};

std::string Utf8(const QStringView text) { return text.toString().toStdString(); }

// One <question> element, read whole.
std::unique_ptr<Element> ReadElement(QXmlStreamReader& xml) {
  auto root = std::make_unique<Element>();
  root->name = Utf8(xml.name());
  for (const auto& a : xml.attributes()) root->attributes[Utf8(a.name())] = Utf8(a.value());
  // The path from the root to the element being read. The loop ends when the root's end tag
  // empties it, which leaves the reader just past this question, or when the input stops early;
  // the caller checks for that error.
  std::vector<Element*> open = {root.get()};
  int skipped = 0;  // depth of elements below kMaxDepth
  while (!open.empty() && !xml.atEnd()) {
    switch (xml.readNext()) {
      case QXmlStreamReader::StartElement:
        // Below the limit only a counter moves, up on a start tag and down on an end tag, so the
        // tags of dropped elements never pop a kept one.
        if (skipped > 0 || open.size() >= kMaxDepth) {
          ++skipped;
        } else {
          auto child = std::make_unique<Element>();
          child->name = Utf8(xml.name());
          for (const auto& a : xml.attributes()) child->attributes[Utf8(a.name())] = Utf8(a.value());
          open.back()->children.push_back(std::move(child));
          open.push_back(open.back()->children.back().get());
        }
        break;
      case QXmlStreamReader::EndElement:
        if (skipped > 0) --skipped;
        else open.pop_back();
        break;
      case QXmlStreamReader::Characters:
        // Appended, not assigned, because the parser may deliver one text in several pieces.
        if (skipped == 0) open.back()->text += Utf8(xml.text());
        break;
      default:
        break;
    }
  }
  return root;
}

struct Converted {
  std::string text;
  std::vector<std::string> pictures;
};

// A text in the format its element names.
Converted Convert(const std::string& text, const std::string& format) {
  // These two formats are taken as they stand and yield no pictures. Other format names are
  // treated as HTML, and only Moodle's auto-format keeps the line breaks of the source.
  if (format == "plain_text" || format == "markdown") return {Trimmed(text), {}};
  PlainText plain = HtmlToPlain(text, format == "moodle_auto_format");
  return {plain.text, plain.pictures};
}

// Files embedded in an element, by their path and name ("sub/a.png", "a.png").
std::map<std::string, std::string> Files(const Element& element) {
  std::map<std::string, std::string> files;
  for (const Element* file : element.All("file")) {
    if (file->Attribute("encoding") != "base64") continue;
    const std::string path = file->Attribute("path", "/");
    // Leading slashes go, so path "/sub/" and name "a.png" make "sub/a.png". For "/" the search
    // finds nothing, and min turns that into the full length, leaving an empty prefix.
    const std::string_view relative = std::string_view(path).substr(std::min(path.find_first_not_of('/'), path.size()));
    const QByteArray bytes = QByteArray::fromBase64(QByteArray::fromStdString(file->text));
    files[std::string(relative) + file->Attribute("name")] = bytes.toStdString();
  }
  return files;
}

// The pictures a text shows, from its <img> sources, then any embedded file it does not show.
std::vector<SourcePicture> Pictures(const std::vector<std::string>& sources,
                                    std::map<std::string, std::string> files) {
  constexpr std::string_view kPluginFile = "@@PLUGINFILE@@/";
  std::vector<SourcePicture> pictures;
  for (const std::string& source : sources) {
    if (source.starts_with(kPluginFile)) {
      // The link is percent-encoded while the file's name is not: "my%20pic.png" has to become "my
      // pic.png" to match a key.
      const std::string key = QUrl::fromPercentEncoding(QByteArray::fromStdString(source.substr(kPluginFile.size())))
                                  .toStdString();
      const auto it = files.find(key);
      if (it == files.end()) {
        // Empty bytes mark a picture the bank names but does not hold.
        pictures.push_back({key, ""});
      } else {
        pictures.push_back({key, std::move(it->second)});
        // Taking out what was shown leaves in the map just the files no source named, which are
        // added at the end.
        files.erase(it);
      }
    } else if (source.starts_with("data:") && source.find(";base64,") != std::string::npos) {
      // The 8 is the length of ";base64,", so data starts at the first encoded character.
      const std::string data = source.substr(source.find(";base64,") + 8);
      pictures.push_back({"data:", QByteArray::fromBase64(QByteArray::fromStdString(data)).toStdString()});
    } else {
      pictures.push_back({source, ""});
    }
  }
  for (auto& [name, bytes] : files) pictures.push_back({name, std::move(bytes)});
  return pictures;
}

// Moodle's names of its kinds of questions, as the report names them.
std::string KindName(const std::string& type) {
  static const std::map<std::string, std::string> kNames = {
      {"shortanswer", "вопрос с кратким ответом"},
      {"essay", "эссе"},
      {"matching", "вопрос на соответствие"},
      {"numerical", "вопрос с числовым ответом"},
      {"description", "описание, а не вопрос"},
      {"cloze", "вопрос с вложенными ответами"},
      {"multianswer", "вопрос с вложенными ответами"},
      {"random", "случайный вопрос из категории"},
      {"calculated", "вычисляемый вопрос"},
      {"ddwtos", "перетаскивание в текст"},
      {"gapselect", "выбор пропущенных слов"},
  };
  // A type missing from the table is still reported, under Moodle's own name for it.
  const auto it = kNames.find(type);
  return it != kNames.end() ? it->second : "вопрос типа «" + type + "»";
}

double Fraction(const Element& answer) {
  bool ok = false;
  // A missing or unreadable fraction counts as 0, that is, as no credit.
  const double value = QString::fromStdString(answer.Attribute("fraction", "0")).toDouble(&ok);
  return ok ? value : 0;
}

void Feedback(const Element& question, SourceQuestion& into) {
  // One note covers all four kinds of feedback, so the loop stops at the first that has any text.
  for (const char* name : {"generalfeedback", "correctfeedback", "partiallycorrectfeedback", "incorrectfeedback"}) {
    const Element* feedback = question.Child(name);
    if (feedback && !Trimmed(feedback->TextOf()).empty()) {
      into.dropped.push_back("общий отзыв к вопросу");
      break;
    }
  }
  if (!question.All("hint").empty()) into.dropped.push_back("подсказки");
}

// Fills the parts common to all kinds first, then those of the type. A type other than the two
// handled keeps the default kind Unsupported, but it still has its name, text and pictures, so the
// report can name it.
SourceQuestion Question(const Element& element, const std::string& category) {
  SourceQuestion question;
  question.category = category;
  if (const Element* name = element.Child("name")) question.name = Trimmed(name->TextOf());
  const std::string type = element.Attribute("type");
  if (const Element* text = element.Child("questiontext")) {
    Converted converted = Convert(text->TextOf(), text->Attribute("format", "html"));
    question.text = converted.text;
    question.pictures = Pictures(converted.pictures, Files(*text));
  }
  // The older pair: a picture's name and its bytes beside the text.
  if (const Element* image = element.Child("image"); image && !Trimmed(image->text).empty()) {
    // Without the data element the picture is kept with empty bytes, as for a missing embedded
    // file.
    const Element* data = element.Child("image_base64");
    question.pictures.push_back(
        {Trimmed(image->text),
         data ? QByteArray::fromBase64(QByteArray::fromStdString(data->text)).toStdString() : ""});
  }
  Feedback(element, question);
  if (type == "truefalse") {
    question.kind = SourceQuestion::TrueFalse;
    double trueFraction = 0, falseFraction = 0;
    for (const Element* answer : element.All("answer")) {
      const std::string value = Trimmed(answer->TextOf());
      (value == "true" ? trueFraction : falseFraction) = Fraction(*answer);
      const Element* feedback = answer->Child("feedback");
      // Both answers may carry feedback, but the note goes in once: within this loop nothing else
      // is added, so looking at the last entry is enough.
      if (feedback && !Trimmed(feedback->TextOf()).empty() &&
          (question.dropped.empty() || question.dropped.back() != "отзывы к ответам"))
        question.dropped.push_back("отзывы к ответам");
    }
    // The fractions are compared, not tested for 100: true at 100 and false at 0 makes "true" the
    // right answer.
    question.trueIsRight = trueFraction > falseFraction;
  } else if (type == "multichoice") {
    question.kind = SourceQuestion::MultipleChoice;
    if (const Element* shuffle = element.Child("shuffleanswers")) {
      const std::string value = Trimmed(shuffle->TextOf());
      // Any other value leaves the option unset, which means the bank does not say.
      if (value == "1" || value == "true") question.shuffleAnswers = true;
      if (value == "0" || value == "false") question.shuffleAnswers = false;
    }
    bool feedback = false, pictures = false;
    for (const Element* answer : element.All("answer")) {
      const Converted text = Convert(answer->TextOf(), answer->Attribute("format", "moodle_auto_format"));
      question.answers.push_back({text.text, Fraction(*answer)});
      // Answers keep only their text; a picture in one is remembered here and reported once for
      // the question.
      pictures = pictures || !text.pictures.empty();
      const Element* answerFeedback = answer->Child("feedback");
      feedback = feedback || (answerFeedback && !Trimmed(answerFeedback->TextOf()).empty());
    }
    if (feedback) question.dropped.push_back("отзывы к ответам");
    if (pictures) question.dropped.push_back("рисунки в ответах");
  } else {
    question.whyUnsupported = KindName(type);
  }
  return question;
}

}  // namespace

SourceBank ReadMoodleXml(std::string_view bytes) {
  // The reader works on the caller's bytes without a copy, so they must outlive this call.
  QXmlStreamReader xml(QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size())));
  SourceBank bank;
  std::string category;
  bool quiz = false;
  while (!xml.atEnd()) {
    // ReadElement and skipCurrentElement consume up to the matching end tag, so after quiz this
    // loop meets only its direct children.
    if (xml.readNext() != QXmlStreamReader::StartElement) continue;
    if (!quiz) {
      if (xml.name() != u"quiz") throw ImportError("в файле XML нет банка вопросов Moodle (элемента quiz)");
      quiz = true;
      continue;
    }
    if (xml.name() != u"question") {
      xml.skipCurrentElement();
      continue;
    }
    const std::unique_ptr<Element> element = ReadElement(xml);
    if (element->Attribute("type") == "category") {
      if (const Element* path = element->Child("category")) category = CategoryPath(path->TextOf());
      continue;
    }
    bank.questions.push_back(Question(*element, category));
  }
  // atEnd is also true after a parse error, so a damaged file leaves the loop normally. Throwing
  // here discards the questions read so far instead of returning part of a bank.
  if (xml.hasError())
    throw ImportError("файл XML повреждён: строка " + std::to_string(xml.lineNumber()) + ", " +
                      xml.errorString().toStdString());
  if (!quiz) throw ImportError("в файле XML нет банка вопросов Moodle (элемента quiz)");
  return bank;
}

}  // namespace import
