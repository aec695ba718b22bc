/*
 * Runs the English text analyzer from loading to finished words and compares what comes out with
 * fixed text. Each test writes its own temporary data folder, loads an analyzer from it, from a
 * damaged copy or from in-memory entries built out of the same files, and then feeds it sentences.
 * A sentence goes in as one raw word; the analyzer splits it, tags it and adds phonemes and tones,
 * and a helper prints the result as one line that can be compared. Loading has to come before
 * analysis, and the tests also pin what a failed load, a refused setting or a broken save leaves
 * behind.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/foundation/dw_configuration.h"
#include "engine/foundation/dw_memory_stream.h"
#include "engine/text/dw_english_text_analyzer.h"
#include "tests/engine/text/text_fixtures.h"
#include "tests/support/dw_crf_model_writer.h"
#include "tests/support/dw_english_data_writer.h"
#include "tests/support/dw_expect_message.h"
#include "tests/support/dw_file_size_limit.h"
#include "tests/support/dw_language_data.h"
#include "tests/support/dw_temp_dir.h"

namespace dwsinger2 {
namespace {

using Strings = std::vector<std::string>;

// A folder holding the small English data set, sources and compiled dictionary.
struct EnglishFolder {
  // Members are constructed before this body runs, so `dir` is ready for Root() although it is
  // declared last.
  EnglishFolder() { dwtest::WriteCompiledEnglishFolder(Root()); }
  std::string Root() const { return dir.Path().string(); }
  // `name` brings its own leading slash: "/dict.bin" becomes <root>/en_US/dict.bin, while
  // "dict.bin" would run into the language name.
  std::string File(const std::string& name) const { return Root() + "/en_US" + name; }
  // Reads the disk at the time of the call, which lets the save test compare the same file before
  // and after a write.
  std::string Bytes(const std::string& name) const { return dwtest::TempDir::ReadAll(File(name)); }

  // Tests reach it directly to write extra files beside the language folder or to copy the whole
  // tree.
  dwtest::TempDir dir;
};

// Entries "en_US/..." holding the folder's compiled files, each unless left out.
struct EnglishEntries : dwtest::LanguageEntries {
  // A test that wants other bytes under one of these names leaves the name out here and calls Add
  // itself, so that no name is added twice.
  EnglishEntries(const EnglishFolder& folder, const Strings& files = {"/dict.bin", "/tobi.bin", "/ssep.bin"})
      : LanguageEntries("en_US") {
    for (const std::string& file : files) Add(file, folder.Bytes(file));
  }
};

// The analysis of `input` (EnglishAnalysis), or "failed".
std::string Analyze(EnglishTextAnalyzer& analyzer, const std::string& input, const Strings* phonemes = nullptr) {
  // The whole input is a single word flagged as no mark, so splitting it is the analyzer's work:
  // "What you did" comes back as three words and a period. With null `phonemes` the pronunciations
  // come from the loaded data.
  StructuredText text;
  text.data_manager.InsertWord(0, input, false, false);
  if (!analyzer.Analyze(text, phonemes)) return "failed";
  return dwtest::EnglishAnalysis(text);
}

// Each sentence reaches different rules: linking in the first; the apostrophe, flapping, comma and
// question mark in the second; digits in the third.
const char* const SENTENCES[] = {"What you did", "John's glad cat is happy, little star?", "Mary loves 42 songs"};

TEST(EnglishTextAnalyzer, AnalysesTheSameFromEveryLoadRoute) {
  EnglishFolder folder;
  EnglishTextAnalyzer compiled;
  // The last argument picks the route: true needs the compiled dict.bin, false builds the
  // dictionary from the source files.
  ASSERT_TRUE(compiled.Load(folder.Root(), "", true));
  EnglishTextAnalyzer sources;
  ASSERT_TRUE(sources.Load(folder.Root(), "", false));
  EnglishEntries entries(folder);
  EnglishTextAnalyzer bundled;
  ASSERT_TRUE(bundled.Load(entries.Dictionary()));
  EnglishTextAnalyzer not_compiled;
  // Whatever the name suggests, this call depends on the compiled dictionary;
  // NotCompiledLoadTakesTheCompiledRoute shows it failing on a folder that the source load
  // accepts.
  ASSERT_TRUE(not_compiled.LoadNotCompiledDict(folder.Root()));
  for (const char* sentence : SENTENCES) {
    SCOPED_TRACE(sentence);
    // The source load is the reference, because the other three routes start from a dictionary
    // that was compiled beforehand and must not have lost anything on the way.
    const std::string expected = Analyze(sources, sentence);
    EXPECT_EQ(Analyze(compiled, sentence), expected);
    EXPECT_EQ(Analyze(bundled, sentence), expected);
    EXPECT_EQ(Analyze(not_compiled, sentence), expected);
  }
  // Settings have to come through compilation as well as words do.
  EXPECT_EQ(compiled.GetBreakScale(), 2.5);
  EXPECT_EQ(sources.GetBreakScale(), 2.5);
  // The rule reads as "t" before "y" becoming "ch" with the "y" dropped, which is how "What you"
  // turns into w,ah,ch and uw.
  EXPECT_EQ(compiled.GetConfiguration().Get("LINK_T"), "t,y:ch,<null>");
}

TEST(EnglishTextAnalyzer, GoldenAnalyses) {
  EnglishFolder folder;
  EnglishTextAnalyzer analyzer;
  ASSERT_TRUE(analyzer.Load(folder.Root(), "", true));
  // The "pau" and "sil" entries reach no word of the expected output. "pau" stands between "t" and
  // "y" and adds a second tone label, while "sil" at the two ends of `joined` adds none.
  const Strings paused = {"w", "ah", "t", "pau", "y", "uw", "d", "ih", "d"};
  const Strings joined = {"sil", "w", "ah", "ch", "uw", "d", "ih", "d", "sil"};
  struct Case {
    const char* input;
    const Strings* phonemes;
    // A word prints as text/tag/class/phonemes, with "|" between syllables. The bracketed tone
    // labels follow after all words, one for each phrase.
    std::string expected;
  };
  const Case cases[] = {
      // "t y" links into "ch"; a period closes the sentence.
      {"What you did", nullptr, "What/in/wh/w,ah,ch you/n/pron/uw did/v/aux/d,ih,d ./punc/content/ [L-L%]"},
      // Word classes from the tag (happy), the word (glad) and the spelling before the apostrophe (John's);
      // "t" flaps before a vowel; a break follows the comma and the question rises.
      {"John's glad cat is happy, little star?", nullptr,
       "John's/n/name/jh,aa,n,z glad/j/j/g,l,ae,d cat/n/content/k,ae,tt is/v/aux/ih,z happy/j/j/hh,ae|p,iy "
       ",/punc/content/ little/j/j/l,ih|tt,ah,l star/n/content/s,t,aa,r ?/punc/content/ [L-L%][H-H%]"},
      // Digits read one by one; "the" before a vowel.
      {"Mary loves 42 songs", nullptr,
       "Mary/n/name/m,eh|r,iy loves/v/content/l,ah,v,z four/j/j/f,ao,r two/n/content/t,uw "
       "songs/n/content/s,ao,ng,z ./punc/content/ [L-L%]"},
      {"the apple", nullptr, "the/dt/det/dh,iy apple/n/content/ae| ./punc/content/ [L-L%]"},
      // Given phonemes: the pause breaks the phrase and keeps "t" unlinked; joined phonemes keep the link.
      {"What you did", &paused,
       "What/in/wh/w,ah,t you/n/pron/y,uw did/v/aux/d,ih,d ./punc/content/ [L-L%][L-L%]"},
      {"What you did", &joined, "What/in/wh/w,ah,ch you/n/pron/uw did/v/aux/d,ih,d ./punc/content/ [L-L%]"},
  };
  // One analyzer serves the cases in turn, so phonemes handed in for one case must not carry over
  // into the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(Analyze(analyzer, c.input, c.phonemes), c.expected);
  }
}

TEST(EnglishTextAnalyzer, FailedCompiledLoadLeavesTheAnalyzerAsItWas) {
  EnglishFolder folder;
  EnglishTextAnalyzer analyzer;
  ASSERT_TRUE(analyzer.Load(folder.Root(), "", true));
  // Linking is turned off after the load, which makes `before` differ from what a fresh load would
  // give ("t" and "y" stay apart). A failing load that reset the switch first would show up both
  // in IsLinkingOn and in the analysis.
  ASSERT_TRUE(analyzer.SetAdditionalConfiguration([] {
    Configuration configuration;
    configuration.Set("ENGLISH_LINKING", "false");
    return configuration;
  }()));
  const std::string before = Analyze(analyzer, SENTENCES[0]);
  struct Case {
    const char* name;
    const char* removed;  // a file taken out of the folder, or null
    std::string user_dictionary;
  };
  // The first three cases lack one compiled file. The last has a complete folder, so its failure
  // can come only from the user dictionary.
  const Case cases[] = {
      {"no dict.bin", "/dict.bin", ""},
      {"no tobi.bin", "/tobi.bin", ""},
      {"no ssep.bin", "/ssep.bin", ""},
      {"missing user dictionary", nullptr, folder.Root() + "/absent.dict"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case damages its own copy, so a file removed for one case is present again in the next.
    dwtest::TempDir copy;
    std::filesystem::copy(folder.dir.Path(), copy.Path(), std::filesystem::copy_options::recursive);
    // "en_US" is joined to the string first, because a path's operator/ drops its left side when
    // the right side is absolute, as "/dict.bin" is on POSIX systems.
    if (c.removed != nullptr) std::filesystem::remove(copy.Path() / ("en_US" + std::string(c.removed)));
    EXPECT_FALSE(analyzer.Load(copy.Path().string(), c.user_dictionary, true));
    EXPECT_FALSE(analyzer.IsLinkingOn());
    EXPECT_EQ(Analyze(analyzer, SENTENCES[0]), before);
  }
}

TEST(EnglishTextAnalyzer, UserDictionaryComesBeforeTheSystemDictionary) {
  EnglishFolder folder;
  // The pronunciation is deliberately unlike the system's k,ae,t, so a match can come only from
  // this line. SYLLABLE lists the letter counts at which syllables end: 1|3 means one end after
  // "c" and one after "t", hence {1, 0, 1} below.
  const std::string user = folder.dir.Write("mine.dict", "cat [m,ih1,aw] SYLLABLE=1|3\n");
  EnglishTextAnalyzer from_folder;
  ASSERT_TRUE(from_folder.Load(folder.Root(), user, true));
  EnglishEntries entries(folder);
  // Among the entries the user dictionary goes under "/user.dict", whatever the file is called on
  // disk; the folder route takes its path as an argument instead.
  entries.Add("/user.dict", dwtest::TempDir::ReadAll(user));
  EnglishTextAnalyzer from_entries;
  ASSERT_TRUE(from_entries.Load(entries.Dictionary()));
  for (EnglishTextAnalyzer* analyzer : {&from_folder, &from_entries}) {
    // The blank at the end of the searched text closes the phoneme field, so a longer
    // pronunciation would not match. The stress digit of "ih1" is gone by this point.
    EXPECT_NE(Analyze(*analyzer, "cat").find("cat/n/content/m,ih,aw "), std::string::npos);
    std::vector<size_t> boundaries;
    ASSERT_TRUE(analyzer->GetSyllableBoundaries("cat", boundaries));
    EXPECT_EQ(boundaries, (std::vector<size_t>{1, 0, 1}));
  }
}

TEST(EnglishTextAnalyzer, BundleLoadFailsOnTheCompiledEntryAndThrowsForMissingModels) {
  EnglishFolder folder;
  {
    EnglishEntries without_dict(folder, {"/tobi.bin", "/ssep.bin"});
    EnglishTextAnalyzer analyzer;
    // Without the dictionary entry the load answers false, unlike the two model entries below,
    // whose absence throws. A caller has to be ready for both.
    EXPECT_FALSE(analyzer.Load(without_dict.Dictionary()));
  }
  for (const Strings& files : {Strings{"/dict.bin", "/ssep.bin"}, Strings{"/dict.bin", "/tobi.bin"}}) {
    // The trace names the last file kept, not the one left out: "/ssep.bin" marks the case without
    // "/tobi.bin".
    SCOPED_TRACE(files.back());
    EnglishEntries entries(folder, files);
    EnglishTextAnalyzer analyzer;
    EXPECT_THROW(analyzer.Load(entries.Dictionary()), std::out_of_range);
  }
  {
    EnglishEntries entries(folder);
    // The user dictionary may be left out, but one that is present has to parse: this single line
    // turns a set that loads elsewhere into a failure.
    entries.Add("/user.dict", "broken line without brackets\n");
    EnglishTextAnalyzer analyzer;
    EXPECT_FALSE(analyzer.Load(entries.Dictionary()));
  }
}

TEST(EnglishTextAnalyzer, RefusesOtherVersionsOfTheCompiledDictionary) {
  EnglishFolder folder;
  const std::string compiled = folder.Bytes("/dict.bin");
  struct Case {
    unsigned short major;
    unsigned short minor;
    const char* message;
  };
  // Version 1.1 passes the test of the major number and fails on the minor one. Version 2.0 is
  // refused for its major number, so that test comes first and a low minor number is not what gets
  // reported.
  const Case cases[] = {
      {1, 1,
       "EnglishTextAnalyzer::LoadCompiledDictFromStream() Minor version of model file is smaller than current code "
       "version."},
      {2, 0, "EnglishTextAnalyzer::LoadCompiledDictFromStream() Major version is different."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    // Writing the two numbers through the stream class gives them the same byte form as in a real
    // file, and the size of the result tells how many bytes to replace.
    MemoryStream header;
    header << c.major << c.minor;
    const std::string bytes(header.GetBuffer().begin(), header.GetBuffer().end());
    // Everything after the version numbers stays as compiled, so the refusal can be due only to
    // them.
    const std::string changed = bytes + compiled.substr(bytes.size());
    ConstMemoryStream stream(reinterpret_cast<const unsigned char*>(changed.data()), changed.size());
    EnglishTextAnalyzer analyzer;
    dwtest::ExpectThrowWithText<StreamException>([&] { analyzer.LoadCompiledDictFromStream(stream); }, c.message);
    EnglishEntries entries(folder, {"/tobi.bin", "/ssep.bin"});
    entries.Add("/dict.bin", changed);
    // The bytes that made the stream call throw a StreamException lead to a plain false here.
    EXPECT_FALSE(analyzer.Load(entries.Dictionary()));
  }
  EnglishTextAnalyzer analyzer;
  EXPECT_TRUE(analyzer.LoadCompiledDict(folder.File("/dict.bin")));
  // A file with other contents and a file that does not exist end the same way, with false and no
  // exception.
  EXPECT_FALSE(analyzer.LoadCompiledDict(folder.File("/tobi.bin")));
  EXPECT_FALSE(analyzer.LoadCompiledDict(folder.File("/absent.bin")));
}

TEST(EnglishTextAnalyzer, NotCompiledLoadTakesTheCompiledRoute) {
  dwtest::TempDir dir;
  // No dictionary is compiled into this folder, in contrast to the one EnglishFolder sets up.
  dwtest::WriteEnglishFolder(dir.Path().string(), dwtest::SmallEnglishData());
  EnglishTextAnalyzer analyzer;
  EXPECT_FALSE(analyzer.LoadNotCompiledDict(dir.Path().string()));
  // Success on the same folder shows that the source data is good, so the failure above is about
  // the compiled dictionary and not about the data.
  EXPECT_TRUE(analyzer.Load(dir.Path().string(), "", false));
}

TEST(EnglishTextAnalyzer, SourceLoadStopsAtTheFirstBadFile) {
  for (const char* file : {"/english.conf", "/number.fst", "/pos.table", "/pos.class", "/phrase.ngram.bin",
                           "/word.class", "/system.dict", "/g2p/g2p_v.tree", "/tobi.bin", "/ssep.bin"}) {
    SCOPED_TRACE(file);
    dwtest::TempDir dir;
    // A fresh map for each pass keeps the damage to one file at a time.
    std::map<std::string, std::string> files = dwtest::SmallEnglishData();
    // Erasing a key that is not in the map does nothing, so these names have to match the data
    // set's keys exactly. A misspelt one would leave the set whole and the load would succeed.
    files.erase(file);
    dwtest::WriteEnglishFolder(dir.Path().string(), files);
    EnglishTextAnalyzer analyzer;
    EXPECT_FALSE(analyzer.Load(dir.Path().string(), "", false));
    // An absent user dictionary on top of the missing file must still end in false rather than in
    // an exception.
    EXPECT_FALSE(analyzer.Load(dir.Path().string(), dir.File("absent.dict"), false));
  }
}

TEST(EnglishTextAnalyzer, SaveCompiledDictReplacesTheFileOnlyWhenWritten) {
  EnglishFolder folder;
  EnglishTextAnalyzer analyzer;
  // The analyzer is built from the sources, so the save has to produce the compiled form itself
  // instead of passing on bytes it had read.
  ASSERT_TRUE(analyzer.Load(folder.Root(), "", false));
  // Taken before the file is overwritten with "old"; the successful save below must give back
  // exactly these bytes.
  const std::string compiled = folder.Bytes("/dict.bin");

  // The disk takes only part of it: the earlier dictionary stays as it was, and no temporary is left.
  folder.dir.Write("en_US/dict.bin", "old");
  // Counts what lies directly in en_US, so a leftover temporary there would raise the number.
  const auto entries = [&folder] {
    const std::filesystem::path language = std::filesystem::path(folder.File("/dict.bin")).parent_path();
    return std::distance(std::filesystem::directory_iterator(language), std::filesystem::directory_iterator());
  };
  const auto before = entries();
  {
    // The cap holds only inside this block, because the save after it needs the disk to accept the
    // whole dictionary.
    const dwtest::FileSizeLimit limit(100);
    // GTEST_SKIP returns from the whole test, so where no cap can be set the successful save below
    // is not checked either.
    if (!limit.Applied()) GTEST_SKIP() << "the file size cannot be capped here";
    EXPECT_FALSE(analyzer.SaveCompiledDict(folder.Root()));
  }
  EXPECT_EQ(folder.Bytes("/dict.bin"), "old");
  EXPECT_EQ(entries(), before);

  EXPECT_TRUE(analyzer.SaveCompiledDict(folder.Root()));
  EXPECT_EQ(folder.Bytes("/dict.bin"), compiled);
  EXPECT_EQ(entries(), before);

  dwtest::TempDir empty;
  // This root has no en_US folder. The save neither creates one nor leaves a partial file behind.
  EXPECT_FALSE(analyzer.SaveCompiledDict(empty.Path().string()));
  EXPECT_TRUE(std::filesystem::is_empty(empty.Path()));
}

TEST(EnglishTextAnalyzer, AdditionalConfigurationSetsSwitchesAndScale) {
  EnglishFolder folder;
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> settings;
    // What SetAdditionalConfiguration returns: false as soon as one value is refused, even if an
    // earlier one has already been applied.
    bool result;
    bool linking;
    bool flapping;
    // Zero is accepted, while "-1", "nan", "3x" and "lots" are refused and leave the 2.5 from the
    // load in place.
    double scale;
  };
  // Linking is handled before the other two settings, and the first bad value ends the call
  // without undoing what went before. So "maybe" for linking leaves flapping on and the scale at
  // 2.5 although both had valid values, while "ng" for linking followed by a bad flapping value
  // leaves linking off. An empty value counts as not given.
  const Case cases[] = {
      {"nothing", {}, true, true, true, 2.5},
      {"empty values", {{"ENGLISH_LINKING", ""}, {"PHRASE_BREAK_SCALE", ""}}, true, true, true, 2.5},
      {"ng turns linking off", {{"ENGLISH_LINKING", "ng"}}, true, false, true, 2.5},
      {"all three", {{"ENGLISH_LINKING", "0"}, {"ENGLISH_FLAPPING", "false"}, {"PHRASE_BREAK_SCALE", "1.5"}}, true,
       false, false, 1.5},
      {"maybe stops at once",
       {{"ENGLISH_LINKING", "maybe"}, {"ENGLISH_FLAPPING", "0"}, {"PHRASE_BREAK_SCALE", "1"}},
       false,
       true,
       true,
       2.5},
      {"bad flapping keeps linking", {{"ENGLISH_LINKING", "ng"}, {"ENGLISH_FLAPPING", "maybe"}}, false, false, true,
       2.5},
      {"zero scale", {{"PHRASE_BREAK_SCALE", "0"}}, true, true, true, 0.0},
      {"scale not a number", {{"PHRASE_BREAK_SCALE", "lots"}}, false, true, true, 2.5},
      {"scale with trailing text", {{"PHRASE_BREAK_SCALE", "3x"}}, false, true, true, 2.5},
      {"negative scale", {{"PHRASE_BREAK_SCALE", "-1"}}, false, true, true, 2.5},
      {"scale not finite", {{"PHRASE_BREAK_SCALE", "nan"}}, false, true, true, 2.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EnglishTextAnalyzer analyzer;
    // Loading anew for each case starts it with both switches on and the scale at 2.5, so no case
    // inherits settings from the one before.
    ASSERT_TRUE(analyzer.Load(folder.Root(), "", true));
    Configuration configuration;
    for (const auto& [key, value] : c.settings) configuration.Set(key, value);
    EXPECT_EQ(analyzer.SetAdditionalConfiguration(configuration), c.result);
    EXPECT_EQ(analyzer.IsLinkingOn(), c.linking);
    EXPECT_EQ(analyzer.IsFlappingOn(), c.flapping);
    // Comparing doubles exactly works here because 2.5, 1.5 and 0.0 have exact binary forms.
    EXPECT_EQ(analyzer.GetBreakScale(), c.scale);
    // Clear has to bring both switches back on, also in the cases that have just turned them off.
    analyzer.Clear();
    EXPECT_TRUE(analyzer.IsLinkingOn());
    EXPECT_TRUE(analyzer.IsFlappingOn());
  }
}

TEST(EnglishTextAnalyzer, SwitchesTurnLinkingAndFlappingOff) {
  EnglishFolder folder;
  struct Case {
    const char* name;
    // "t" and "f" are further spellings that the switches accept, besides "0", "false" and "ng"
    // used above.
    const char* linking;
    const char* flapping;
    std::string expected;
  };
  // The sentence gives each switch its own words to act on. Linking decides between w,ah,ch uw and
  // w,ah,t y,uw in "what you"; flapping decides between "tt" and "t" in "little" and in "cat"
  // before "is". With one switch off, the words of the other must stay as they were.
  const Case cases[] = {
      {"both on", "t", "t",
       "what/in/wh/w,ah,ch you/n/pron/uw did/v/aux/d,ih,d ,/punc/content/ little/j/j/l,ih|tt,ah,l "
       "cat/n/content/k,ae,tt is/v/aux/ih,z ./punc/content/ [L-L%][L-L%]"},
      {"linking off", "f", "t",
       "what/in/wh/w,ah,t you/n/pron/y,uw did/v/aux/d,ih,d ,/punc/content/ little/j/j/l,ih|tt,ah,l "
       "cat/n/content/k,ae,tt is/v/aux/ih,z ./punc/content/ [L-L%][L-L%]"},
      {"flapping off", "t", "f",
       "what/in/wh/w,ah,ch you/n/pron/uw did/v/aux/d,ih,d ,/punc/content/ little/j/j/l,ih|t,ah,l "
       "cat/n/content/k,ae,t is/v/aux/ih,z ./punc/content/ [L-L%][L-L%]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EnglishTextAnalyzer analyzer;
    ASSERT_TRUE(analyzer.Load(folder.Root(), "", true));
    Configuration configuration;
    configuration.Set("ENGLISH_LINKING", c.linking);
    configuration.Set("ENGLISH_FLAPPING", c.flapping);
    ASSERT_TRUE(analyzer.SetAdditionalConfiguration(configuration));
    EXPECT_EQ(Analyze(analyzer, "what you did, little cat is"), c.expected);
  }
}

TEST(EnglishTextAnalyzer, EmptyTextFails) {
  EnglishFolder folder;
  EnglishTextAnalyzer analyzer;
  ASSERT_TRUE(analyzer.Load(folder.Root(), "", true));
  // The helper still inserts a word, so this is a document with one word of no text, not a
  // document without words.
  EXPECT_EQ(Analyze(analyzer, ""), "failed");
}

// The words' texts after analysis, marks included.
std::string WordTexts(EnglishTextAnalyzer& analyzer, const std::vector<std::pair<std::string, bool>>& words) {
  StructuredText text;
  // Inserting at the current word count appends, which keeps the words in the order given. Unlike
  // in Analyze, the caller decides which of them are marks.
  for (const auto& [word, mark] : words) text.data_manager.InsertWord(text.data_manager.GetNumWords(), word, mark, false);
  if (!analyzer.Analyze(text, nullptr)) return "failed";
  std::string out;
  for (unsigned long i = 0; i < text.data_manager.GetNumWords(); ++i) {
    // The angle brackets make blanks inside a word visible, as in "< .>".
    out += "<" + text.data_manager.GetWord(i).text + ">";
  }
  return out;
}

TEST(EnglishTextAnalyzer, SentenceEndsInAPeriod) {
  EnglishFolder folder;
  EnglishTextAnalyzer analyzer;
  ASSERT_TRUE(analyzer.Load(folder.Root(), "", true));
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, bool>> words;
    const char* expected;
  };
  // A period is added only where the sentence has no closing punctuation; even a comma is enough
  // to prevent it. A blank mark at the end takes the period into its own text and becomes " ."
  // instead of being followed by a new word.
  const Case cases[] = {
      {"word last", {{"i sing", false}}, "<i><sing><.>"},
      {"comma last", {{"i sing,", false}}, "<i><sing><,>"},
      {"exclamation last", {{"i sing!", false}}, "<i><sing><!>"},
      {"blank mark last", {{"i sing", false}, {" ", true}}, "<i><sing>< .>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(WordTexts(analyzer, c.words), c.expected);
  }
}

using Boundaries = std::vector<size_t>;

// The boundaries of a word, or {} when GetSyllableBoundaries fails.
struct BoundaryCase {
  const char* word;
  // One number per byte, telling how many syllables end after it: {0, 1, 0, 0, 1} for "happy"
  // means an end after "ha" and one after the last letter.
  Boundaries expected;
};

void ExpectBoundaries(const EnglishTextAnalyzer& analyzer, const std::vector<BoundaryCase>& cases) {
  for (const BoundaryCase& c : cases) {
    SCOPED_TRACE(c.word);
    // The 99 shows what the call does to old contents: a successful call must replace them, so
    // appending would leave the 99 in front and fail the comparison.
    Boundaries boundaries{99};
    const bool found = analyzer.GetSyllableBoundaries(c.word, boundaries);
    EXPECT_EQ(found, !c.expected.empty());
    if (found) {
      EXPECT_EQ(boundaries, c.expected);
    }
    // Other failures are not held to this, such as a word given to an analyzer that was never
    // loaded.
    if (std::string(c.word).empty()) {  // the empty word leaves the vector as it was
      EXPECT_EQ(boundaries, Boundaries{99});
    }
  }
}

TEST(EnglishTextAnalyzer, SyllableBoundariesComeFromTheDictionariesFirst) {
  EnglishFolder folder;
  // Malformed values in the user dictionary fall through to the system dictionary's "SYLLABLE".
  const std::string user = folder.dir.Write("syllables.dict",
                                            "tempo [t,eh1,m|p,ow0] SYLLABLE=2|5\n"
                                            "tempi [t,eh1,m|p,iy0] SYLLABLE=2\n"
                                            "abba [ae1|b,ah0] SYLLABLE=3|3\n"
                                            "happy [hh,ae1|p,iy0] SYLLABLE=0|2\n"
                                            "music [m,y,uw1|z,ih0,k] SYLLABLE=3|2\n"
                                            "water [w,ao1|t,er0] SYLLABLE=2|9\n"
                                            "hello [hh,ah0|l,ow1] SYLLABLE=2||4\n"
                                            "seven [s,eh1|v,ah0,n] SYLLABLE=|3\n"
                                            "zero [z,iy1|r,ow0] SYLLABLE=x\n"
                                            "caf\xc3\xa9 [k,ae1|f,ey0] SYLLABLE=2|\n"
                                            "cat [k,ae1,t]\n");
  // "hello" shows the fall-through: its value 2||4 would put ends after the second and fourth
  // letters, yet the expected ones lie after the third and fifth.
  EnglishTextAnalyzer analyzer;
  ASSERT_TRUE(analyzer.Load(folder.Root(), user, true));
  // "abba" keeps its 3|3: the repeated position counts twice after the third letter, and the last
  // letter still gets its own 1. "Happy" and "TEMPO" show that lookup ignores case, and
  // "caf\xc3\xa9" has five numbers because its last letter takes two bytes.
  ExpectBoundaries(analyzer, {
                                 {"tempo", {0, 1, 0, 0, 1}},
                                 {"tempi", {0, 1, 0, 0, 1}},
                                 {"abba", {0, 0, 2, 1}},
                                 {"happy", {0, 1, 0, 0, 1}},
                                 {"music", {0, 1, 0, 0, 1}},
                                 {"water", {0, 1, 0, 0, 1}},
                                 {"hello", {0, 0, 1, 0, 1}},
                                 {"seven", {0, 0, 1, 0, 1}},
                                 {"zero", {0, 1, 0, 1}},
                                 {"Happy", {0, 1, 0, 0, 1}},
                                 {"TEMPO", {0, 1, 0, 0, 1}},
                                 {"caf\xc3\xa9", {0, 1, 0, 0, 1}},
                                 {"", {}},
                             });
}

TEST(EnglishTextAnalyzer, SyllableClassifierLabelsUnknownWordsByLowerCaseByte) {
  EnglishFolder folder;
  // Labels "2" after 'x', "1" after 'a', "0" after any other letter; bytes outside a to z have no feature.
  dwtest::CrfModelContent content;
  // Each label's text equals its index, so `label` below picks the weight and is also the number
  // of syllable ends after the letter.
  content.labels = {"0", "1", "2"};
  // The template looks at the current letter alone, so each letter gets its label without regard
  // to its neighbours.
  content.templates = {"U00:%x[0,0]"};
  for (char letter = 'a'; letter <= 'z'; ++letter) {
    const int label = letter == 'x' ? 2 : letter == 'a' ? 1 : 0;
    std::vector<float> weights(3, 0.0f);
    // A weight of 1 against two zeros makes this label win whenever the letter occurs.
    weights[label] = 1.0f;
    content.features[std::string("U00:") + letter] = weights;
  }
  EnglishEntries entries(folder, {"/dict.bin", "/tobi.bin"});
  entries.Add("/ssep.bin", dwtest::WriteCrfModel(content));
  EnglishTextAnalyzer analyzer;
  // For "axa" the labels are 1, 2, 1, which cut it into "a", "x", an empty piece and "a"; the two
  // pieces without a vowel join the first, leaving "ax" and "a", or {0, 1, 1}. For "bab" the tail
  // "b" joins "ba", so the only end is after the last letter.
  ASSERT_TRUE(analyzer.Load(entries.Dictionary()));
  // A syllable the labels leave without a vowel letter (one of two ends after the same letter, a consonant
  // tail) joins the syllable before it.
  ExpectBoundaries(analyzer, {
                                 {"baba", {0, 1, 0, 1}},
                                 {"BABA", {0, 1, 0, 1}},
                                 {"axa", {0, 1, 1}},
                                 {"bab", {0, 0, 1}},
                                 {"bax", {0, 0, 1}},
                                 {"b\xc3\xa9", {0, 0, 1}},
                                 {"", {}},
                             });
  // With neither dictionary nor classifier loaded, the call has to answer false instead of
  // throwing.
  EnglishTextAnalyzer empty;
  ExpectBoundaries(empty, {{"xax", {}}});
}

}  // namespace
}  // namespace dwsinger2
