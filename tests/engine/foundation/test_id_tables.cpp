#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "engine/foundation/dw_id_converter.h"
#include "engine/foundation/dw_id_table.h"
#include "engine/foundation/dw_string_id_map.h"
#include "tests/engine/foundation/lexicon_test_streams.h"
#include "tests/support/dw_temp_dir.h"

namespace dwsinger2 {
namespace {

using lexicontest::Decode;
using lexicontest::Encode;
using lexicontest::U16;
using lexicontest::U32;
using lexicontest::U64;

struct ClassFile {
  dwtest::TempDir dir;
  StringIdMap sources;
  StringIdMap targets;
  IdConverter converter;

  bool Load(const std::string& text) { return converter.Load(dir.Write("word.class", text).c_str(), sources, targets); }
  unsigned long ClassOf(const std::string& source) const { return converter.Convert(sources.GetId(source)); }
};

TEST(IdConverter, MapsEverySourceOfALineToItsTarget) {
  ClassFile file;
  ASSERT_TRUE(file.Load("NOUN: dog\tcat\r\n VERB :run\n"));
  EXPECT_EQ(file.targets.GetId("NOUN"), 1u);
  EXPECT_EQ(file.ClassOf("dog"), 1u);
  EXPECT_EQ(file.ClassOf("cat"), 1u);
  EXPECT_EQ(file.ClassOf("run"), file.targets.GetId("VERB"));
  EXPECT_EQ(file.converter.Convert(99), 0u);
}

TEST(IdConverter, TakesTheNextLineWhenNothingFollowsTheColon) {
  ClassFile file;
  ASSERT_TRUE(file.Load("NOUN:\n\ndog cat"));
  EXPECT_EQ(file.ClassOf("cat"), 1u);
}

TEST(IdConverter, TwoBlanksInARowEnterSourceZero) {
  ClassFile file;
  ASSERT_TRUE(file.Load("NOUN: dog  cat\n"));
  EXPECT_EQ(file.converter.Convert(0), 1u);
  EXPECT_EQ(file.ClassOf("cat"), 1u);
}

TEST(IdConverter, RefusesMalformedClassFilesAndStaysEmpty) {
  struct Case {
    const char* name;
    std::string text;
  };
  const Case cases[] = {
      {"source in two classes", "NOUN: dog cat\nVERB: cat\n"},
      {"trailing blank line", "NOUN: dog\n\n"},
      {"empty target name", " : dog\n"},
      {"stream ends after a target", "NOUN: dog\nVERB"},
      {"line without sources", "NOUN:  \t\r\n"},
      {"source zero twice", "NOUN: a  b\nVERB: c  d\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClassFile file;
    EXPECT_FALSE(file.Load(c.text));
    EXPECT_EQ(file.ClassOf("dog"), 0u);
    EXPECT_EQ(file.ClassOf("a"), 0u);
  }
  IdConverter converter;
  StringIdMap ids;
  dwtest::TempDir dir;
  EXPECT_FALSE(converter.Load(dir.File("missing.class").c_str(), ids, ids));
}

TEST(IdConverter, RoundTripsAndRefusesARepeatedSource) {
  ClassFile file;
  ASSERT_TRUE(file.Load("A: x y\nB: z\n"));
  IdConverter loaded;
  Decode(Encode(file.converter), loaded);
  for (unsigned long id = 0; id <= 4; ++id) EXPECT_EQ(loaded.Convert(id), file.converter.Convert(id));

  const std::string repeated = U64(2) + U64(5) + U64(1) + U64(5) + U64(2);
  try {
    Decode(repeated, loaded);
    ADD_FAILURE() << "accepted";
  } catch (const StreamException& e) {
    EXPECT_STREQ(e.what(), "StreamReadableMap::FromStream() Cannot insert key-value pair to map.");
  }
  EXPECT_EQ(loaded.Convert(5), 0u);
  EXPECT_EQ(loaded.Convert(1), 0u);
}

TEST(IdTable, ResultsOfAnIdMustBeAddedInOneRun) {
  IdTable table;
  EXPECT_EQ(table.GetNextEnableId(), 1u);
  EXPECT_TRUE(table.Add(5, 50, 500));
  EXPECT_TRUE(table.Add(6, 60, 600));
  EXPECT_FALSE(table.Add(5, 51, 501));
  EXPECT_TRUE(table.Add(6, 0x100000061UL, 601));
  EXPECT_EQ(table.GetNumResults(5), 1u);
  EXPECT_EQ(table.GetNumResults(6), 2u);
  EXPECT_EQ(table.GetNumResults(99), 0u);
  EXPECT_EQ(table.GetNextEnableId(), 7u);

  const IdTable::ResultList six = table.GetResultList(6);
  ASSERT_EQ(six.Size(), 2u);
  EXPECT_EQ(six.GetResult(0).GetFirst(), 60u);
  EXPECT_EQ(six.GetResult(1).GetFirst(), 0x61u);  // low 32 bits
  EXPECT_EQ(six.GetResult(1).GetSecond(), 601u);
  EXPECT_THROW(six.GetResult(2), std::out_of_range);

  IdTable three;
  three.Add(3, 1, 1);
  EXPECT_EQ(three.GetNextEnableId(), 4u);
}

TEST(IdTable, ListOfIdZeroAndOfUnknownIdsIsEmpty) {
  IdTable table;
  table.Add(0, 1, 1);
  table.Add(2, 1, 1);
  for (unsigned long id : {0UL, 1UL, 99UL}) {
    SCOPED_TRACE(id);
    const IdTable::ResultList list = table.GetResultList(id);
    EXPECT_EQ(list.Size(), 0u);
    try {
      list.GetResult(0);
      ADD_FAILURE() << "no exception";
    } catch (const std::out_of_range& e) {
      EXPECT_STREQ(e.what(), "IdTable::ResultList::GetResult() Index is out of range.");
    }
  }
}

TEST(IdTable, RefusesMoreResultsThanTheCountHolds) {
  IdTable table;
  for (unsigned i = 0; i < 65535; ++i) ASSERT_TRUE(table.Add(1, i, i));
  EXPECT_FALSE(table.Add(1, 0, 0));
  EXPECT_EQ(table.GetNumResults(1), 65535u);
  EXPECT_TRUE(table.Add(2, 0, 0));
}

TEST(IdTable, RoundTripsThroughItsStreamForm) {
  const IdTable empty;
  EXPECT_EQ(Encode(empty), U64(0) + U64(0));
  IdTable loaded;
  loaded.Add(1, 1, 1);
  Decode(Encode(empty), loaded);
  EXPECT_EQ(loaded.GetNextEnableId(), 1u);

  IdTable table;
  table.Add(2, 20, 200);
  table.Add(2, 21, 201);
  table.Add(4, 40, 400);
  EXPECT_EQ(Encode(table), U64(5) + U64(3) + U16(0) + U16(0) + U16(2) + U16(0) + U16(1) + U32(0) + U32(0) +
                               U32(0) + U32(0) + U32(2) + U32(20) + U32(21) + U32(40) + U32(200) + U32(201) +
                               U32(400));
  Decode(Encode(table), loaded);
  EXPECT_EQ(loaded.GetNextEnableId(), 5u);
  ASSERT_EQ(loaded.GetResultList(2).Size(), 2u);
  EXPECT_EQ(loaded.GetResultList(2).GetResult(1).GetSecond(), 201u);
  EXPECT_EQ(loaded.GetResultList(4).GetResult(0).GetFirst(), 40u);
}

TEST(IdTable, RefusesCorruptStreamFormsAndStaysEmpty) {
  // Id 1 has `count` results from `first`, of two.
  auto form = [](unsigned short count, unsigned int first) {
    return U64(2) + U64(2) + U16(0) + U16(count) + U32(0) + U32(first) + U32(1) + U32(2) + U32(3) + U32(4);
  };
  struct Case {
    const char* name;
    std::string bytes;
    const char* message;
  };
  const Case cases[] = {
      {"results without ids", U64(0) + U64(2), "IdTable::FromStream() Invalid format."},
      {"run past the results", form(2, 1), nullptr},
      {"first beyond the results", form(1, 0xFFFFFFFFu), nullptr},
      {"count beyond the results", form(0xFFFF, 0), nullptr},
      {"ids beyond the stream", U64(1ULL << 40) + U64(0) + U32(7), nullptr},
      {"results beyond the stream", U64(1) + U64(1ULL << 40) + U32(7), nullptr},
      {"stream ends in the values", form(2, 0).substr(0, 40), nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    IdTable table;
    table.Add(1, 9, 9);
    try {
      Decode(c.bytes, table);
      ADD_FAILURE() << "accepted";
    } catch (const StreamException& e) {
      if (c.message != nullptr) {
        EXPECT_STREQ(e.what(), c.message);
      }
    }
    EXPECT_EQ(table.GetNextEnableId(), 1u);
    EXPECT_EQ(table.GetResultList(1).Size(), 0u);
  }
  IdTable sound;
  Decode(form(2, 0), sound);
  EXPECT_EQ(sound.GetResultList(1).GetResult(1).GetSecond(), 4u);
}

}  // namespace
}  // namespace dwsinger2
