#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/text/dw_english_text_analyzer.h"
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
      {"blorfing zibs", "blorfing/n/content/b,aa,r|f,ih,g zibs/n/content/z,ih|b,ax,s ./punc/content/ [L-L%]"},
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

}  // namespace
}  // namespace dwsinger2
