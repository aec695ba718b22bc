/*
 * Checks WordDictionary: how it parses lines of word, bracketed pronunciation and options, how
 * candidates are looked up, and how the binary form is read back. The dictionary knows words only
 * by id, so Dictionary pairs it with the tree that hands out those ids while loading. Lookups go
 * from the word text to its id, then to a list of candidates, and from a candidate to its
 * pronunciation and options. The last test builds stream forms part by part and breaks one at a
 * time to see that it is refused.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/foundation/dw_string_id_tree.h"
#include "engine/foundation/dw_word_dictionary.h"
#include "tests/engine/foundation/lexicon_test_streams.h"
#include "tests/support/dw_temp_dir.h"

namespace dwsinger2 {
namespace {

using lexicontest::Decode;
using lexicontest::Encode;
using lexicontest::U32;

// Holds the word tree beside the dictionary because Load fills both: the tree gets the words, the
// dictionary their ids and entries. Looking up a text therefore needs both members from the same
// load.
struct Dictionary {
  StringIdTree words;
  WordDictionary dictionary;

  bool Load(const std::string& text) {
    dwtest::ScriptedInputStream in(text);
    return dictionary.LoadFromStream(in, words);
  }

  WordDictionary::CandidateList Of(const std::string& word) const {
    return dictionary.GetCandidateList(words.GetId(word));
  }

  // Copies the texts of all candidates into strings, in list order, so that a whole list can be
  // compared at once.
  std::vector<std::string> Pronunciations(const std::string& word) const {
    std::vector<std::string> found;
    const WordDictionary::CandidateList list = Of(word);
    for (unsigned long i = 0; i < list.Size(); ++i) found.push_back(list.GetCandidate(i).GetPronunciation());
    return found;
  }
};

TEST(WordDictionary, KeepsTheHeaderAndEachWordsLinesInFileOrder) {
  Dictionary d;
  // Blanks around the header text and the CR are cut off, but blanks inside the brackets are kept,
  // as the second pronunciation shows. Empty lines are passed over, and a tab separates the word
  // as well as a blank does.
  ASSERT_TRUE(d.Load(";;;   English system dictionary  \r\nhello [h @ l ou] POS=UH\r\n\r\nhello\t[ h e l ou ]\n"));
  EXPECT_EQ(d.dictionary.GetHeader(), "English system dictionary");
  EXPECT_EQ(d.Pronunciations("hello"), (std::vector<std::string>{"h @ l ou", " h e l ou "}));
  const WordDictionary::CandidateList hello = d.Of("hello");
  EXPECT_EQ(hello.GetCandidate(0).GetNumOptions(), 1u);
  EXPECT_STREQ(hello.GetCandidate(0).GetOption("POS"), "UH");
  EXPECT_EQ(hello.GetCandidate(1).GetNumOptions(), 0u);
  // An absent option gives an empty text and not a null pointer, which EXPECT_STREQ would tell
  // apart.
  EXPECT_STREQ(hello.GetCandidate(1).GetOption("POS"), "");
}

TEST(WordDictionary, FirstLineWithoutMarkIsAnEntry) {
  Dictionary d;
  // Only the first line can hold the header; the same mark further down starts a comment. The last
  // line has no line end and must still be loaded.
  ASSERT_TRUE(d.Load("a [x]\n;;; not a header\nb [y]"));
  EXPECT_EQ(d.dictionary.GetHeader(), "");
  EXPECT_EQ(d.Pronunciations("a"), (std::vector<std::string>{"x"}));
  EXPECT_EQ(d.Pronunciations("b"), (std::vector<std::string>{"y"}));
}

TEST(WordDictionary, CommentInTheMiddleOfALineDropsItsRest) {
  Dictionary d;
  ASSERT_TRUE(d.Load("cat [k a t] ;;; POS=NN\n"));
  EXPECT_EQ(d.Of("cat").GetCandidate(0).GetNumOptions(), 0u);
  EXPECT_STREQ(d.Of("cat").GetCandidate(0).GetOption("POS"), "");
}

TEST(WordDictionary, ParsesOptionsWithQuotesAndTrailingCommas) {
  struct Case {
    const char* options;
    const char* name;
    const char* value;
    unsigned short count;
  };
  // A comma or equals sign inside quotes belongs to the value, and the quotes are removed, except
  // that '' stays as two characters. A comma at the very end stays in the value as well, giving
  // "NN,". Blanks around names, values and separators are dropped, but not inside quotes. With
  // X=1,X=2 both count as options and the first is found.
  const Case cases[] = {
      {"POS=NN,SYLLABLE='a,b'", "SYLLABLE", "a,b", 2},
      {"POS=NN,SYLLABLE='a,b'", "POS", "NN", 2},
      {"POS=NN,", "POS", "NN,", 1},
      {"X=\"p=q\"", "X", "p=q", 1},
      {"X = ' a ' , Y=b", "X", " a ", 2},
      {"X='it\"s'", "X", "it\"s", 1},
      {"X=''", "X", "''", 1},
      {"X=a\\'b", "X", "a\\'b", 1},
      {"X=1,X=2", "X", "1", 2},
      {"LIAISON=yes", "POS", "", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    Dictionary d;
    ASSERT_TRUE(d.Load(std::string("w [p] ") + c.options + "\n"));
    const WordDictionary::Candidate candidate = d.Of("w").GetCandidate(0);
    EXPECT_EQ(candidate.GetNumOptions(), c.count);
    EXPECT_STREQ(candidate.GetOption(c.name), c.value);
  }
}

TEST(WordDictionary, OptionNameUsedByAnotherCandidateOnlyGivesEmptyText) {
  Dictionary d;
  ASSERT_TRUE(d.Load("a [x] POS=NN\nb [y] SYLLABLE=2\n"));
  EXPECT_STREQ(d.Of("b").GetCandidate(0).GetOption("POS"), "");
  // NN is stored as an option's value, not its name, so finding the text is not enough to find an
  // option.
  EXPECT_STREQ(d.Of("b").GetCandidate(0).GetOption("NN"), "");
  EXPECT_STREQ(d.Of("b").GetCandidate(0).GetOption("UNKNOWN"), "");
}

TEST(WordDictionary, InterleavedWordsLoadInFileOrderPerWord) {
  Dictionary d;
  // The lines of a and b alternate, so the entries have to be grouped by word without losing file
  // order, and each candidate must keep its own options: b's second has X=2 while a's first has
  // X=1.
  ASSERT_TRUE(d.Load("b [1]\na [2] X=1\nb [3] X=2\na [4]\n"));
  EXPECT_EQ(d.Pronunciations("b"), (std::vector<std::string>{"1", "3"}));
  EXPECT_EQ(d.Pronunciations("a"), (std::vector<std::string>{"2", "4"}));
  EXPECT_STREQ(d.Of("b").GetCandidate(1).GetOption("X"), "2");
  EXPECT_STREQ(d.Of("a").GetCandidate(0).GetOption("X"), "1");
}

TEST(WordDictionary, UnknownWordHasNoCandidates) {
  Dictionary d;
  ASSERT_TRUE(d.Load("a [x]\n"));
  // An id that has no entry gives an empty list; only asking that list for a candidate throws.
  const WordDictionary::CandidateList none = d.dictionary.GetCandidateList(99);
  EXPECT_EQ(none.Size(), 0u);
  EXPECT_THROW(none.GetCandidate(0), std::out_of_range);
  EXPECT_THROW(d.Of("a").GetCandidate(1), std::out_of_range);
}

TEST(WordDictionary, RefusesMalformedLines) {
  // An empty option between two commas is refused, unlike the single trailing comma accepted
  // above. A name without a value, a value without a name, a second equals sign and an open quote
  // are refused too.
  const char* const lines[] = {
      "alone",      "w [p",        "w p]",       "w ]p[",          "w [p] =x",      "w [p] POS",
      "w [p] POS=", "w [p] A=b=c", "w [p] A='x", "w [p] A=1,,B=2", "w [p] A= ,B=1", "w [p] \"A=1",
  };
  for (const char* line : lines) {
    SCOPED_TRACE(line);
    Dictionary d;
    // The good line in front does not save the load: one bad line makes the whole of it fail.
    EXPECT_FALSE(d.Load(std::string("ok [o]\n") + line + "\n"));
  }
}

TEST(WordDictionary, AddEntryRefusesPronunciationsBeyondTheList) {
  Dictionary d;
  ASSERT_TRUE(d.Load("a [x]\n"));
  // The second argument is an index into the pronunciations already loaded. There is one, so 1 is
  // refused and 0 works. The refused call still leaves b in the word tree, because Add runs before
  // AddEntry, which is why GetId finds it next.
  EXPECT_FALSE(d.dictionary.AddEntry(d.words.Add("b"), 1, ""));
  EXPECT_TRUE(d.dictionary.AddEntry(d.words.GetId("b"), 0, "POS=NN"));
  // The new entry shares the pronunciation that was loaded for a.
  EXPECT_STREQ(d.Of("b").GetCandidate(0).GetPronunciation(), "x");
  EXPECT_STREQ(d.Of("b").GetCandidate(0).GetOption("POS"), "NN");
}

TEST(WordDictionary, LoadsFilesAndRefusesMissingOnes) {
  dwtest::TempDir dir;
  Dictionary d;
  ASSERT_TRUE(d.dictionary.LoadFromAsciiFile(dir.Write("user.dict", ";;; user\nx [y]\n"), d.words));
  EXPECT_EQ(d.dictionary.GetHeader(), "user");
  EXPECT_EQ(d.Pronunciations("x"), (std::vector<std::string>{"y"}));
  EXPECT_FALSE(d.dictionary.LoadFromAsciiFile(dir.File("missing.dict"), d.words));
}

TEST(WordDictionary, RoundTripsThroughItsStreamForm) {
  Dictionary d;
  ASSERT_TRUE(d.Load(";;; title\nb [1] POS=NN,SYLLABLE='a,b'\na [2]\nb [3] POS=VB\n"));
  // The stream form holds no word texts, so the loaded copy is asked with ids from the original
  // tree.
  WordDictionary loaded;
  Decode(Encode(d.dictionary), loaded);
  EXPECT_EQ(loaded.GetHeader(), "title");
  const WordDictionary::CandidateList b = loaded.GetCandidateList(d.words.GetId("b"));
  ASSERT_EQ(b.Size(), 2u);
  EXPECT_STREQ(b.GetCandidate(0).GetPronunciation(), "1");
  EXPECT_STREQ(b.GetCandidate(0).GetOption("SYLLABLE"), "a,b");
  EXPECT_STREQ(b.GetCandidate(1).GetOption("POS"), "VB");
  EXPECT_EQ(loaded.GetCandidateList(d.words.GetId("a")).GetCandidate(0).GetNumOptions(), 0u);
  // Encoding the copy again catches differences that the lookups above do not reach.
  EXPECT_EQ(Encode(loaded), Encode(d.dictionary));

  const WordDictionary empty;
  // The target still holds the first dictionary, so this shows that reading replaces it, the
  // header included.
  Decode(Encode(empty), loaded);
  EXPECT_EQ(loaded.GetHeader(), "");
  EXPECT_EQ(loaded.GetCandidateList(1).Size(), 0u);
}

// Stream forms written part by part, so that one cross-reference can be broken at a time.
std::string Form(const std::string& header, const StreamableStringList& pronunciations, const IdTable& words,
                 const IdTable& options, const StringIdTree& texts) {
  // The header goes first with its length in 4 bytes, then the pronunciations, the word table, the
  // option table and the option texts. The order must match the one WordDictionary reads.
  return U32(static_cast<unsigned int>(header.size())) + header + Encode(pronunciations) + Encode(words) +
         Encode(options) + Encode(texts);
}

TEST(WordDictionary, RefusesCorruptStreamFormsAndStaysEmpty) {
  StreamableStringList pronunciations;
  pronunciations.PushBack("p");
  StringIdTree texts;
  texts.Add("POS");
  texts.Add("NN");
  IdTable options;
  // Option list 1 pairs text 1, POS, with text 2, NN. Text ids start at 1.
  options.Add(1, 1, 2);
  IdTable words;
  // Word 1 uses pronunciation 0 and option list 1; the pronunciation index starts at 0, unlike the
  // ids.
  words.Add(1, 0, 1);

  // These tables differ from the good ones in a single number: pronunciation 1 where only 0
  // exists, option list 2 of one, and text 3 of two.
  IdTable pronunciation_beyond;
  pronunciation_beyond.Add(1, 1, 1);
  IdTable list_beyond;
  list_beyond.Add(1, 0, 2);
  IdTable text_beyond;
  text_beyond.Add(1, 1, 3);

  struct Case {
    const char* name;
    std::string bytes;
  };
  // The header case claims 0x7FFFFFFF bytes and supplies three; the length must lead to a
  // StreamException like the other faults.
  const Case cases[] = {
      {"pronunciation beyond the list", Form("", pronunciations, pronunciation_beyond, options, texts)},
      {"option list beyond the table", Form("", pronunciations, list_beyond, options, texts)},
      {"option text beyond the texts", Form("", pronunciations, words, text_beyond, texts)},
      {"header beyond the stream", U32(0x7FFFFFFFu) + "abc"},
      {"pronunciation offset beyond its buffer", U32(0) + lexicontest::StringListWithWildOffset()},
      {"option text offset beyond its buffer",
       U32(0) + Encode(pronunciations) + Encode(words) + Encode(options) + lexicontest::StringListWithWildOffset() +
           U32(0)},
      {"stream ends in the texts", Form("h", pronunciations, words, options, texts).substr(0, 120)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WordDictionary dictionary;
    // A valid form is read first, and its lookup checked, so that the empty header and list below
    // show that the failed read removed the old content.
    Decode(Form("old", pronunciations, words, options, texts), dictionary);
    ASSERT_STREQ(dictionary.GetCandidateList(1).GetCandidate(0).GetOption("POS"), "NN");
    EXPECT_THROW(Decode(c.bytes, dictionary), StreamException);
    EXPECT_EQ(dictionary.GetHeader(), "");
    EXPECT_EQ(dictionary.GetCandidateList(1).Size(), 0u);
  }
}

}  // namespace
}  // namespace dwsinger2
