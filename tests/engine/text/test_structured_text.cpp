/*
 * Checks the text model in which words are kept in one list and divided three times over, into
 * linguistic phrases, acoustic phrases and utterances. Edits go through the DataManager, which
 * must keep each division covering all words in order; fixed cases and a long random run against a
 * simple model test this. Further tests cover the search for a neighbouring word that may be
 * joined, the exact exceptions on misuse, attributes, and access to the first and last phonemes.
 */
#include "engine/text/dw_structured_text.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/text/dw_text_attribute.h"

namespace dwsinger2 {
namespace {

using DataManager = StructuredText::DataManager;
using Counts = std::vector<unsigned long>;

// The random test uses the position in this array to pair a list with its model, so the same index
// must be used for both.
constexpr DataManager::PhraseList kLists[] = {DataManager::LINGUISTIC_PHRASES, DataManager::ACOUSTIC_PHRASES,
                                              DataManager::UTTERANCES};

// The utterance case leaves the switch and is served by the final return, so every path returns a
// value while the switch still names each list kind.
const StructuredText::Phrase& PhraseAt(const DataManager& manager, DataManager::PhraseList list, unsigned long i) {
  switch (list) {
    case DataManager::LINGUISTIC_PHRASES:
      return manager.GetLinguisticPhrase(i);
    case DataManager::ACOUSTIC_PHRASES:
      return manager.GetAcousticPhrase(i);
    case DataManager::UTTERANCES:
      break;
  }
  return manager.GetUtterance(i);
}

unsigned long PhraseCount(const DataManager& manager, DataManager::PhraseList list) {
  switch (list) {
    case DataManager::LINGUISTIC_PHRASES:
      return manager.GetNumLinguisticPhrases();
    case DataManager::ACOUSTIC_PHRASES:
      return manager.GetNumAcousticPhrases();
    case DataManager::UTTERANCES:
      break;
  }
  return manager.GetNumUtterances();
}

// Gives the phrase lengths in order, the form most tests compare: {2, 3} means that two words are
// followed by a phrase of three.
Counts PhraseSizes(const DataManager& manager, DataManager::PhraseList list) {
  Counts sizes;
  for (unsigned long i = 0; i < PhraseCount(manager, list); ++i) sizes.push_back(PhraseAt(manager, list, i).num_words);
  return sizes;
}

void AddWords(StructuredText& text, const std::vector<std::string>& words) {
  for (const std::string& word : words) {
    text.data_manager.InsertWord(text.data_manager.GetNumWords(), word, false, false);
  }
}

TEST(StructuredText, FirstWordGetsOnePhraseOfEachKindAndLastDeletionEmptiesThem) {
  StructuredText text;
  DataManager& manager = text.data_manager;
  StructuredText::Word& word = manager.InsertWord(0, "hello", false, false);
  EXPECT_EQ(word.controller, &manager);
  EXPECT_EQ(word.word_id, 0u);
  // The first word must create a phrase in all three lists, and the deletion below must remove
  // them again, so no phrase of zero words remains.
  for (DataManager::PhraseList list : kLists) {
    EXPECT_EQ(PhraseSizes(manager, list), Counts{1});
    EXPECT_FALSE(PhraseAt(manager, list, 0).is_fixed);
  }
  manager.DeleteWord(0);
  EXPECT_EQ(manager.GetNumWords(), 0u);
  for (DataManager::PhraseList list : kLists) EXPECT_EQ(PhraseCount(manager, list), 0u);
}

TEST(StructuredText, InsertedWordJoinsThePhraseOfTheWordAfterIt) {
  StructuredText text;
  AddWords(text, {"a", "b", "c", "d", "e"});
  DataManager& manager = text.data_manager;
  // Ends a phrase after "b", which gives {a, b} and {c, d, e}.
  manager.SetEndOfPhrase(1, true, DataManager::LINGUISTIC_PHRASES);
  ASSERT_EQ(PhraseSizes(manager, DataManager::LINGUISTIC_PHRASES), (Counts{2, 3}));

  manager.InsertWord(0, "x", false, false);
  EXPECT_EQ(PhraseSizes(manager, DataManager::LINGUISTIC_PHRASES), (Counts{3, 3}));
  // Index 3 is the place of "c", the first word of the second phrase. The new word joins that
  // phrase and not the one ending at "b", so the sizes go from 3, 3 to 3, 4.
  manager.InsertWord(3, "y", false, false);
  EXPECT_EQ(PhraseSizes(manager, DataManager::LINGUISTIC_PHRASES), (Counts{3, 4}));
  // At the end there is no word after the new one, so it joins the last phrase.
  manager.InsertWord(manager.GetNumWords(), "z", false, false);
  EXPECT_EQ(PhraseSizes(manager, DataManager::LINGUISTIC_PHRASES), (Counts{3, 5}));
  EXPECT_EQ(PhraseSizes(manager, DataManager::ACOUSTIC_PHRASES), Counts{8});
  EXPECT_EQ(text.GetText(), "xabycdez");
}

TEST(StructuredText, SplitKeepsTheFirstPhraseAndMergeKeepsTheNext) {
  StructuredText text;
  AddWords(text, {"a", "b", "c", "d", "e"});
  DataManager& manager = text.data_manager;
  // The address is kept to tell which phrase object survives the split and the merge, which the
  // sizes alone can't show.
  StructuredText::Phrase* first = &manager.GetAcousticPhrase(0);
  first->SetAttribute(Attribute_en_US::TOBI, "H-");

  // Cutting after "c" leaves the existing object with the first three words and its attributes.
  // The words after the cut get a new phrase with no attributes.
  manager.SetEndOfAcousticPhrase(&manager.GetWord(2), true);
  ASSERT_EQ(PhraseSizes(manager, DataManager::ACOUSTIC_PHRASES), (Counts{3, 2}));
  EXPECT_EQ(&manager.GetAcousticPhrase(0), first);
  EXPECT_EQ(StructuredText::GetAttribute(*first, Attribute_en_US::TOBI), "H-");
  StructuredText::Phrase* second = &manager.GetAcousticPhrase(1);
  EXPECT_TRUE(second->attributes.empty());
  EXPECT_FALSE(second->is_fixed);
  EXPECT_EQ(manager.GetAcousticPhraseIndex(second), 1u);
  EXPECT_TRUE(manager.IsEndOfAcousticPhrase(&manager.GetWord(2)));
  EXPECT_EQ(manager.GetPhraseIndexFromWordIndex(3, DataManager::ACOUSTIC_PHRASES), 1u);
  second->SetAttribute(Attribute_en_US::TOBI, "L%");

  // Removing the cut lets the following phrase absorb the earlier one, so the object and attribute
  // of second remain. From here on, first no longer names a phrase of the text and must not be
  // used.
  manager.SetEndOfAcousticPhrase(&manager.GetWord(2), false);
  ASSERT_EQ(PhraseSizes(manager, DataManager::ACOUSTIC_PHRASES), Counts{5});
  EXPECT_EQ(&manager.GetAcousticPhrase(0), second);
  EXPECT_EQ(StructuredText::GetAttribute(*second, Attribute_en_US::TOBI), "L%");
  // Only the acoustic list was edited; the other two must still hold one phrase of five words.
  EXPECT_EQ(PhraseSizes(manager, DataManager::LINGUISTIC_PHRASES), Counts{5});
  EXPECT_EQ(PhraseSizes(manager, DataManager::UTTERANCES), Counts{5});
}

TEST(StructuredText, BoundaryChangesThatAreAlreadyInPlaceChangeNothing) {
  StructuredText text;
  AddWords(text, {"a", "b", "c"});
  DataManager& manager = text.data_manager;
  manager.SetEndOfUtterance(&manager.GetWord(0), true);
  const StructuredText::Phrase* first = &manager.GetUtterance(0);
  // Three calls that must do nothing: "a" already ends an utterance, the last word can't stop
  // ending one, and "b" is not an end to begin with.
  manager.SetEndOfUtterance(&manager.GetWord(0), true);
  manager.SetEndOfUtterance(&manager.GetWord(2), false);
  manager.SetEndOfUtterance(&manager.GetWord(1), false);
  EXPECT_EQ(PhraseSizes(manager, DataManager::UTTERANCES), (Counts{1, 2}));
  EXPECT_EQ(&manager.GetUtterance(0), first);
  EXPECT_TRUE(manager.IsEndOfUtterance(&manager.GetWord(2)));
  EXPECT_FALSE(manager.IsEndOfLinguisticPhrase(&manager.GetWord(0)));
  for (unsigned long i = 0; i < 3; ++i) {
    const StructuredText::Word* word = &manager.GetWord(i);
    // Setting a boundary does not mark it as fixed. That holds for the edited list and for the two
    // untouched ones.
    EXPECT_FALSE(manager.IsLinguisticPhraseBoundaryFixed(word));
    EXPECT_FALSE(manager.IsAcousticPhraseBoundaryFixed(word));
    EXPECT_FALSE(manager.IsUtteranceBoundaryFixed(word));
  }
}

// A reference model of one partition: whether each word ends a phrase.
void ModelInsert(std::vector<bool>& ends, unsigned long index) {
  // This case must come first, because back() on an empty vector is undefined.
  if (ends.empty()) {
    ends.push_back(true);
  } else if (index == ends.size()) {
    // When a word is appended, the old last word stops ending its phrase and the new one takes
    // over, so the last phrase grows.
    ends.back() = false;
    ends.push_back(true);
  } else {
    // Elsewhere the new word ends nothing and so belongs to the phrase of the word it is put
    // before.
    ends.insert(ends.begin() + static_cast<std::ptrdiff_t>(index), false);
  }
}

void ModelDelete(std::vector<bool>& ends, unsigned long index) {
  // If the deleted word closed a longer phrase, the word before it becomes the new end: sizes 2, 1
  // become 1, 1 when index 1 goes. If the word before already ends a phrase, the deleted word was
  // a phrase by itself, which disappears. The index test keeps index - 1 in range.
  if (ends[index] && index > 0 && !ends[index - 1]) ends[index - 1] = true;
  ends.erase(ends.begin() + static_cast<std::ptrdiff_t>(index));
}

void ModelSetEnd(std::vector<bool>& ends, unsigned long index, bool end) {
  // The last word stays an end whatever is asked, so calls for it are ignored.
  if (index + 1 < ends.size()) ends[index] = end;
}

// Counts the words up to each end, so false, true, true gives 2, 1. Words after the last end would
// not be counted; the model functions avoid that by keeping the last entry true.
Counts ModelSizes(const std::vector<bool>& ends) {
  Counts sizes;
  unsigned long run = 0;
  for (bool end : ends) {
    ++run;
    if (end) {
      sizes.push_back(run);
      run = 0;
    }
  }
  return sizes;
}

TEST(StructuredText, RandomEditsKeepEveryPartitionCoveringAllWordsInOrder) {
  // A fixed seed makes each run repeat the same edits, so a failing step number can be reproduced.
  std::mt19937 random(20240611);
  StructuredText text;
  DataManager& manager = text.data_manager;
  std::vector<std::string> words;
  std::vector<bool> ends[3];
  int next_name = 0;
  for (int step = 0; step < 3000; ++step) {
    const unsigned long count = words.size();
    // 0 inserts, 1 deletes, 2 sets an end and 3 clears one.
    const int operation = static_cast<int>(random() % 4);
    const auto list = static_cast<unsigned long>(random() % 3);
    // An empty text forces an insertion, so the later branches never take a remainder by zero.
    if (operation == 0 || count == 0) {
      // The extra position allows for appending after the last word.
      const unsigned long index = random() % (count + 1);
      const std::string name = "w" + std::to_string(next_name++);
      manager.InsertWord(index, name, false, false);
      words.insert(words.begin() + static_cast<std::ptrdiff_t>(index), name);
      // Inserting and deleting touch all three divisions, while setting an end below changes just
      // the chosen one.
      for (std::vector<bool>& model : ends) ModelInsert(model, index);
    } else if (operation == 1 && count > 0) {
      const unsigned long index = random() % count;
      manager.DeleteWord(index);
      words.erase(words.begin() + static_cast<std::ptrdiff_t>(index));
      for (std::vector<bool>& model : ends) ModelDelete(model, index);
    } else {
      const unsigned long index = random() % count;
      const bool end = operation == 2;
      manager.SetEndOfPhrase(index, end, kLists[list]);
      ModelSetEnd(ends[list], index, end);
    }

    // The whole state is compared after each step and ASSERT ends the test at once, so the
    // reported step is the first one that went wrong.
    ASSERT_EQ(manager.GetNumWords(), words.size()) << "step " << step;
    for (unsigned long i = 0; i < words.size(); ++i) {
      ASSERT_EQ(manager.GetWord(i).text, words[i]);
    }
    for (int l = 0; l < 3; ++l) {
      const Counts sizes = PhraseSizes(manager, kLists[l]);
      ASSERT_EQ(sizes, ModelSizes(ends[l])) << "step " << step << " list " << l;
      unsigned long total = 0;
      for (unsigned long size : sizes) {
        // Sizes of at least one that add up to the word count mean that no phrase is empty and no
        // word is left out or counted twice.
        ASSERT_GE(size, 1u);
        total += size;
      }
      ASSERT_EQ(total, words.size());
      if (!words.empty()) {
        ASSERT_TRUE(manager.IsEndOfPhrase(words.size() - 1, kLists[l]));
      }
    }
  }
}

// Fixture for the searches: words 0, 2 and 4 are spoken, word 1 is a mark of blanks and word 3 a
// visible comma.
struct SearchText {
  StructuredText text;
  SearchText() {
    // "I", a blank mark, "am", a comma mark, "here"
    DataManager& manager = text.data_manager;
    manager.InsertWord(0, "I", false, false);
    manager.InsertWord(1, "  ", true, false);
    manager.InsertWord(2, "am", false, false);
    manager.InsertWord(3, ",", true, false);
    manager.InsertWord(4, "here", false, false);
  }
  // Turns a null result into text, so a case can expect "no word found" in the same string field
  // as a word.
  static std::string TextOf(const StructuredText::Word* word) { return word == nullptr ? "(null)" : word->text; }
};

TEST(StructuredText, ConnectableSearchesSkipBlankMarksAndStopAtBarriers) {
  struct Case {
    const char* name;
    std::function<void(DataManager&)> change;
    std::string forward_from_0;
    std::string backward_from_2;
  };
  // The two searches look at the same gap from both sides and must agree. Whatever stands in the
  // gap counts: a switched-off flag or an acoustic phrase end stops the search on the first word
  // and also on the blank mark. In the last case only the text changes and the word is still a
  // mark, so the text decides whether it is passed over.
  const Case cases[] = {
      {"plain", [](DataManager&) {}, "am", "I"},
      {"first word forbids joining", [](DataManager& m) { m.GetWord(0).SetAttribute(Attribute::CONNECTABLE_TO_NEXT, "FALSE"); },
       "(null)", "(null)"},
      {"an on flag allows joining", [](DataManager& m) { m.GetWord(0).SetAttribute(Attribute::CONNECTABLE_TO_NEXT, "on"); },
       "am", "I"},
      {"blank mark forbids joining", [](DataManager& m) { m.GetWord(1).SetAttribute(Attribute::CONNECTABLE_TO_NEXT, "0"); },
       "(null)", "(null)"},
      {"first word ends an acoustic phrase",
       [](DataManager& m) { m.SetEndOfPhrase(0, true, DataManager::ACOUSTIC_PHRASES); }, "(null)", "(null)"},
      {"blank mark ends an acoustic phrase",
       [](DataManager& m) { m.SetEndOfPhrase(1, true, DataManager::ACOUSTIC_PHRASES); }, "(null)", "(null)"},
      {"linguistic phrase ends do not matter",
       [](DataManager& m) { m.SetEndOfPhrase(0, true, DataManager::LINGUISTIC_PHRASES); }, "am", "I"},
      {"visible mark", [](DataManager& m) { m.GetWord(1).text = " - "; }, "(null)", "(null)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new text for each case, so one case's change can't affect the next.
    SearchText fixture;
    c.change(fixture.text.data_manager);
    EXPECT_EQ(SearchText::TextOf(fixture.text.FindConnectableWordForward(0)), c.forward_from_0);
    EXPECT_EQ(SearchText::TextOf(fixture.text.FindConnectableWordBackward(2)), c.backward_from_2);
  }
}

TEST(StructuredText, ConnectableSearchesAtTheEdges) {
  SearchText fixture;
  const StructuredText& text = fixture.text;
  EXPECT_EQ(text.FindConnectableWordForward(2), nullptr);  // a comma follows
  EXPECT_EQ(text.FindConnectableWordBackward(4), nullptr);
  EXPECT_EQ(text.FindConnectableWordForward(4), nullptr);  // last word
  // The two directions differ beyond the end: a forward search from index 5 finds nothing, but a
  // backward search from there throws.
  EXPECT_EQ(text.FindConnectableWordForward(5), nullptr);
  EXPECT_EQ(text.FindConnectableWordBackward(0), nullptr);
  EXPECT_THROW(text.FindConnectableWordBackward(5), std::out_of_range);
  // The result points at the word stored in the text, not at a copy.
  EXPECT_EQ(fixture.text.FindConnectableWordForward(0), &fixture.text.data_manager.GetWord(2));
}

TEST(StructuredText, MisuseThrowsTheNamedExceptions) {
  enum Kind { OUT_OF_RANGE, INVALID_ARGUMENT, LOGIC_ERROR };
  struct Case {
    std::function<void(StructuredText&, StructuredText&)> call;
    Kind kind;
    std::string message;
  };
  using T = StructuredText;
  using DM = DataManager;
  const std::string word_index_message =
      "StructuredText::DataManager::GetWordIndex() Word pointer is invalid. Target word may not be exist now.";
  const std::string get_word_message = "StructuredText::DataManager::GetWord() Index is out of range.";
  // The first text has two words and the second has one. Index 2 is therefore just past the last
  // word, while InsertWord needs 3 to fail because 2 would append. Pointers taken from the second
  // text are valid but belong to another manager, which must refuse them. Note that a bad index
  // gives std::logic_error from the three calls that work on phrase ends, but std::out_of_range
  // from the getters.
  const Case cases[] = {
      {[](T& t, T&) { t.data_manager.GetWord(2); }, OUT_OF_RANGE, get_word_message},
      {[](T& t, T&) { t.data_manager.GetLinguisticPhrase(1); }, OUT_OF_RANGE,
       "StructuredText::DataManager::GetLinguisticPhrase() Index is out of range."},
      {[](T& t, T&) { t.data_manager.GetAcousticPhrase(1); }, OUT_OF_RANGE,
       "StructuredText::DataManager::GetAcousticPhrase() Index is out of range."},
      {[](T& t, T&) { t.data_manager.GetUtterance(1); }, OUT_OF_RANGE,
       "StructuredText::DataManager::GetUtterance() Index is out of range."},
      {[](T& t, T& o) { t.data_manager.GetWordIndex(&o.data_manager.GetWord(0)); }, INVALID_ARGUMENT,
       word_index_message},
      {[](T& t, T& o) { t.data_manager.IsEndOfAcousticPhrase(&o.data_manager.GetWord(0)); }, INVALID_ARGUMENT,
       word_index_message},
      {[](T& t, T& o) { t.data_manager.SetEndOfUtterance(&o.data_manager.GetWord(0), true); }, INVALID_ARGUMENT,
       word_index_message},
      {[](T& t, T& o) { t.data_manager.GetLinguisticPhraseIndex(&o.data_manager.GetLinguisticPhrase(0)); },
       INVALID_ARGUMENT,
       "StructuredText::DataManager::GetLinguisticPhraseIndex() Phrase pointer is invalid. Target phrase may not be "
       "exist now."},
      {[](T& t, T& o) { t.data_manager.GetAcousticPhraseIndex(&o.data_manager.GetAcousticPhrase(0)); },
       INVALID_ARGUMENT,
       "StructuredText::DataManager::GetAcousticPhraseIndex() Phrase pointer is invalid. Target phrase may not be "
       "exist now."},
      {[](T& t, T& o) { t.data_manager.GetUtteranceIndex(&o.data_manager.GetUtterance(0)); }, INVALID_ARGUMENT,
       "StructuredText::DataManager::GetUtteranceIndex() Utterance pointer is invalid. Target phrase may not be "
       "exist now."},
      {[](T& t, T&) { t.data_manager.IsEndOfPhrase(2, DM::LINGUISTIC_PHRASES); }, LOGIC_ERROR,
       "StructuredText::DataManager::IsEndOfPhrase() Unknown error."},
      {[](T& t, T&) { t.data_manager.IsPhraseBoundaryFixed(2, DM::UTTERANCES); }, LOGIC_ERROR,
       "StructuredText::DataManager::IsPhraseBoundaryFixed() Unknown error."},
      {[](T& t, T&) { t.data_manager.SetEndOfPhrase(2, true, DM::ACOUSTIC_PHRASES); }, LOGIC_ERROR,
       "StructuredText::DataManager::SetEndOfPhrase() Unknown error."},
      {[](T& t, T&) { t.data_manager.InsertWord(3, "x", false, false); }, OUT_OF_RANGE,
       "StructuredText::DataManager::InsertWord() Index is out of range."},
      {[](T& t, T&) { t.data_manager.DeleteWord(2); }, OUT_OF_RANGE,
       "StructuredText::DataManager::DeleteWord() Index is out of range."},
      {[](T& t, T&) { t.data_manager.GetPhraseIndexFromWordIndex(2, DM::UTTERANCES); }, OUT_OF_RANGE,
       "StructuredText::DataManager::GetPhraseIndexFromWordIndex() Failed to get phrase index from word index."},
      {[](T& t, T&) { t.FindConnectableWordBackward(2); }, OUT_OF_RANGE, get_word_message},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    StructuredText text;
    StructuredText other;
    AddWords(text, {"a", "b"});
    AddWords(other, {"a"});
    try {
      c.call(text, other);
      // Reached only when the call returns normally, which would otherwise let the case pass
      // unnoticed.
      ADD_FAILURE() << "nothing thrown";
    } catch (const std::exception& e) {
      // Compares the exact type. std::out_of_range and std::invalid_argument both derive from
      // std::logic_error, so catching the base class could not tell the three apart.
      const std::type_info& expected = c.kind == OUT_OF_RANGE       ? typeid(std::out_of_range)
                                       : c.kind == INVALID_ARGUMENT ? typeid(std::invalid_argument)
                                                                    : typeid(std::logic_error);
      EXPECT_EQ(typeid(e), expected);
      EXPECT_EQ(e.what(), c.message);
    }
    // A refused call must leave the text as it was, with two words in a single acoustic phrase.
    EXPECT_EQ(text.data_manager.GetNumWords(), 2u);
    EXPECT_EQ(PhraseSizes(text.data_manager, DM::ACOUSTIC_PHRASES), Counts{2});
  }
}

TEST(StructuredText, TextJoinsWordsWithNothingBetween) {
  StructuredText text;
  EXPECT_EQ(text.GetText(), "");
  // Blanks in the result come from words that are blanks themselves, as GetText adds none.
  AddWords(text, {"good", " ", "day"});
  EXPECT_EQ(text.GetText(), "good day");
}

TEST(StructuredText, AttributesReadCopyAndList) {
  StructuredText owner;
  // Built from a manager but not inserted in it, since attributes work without a place in a text.
  StructuredText::Word word(owner.data_manager, "x", false, false);
  const std::string& missing = StructuredText::GetAttribute(word, Attribute::POS);
  EXPECT_EQ(missing, "");
  // Both misses return the same empty string object, so the reference does not depend on the
  // temporary syllable passed in. The member GetAttribute on the next line reports a miss with a
  // null pointer instead.
  EXPECT_EQ(&StructuredText::GetAttribute(StructuredText::Syllable(), Attribute::POS), &missing);
  EXPECT_EQ(word.GetAttribute(Attribute::POS), nullptr);

  word.SetAttribute("pos", "nn");
  word.SetAttribute("_word_class", "c1");
  StructuredText::Syllable other;
  other.SetAttribute("pos", "vb");
  other.SetAttribute("phoneme", "k,a");

  // Copies just the attribute part of the word, so the changes to kept don't reach word.
  StructuredText::AttributeData kept = word;
  // With false, an attribute already present wins: pos stays "nn" and only phoneme is added. With
  // true, as further down, pos becomes "vb".
  kept.CopyAttributesFrom(other, false);
  std::vector<std::string> names;
  std::vector<std::string> values = {"stale"};
  kept.GetAttributes(names, &values);
  // Names come in byte order, where '_' sorts before the small letters, and each value stands at
  // the index of its name. The "stale" entry is gone, so the output vectors are replaced and not
  // extended.
  EXPECT_EQ(names, (std::vector<std::string>{"_word_class", "phoneme", "pos"}));
  EXPECT_EQ(values, (std::vector<std::string>{"c1", "k,a", "nn"}));

  word.CopyAttributesFrom(other, true);
  EXPECT_EQ(*word.GetAttribute("pos"), "vb");
  word.UnsetAttribute("pos");
  // Removing an attribute that isn't there has no effect.
  word.UnsetAttribute("absent");
  word.GetAttributes(names);
  EXPECT_EQ(names, (std::vector<std::string>{"_word_class", "phoneme"}));
}

TEST(StructuredText, EdgePhonemesLookOnlyAtTheEdgeSyllables) {
  StructuredText text;
  StructuredText::Word& word = text.data_manager.InsertWord(0, "cat", false, false);
  EXPECT_EQ(StructuredText::GetFirstPhoneme(word), nullptr);
  EXPECT_EQ(StructuredText::GetLastSyllable(word), nullptr);
  // Creates two syllables without phonemes. The first is filled next, so the last one is empty
  // when GetLastPhoneme is tried: it returns null and does not step back to "ae".
  word.syllables.resize(2);
  word.syllables[0].phonemes = {{"k", StructuredText::Phoneme::TYPE_CONSONANT}, {"ae", "v"}};
  EXPECT_EQ(StructuredText::GetFirstPhoneme(word)->phoneme, "k");
  EXPECT_EQ(StructuredText::GetLastPhoneme(word), nullptr);  // the last syllable is empty
  word.syllables[1].phonemes = {{"t", "c"}};
  const StructuredText::Word& read_only = word;
  EXPECT_EQ(StructuredText::GetLastPhoneme(read_only)->phoneme, "t");
  // Given a syllable instead of a word, the function looks inside that syllable alone.
  EXPECT_EQ(StructuredText::GetLastPhoneme(word.syllables[0])->phoneme, "ae");
  EXPECT_EQ(StructuredText::GetFirstSyllable(read_only), &word.syllables[0]);
  EXPECT_EQ(StructuredText::Phoneme().type, "xx");
}

}  // namespace
}  // namespace dwsinger2
