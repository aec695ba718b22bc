#include "engine/foundation/dw_full_ngrammar.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "tests/support/dw_expect_message.h"
#include "tests/support/dw_fake_streams.h"

namespace dwsinger2 {
namespace {

using dwtest::ExpectThrowWithText;

// The model of widths 3 (older position) and 4 (newest position).
FullNgrammar MakeBigramModel() {
  FullNgrammar model;
  model.AllocateMemory({3, 4});
  return model;
}

TEST(FullNgrammar, AllocateMemoryTakesWidthsNewestFirst) {
  const FullNgrammar model = MakeBigramModel();
  EXPECT_EQ(model.GetNumber(), 2u);
  ASSERT_EQ(model.GetWidths().size(), 2u);
  EXPECT_EQ(model.GetWidths()[0], 4u);
  EXPECT_EQ(model.GetWidths()[1], 3u);
  ASSERT_EQ(model.GetTables().size(), 2u);
  EXPECT_EQ(model.GetTables()[0], std::vector<double>(4, 0.0));
  EXPECT_EQ(model.GetTables()[1], std::vector<double>(12, 0.0));
}

TEST(FullNgrammar, AddPutsTheValueIntoEverySuffix) {
  FullNgrammar model = MakeBigramModel();
  const unsigned long bigram[] = {2, 1};
  model.Add(bigram, 2, 1.0);

  std::vector<double> unigrams(4, 0.0);
  unigrams[1] = 1.0;
  std::vector<double> bigrams(12, 0.0);
  bigrams[2 + 3 * 1] = 1.0;
  EXPECT_EQ(model.GetTables()[0], unigrams);
  EXPECT_EQ(model.GetTables()[1], bigrams);
  EXPECT_EQ(model.GetTotal(), 1.0);

  EXPECT_EQ(model.GetCount(bigram, 2), 1.0);
  EXPECT_EQ(model.GetCount(bigram + 1, 1), 1.0);
  EXPECT_EQ(model.GetCount(bigram, 0), 1.0);
  EXPECT_EQ(model.GetProb(bigram, 2), 1.0);

  const unsigned long other[] = {0, 3};
  model.Add(other, 2, 3.0);
  EXPECT_EQ(model.GetProb(bigram, 2), 0.25);
  EXPECT_EQ(model.GetProb(other + 1, 1), 0.75);
}

TEST(FullNgrammar, GetProbOfAnEmptyModelIsZero) {
  const FullNgrammar model = MakeBigramModel();
  const unsigned long bigram[] = {2, 1};
  EXPECT_EQ(model.GetProb(bigram, 2), 0.0);
}

TEST(FullNgrammar, RefusesBadIdListsWithItsTexts) {
  FullNgrammar model = MakeBigramModel();
  const unsigned long newest_too_large[] = {0, 4};
  const unsigned long oldest_too_large[] = {3, 0};
  const unsigned long trigram[] = {0, 0, 0};
  ExpectThrowWithText<std::logic_error>([&] { model.Add(newest_too_large, 2, 1.0); },
                                        "FullNgrammar::Add() ID list is invalid.");
  ExpectThrowWithText<std::logic_error>([&] { model.Add(trigram, 3, 1.0); },
                                        "FullNgrammar::Add() ID list size is too large");
  ExpectThrowWithText<std::logic_error>([&] { model.GetCount(newest_too_large, 2); },
                                        "FullNgrammar::GetCount() ID list is invalid.");
  EXPECT_THROW(model.GetCount(trigram, 3), std::logic_error);

  // The unigram of the valid newest id was added before the bigram was refused.
  ExpectThrowWithText<std::logic_error>([&] { model.Add(oldest_too_large, 2, 1.0); },
                                        "FullNgrammar::Add() ID list is invalid.");
  EXPECT_EQ(model.GetCount(oldest_too_large + 1, 1), 1.0);
  EXPECT_EQ(model.GetTotal(), 0.0);
}

TEST(FullNgrammar, AllocateMemoryRefusesBadWidthsAndLeavesTheModelEmpty) {
  struct Case {
    const char* name;
    std::vector<unsigned long> widths;
    bool overflow;
    std::string text;
  };
  const Case cases[] = {
      {"zero last", {3, 0}, false, "FullNgrammar::ReserveMemory() Width list includes zero."},
      {"zero first", {0, 3}, false, "FullNgrammar::ReserveMemory() Width list includes zero."},
      {"width of 2^32", {1UL << 32}, true, "FullNgrammar::ReserveMemory() N-gram size is too large."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FullNgrammar model = MakeBigramModel();
    if (c.overflow) {
      ExpectThrowWithText<std::overflow_error>([&] { model.AllocateMemory(c.widths); }, c.text);
    } else {
      ExpectThrowWithText<std::logic_error>([&] { model.AllocateMemory(c.widths); }, c.text);
    }
    EXPECT_EQ(model.GetNumber(), 0u);
    EXPECT_TRUE(model.GetWidths().empty());
  }
}

TEST(FullNgrammar, StreamFormRoundTrips) {
  FullNgrammar model = MakeBigramModel();
  const unsigned long bigram[] = {2, 1};
  model.Add(bigram, 2, 1.5);

  dwtest::ScriptedOutputStream out;
  out << model;
  // order, total, then each width with its table.
  EXPECT_EQ(out.Written().size(), 4u + 8u + (4u + 4u * 8u) + (4u + 12u * 8u));

  FullNgrammar read;
  read.AllocateMemory({5});
  dwtest::ScriptedInputStream in(out.Written());
  in.MaxPerRead(3);
  in >> read;
  EXPECT_EQ(read.GetWidths(), model.GetWidths());
  EXPECT_EQ(read.GetTables(), model.GetTables());
  EXPECT_EQ(read.GetTotal(), 1.5);
}

TEST(FullNgrammar, FromStreamRefusesBrokenFormsAndLeavesTheModelEmpty) {
  const std::string header = std::string("\x01\0\0\0", 4) + std::string(8, '\0');
  struct Case {
    const char* name;
    std::string bytes;
    const char* text;
  };
  const Case cases[] = {
      {"zero width", header + std::string(4, '\0'), "FullNgrammar::FromStream() Width is zero."},
      // A table of 2^32 - 1 entries announced by a stream that ends: fails at the end, not by allocating.
      {"short table", header + std::string("\xFF\xFF\xFF\xFF", 4) + std::string(16, '\0'), nullptr},
      {"short header", std::string("\x01\0", 2), nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FullNgrammar model = MakeBigramModel();
    dwtest::ScriptedInputStream in(c.bytes);
    if (c.text != nullptr) {
      ExpectThrowWithText<StreamException>([&] { in >> model; }, c.text);
    } else {
      EXPECT_THROW(in >> model, StreamException);
    }
    EXPECT_EQ(model.GetNumber(), 0u);
    EXPECT_EQ(model.GetTotal(), 0.0);
  }
}

}  // namespace
}  // namespace dwsinger2
