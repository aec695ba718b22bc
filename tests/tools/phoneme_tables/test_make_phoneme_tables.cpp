/*
 * Runs the table generator as a separate process and judges it by its exit status and the C++
 * source it writes. Successful input must appear as escaped string literals; refused input must
 * leave no output file.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/dw_temp_dir.h"

namespace {

// Runs the tool on `arguments` and answers its exit status.
int MakeTables(const std::string& arguments) {
  // The shell splits the string at spaces, so one string can carry several arguments.
  const int status = std::system((std::string(DW_MAKE_PHONEME_TABLES) + " " + arguments + " 2>/dev/null").c_str());
  // system() gives a wait status, not an exit code; -1 lies outside the 0 to 255 a normal exit can
  // give.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

TEST(MakePhonemeTables, CopiesATableAndRewritesAConfigurationAsKeyValueLines) {
  dwtest::TempDir folder;
  const std::string table = folder.Write("a.table", "\xE3\x81\x82 a\nka k a\n");
  // Covers a comment line, a trailing comment, a blank line, a value already in quotes and a lone
  // apostrophe as a value.
  const std::string conf = folder.Write("a.conf", ";;; vowels\nVOWELS = a,i ;;; kept\n\nMACRON = \"-\"\nMARK = '\n");
  const std::string out = folder.File("tables.cpp");
  ASSERT_EQ(MakeTables(out + " TABLE=" + table + " CONF=" + conf), 0);
  const std::string source = dwtest::TempDir::ReadAll(out);
  // Table bytes are copied unchanged as hex, and a new literal starts after each newline (0a).
  EXPECT_NE(source.find("extern const char TABLE[] =\n\"\\xe3\\x81\\x82\\x20\\x61\\x0a\"\n\"\\x6b\\x61"), std::string::npos)
      << source;
  // VOWELS="a,i"\nMACRON="-"\nMARK="'"\n
  EXPECT_NE(source.find("extern const char CONF[] =\n\"\\x56\\x4f\\x57\\x45\\x4c\\x53\\x3d\\x22\\x61\\x2c\\x69\\x22\\x0a\"\n"
                        "\"\\x4d\\x41\\x43\\x52\\x4f\\x4e\\x3d\\x22\\x2d\\x22\\x0a\"\n"
                        "\"\\x4d\\x41\\x52\\x4b\\x3d\\x22\\x27\\x22\\x0a\";"),
            std::string::npos)
      << source;
}

TEST(MakePhonemeTables, RefusesWhatTheApplicationFormCannotHold) {
  dwtest::TempDir folder;
  struct Case {
    const char* name;
    std::string arguments;
  };
  // The explicit length 4 in the last row keeps the bytes after the NUL.
  const Case cases[] = {
      {"a line without =", "C=" + folder.Write("a.conf", "VOWELS\n")},
      {"a value holding a quote", "C=" + folder.Write("b.conf", "A = x\"y\n")},
      {"a missing file", "C=" + folder.File("missing.table")},
      {"no name", "=" + folder.Write("c.table", "a a\n")},
      {"a NUL byte", "T=" + folder.Write("d.table", std::string("a\0a\n", 4))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(MakeTables(folder.File("out.cpp") + " " + c.arguments), 1);
    // The cases share this path, so a file left by one would also fail the next.
    EXPECT_FALSE(std::filesystem::exists(folder.File("out.cpp")));
  }
  // Missing arguments give 2, apart from the 1 for refused input.
  EXPECT_EQ(MakeTables(""), 2);
}
