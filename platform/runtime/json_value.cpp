/*
 * Parses JSON with Qt and copies the result into a tree of plain values that holds nothing of
 * Qt's. ParseJson hands the top-level object or array to FromQt, which calls itself for each
 * element and member value. Lookups in the finished tree scan an object's members in order and
 * return references, not copies.
 */
#include "platform/runtime/json_value.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <cstddef>

namespace platform {
namespace {

// Qt's parser bounds the nesting, so this recursion is bounded too.
JsonValue FromQt(const QJsonValue& value) {
  JsonValue v;
  switch (value.type()) {
    case QJsonValue::Null:
      v.type = JsonValue::Null;
      break;
    case QJsonValue::Bool:
      v.type = JsonValue::Bool;
      v.flag = value.toBool();
      break;
    case QJsonValue::Double:
      v.type = JsonValue::Number;
      v.number = value.toDouble();
      break;
    case QJsonValue::String:
      v.type = JsonValue::String;
      v.text = value.toString().toStdString();
      break;
    case QJsonValue::Array: {
      v.type = JsonValue::Array;
      const QJsonArray items = value.toArray();
      v.items.reserve(static_cast<std::size_t>(items.size()));
      for (const QJsonValue& item : items) v.items.push_back(FromQt(item));
      break;
    }
    case QJsonValue::Object: {
      v.type = JsonValue::Object;
      const QJsonObject object = value.toObject();
      v.members.reserve(static_cast<std::size_t>(object.size()));
      for (auto member = object.begin(); member != object.end(); ++member)
        v.members.push_back({member.key().toStdString(), FromQt(member.value())});
      break;
    }
    case QJsonValue::Undefined:
      break;
  }
  return v;
}

}  // namespace

const JsonValue& JsonValue::operator[](std::string_view key) const {
  // One shared value answers every miss, so the reference stays valid and lookups can be chained:
  // a missing key's result has no members and gives Undefined again.
  static const JsonValue undefined;
  // Records' objects have a few dozen keys: a search costs less than a tree.
  for (const Member& member : members)
    if (member.key == key) return member.value;
  return undefined;
}

std::optional<JsonValue> ParseJson(std::string_view json, std::string& error) {
  QJsonParseError parse{};
  // The byte array borrows json's bytes instead of copying them, so they must stay in place until
  // the parse is done.
  const QJsonDocument document =
      QJsonDocument::fromJson(QByteArray::fromRawData(json.data(), static_cast<qsizetype>(json.size())), &parse);
  if (parse.error != QJsonParseError::NoError) {
    // Set only on failure; a successful parse leaves the caller's text as it was.
    error = parse.errorString().toStdString();
    return std::nullopt;
  }
  if (document.isObject()) return FromQt(document.object());
  if (document.isArray()) return FromQt(document.array());
  return JsonValue{};
}

}  // namespace platform
