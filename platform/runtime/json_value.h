#pragma once
// JSON read into plain values, so that the readers of the program's own files
// walk a document without Qt's types. Texts are UTF-8, numbers doubles.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct JsonValue {
  // Undefined: what a key that is not there gives.
  enum Type { Undefined, Null, Bool, Number, String, Array, Object };
  Type type = Undefined;
  bool flag = false;
  double number = 0;
  std::string text;
  std::vector<JsonValue> items;
  // In the parser's order; of a key given more than once it keeps one.
  struct Member;
  std::vector<Member> members;

  // The value of key in an object; Undefined when there is none.
  const JsonValue& operator[](std::string_view key) const;
};

struct JsonValue::Member {
  std::string key;
  JsonValue value;
};

// The document json holds, an object or an array (Undefined for any other);
// nothing, with the parser's reason in error, when it is no JSON. Nesting is
// bounded by the parser.
std::optional<JsonValue> ParseJson(std::string_view json, std::string& error);

}  // namespace platform
