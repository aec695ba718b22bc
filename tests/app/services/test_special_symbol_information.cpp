/*
 * Checks the fixed table that pairs symbol-group identifiers with their labels, and the lookups
 * that go from one side of it to the other.
 */
#include <gtest/gtest.h>

#include "app/document/singer_tags.h"
#include "app/services/special_symbol_information.h"

TEST(SpecialSymbolInformation, PairsEveryExpressionWithItsLabelInTableOrder) {
  const auto pairs = SpecialSymbolInformation::GetSpecialSymbolPairList();
  const char* const labels[] = {"Breathy", "Edge voice", "Exhale",   "Falsetto",  "Head fall", "Pitch flip up",
                                "Raspy",   "Rolled Rs",  "Shakey",   "Soft",      "Strained",  "Tail fall",
                                "Weary",   "Whisper"};
  // This must stop the test on a mismatch, because the loop below indexes labels by the size of
  // pairs.
  ASSERT_EQ(pairs.size(), std::size(labels));
  for (size_t i = 0; i < pairs.size(); ++i) {
    SCOPED_TRACE(labels[i]);
    EXPECT_EQ(pairs[i].second, labels[i]);
    EXPECT_TRUE(pairs[i].first.toString().startsWith("SpecialSymbol"));
  }
  EXPECT_EQ(pairs.front().first, ATTRIBUTE_SPECIAL_SYMBOL_BREATHY);
  EXPECT_EQ(pairs[7].first.toString(), "SpecialSymbolRolledRs");
  EXPECT_EQ(pairs.back().first, ATTRIBUTE_SPECIAL_SYMBOL_WHISPER);
  EXPECT_EQ(pairs[5].first, ATTRIBUTE_SPECIAL_SYMBOL_PITCH_FLIP_UP);
}

TEST(SpecialSymbolInformation, LooksUpBothWaysExactly) {
  EXPECT_EQ(SpecialSymbolInformation::LabelOf(ATTRIBUTE_SPECIAL_SYMBOL_ROLLED_RS), "Rolled Rs");
  // An identifier outside the table gives an empty label, not an error.
  EXPECT_EQ(SpecialSymbolInformation::LabelOf(juce::Identifier("SpecialSymbolYodel")), "");
  EXPECT_EQ(SpecialSymbolInformation::IdentifierOf("Edge voice"), ATTRIBUTE_SPECIAL_SYMBOL_EDGE_VOICE);
  // Label lookup is case-sensitive, and a miss comes back as an Identifier whose isValid() is
  // false.
  EXPECT_FALSE(SpecialSymbolInformation::IdentifierOf("edge voice").isValid());
  EXPECT_FALSE(SpecialSymbolInformation::IdentifierOf("").isValid());
  EXPECT_STREQ(LIBRARY_EXTENSION, ".so");
}
