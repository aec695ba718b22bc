#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/foundation/dw_string_id_map.h"
#include "engine/foundation/dw_string_input_stream.h"
#include "engine/text/dw_cstr_ngram_reader.h"
#include "tests/support/dw_cstr_ngram_writer.h"
#include "tests/support/dw_expect_message.h"
#include "tests/support/dw_fake_streams.h"
#include "tests/support/dw_temp_dir.h"

namespace dwsinger2 {
namespace {

// A map that claims more ids than any table can be sized for.
class HugeMap : public StringIdMap {
 public:
  unsigned long GetMaxId() const override { return 1ul << 40; }
};

struct Reading {
  FullNgrammar table;
  StringIdMap context;
  StringIdMap predicted;
  CstrNgramReader reader{table, context, predicted};

  void Read(const std::string& file) {
    ConverterFromStringToInputStream stream(file);
    reader.FromStream(stream);
  }
  double Count(const std::vector<std::string>& words) const {
    std::vector<unsigned long> ids;
    for (size_t k = 0; k < words.size(); ++k) {
      ids.push_back((k + 1 < words.size() ? context : predicted).GetId(words[k]));
    }
    return table.GetCount(ids.data(), ids.size());
  }
};

TEST(CstrNgramReader, AsciiRecordsFillTheTable) {
  Reading unigram;
  unigram.Read("Ngram_2 1\r\n-\r\nalpha beta\r\nalpha : 0.25\nbeta\t:\t0.75");
  ASSERT_EQ(unigram.table.GetNumber(), 1u);
  EXPECT_EQ(unigram.table.GetWidths(), std::vector<unsigned int>{3});
  EXPECT_EQ(unigram.Count({"alpha"}), 0.25);
  EXPECT_EQ(unigram.Count({"beta"}), 0.75);

  Reading bigram;
  bigram.Read("Ngram_2 2\n\na b\n\nx y\na x : 1\nb y : 2.5\n\n");
  ASSERT_EQ(bigram.table.GetNumber(), 2u);
  EXPECT_EQ(bigram.context.GetId("a"), 1u);
  EXPECT_EQ(bigram.predicted.GetId("y"), 2u);
  EXPECT_EQ(bigram.Count({"a", "x"}), 1.0);
  EXPECT_EQ(bigram.Count({"b", "y"}), 2.5);
  EXPECT_EQ(bigram.Count({"a", "y"}), 0.0);
}

TEST(CstrNgramReader, BinaryValuesRepeatInRuns) {
  struct Case {
    const char* name;
    std::vector<double> values;
    std::vector<double> grid;  // (a x) (a y) (b x) (b y)
  };
  const Case cases[] = {
      {"run of two", {1.0, -3, 2.0}, {1, 1, 1, 2}},
      {"minus one acts as minus two", {1.0, -1, 2.0, 3.0}, {1, 1, 2, 3}},
      {"run before any value repeats zero", {-2, 4.0, -5}, {0, 4, 4, 4}},
      {"run beyond the grid", {5.0, -1e300}, {5, 5, 5, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reading reading;
    reading.Read(dwtest::CstrNgramBinary(2, {"a", "b"}, {"x", "y"}, c.values));
    EXPECT_EQ((std::vector<double>{reading.Count({"a", "x"}), reading.Count({"a", "y"}), reading.Count({"b", "x"}),
                                   reading.Count({"b", "y"})}),
              c.grid);
  }
}

TEST(CstrNgramReader, RefusedFilesLeaveAnEmptyTableAndTheWordsInTheMaps) {
  struct Case {
    const char* name;
    std::string file;
    std::string message;
    bool vocabularies_read;
  };
  const std::string header = "Ngram_2 2\na b\nx y\n";
  const Case cases[] = {
      {"order 0", "Ngram_2 0\na b\nx y\n", "Invalid file format (n-gram).", false},
      {"magic in other case", "ngram_2 2\na b\nx y\n", "Invalid file format (n-gram).", false},
      {"no order", "Ngram_2", "Failed to get next token.", false},
      {"no predicted line", "Ngram_2 2\na b\n", "Failed to get next token.", false},
      {"missing colon", header + "a x : 1\na y 2\n", "Failed to read n-gram from ascii stream. (invalid format)", true},
      {"missing value", header + "a x :", "Failed to get next token.", true},
      {"missing word", header + "a", "Failed to get next token.", true},
      {"short binary body", dwtest::CstrNgramBinary(2, {"a", "b"}, {"x", "y"}, {1, 2, 3}),
       "cannot read from IInputStream", true},
      {"fractional run", dwtest::CstrNgramBinary(2, {"a", "b"}, {"x", "y"}, {1, -2.5, 1, 1}),
       "Failed to read n-gram from binary stream: run length -2.5 is not a whole number.", true},
      {"infinite run",
       dwtest::CstrNgramBinary(2, {"a", "b"}, {"x", "y"}, {1, -std::numeric_limits<double>::infinity()}),
       "Failed to read n-gram from binary stream: run length -inf is not a whole number.", true},
      {"order beyond the table", "Ngram_2 1000000000000\na b\nx y\n",
       "Invalid file format (n-gram). Order 1000000000000 exceeds the limit of 64.", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reading reading;
    dwtest::ExpectThrowWithText<StreamException>([&] { reading.Read(c.file); }, c.message);
    EXPECT_EQ(reading.table.GetNumber(), 0u);
    if (c.vocabularies_read) {
      EXPECT_NE(reading.context.GetId("b"), 0u);
      EXPECT_NE(reading.predicted.GetId("y"), 0u);
    }
  }
}

TEST(CstrNgramReader, ReadsThroughShortReadsAndReportsAFailingSource) {
  Reading binary;
  dwtest::ScriptedInputStream pieces(dwtest::CstrNgramBinary(1, {"-"}, {"x", "y"}, {0.5, 1.5}));
  pieces.MaxPerRead(3);
  binary.reader.FromStream(pieces);
  EXPECT_EQ(binary.Count({"y"}), 1.5);

  // The header and one record take 22 one-byte reads; the source fails where the next record starts.
  Reading ascii;
  dwtest::ScriptedInputStream failing("Ngram_2 2\na\nx\na x : 1\na x : 2\n");
  failing.ThrowOnCall(23);
  dwtest::ExpectThrowWithText<StreamException>([&] { ascii.reader.FromStream(failing); },
                                               "Failed to read n-gram from ascii stream. (unknown error)");
  EXPECT_EQ(ascii.table.GetNumber(), 0u);
}

TEST(CstrNgramReader, TableThatCannotBeSizedIsAStreamFailure) {
  FullNgrammar table;
  StringIdMap context;
  HugeMap predicted;
  CstrNgramReader reader(table, context, predicted);
  ConverterFromStringToInputStream stream("Ngram_2 2\na\nx\n");
  dwtest::ExpectThrowWithText<StreamException>(
      [&] { reader.FromStream(stream); },
      "Failed to allocate the n-gram table: FullNgrammar::ReserveMemory() N-gram size is too large.");
  EXPECT_EQ(table.GetNumber(), 0u);

  dwtest::TempDir dir;
  EXPECT_FALSE(reader.LoadFromFile(dir.Write("huge.ngram", "Ngram_2 2\na\nx\n")));
  EXPECT_EQ(table.GetNumber(), 0u);
}

TEST(CstrNgramReader, LoadFromFileAnswersWhetherTheFileWasRead) {
  dwtest::TempDir dir;
  Reading reading;
  EXPECT_TRUE(reading.reader.LoadFromFile(dir.Write("good.ngram", "Ngram_2 2\na\nx\na x : 3\n")));
  EXPECT_EQ(reading.Count({"a", "x"}), 3.0);
  EXPECT_FALSE(reading.reader.LoadFromFile(dir.Write("bad.ngram", "Ngram_2 2\na\nx\na x 3\n")));
  EXPECT_EQ(reading.table.GetNumber(), 0u);
  EXPECT_FALSE(reading.reader.LoadFromFile(dir.File("missing.ngram")));
}

}  // namespace
}  // namespace dwsinger2
