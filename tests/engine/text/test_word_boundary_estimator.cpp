/*
 * Checks the estimator that aligns a given phoneme sequence to the words of a text and reports
 * after which words a pause falls. The text becomes a weighted network whose arcs match, replace,
 * add or drop phonemes, and decoding the given phonemes against it fills a Result with one phoneme
 * list and one pause flag per word. Some tests use Estimate for the whole path, others call
 * CreateNetwork and then Decode to see how a refusal in the first affects the second.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/foundation/dw_configuration.h"
#include "engine/text/dw_word_boundary_estimator.h"
#include "tests/engine/text/text_fixtures.h"
#include "tests/support/dw_expect_message.h"

namespace dwsinger2 {
namespace {

using dwtest::AppendWord;
using Phonemes = std::vector<std::string>;

// "hello, big world", or "hello" alone.
void MakeSentence(StructuredText& text, bool hello_only = false) {
  AppendWord(text, "hello", {{"hh", "ah"}, {"l", "ow"}});
  if (hello_only) return;
  // The comma is a mark without phonemes, so the full sentence yields three result words, not
  // four.
  AppendWord(text, ",", {}, true);
  AppendWord(text, "big", {{"b", "ih", "g"}});
  AppendWord(text, "world", {{"w", "er", "l", "d"}});
}

Phonemes Split(const std::string& text) {
  Phonemes phonemes;
  std::string::size_type start = 0;
  while (start < text.size()) {
    // At the last phoneme find returns npos, which min turns into the text size; start then lies
    // one past the end and the loop stops. For "hh ah" the ends are 2 and 5.
    const std::string::size_type end = std::min(text.find(' ', start), text.size());
    phonemes.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return phonemes;
}

TEST(WordBoundaryEstimator, NetworkTextListsArcsPerPosition) {
  StructuredText text;
  AppendWord(text, "ab", {{"a"}, {"b"}});
  AppendWord(text, ".", {{"x"}}, true);
  AppendWord(text, "empty", {{}});
  AppendWord(text, "c", {{"c"}});
  WordBoundaryEstimator estimator;
  // Fields are source state, target state, input, output and weight. A match costs 0 and a
  // replacement 1. Adding a phoneme gets cheaper by 0.0001 per state and dropping one dearer by as
  // much: at state 3 they cost 0.9997 and 1.0003. States 2 and 4 end a word and have no loops, so
  // the way on is a plain boundary or one that consumes a pause. The mark and the word with an
  // empty syllable add no states.
  const std::string expected =
      "0\t0\ta\ta\t1\n"
      "0\t0\tb\tb\t1\n"
      "0\t0\tc\tc\t1\n"
      "0\t1\ta\ta\t0\n"
      "0\t1\t<eps>\t<eps>\t1\n"
      "0\t1\tb\tb\t1\n"
      "0\t1\tc\tc\t1\n"
      "1\t1\ta\ta\t0.9999\n"
      "1\t1\tb\tb\t0.9999\n"
      "1\t1\tc\tc\t0.9999\n"
      "1\t2\tb\tb\t0\n"
      "1\t2\t<eps>\t<eps>\t1.0001\n"
      "1\t2\ta\ta\t1\n"
      "1\t2\tc\tc\t1\n"
      "2\t3\t<eps>\t<wb>\t0\n"
      "2\t3\tpau\t<wb_pau>\t0\n"
      "3\t3\ta\ta\t0.9997\n"
      "3\t3\tb\tb\t0.9997\n"
      "3\t3\tc\tc\t0.9997\n"
      "3\t4\tc\tc\t0\n"
      "3\t4\t<eps>\t<eps>\t1.0003\n"
      "3\t4\ta\ta\t1\n"
      "3\t4\tb\tb\t1\n"
      "4\t5\t<eps>\t<wb>\t0\n"
      "4\t5\tpau\t<wb_pau>\t0\n"
      "5\n";
  // The given "sil" and "pau" get no loops, and the repeated "c" gets no second one. The
  // comparison is exact, so it also pins the order of the arcs.
  EXPECT_EQ(estimator.MakeNetworkText(text, {"sil", "c", "pau", "a", "c"}), expected);
}

TEST(WordBoundaryEstimator, AlignsGivenPhonemesToWords) {
  struct Case {
    const char* name;
    bool hello_only;
    const char* pause_phoneme;  // configured "PAUSE_PHONEME", empty for the default
    std::string given;
    bool ok;
    std::vector<Phonemes> lists;
    std::vector<bool> pauses;
  };
  // The lists hold the given phonemes, not those of the text: "eh" stands where the text has "ah",
  // the added "z" stays in its word, and silences appear in no list. Once "sp" is the pause
  // phoneme, "pau" is an ordinary added phoneme; the end of "big" has no loop to take it, so it
  // opens the next word.
  const Case cases[] = {
      {"identical with silences and a pause",
       false,
       "",
       "sil hh ah l ow b ih g pau w er l d sil",
       true,
       {{"hh", "ah", "l", "ow"}, {"b", "ih", "g"}, {"w", "er", "l", "d"}},
       {false, true, false}},
      {"replaced, added and dropped phonemes",
       false,
       "",
       "hh eh l sil ow b ih z g w l d",
       true,
       {{"hh", "eh", "l", "ow"}, {"b", "ih", "z", "g"}, {"w", "l", "d"}},
       {false, false, false}},
      // A pause needs a boundary after it with room for the phonemes that follow: with more words the
      // search could drop the rest of the word and align them later.
      {"pause inside a word", true, "", "hh ah pau l ow", false, {}, {}},
      {"pause after the only word", true, "", "hh ah l ow pau", true, {{"hh", "ah", "l", "ow"}}, {true}},
      {"configured pause phoneme",
       false,
       "sp",
       "hh ah l ow sp b ih g pau w er l d",
       true,
       {{"hh", "ah", "l", "ow"}, {"b", "ih", "g"}, {"pau", "w", "er", "l", "d"}},
       {true, false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StructuredText text;
    MakeSentence(text, c.hello_only);
    WordBoundaryEstimator estimator;
    Configuration configuration;
    configuration.Set("PAUSE_PHONEME", c.pause_phoneme);
    EXPECT_TRUE(estimator.SetConfiguration(configuration));
    WordBoundaryEstimator::Result result;
    ASSERT_EQ(estimator.Estimate(text, Split(c.given), result), c.ok);
    // A failed alignment is judged by its return value alone; nothing is asked of the result.
    if (!c.ok) continue;
    // Stops here on a wrong word count, since the loop indexes the expected lists by the result's
    // size.
    ASSERT_EQ(result.GetSize(), c.lists.size());
    for (unsigned long i = 0; i < result.GetSize(); ++i) {
      EXPECT_EQ(result.GetPhonemeList(i), c.lists[i]) << "word " << i;
      EXPECT_EQ(result.HasPauseAfterWord(i), c.pauses[i]) << "word " << i;
    }
  }
}

TEST(WordBoundaryEstimator, EmptyConfigurationValuesKeepTheDefaults) {
  WordBoundaryEstimator estimator;
  Configuration configuration;
  configuration.Set("SILENCE_PHONEME", "");
  estimator.SetConfiguration(configuration);
  EXPECT_EQ(estimator.GetSilencePhoneme(), "sil");
  EXPECT_EQ(estimator.GetPausePhoneme(), "pau");
  // The same estimator is configured again, showing that a value that is not empty does replace
  // the default.
  configuration.Set("SILENCE_PHONEME", "h#");
  estimator.SetConfiguration(configuration);
  EXPECT_EQ(estimator.GetSilencePhoneme(), "h#");
}

TEST(WordBoundaryEstimator, WordsWithoutPhonemesGiveOnlyTheFinalState) {
  StructuredText text;
  // This mark is left out although it has a phoneme. The other two words have none to offer, so
  // state 0 is both start and end.
  AppendWord(text, ",", {{"x"}}, true);
  AppendWord(text, "none", {});
  AppendWord(text, "hollow", {{}, {}});
  WordBoundaryEstimator estimator;
  EXPECT_EQ(estimator.MakeNetworkText(text, {}), "0\n");
  WordBoundaryEstimator::Result result;
  estimator.Estimate(text, {}, result);
  EXPECT_EQ(result.GetSize(), 0u);
}

TEST(WordBoundaryEstimator, PhonemesWithLineOrFieldBreaksAreRefused) {
  // The network text separates fields by tabs and arcs by line breaks, so a phoneme containing
  // such a character would break up its line.
  for (const char* bad : {"ah\t", "ah\r", "a\nh"}) {
    SCOPED_TRACE(testing::PrintToString(std::string(bad)));
    StructuredText text;
    MakeSentence(text);
    WordBoundaryEstimator estimator;
    // A valid network is made first, so the failing Decode below shows that a refused
    // CreateNetwork does not leave the earlier network in use.
    ASSERT_TRUE(estimator.CreateNetwork(text, {"hh"}));
    EXPECT_FALSE(estimator.CreateNetwork(text, {"hh", bad}));
    WordBoundaryEstimator::Result result;
    EXPECT_FALSE(estimator.Decode({"hh"}, result));

    // The bad phoneme now comes from the text while the given list is fine, so both sources are
    // checked.
    text.data_manager.GetWord(0).syllables[0].phonemes[1].phoneme = bad;
    EXPECT_FALSE(estimator.CreateNetwork(text, {"hh"}));
    EXPECT_FALSE(estimator.Decode({"hh"}, result));
  }
}

TEST(WordBoundaryEstimator, ResultRefusesIndexesBeyondItsWords) {
  WordBoundaryEstimator::Result result;
  result.Add({"a"}, true);
  EXPECT_EQ(result.GetPhonemeList(0), Phonemes{"a"});
  EXPECT_TRUE(result.HasPauseAfterWord(0));
  dwtest::ExpectThrowWithText<std::range_error>(
      [&] { result.GetPhonemeList(1); },
      "WordBoundaryEstimator::Result::GetPhonemeList() index is larger than list size.");
  // With one word stored, index 1 is the first beyond the end; the pause lookup refuses it just as
  // the list lookup does.
  EXPECT_THROW(result.HasPauseAfterWord(1), std::range_error);
  result.Clear();
  EXPECT_EQ(result.GetSize(), 0u);
}

}  // namespace
}  // namespace dwsinger2
