/*
 * Checks ParseJson from both sides: good text becomes a tree of JsonValue read by key or by index,
 * and bad text gives no document but fills in the error string passed to it.
 */
#include "platform/runtime/json_value.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using platform::JsonValue;

TEST(JsonValue, ReadsEveryKindIntoPlainValues) {
  std::string error;
  // The raw string hands the backslash escape to the parser undecoded; it must come out as the two
  // UTF-8 bytes C3 A9.
  const auto document = platform::ParseJson(
      R"({"text": "Иванов\u00e9", "number": -12.5, "flag": true, "none": null, "list": [1, [2], {"k": "v"}]})", error);
  ASSERT_TRUE(document) << error;
  ASSERT_EQ(document->type, JsonValue::Object);
  EXPECT_EQ((*document)["text"].type, JsonValue::String);
  EXPECT_EQ((*document)["text"].text, "Иванов\xC3\xA9");
  EXPECT_EQ((*document)["number"].number, -12.5);
  EXPECT_TRUE((*document)["flag"].flag);
  EXPECT_EQ((*document)["none"].type, JsonValue::Null);
  const JsonValue& list = (*document)["list"];
  ASSERT_EQ(list.items.size(), 3u);
  EXPECT_EQ(list.items[1].items.at(0).number, 2);
  EXPECT_EQ(list.items[2]["k"].text, "v");
}

// A reader tells a key that is not there from one that is null, and asks an
// item that is no object for keys without harm.
TEST(JsonValue, AKeyThatIsNotThereIsUndefined) {
  std::string error;
  const auto document = platform::ParseJson(R"({"a": 1})", error);
  ASSERT_TRUE(document);
  EXPECT_EQ((*document)["b"].type, JsonValue::Undefined);
  // "a" holds a number, so asking it for a key yields Undefined as well, and lookups can be
  // chained without checking each step.
  EXPECT_EQ((*document)["a"]["c"].type, JsonValue::Undefined);
}

TEST(JsonValue, NoJsonGivesTheParsersReason) {
  // The last row's hundred thousand open brackets must come back as an ordinary error, not exhaust
  // the stack.
  const struct {
    const char* name;
    std::string json;
  } rows[] = {
      {"cut short", R"({"a": )"},
      {"empty", ""},
      {"trailing garbage", R"({"a": 1} x)"},
      {"nested past the parser's bound", std::string(100000, '[')},
  };
  for (const auto& row : rows) {
    std::string error;
    EXPECT_FALSE(platform::ParseJson(row.json, error)) << row.name;
    EXPECT_FALSE(error.empty()) << row.name;
  }
}

}  // namespace
