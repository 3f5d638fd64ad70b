// The name of a record's file: every part safe on any file system and share.
#include "records/file_name.h"

#include <gtest/gtest.h>

#include <string>

namespace records::testing {
namespace {

// Replacement is one underscore for each refused character, but what trails is cut: ".." becomes
// "_", while "7А. " loses its last two characters.
TEST(RecordFileName, PartsAreSafeEverywhere) {
  struct Case {
    const char* name;
    const char* part;
    const char* safe;
  };
  const Case cases[] = {
      {"Cyrillic stays", "Петров", "Петров"},
      {"slashes and backslashes go", "a/b\\c", "a_b_c"},
      {"characters Windows refuses go", "a:b*c?d\"e<f>g|h", "a_b_c_d_e_f_g_h"},
      {"control characters go", "a\tb\rc", "a_b_c"},
      {"a leading dot goes", ".hidden", "_hidden"},
      {"dot-dot is no way up", "..", "_"},
      {"trailing dots and blanks go", "7А. ", "7А"},
      {"empty is one underscore", "", "_"},
  };
  for (const Case& c : cases) EXPECT_EQ(SafeFileNamePart(c.part), c.safe) << c.name;
  // The limit is in bytes, not letters: a part may take up 48 at most.
  EXPECT_LE(SafeFileNamePart(std::string(100, 'x') + "Ж").size(), 48u);
  // The Cyrillic letter takes two bytes in UTF-8, so 47 + 2 = 49 is over the limit. Cutting at
  // byte 48 would leave half of it, so the whole letter goes and 47 bytes remain.
  EXPECT_EQ(SafeFileNamePart(std::string(47, 'x') + "Ж"), std::string(47, 'x')) << "no half letter";

  Record record;
  record.station = "room12-st03";
  record.surname = "Петров";
  record.group = "7А";
  record.id = "9f3c01aa";
  // The caller supplies the time stamp, which comes first, so names sort by time.
  EXPECT_EQ(RecordFileName("2026-12-15_09-41-07", record),
            "2026-12-15_09-41-07_room12-st03_Петров_7А_9f3c01aa.json");
}

}  // namespace
}  // namespace records::testing
