#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/foundation/dw_crf_classifier.h"
#include "engine/text/dw_english_text_analyzer.h"
#include "engine/text/dw_english_unknown_word_analyzer.h"
#include "tests/engine/text/text_fixtures.h"
#include "tests/support/dw_english_data_writer.h"
#include "tests/support/dw_fake_streams.h"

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
      {"I live", "I/prp/pron/ay live/v/content/l,ih,v ./punc/content/ [L-L%]"},
      {"a live song", "a/dt/det/ax live/j/content/l,ay,v song/n/content/s,ao,ng ./punc/content/ [L-L%]"},
      {"they record 21 songs",
       "they/prp/pron/dh,ey record/n/content/r,eh|k,er,d twenty/cd/content/t,w,eh,n|t,iy one/cd/content/w,ah,n "
       "songs/n/content/s,ao,ng,z ./punc/content/ [L-L%]"},
      {"1,000,005 and 3.25",
       "one/cd/content/w,ah,n million/cd/content/m,ih|l,y,ax,n five/cd/content/f,ay,v and/cc/conj/ae,n,d "
       "three/cd/content/th,r,iy point/n/content/p,oy,n,t two/cd/content/t,uw five/cd/content/f,ay,v "
       "./punc/content/ [L-L%]"},
      {"120015",
       "one/cd/content/w,ah,n hundred/cd/content/hh,ah,n|d,r,ax,d twenty/cd/content/t,w,eh,n|t,iy "
       "thousand/n/content/th,aw|z,ax,n,d fifteen/cd/content/f,ih,f|t,iy,n ./punc/content/ [L-L%]"},
      // Unknown words go through the letter-to-sound trees.
      {"blorfing zibs", "blorfing/n/content/b,l,ao,r|f,ih,ng zibs/n/content/z,ih|b,ax,z ./punc/content/ [L-L%]"},
      // A comma ends a phrase.
      {"yes, I live",
       "yes/rb/content/y,eh,s ,/punc/content/ I/prp/pron/ay live/v/content/l,ih,v ./punc/content/ [L-L%][L-L%]"},
      {"do you love me?",
       "do/v/aux/d,uw you/prp/pron/y,uw love/v/content/l,ah,v me/prp/pron/m,iy ?/punc/content/ [H-H%]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lyrics);
    StructuredText text;
    text.data_manager.InsertWord(0, c.lyrics, false, false);
    ASSERT_TRUE(analyzer.Analyze(text, nullptr));
    EXPECT_EQ(dwtest::EnglishAnalysis(text), c.expected);
  }
  std::vector<size_t> boundaries;
  ASSERT_TRUE(analyzer.GetSyllableBoundaries("Happy", boundaries));
  EXPECT_EQ(boundaries, (std::vector<size_t>{0, 1, 0, 0, 1}));
#endif
}

// The trained letter-to-sound trees on words of one syllable, cut as one syllable.
TEST(EnglishDataSet, TrainedTreesPronounceOneSyllableWords) {
#ifndef DW_ENGLISH_DATA_DIR
  GTEST_SKIP() << "the English data set was not built";
#else
  CrfClassifier one_syllable;
  dwtest::ScriptedInputStream model(dwtest::SyllableCutModel(""));
  ASSERT_TRUE(one_syllable.LoadFromStream(model));
  EnglishUnknownWordAnalyzer analyzer(one_syllable);
  ASSERT_TRUE(analyzer.Load(DW_ENGLISH_DATA_DIR "/en_US/g2p"));
  struct Case {
    const char* word;
    const char* expected;
  };
  const Case cases[] = {
      {"splant", "s,p,l,ae1,n,t"}, {"glorp", "g,l,aa1,r,p"}, {"shog", "sh,aa1,g"}, {"tresh", "t,r,eh1,sh"},
      {"brask", "b,r,ae1,s,k"},    {"cheem", "ch,iy1,m"},     {"zoat", "z,ow1,t"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    StructuredText text;
    StructuredText::Word& word = text.data_manager.InsertWord(0, c.word, false, false);
    ASSERT_TRUE(analyzer.Analyze(c.word, word));
    EXPECT_EQ(dwtest::SyllableText(word), c.expected);
  }
#endif
}

}  // namespace
}  // namespace dwsinger2
