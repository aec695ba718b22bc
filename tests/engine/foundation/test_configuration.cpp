/*
 * Checks a key-value store that is filled from text or from a binary form and read back as text,
 * booleans, numbers, lists and tables. Text goes line by line through comment removal, the split
 * at the equals sign, trimming and the removal of quotes. Lists and tables are split from a stored
 * value and handed item by item to a getter, which can refuse an item and so end the split. Both
 * ways of loading replace the old entries, but a text load that fails keeps the lines read before
 * the fault, while a failed binary read leaves nothing.
 */
#include "engine/foundation/dw_configuration.h"

#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <string>
#include <vector>

#include "tests/support/dw_fake_streams.h"
#include "tests/support/dw_temp_dir.h"

namespace dwsinger2 {
namespace {

using dwtest::Bytes;
using dwtest::ScriptedInputStream;
using dwtest::ScriptedOutputStream;
using Map = std::map<std::string, std::string>;

// Collects only the keys asked for. The marker default tells an absent key from one with an empty
// value, which plain Get cannot do.
Map Entries(const Configuration& config, const std::vector<std::string>& keys) {
  Map found;
  for (const std::string& key : keys) {
    const std::string value = config.Get<std::string>(key, "<absent>");
    if (value != "<absent>") {
      found[key] = value;
    }
  }
  return found;
}

// The keys any case below may produce, so that missing and extra entries both show.
const std::vector<std::string> KEYS = {"", "A", "B", "C", "K", "NAME", "a;b", "stale", "\xE5\x90\x8D"};

TEST(Configuration, LoadsKeyValueLines) {
  struct Case {
    const char* name;
    std::string text;
    bool result;
    Map expected;
  };
  // The comment is cut before quotes are looked at, so a quoted ";;;" leaves an unbalanced quote,
  // which stays. Quotes go only as a matching pair, so a lone one is kept. The split is at the
  // first equals sign. A line without one is stored under the empty key, but a line with nothing
  // before the sign stops the load, so B is missing in the last case.
  const Case cases[] = {
      {"comments, blank lines and CR LF only", ";;; header\r\n\r\n   \r\n  ;;; A = 1\r\n", true, {}},
      {"trailing comment", "A = 1 ;;; old value", true, {{"A", "1"}}},
      {"one or two semicolons are text", "a;b = 1;;2", true, {{"a;b", "1;;2"}}},
      {"comment cut inside quotes", "A = \"x ;;; y\"", true, {{"A", "\"x"}}},
      {"apostrophes keep inner blanks", "NAME = ' x '", true, {{"NAME", " x "}}},
      {"double quotes keep inner blanks", "A =\t\"a  b\"", true, {{"A", "a  b"}}},
      {"unbalanced quote kept", "A = \"x", true, {{"A", "\"x"}}},
      {"mixed quotes kept", "A = \"x'", true, {{"A", "\"x'"}}},
      {"lone quote kept", "A = '", true, {{"A", "'"}}},
      {"empty quotes give empty value", "A = \"\"", true, {{"A", ""}}},
      {"double equals, blank kept after the second", "A == 2", true, {{"A", "= 2"}}},
      {"double equals", "A ==2", true, {{"A", "=2"}}},
      {"further equals in value", "A = b = 2", true, {{"A", "b = 2"}}},
      {"nothing after equals", "A =   \nB=", true, {{"A", ""}, {"B", ""}}},
      {"tabs and CR LF trimmed", "\tK\t=\tv w\t\r\n", true, {{"K", "v w"}}},
      {"line without equals is the empty key", "hello world\n", true, {{"", "hello world"}}},
      {"second line without equals wins", "x\n'y z'\n", true, {{"", "y z"}}},
      {"last duplicate wins", "A = 1\nB = 2\nA = 3", true, {{"A", "3"}, {"B", "2"}}},
      {"UTF-8 passes untouched", "\xE5\x90\x8D = \xE5\x80\xA4", true, {{"\xE5\x90\x8D", "\xE5\x80\xA4"}}},
      {"empty key stops and keeps earlier lines", "A = 1\n  = 2\nB = 3", false, {{"A", "1"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Configuration config;
    // An old entry must be gone after each load, also after the one that answers false.
    config.Set("stale", "1");
    ScriptedInputStream stream(c.text);
    EXPECT_EQ(config.LoadFromStream(stream), c.result);
    EXPECT_EQ(Entries(config, KEYS), c.expected);
  }
}

// Yields its bytes, then fails on every further read.
class FailingAfterBytes : public IInputStream {
 public:
  explicit FailingAfterBytes(std::string bytes) : bytes_(std::move(bytes)) {}
  // Hands out one byte per call whatever size is asked. It never reports a normal end of data:
  // once the bytes are used up, each call throws.
  unsigned long Read(unsigned char* buffer, unsigned long size) override {
    if (position_ == bytes_.size() || size == 0) {
      throw StreamException("FailingAfterBytes: failed");
    }
    buffer[0] = static_cast<unsigned char>(bytes_[position_++]);
    return 1;
  }

 private:
  std::string bytes_;
  std::string::size_type position_ = 0;
};

TEST(Configuration, FailingStreamEndsTheLineAndTheLoadKeepsWhatWasRead) {
  // The one failed read cuts "B = 22" after "B = 2"; reading then goes on with the rest.
  ScriptedInputStream once("A = 1\nB = 22\n");
  // With one byte per read, "A = 1" and its line feed take calls 1 to 6 and "B = 2" calls 7 to 11,
  // so call 12 fails before the second 2. That 2 is then read as a line of its own and, having no
  // equals sign, goes under the empty key.
  once.ThrowOnCall(12);
  Configuration config;
  EXPECT_TRUE(config.LoadFromStream(once));
  EXPECT_EQ(Entries(config, KEYS), (Map{{"A", "1"}, {"B", "2"}, {"", "2"}}));

  // A stream that fails for good ends the load, which still counts as a success.
  FailingAfterBytes always("A = 1\nB = 2");
  EXPECT_TRUE(config.LoadFromStream(always));
  EXPECT_EQ(Entries(config, KEYS), (Map{{"A", "1"}, {"B", "2"}}));
}

TEST(Configuration, LoadsTextFilesByPath) {
  dwtest::TempDir dir;
  Configuration config;
  EXPECT_TRUE(config.Load(dir.Write("good.conf", "A = 1\r\nB = 'two words' ;;; note\r\n")));
  EXPECT_EQ(Entries(config, KEYS), (Map{{"A", "1"}, {"B", "two words"}}));
  // B from the first file is gone although this load fails, so the old entries are dropped before
  // the reading starts.
  EXPECT_FALSE(config.Load(dir.Write("empty_key.conf", "A = 1\n= 2\n")));
  EXPECT_EQ(Entries(config, KEYS), (Map{{"A", "1"}}));
  EXPECT_FALSE(config.Load(dir.File("missing.conf")));
}

TEST(Configuration, GetsTextWithOrWithoutDefault) {
  Configuration config;
  config.Set("A", "1");
  config.Set("A", "2");
  config.Set("E", "");
  EXPECT_EQ(config.Get("A"), "2");
  // Without a default an absent key reads as empty text. With one, the default is used only when
  // the key is absent, not when its value is empty.
  EXPECT_EQ(config.Get("missing"), "");
  EXPECT_EQ(config.Get<std::string>("missing", "d"), "d");
  EXPECT_EQ(config.Get<std::string>("E", "d"), "");
  config.Clear();
  EXPECT_EQ(config.Get<std::string>("A", "d"), "d");
}

TEST(Configuration, GetBoolReadsWordsAndNumbers) {
  struct Case {
    const char* value;  // nullptr: the key is absent
    bool with_default_false;
    bool with_default_true;
  };
  // Only the words true and false count, in any case shown here; other text goes by its leading
  // number, so "yes" and "on" read as 0 and give false. A negative number acts like an absent key
  // and gives the default.
  const Case cases[] = {
      {"TRUE", true, true},   {"False", false, false}, {"2", true, true},   {" 3x", true, true},
      {"0", false, false},    {"yes", false, false},   {"on", false, false}, {"", false, false},
      {"-1", false, true},    {nullptr, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value == nullptr ? "<absent>" : c.value);
    Configuration config;
    if (c.value != nullptr) {
      config.Set("k", c.value);
    }
    EXPECT_EQ(config.Get<bool>("k", false), c.with_default_false);
    EXPECT_EQ(config.Get<bool>("k", true), c.with_default_true);
  }
}

TEST(Configuration, FromStrReadsTheLeadingNumber) {
  EXPECT_EQ(FromStr<int>("12abc"), 12);
  EXPECT_EQ(FromStr<int>("  -7 "), -7);
  EXPECT_EQ(FromStr<int>("abc"), 0);
  EXPECT_EQ(FromStr<int>(""), 0);
  // Numbers out of range stop at the limit of the type instead of wrapping. The unsigned case
  // below is 2 to the power of 64, one more than the type holds.
  EXPECT_EQ(FromStr<int>("99999999999"), INT_MAX);
  EXPECT_EQ(FromStr<int>("-99999999999"), INT_MIN);
  EXPECT_EQ(FromStr<unsigned long long>("18446744073709551616"), ULLONG_MAX);
  EXPECT_EQ(FromStr<long long>("-5"), -5);
  EXPECT_DOUBLE_EQ(FromStr<double>("2.5ms"), 2.5);
}

TEST(Configuration, SplitsListsAtTheDelimiterWithEscapes) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> items;
  };
  // Each delimiter ends an item, even an empty one, but text after the last delimiter counts only
  // if there is some: "," gives one empty item, not two. A backslash disappears only before the
  // delimiter. Two backslashes both stay, and the delimiter after them splits again.
  const Case cases[] = {
      {"empty text", "", {}},
      {"adjacent delimiters", "a,,b", {"a", "", "b"}},
      {"leading delimiter", ",a", {"", "a"}},
      {"trailing delimiter dropped", "a,", {"a"}},
      {"lone delimiter", ",", {""}},
      {"escaped delimiter", "a\\,b", {"a,b"}},
      {"other escape kept", "a\\b", {"a\\b"}},
      {"escaped backslash", "a\\\\,b", {"a\\\\", "b"}},
      {"trailing backslash kept", "a,b\\", {"a", "b\\"}},
      {"items not trimmed", "a, b", {"a", " b"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Configuration config;
    // The getter appends to the caller's vector and must not clear it.
    std::vector<std::string> items = {"kept"};
    Configuration::ListGetter getter(items, ',');
    EXPECT_TRUE(config.GetListFromStr(c.text, getter));
    std::vector<std::string> expected = {"kept"};
    expected.insert(expected.end(), c.items.begin(), c.items.end());
    EXPECT_EQ(items, expected);
  }
}

// Accepts items until it meets "stop", which it refuses.
class RefusingGetter : public Configuration::IListGetter {
 public:
  bool Add(const std::string& item) override {
    // Stores the item before judging it, so the refused one shows up in items and the tests can
    // see where the split ended.
    items.push_back(item);
    return item != "stop";
  }
  // The getter names the delimiter, so the same configuration can split one value by a semicolon
  // and another by a comma.
  char GetDelimiter() const override { return ';'; }
  std::vector<std::string> items;
};

TEST(Configuration, RefusedListItemStopsTheSplit) {
  Configuration config;
  RefusingGetter middle;
  EXPECT_FALSE(config.GetListFromStr("a;stop;b", middle));
  EXPECT_EQ(middle.items, (std::vector<std::string>{"a", "stop"}));
  // The refused item is the last and has no delimiter after it; its answer has to reach the caller
  // all the same.
  RefusingGetter last;
  EXPECT_FALSE(config.GetListFromStr("a;stop", last));

  config.Set("L", "x;y;");
  RefusingGetter from_key;
  EXPECT_TRUE(config.GetList("L", from_key));
  EXPECT_EQ(from_key.items, (std::vector<std::string>{"x", "y"}));
  // An absent key is an empty list and not an error.
  RefusingGetter absent;
  EXPECT_TRUE(config.GetList("missing", absent));
  EXPECT_TRUE(absent.items.empty());
}

TEST(Configuration, GetTableReadsPairs) {
  struct Case {
    const char* name;
    const char* value;  // nullptr: the key is absent
    bool result;
    Map table;
  };
  // As in lists, a leading delimiter gives an empty part and a trailing one gives none, so ":1" is
  // a pair and "a:" is not. A repeated key is an error here, unlike in the text load, where the
  // last one wins. Pairs before a fault stay in the table and those after it are not read.
  const Case cases[] = {
      {"two pairs", "a:1,b:2", true, {{"a", "1"}, {"b", "2"}}},
      {"empty entry skipped", "a:1,,b:2", true, {{"a", "1"}, {"b", "2"}}},
      {"escaped key-value delimiter", "a\\:b:3", true, {{"a:b", "3"}}},
      {"empty key", ":1", true, {{"", "1"}}},
      {"absent key", nullptr, true, {}},
      {"three parts", "a:1:2", false, {}},
      {"nothing after delimiter", "a:", false, {}},
      {"repeated key refused, earlier pairs stay", "a:1,a:2,b:3", false, {{"a", "1"}}},
      {"entry without delimiter", "a:1,x,b:2", false, {{"a", "1"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Configuration config;
    if (c.value != nullptr) {
      config.Set("T", c.value);
    }
    Map table;
    Configuration::TableGetter getter(table, ',', ':');
    EXPECT_EQ(config.GetTable("T", getter), c.result);
    EXPECT_EQ(table, c.table);
  }
}

TEST(Configuration, BinaryFormRoundTrips) {
  Configuration written;
  written.Set("B", "");
  // Equals signs and quotes mean something only in text; the binary form has to carry them
  // unchanged.
  written.Set("A", "x = \"y\"");
  written.Set("\xE5\x90\x8D", "\xE5\x80\xA4");
  ScriptedOutputStream out;
  out << written;

  Configuration small;
  small.Set("A", "1");
  ScriptedOutputStream small_out;
  small_out << small;
  // The form is an eight-byte entry count, then for each entry a four-byte length and the bytes of
  // the key, and the same for the value, lengths with the low byte first.
  EXPECT_EQ(small_out.Written(), Bytes({1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 'A', 1, 0, 0, 0, '1'}));

  Configuration read;
  read.Set("stale", "1");
  ScriptedInputStream in(out.Written());
  // One byte per read forces the reader to loop until each field is complete.
  in.MaxPerRead(1);
  in >> read;
  EXPECT_EQ(Entries(read, KEYS), Entries(written, KEYS));
  EXPECT_EQ(read.Get("A"), "x = \"y\"");
  EXPECT_EQ(read.Get<std::string>("B", "d"), "");
  // The reader must stop right after its last entry, so that other data can follow in the same
  // stream.
  EXPECT_EQ(in.Consumed(), out.Written().size());
}

// Texts end at a NUL byte in the binary form, so keys differing after one would collide and values would be
// cut: the text load refuses such a line, and what it accepts reads back equal.
TEST(Configuration, TextLoadRefusesWhatTheBinaryFormCannotHold) {
  using namespace std::string_literals;
  struct Case {
    const char* name;
    std::string text;
    bool loads;
  };
  // The s suffix keeps the bytes after an embedded NUL; a plain literal would end there. A NUL
  // inside a comment does no harm, because the comment is cut off first.
  const Case cases[] = {
      {"plain lines", "K = 1\nA=x\n", true},
      {"a NUL inside a comment", "K = 1 ;;; note\0d\n"s, true},
      {"keys differing after a NUL", "a\0x = 1\na\0y = 2\n"s, false},
      {"a value with a NUL", "K = va\0lue\n"s, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Configuration loaded;
    ScriptedInputStream text(c.text);
    EXPECT_EQ(loaded.LoadFromStream(text), c.loads);
    ScriptedOutputStream out;
    out << loaded;
    Configuration read;
    ScriptedInputStream in(out.Written());
    EXPECT_NO_THROW(in >> read);
    ScriptedOutputStream again;
    again << read;
    // Comparing the two written forms also covers the refused texts: whatever a failed load leaves
    // behind has to survive writing and reading.
    EXPECT_EQ(again.Written(), out.Written());
  }
}

TEST(Configuration, BrokenBinaryFormThrowsAndLeavesItEmpty) {
  struct Case {
    const char* name;
    std::string bytes;
  };
  // Both forms claim two entries and hold a sound first one. The second case ends after two of the
  // four bytes of the next key length.
  const Case cases[] = {
      {"repeated key",
       Bytes({2, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 'A', 1, 0, 0, 0, '1', 1, 0, 0, 0, 'A', 1, 0, 0, 0, '2'})},
      {"stream ends inside an entry", Bytes({2, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 'A', 1, 0, 0, 0, '1', 1, 0})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Configuration config;
    config.Set("stale", "1");
    ScriptedInputStream in(c.bytes);
    EXPECT_THROW(config.FromStream(in), StreamException);
    // Neither the old entry nor the sound first entry of the stream may remain.
    EXPECT_EQ(Entries(config, KEYS), Map{});
  }
}

}  // namespace
}  // namespace dwsinger2
