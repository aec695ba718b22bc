#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/text/dw_english_text_analyzer.h"
#include "engine/text/dw_text_attribute.h"
#include "tests/engine/text/text_fixtures.h"

namespace dwsinger2 {
namespace {

// The English data set built from the festlex lexicons; skipped when configure found no lexicons.
TEST(EnglishDataSet, LoadsCompiledAndAnalysesLyrics) {
#ifndef DW_ENGLISH_DATA_DIR
  GTEST_SKIP() << "the English data set was not built";
#else
  EnglishTextAnalyzer analyzer;
  ASSERT_TRUE(analyzer.Load(DW_ENGLISH_DATA_DIR, "", true));
  struct Case {
    const char* lyrics;
    std::string expected;
  };
  const Case cases[] = {
      // The tag chooses between the verb and the adjective pronunciation.
      {"I live", "I/prp/ay live/v/l,ih,v ./punc/ [L-L%]"},
      {"a live song", "a/dt/ax live/j/l,ay,v song/n/s,ao,ng ./punc/ [L-L%]"},
      {"they record 21 songs",
       "they/prp/dh,ey record/n/r,eh|k,er,d twenty/cd/t,w,eh,n|t,iy one/cd/w,ah,n songs/n/s,ao,ng,z ./punc/ [L-L%]"},
      // Unknown words go through the letter-to-sound trees.
      {"blorfing zibs", "blorfing/n/b,aa,g zibs/n/z,ih,s ./punc/ [L-L%]"},
      {"do you love me?", "do/v/d,uw you/prp/y,uw love/v/l,ah,v me/prp/m,iy ?/punc/ [H-H%]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lyrics);
    StructuredText text;
    text.data_manager.InsertWord(0, c.lyrics, false, false);
    ASSERT_TRUE(analyzer.Analyze(text, nullptr));
    std::string out;
    for (unsigned long i = 0; i < text.data_manager.GetNumWords(); ++i) {
      const StructuredText::Word& word = text.data_manager.GetWord(i);
      out += word.text + "/" + StructuredText::GetAttribute(word, Attribute::POS) + "/" +
             dwtest::SyllableText(word) + " ";
    }
    for (unsigned long h = 0; h < text.data_manager.GetNumAcousticPhrases(); ++h) {
      out += "[" + StructuredText::GetAttribute(text.data_manager.GetAcousticPhrase(h), Attribute_en_US::TOBI) + "]";
    }
    EXPECT_EQ(out, c.expected);
  }
  std::vector<size_t> boundaries;
  ASSERT_TRUE(analyzer.GetSyllableBoundaries("Happy", boundaries));
  EXPECT_EQ(boundaries, (std::vector<size_t>{0, 1, 0, 0, 1}));
#endif
}

}  // namespace
}  // namespace dwsinger2
