/*
 * Checks the name that GetModelStr builds from a network type and a language: an optional language
 * prefix, then the type's word.
 */
#include "engine/synthesis/neural/dw_model_type.h"

#include <gtest/gtest.h>

namespace dwsinger2 {
namespace {

TEST(ModelTypeTest, NamesStemTheNetworkKeys) {
  struct Case {
    ModelType type;
    AnalysisLanguage language;
    const char* name;
  };
  // Numbers outside the known types give UNKNOWN, and the language prefix is still put in front of
  // it.
  const Case cases[] = {
      {FFNN, AnalysisLanguage::UNKNOWN, "FFNN"},
      {COMMON_CTXNN, AnalysisLanguage::UNKNOWN, "COMMON_CTXNN"},
      {UNIQUE_CTXNN, AnalysisLanguage::JAPANESE, "ja_JP_UNIQUE_CTXNN"},
      {DURNN, AnalysisLanguage::FRENCH, "fr_FR_DURNN"},
      {static_cast<ModelType>(7), AnalysisLanguage::UNKNOWN, "UNKNOWN"},
      {static_cast<ModelType>(0), AnalysisLanguage::ENGLISH, "en_US_UNKNOWN"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(GetModelStr(c.type, c.language), c.name);
  }
}

}  // namespace
}  // namespace dwsinger2
