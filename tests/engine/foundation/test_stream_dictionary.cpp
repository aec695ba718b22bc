/*
 * Exercises a dictionary that maps text keys to random access streams. Registration records a
 * stream together with the position it has at that moment, and a lookup seeks back to that
 * position and returns the very same stream object, so the order of reading, seeking and adding
 * matters throughout. The streams are locals declared before the dictionary that refers to them,
 * and two small helpers turn strings into streams and back. The last tests cover lookups that
 * throw.
 */
#include "engine/foundation/dw_stream_dictionary.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "engine/foundation/dw_file_stream.h"
#include "engine/foundation/dw_memory_stream.h"
#include "tests/support/dw_temp_dir.h"

namespace dwsinger2 {
namespace {

// Passes on a raw pointer into `bytes`, so callers keep the string in a named variable that lives
// as long as the stream.
ConstMemoryStream Over(const std::string& bytes) {
  return ConstMemoryStream(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

std::string ReadSome(IInputStream& stream, unsigned long size) {
  std::string bytes(size, '\0');
  // Read returns the number of bytes delivered, and the resize cuts the buffer to it: asking for
  // 10 bytes when 4 are left gives 4 characters, not a text padded with NULs.
  bytes.resize(stream.Read(reinterpret_cast<unsigned char*>(bytes.data()), size));
  return bytes;
}

// Expects `call` to throw E with a text that ends with `tail`.
template <typename E, typename F>
void ExpectThrowEndingWith(F call, const std::string& tail) {
  try {
    call();
    ADD_FAILURE() << "nothing thrown";
  } catch (const E& e) {
    const std::string text = e.what();
    // The size test comes first because the subtraction would wrap around for a text shorter than
    // the tail.
    EXPECT_TRUE(text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0)
        << text;
  }
}

TEST(StreamDictionary, DerivesKeysFromPaths) {
  struct Case {
    const char* path;
    unsigned long depth;
    const char* key;
  };
  // The depth is the number of directories kept before the file name: /opt/data/en_US/dict.bin
  // gives en_US/dict.bin at 1. A depth beyond the directories present keeps them all but no
  // leading slash, and a path ending in a slash has an empty file name.
  const Case cases[] = {
      {"data/en_US/dict.bin", 0, "dict.bin"},
      {"data/en_US/dict.bin", 1, "en_US/dict.bin"},
      {"/opt/data/en_US/dict.bin", 1, "en_US/dict.bin"},
      {"en_US/dict.bin", 1, "en_US/dict.bin"},
      {"/japanese.macron", 0, "japanese.macron"},
      {"/japanese.macron", 1, "japanese.macron"},
      {"dict.bin", 0, "dict.bin"},
      {"dict.bin", 3, "dict.bin"},
      {"dir/", 0, ""},
      {"", 1, ""},
  };
  StreamDictionary dictionary;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " at depth " + std::to_string(c.depth));
    EXPECT_EQ(dictionary.GetKeyFromFilePath(c.path, c.depth), c.key);
  }
}

TEST(StreamDictionary, GetSeeksBackToTheRecordedStartAfterPartialReads) {
  const std::string bytes = "headerDICT";
  ConstMemoryStream file = Over(bytes);
  // Reads past the 6 bytes of "header" before the stream is added, so the recorded start is 6 and
  // lookups begin at DICT.
  ReadSome(file, 6);
  StreamDictionary dictionary;
  dictionary.Add(true, "/opt/data/en_US/dict.bin", file);
  EXPECT_TRUE(dictionary.HasKey("en_US/dict.bin"));

  // The two parts are joined as they are, so the slash comes with the second one. Reading only DI
  // leaves the stream in mid-text, which the next lookup has to undo.
  EXPECT_EQ(ReadSome(dictionary.Get("en_US", "/dict.bin"), 2), "DI");
  IInputRandomAccessStream& again = dictionary.Get("en_US/dict.bin");
  EXPECT_EQ(&again, &file);
  EXPECT_EQ(ReadSome(again, 10), "DICT");
}

// A loader reads its file to the end; loading again from the same dictionary reads it whole once more.
TEST(StreamDictionary, FilesReadToTheEndAreReadAgain) {
  dwtest::TempDir dir;
  InputFile table(dir.Write("japanese.macron", "a a a\nka k a\n"), InputFile::TYPE_NONE);
  InputFile model(dir.Write("model.bin", "MODEL"), InputFile::TYPE_BINARY);
  StreamDictionary dictionary;
  dictionary.Add(false, dir.File("japanese.macron"), table);
  dictionary.Add(false, dir.File("model.bin"), model);
  // The second pass finds both files at their end, so it succeeds only if Get can seek a stream
  // whose last read ran out of data.
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    EXPECT_EQ(ReadSome(dictionary.Get("japanese.macron"), 100), "a a a\nka k a\n");
    EXPECT_EQ(ReadSome(dictionary.Get(nullptr, "model.bin"), 100), "MODEL");
  }
}

TEST(StreamDictionary, FileNameKeyIsFoundWithoutDirectory) {
  const std::string bytes = "macron";
  ConstMemoryStream file = Over(bytes);
  StreamDictionary dictionary;
  dictionary.Add(false, "/opt/data/japanese.macron", file);
  EXPECT_TRUE(dictionary.HasKey("japanese.macron"));
  EXPECT_FALSE(dictionary.HasKey("/japanese.macron"));
  // HasKey takes the key literally, while this form with a null directory also finds the name
  // behind a leading slash.
  EXPECT_EQ(ReadSome(dictionary.Get(nullptr, "/japanese.macron"), 6), "macron");
  EXPECT_THROW(dictionary.Get(nullptr, nullptr), std::invalid_argument);
}

TEST(StreamDictionary, FirstRegistrationWins) {
  const std::string first_bytes = "first";
  const std::string second_bytes = "second";
  ConstMemoryStream first = Over(first_bytes);
  ConstMemoryStream second = Over(second_bytes);
  // Consumes "fi", so the recorded start is 2; the "rst" read at the end shows that the second Add
  // changed neither the stream nor its start.
  ReadSome(first, 2);
  StreamDictionary dictionary;
  dictionary.Add("en_US/dict.bin", first);
  dictionary.Add("en_US/dict.bin", second);
  IInputRandomAccessStream& found = dictionary.Get("en_US/dict.bin");
  EXPECT_EQ(&found, &first);
  EXPECT_EQ(ReadSome(found, 10), "rst");
}

TEST(StreamDictionary, EntriesSharingOneStreamEachStartAtTheirOwnPosition) {
  std::string bytes(100, 'a');
  bytes += "bbb";
  MemoryStream shared;
  shared.Write(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  StreamDictionary dictionary;
  // Each Seek must precede its Add, since Add records the current position: A starts at 0 and B at
  // 100.
  shared.Seek(0, std::ios_base::beg);
  dictionary.Add("A", shared);
  shared.Seek(100, std::ios_base::beg);
  dictionary.Add("B", shared);
  // Both entries move one shared position, so the text of one lookup has to be read before the
  // next Get.
  EXPECT_EQ(ReadSome(dictionary.Get("B"), 5), "bbb");
  EXPECT_EQ(ReadSome(dictionary.Get("A"), 2), "aa");
  EXPECT_EQ(ReadSome(dictionary.Get("B"), 1), "b");
}

TEST(StreamDictionary, UnknownKeyNamesTheKey) {
  StreamDictionary dictionary;
  ExpectThrowEndingWith<std::out_of_range>([&] { dictionary.Get("en_US/none.bin"); },
                                           "StreamDictionary::Get(): unknown key: en_US/none.bin");
  ExpectThrowEndingWith<std::out_of_range>([&] { dictionary.Get("fr_FR", "/dict.bin"); }, "fr_FR/dict.bin");
}

// Reports a fixed position and lands every seek at a fixed place.
class FixedPositionStream : public IInputRandomAccessStream {
 public:
  // Keeping the landing apart from the reported position allows a seek that returns normally but
  // ends elsewhere, such as 10 recorded and 11 reached.
  FixedPositionStream(unsigned long position, unsigned long landing) : position_(position), landing_(landing) {}
  unsigned long Read(unsigned char*, unsigned long) override { return 0; }
  unsigned long Seek(int offset, std::ios_base::seekdir) override {
    ++seeks;
    last_offset = offset;
    return landing_;
  }
  unsigned long GetPosition() override { return position_; }
  int seeks = 0;
  int last_offset = 0;

 private:
  unsigned long position_;
  unsigned long landing_;
};

TEST(StreamDictionary, StartBeyondTheSeekRangeIsASeekFailure) {
  // 2147483648 is one more than the largest offset that fits the int parameter of Seek.
  const unsigned long beyond = 1UL << 31;
  // The landing equals the start, so only the range check can catch the truncated offset.
  FixedPositionStream far(beyond, beyond);
  FixedPositionStream astray(10, 11);
  FixedPositionStream largest(2147483647UL, 2147483647UL);
  StreamDictionary dictionary;
  dictionary.Add("far", far);
  dictionary.Add("astray", astray);
  dictionary.Add("largest", largest);
  const std::string failure = "StreamDictionary::Get(): failed to seek to the beginning of the stream: ";
  ExpectThrowEndingWith<std::runtime_error>([&] { dictionary.Get("far"); }, failure + "far");
  // The range check comes before any Seek call on the stream.
  EXPECT_EQ(far.seeks, 0);
  ExpectThrowEndingWith<std::runtime_error>([&] { dictionary.Get("astray"); }, failure + "astray");
  EXPECT_EQ(&dictionary.Get("largest"), &largest);
  EXPECT_EQ(largest.last_offset, 2147483647);
}

}  // namespace
}  // namespace dwsinger2
