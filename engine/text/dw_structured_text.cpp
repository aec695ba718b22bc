/*
 * Keeps a text as a list of words and, beside it, three independent partitions of that list into
 * linguistic phrases, acoustic phrases and utterances. A phrase stores only how many words it
 * covers, so its position follows from the phrases before it and every lookup adds up counts from
 * the front. Inserting and deleting words updates all three partitions together, so that the
 * counts of each add up to the number of words. The search for connectable words uses the acoustic
 * partition and the word attributes to decide which neighbours may link.
 */
#include "engine/text/dw_structured_text.h"

#include <cstddef>
#include <optional>
#include <stdexcept>

#include "engine/foundation/dw_string_utils.h"
#include "engine/text/dw_text_attribute.h"

namespace dwsinger2 {

namespace {

using Phrase = StructuredText::Phrase;
using PhraseVector = std::vector<std::unique_ptr<Phrase>>;

// Where a word lies in one partition: the holding phrase and the word range [start, stop) it covers.
struct PhraseSpan {
  unsigned long phrase;
  unsigned long start;
  unsigned long stop;
};

// Adds up the counts until the running end passes the index. With phrases of 3 and 2 words, index
// 3 gives phrase 1 with range [3, 5), while index 5 lies behind the last phrase and gives nullopt.
std::optional<PhraseSpan> FindPhraseSpan(const PhraseVector& list, unsigned long word_index) {
  unsigned long start = 0;
  for (unsigned long i = 0; i < list.size(); ++i) {
    const unsigned long stop = start + list[i]->num_words;
    if (word_index < stop) return PhraseSpan{i, start, stop};
    start = stop;
  }
  return std::nullopt;
}

template <class T>
std::optional<unsigned long> FindByPointer(const std::vector<std::unique_ptr<T>>& items, const T* item) {
  for (unsigned long i = 0; i < items.size(); ++i) {
    // Compares addresses and never reads through `item`, so a pointer to a deleted word can be
    // looked up and is reported as not found.
    if (items[i].get() == item) return i;
  }
  return std::nullopt;
}

template <class T>
T& ItemAt(const std::vector<std::unique_ptr<T>>& items, unsigned long index, const char* message) {
  // The caller passes the message so that the exception names the public method that was called.
  if (index >= items.size()) throw std::out_of_range(message);
  return *items[index];
}

template <class T>
unsigned long IndexOf(const std::vector<std::unique_ptr<T>>& items, const T* item, const char* message) {
  const std::optional<unsigned long> index = FindByPointer(items, item);
  // A null pointer ends here too, since the lists hold no null entries.
  if (!index) throw std::invalid_argument(message);
  return *index;
}

constexpr const char* kGetWordMessage = "StructuredText::DataManager::GetWord() Index is out of range.";
constexpr const char* kGetWordIndexMessage =
    "StructuredText::DataManager::GetWordIndex() Word pointer is invalid. Target word may not be exist now.";

// Linking is allowed by default: a missing attribute permits it, and only a value that counts as
// off forbids it.
bool ForbidsConnection(const StructuredText::Word& word) {
  const std::string* value = word.GetAttribute(Attribute::CONNECTABLE_TO_NEXT);
  return value != nullptr && IsOffFlag(*value);
}

bool HasVisibleText(const StructuredText::Word& word) {
  // Works on a copy because CutBlanks changes its argument.
  std::string text = word.text;
  return !CutBlanks(text).empty();
}

template <class Container>
auto FrontOrNull(Container& items) -> decltype(&items.front()) {
  return items.empty() ? nullptr : &items.front();
}

template <class Container>
auto BackOrNull(Container& items) -> decltype(&items.back()) {
  return items.empty() ? nullptr : &items.back();
}

}  // namespace

// --- AttributeData ---

const std::string* StructuredText::AttributeData::GetAttribute(const std::string& name) const {
  const auto found = attributes.find(name);
  // The pointer leads to the stored value itself and lasts only as long as that entry exists.
  return found == attributes.end() ? nullptr : &found->second;
}

void StructuredText::AttributeData::SetAttribute(const std::string& name, const std::string& value) {
  attributes[name] = value;
}

void StructuredText::AttributeData::UnsetAttribute(const std::string& name) { attributes.erase(name); }

// Both lists are filled in the same order, so values[i] belongs to names[i]. `values` may be null
// when only the names are wanted.
void StructuredText::AttributeData::GetAttributes(std::vector<std::string>& names,
                                                  std::vector<std::string>* values) const {
  names.clear();
  if (values != nullptr) values->clear();
  for (const auto& [name, value] : attributes) {
    names.push_back(name);
    if (values != nullptr) values->push_back(value);
  }
}

// Attributes that only this object has are kept in both modes. `overwrite` matters just for names
// that both sides have: the other's value wins when it is set, the present one when it is not.
void StructuredText::AttributeData::CopyAttributesFrom(const AttributeData& other, bool overwrite) {
  for (const auto& [name, value] : other.attributes) {
    if (overwrite) {
      attributes[name] = value;
    } else {
      attributes.emplace(name, value);
    }
  }
}

// --- DataManager ---

StructuredText::DataManager::~DataManager() { Clear(); }

void StructuredText::DataManager::Clear() {
  // The partitions are emptied along with the words, since leftover counts would describe words
  // that are gone. InsertWord also relies on the phrase lists being empty when it adds the first
  // word.
  for (PhraseVector* list : {&utterances_, &acoustic_phrases_, &linguistic_phrases_}) {
    while (!list->empty()) list->pop_back();
  }
  while (!words_.empty()) words_.pop_back();
}

// The new word joins the phrase of the word it is placed in front of, or the last phrase when it
// is appended. With phrases of 3 and 2 words, inserting at 3 gives 3 and 3, and so does inserting
// at 5, while inserting at 2 gives 4 and 2.
StructuredText::Word& StructuredText::DataManager::InsertWord(unsigned long index, const std::string& text,
                                                              bool is_mark, bool is_separated) {
  if (index > words_.size()) {
    throw std::out_of_range("StructuredText::DataManager::InsertWord() Index is out of range.");
  }
  auto word = std::make_unique<Word>(*this, text, is_mark, is_separated);
  // Taken before the move into the list. The list holds pointers, so the word stays at its address
  // and the reference remains valid through later insertions, until the word itself is deleted.
  Word& inserted = *word;
  words_.insert(words_.begin() + static_cast<std::ptrdiff_t>(index), std::move(word));
  // The first word finds the partitions empty, so each one starts with a phrase of one word.
  if (words_.size() == 1) {
    for (PhraseVector* list : {&linguistic_phrases_, &acoustic_phrases_, &utterances_}) {
      list->push_back(std::make_unique<Phrase>(1));
    }
    return inserted;
  }
  for (PhraseVector* list : {&linguistic_phrases_, &acoustic_phrases_, &utterances_}) {
    // Before the insertion the word at `index` was the one that now follows the new word.
    const bool appended = index + 1 == words_.size();
    // The counts still describe the list before the insertion. An index that is not at the end was
    // valid there, so the span exists and can be dereferenced without a check.
    Phrase& holder = appended ? *list->back() : *(*list)[FindPhraseSpan(*list, index)->phrase];
    ++holder.num_words;
  }
  return inserted;
}

void StructuredText::DataManager::DeleteWord(unsigned long index) {
  if (index >= words_.size()) {
    throw std::out_of_range("StructuredText::DataManager::DeleteWord() Index is out of range.");
  }
  for (PhraseVector* list : {&linguistic_phrases_, &acoustic_phrases_, &utterances_}) {
    const unsigned long holder = FindPhraseSpan(*list, index)->phrase;
    // No phrase may be left with zero words. When its last word goes, the phrase is erased
    // together with its attributes, and the phrases behind it move up by one index.
    if (--(*list)[holder]->num_words == 0) list->erase(list->begin() + static_cast<std::ptrdiff_t>(holder));
  }
  words_.erase(words_.begin() + static_cast<std::ptrdiff_t>(index));
}

StructuredText::Word& StructuredText::DataManager::GetWord(unsigned long index) {
  return ItemAt(words_, index, kGetWordMessage);
}

const StructuredText::Word& StructuredText::DataManager::GetWord(unsigned long index) const {
  return ItemAt(words_, index, kGetWordMessage);
}

unsigned long StructuredText::DataManager::GetWordIndex(const Word* word) const {
  // A linear search, so each call that takes a word pointer costs time in proportion to the number
  // of words. Inside loops, the variants that take an index avoid it.
  return IndexOf(words_, word, kGetWordIndexMessage);
}

namespace {
constexpr const char* kGetLinguisticPhraseMessage =
    "StructuredText::DataManager::GetLinguisticPhrase() Index is out of range.";
constexpr const char* kGetAcousticPhraseMessage =
    "StructuredText::DataManager::GetAcousticPhrase() Index is out of range.";
constexpr const char* kGetUtteranceMessage = "StructuredText::DataManager::GetUtterance() Index is out of range.";
}  // namespace

Phrase& StructuredText::DataManager::GetLinguisticPhrase(unsigned long index) {
  return ItemAt(linguistic_phrases_, index, kGetLinguisticPhraseMessage);
}

const Phrase& StructuredText::DataManager::GetLinguisticPhrase(unsigned long index) const {
  return ItemAt(linguistic_phrases_, index, kGetLinguisticPhraseMessage);
}

Phrase& StructuredText::DataManager::GetAcousticPhrase(unsigned long index) {
  return ItemAt(acoustic_phrases_, index, kGetAcousticPhraseMessage);
}

const Phrase& StructuredText::DataManager::GetAcousticPhrase(unsigned long index) const {
  return ItemAt(acoustic_phrases_, index, kGetAcousticPhraseMessage);
}

Phrase& StructuredText::DataManager::GetUtterance(unsigned long index) {
  return ItemAt(utterances_, index, kGetUtteranceMessage);
}

const Phrase& StructuredText::DataManager::GetUtterance(unsigned long index) const {
  return ItemAt(utterances_, index, kGetUtteranceMessage);
}

unsigned long StructuredText::DataManager::GetLinguisticPhraseIndex(const Phrase* phrase) const {
  return IndexOf(linguistic_phrases_, phrase,
                 "StructuredText::DataManager::GetLinguisticPhraseIndex() Phrase pointer is invalid. Target phrase "
                 "may not be exist now.");
}

unsigned long StructuredText::DataManager::GetAcousticPhraseIndex(const Phrase* phrase) const {
  return IndexOf(acoustic_phrases_, phrase,
                 "StructuredText::DataManager::GetAcousticPhraseIndex() Phrase pointer is invalid. Target phrase may "
                 "not be exist now.");
}

unsigned long StructuredText::DataManager::GetUtteranceIndex(const Phrase* phrase) const {
  return IndexOf(utterances_, phrase,
                 "StructuredText::DataManager::GetUtteranceIndex() Utterance pointer is invalid. Target phrase may "
                 "not be exist now.");
}

// The methods that take a word pointer first turn it into an index, so a pointer that is not in
// the list throws std::invalid_argument before any partition is read.
bool StructuredText::DataManager::IsEndOfLinguisticPhrase(const Word* word) const {
  return IsEndOfPhrase(GetWordIndex(word), LINGUISTIC_PHRASES);
}

void StructuredText::DataManager::SetEndOfLinguisticPhrase(const Word* word, bool end) {
  SetEndOfPhrase(GetWordIndex(word), end, LINGUISTIC_PHRASES);
}

bool StructuredText::DataManager::IsLinguisticPhraseBoundaryFixed(const Word* word) const {
  return IsPhraseBoundaryFixed(GetWordIndex(word), LINGUISTIC_PHRASES);
}

bool StructuredText::DataManager::IsEndOfAcousticPhrase(const Word* word) const {
  return IsEndOfPhrase(GetWordIndex(word), ACOUSTIC_PHRASES);
}

void StructuredText::DataManager::SetEndOfAcousticPhrase(const Word* word, bool end) {
  SetEndOfPhrase(GetWordIndex(word), end, ACOUSTIC_PHRASES);
}

bool StructuredText::DataManager::IsAcousticPhraseBoundaryFixed(const Word* word) const {
  return IsPhraseBoundaryFixed(GetWordIndex(word), ACOUSTIC_PHRASES);
}

bool StructuredText::DataManager::IsEndOfUtterance(const Word* word) const {
  return IsEndOfPhrase(GetWordIndex(word), UTTERANCES);
}

void StructuredText::DataManager::SetEndOfUtterance(const Word* word, bool end) {
  SetEndOfPhrase(GetWordIndex(word), end, UTTERANCES);
}

bool StructuredText::DataManager::IsUtteranceBoundaryFixed(const Word* word) const {
  return IsPhraseBoundaryFixed(GetWordIndex(word), UTTERANCES);
}

bool StructuredText::DataManager::IsEndOfPhrase(unsigned long word_index, PhraseList list) const {
  const std::optional<PhraseSpan> span = FindPhraseSpan(List(list), word_index);
  if (!span) throw std::logic_error("StructuredText::DataManager::IsEndOfPhrase() Unknown error.");
  // The last word of the text is the end of a phrase in every partition, because the counts add up
  // to the number of words.
  return word_index + 1 == span->stop;
}

// Sets or removes a boundary behind a word by splitting its phrase or merging it with the next. In
// a phrase of 5 words, setting the end at index 1 gives phrases of 2 and 3 words; removing it
// again gives one of 5. A call that asks for the present state changes nothing.
void StructuredText::DataManager::SetEndOfPhrase(unsigned long word_index, bool end, PhraseList list) {
  PhraseVector& phrases = List(list);
  const std::optional<PhraseSpan> span = FindPhraseSpan(phrases, word_index);
  if (!span) throw std::logic_error("StructuredText::DataManager::SetEndOfPhrase() Unknown error.");
  const auto position = phrases.begin() + static_cast<std::ptrdiff_t>(span->phrase);
  if (word_index + 1 == span->stop) {
    // The end of the last phrase cannot be removed, as there is no next phrase to merge with.
    if (end || span->phrase + 1 == phrases.size()) return;
    // The next phrase absorbs this one and keeps its own attributes.
    phrases[span->phrase + 1]->num_words += phrases[span->phrase]->num_words;
    phrases.erase(position);
    return;
  }
  if (!end) return;
  // The words behind the new boundary get a fresh phrase, while the front part keeps the old
  // object and its attributes. For range [0, 5) and index 1, the rest is 5 - 1 - 1 = 3 and the
  // front is 1 - 0 + 1 = 2.
  auto rest = std::make_unique<Phrase>(span->stop - word_index - 1);
  phrases[span->phrase]->num_words = word_index - span->start + 1;
  phrases.insert(position + 1, std::move(rest));
}

bool StructuredText::DataManager::IsPhraseBoundaryFixed(unsigned long word_index, PhraseList list) const {
  const std::optional<PhraseSpan> span = FindPhraseSpan(List(list), word_index);
  if (!span) throw std::logic_error("StructuredText::DataManager::IsPhraseBoundaryFixed() Unknown error.");
  // The flag belongs to the holding phrase, so each word of that phrase gets the same answer, not
  // just the one at its end.
  return List(list)[span->phrase]->is_fixed;
}

unsigned long StructuredText::DataManager::GetPhraseIndexFromWordIndex(unsigned long word_index,
                                                                       PhraseList list) const {
  // Checked first so that a bad index is reported as std::out_of_range. The std::logic_error below
  // is then left for counts that do not match the words.
  if (word_index >= words_.size()) {
    throw std::out_of_range(
        "StructuredText::DataManager::GetPhraseIndexFromWordIndex() Failed to get phrase index from word index.");
  }
  const std::optional<PhraseSpan> span = FindPhraseSpan(List(list), word_index);
  if (!span) throw std::logic_error("StructuredText::DataManager::GetPhraseIndexFromWordIndex() Unknown error.");
  return span->phrase;
}

PhraseVector& StructuredText::DataManager::List(PhraseList list) {
  switch (list) {
    case LINGUISTIC_PHRASES:
      return linguistic_phrases_;
    case ACOUSTIC_PHRASES:
      return acoustic_phrases_;
    case UTTERANCES:
      // Leaves the switch for the shared return at the end, so every path returns a list.
      break;
  }
  return utterances_;
}

const PhraseVector& StructuredText::DataManager::List(PhraseList list) const {
  // The non-const overload only picks a member and changes nothing, and the result becomes const
  // again on return.
  return const_cast<DataManager*>(this)->List(list);
}

// --- StructuredText ---

StructuredText::~StructuredText() { data_manager.Clear(); }

namespace {
const std::string& AttributeOrEmpty(const StructuredText::AttributeData& data, const std::string& name) {
  // Gives the returned reference something lasting to refer to when the attribute is missing.
  // Callers cannot tell a missing attribute from an empty one; the member GetAttribute, which
  // returns a pointer, can.
  static const std::string empty;
  const std::string* value = data.GetAttribute(name);
  return value == nullptr ? empty : *value;
}
}  // namespace

const std::string& StructuredText::GetAttribute(const Phrase& phrase, const std::string& name) {
  return AttributeOrEmpty(phrase, name);
}

const std::string& StructuredText::GetAttribute(const Word& word, const std::string& name) {
  return AttributeOrEmpty(word, name);
}

const std::string& StructuredText::GetAttribute(const Syllable& syllable, const std::string& name) {
  return AttributeOrEmpty(syllable, name);
}

StructuredText::Phoneme* StructuredText::GetFirstPhoneme(Syllable& syllable) { return FrontOrNull(syllable.phonemes); }

const StructuredText::Phoneme* StructuredText::GetFirstPhoneme(const Syllable& syllable) {
  return FrontOrNull(syllable.phonemes);
}

StructuredText::Phoneme* StructuredText::GetLastPhoneme(Syllable& syllable) { return BackOrNull(syllable.phonemes); }

const StructuredText::Phoneme* StructuredText::GetLastPhoneme(const Syllable& syllable) {
  return BackOrNull(syllable.phonemes);
}

StructuredText::Syllable* StructuredText::GetFirstSyllable(Word& word) { return FrontOrNull(word.syllables); }

const StructuredText::Syllable* StructuredText::GetFirstSyllable(const Word& word) {
  return FrontOrNull(word.syllables);
}

StructuredText::Syllable* StructuredText::GetLastSyllable(Word& word) { return BackOrNull(word.syllables); }

const StructuredText::Syllable* StructuredText::GetLastSyllable(const Word& word) { return BackOrNull(word.syllables); }

StructuredText::Phoneme* StructuredText::GetFirstPhoneme(Word& word) {
  // The cast to const selects the other overload; without it the method would call itself forever.
  // Removing const from the result is valid because the word came in as non-const.
  return const_cast<Phoneme*>(GetFirstPhoneme(static_cast<const Word&>(word)));
}

const StructuredText::Phoneme* StructuredText::GetFirstPhoneme(const Word& word) {
  // Looks at the first syllable only: if that one has no phonemes the result is null, even when
  // later syllables have some. GetLastPhoneme treats the last syllable the same way.
  const Syllable* syllable = GetFirstSyllable(word);
  return syllable == nullptr ? nullptr : GetFirstPhoneme(*syllable);
}

StructuredText::Phoneme* StructuredText::GetLastPhoneme(Word& word) {
  return const_cast<Phoneme*>(GetLastPhoneme(static_cast<const Word&>(word)));
}

const StructuredText::Phoneme* StructuredText::GetLastPhoneme(const Word& word) {
  const Syllable* syllable = GetLastSyllable(word);
  return syllable == nullptr ? nullptr : GetLastPhoneme(*syllable);
}

std::string StructuredText::GetText() const {
  std::string text;
  // Nothing is added between the words, because blanks and punctuation are words of the list
  // themselves, as marks.
  for (unsigned long i = 0; i < data_manager.GetNumWords(); ++i) text += data_manager.GetWord(i).text;
  return text;
}

StructuredText::Word* StructuredText::FindConnectableWordForward(unsigned long index) {
  return const_cast<Word*>(static_cast<const StructuredText*>(this)->FindConnectableWordForward(index));
}

// Steps over marks that hold only blanks until it meets a spoken word. In one acoustic phrase,
// "les", " ", "amis" links index 0 to index 2, but with "," in the middle the result is null. An
// index beyond the words gives null here, while the backward search throws.
const StructuredText::Word* StructuredText::FindConnectableWordForward(unsigned long index) const {
  const unsigned long count = data_manager.GetNumWords();
  if (index >= count) return nullptr;
  if (ForbidsConnection(data_manager.GetWord(index))) return nullptr;
  if (data_manager.IsEndOfPhrase(index, DataManager::ACOUSTIC_PHRASES) || index + 1 == count) return nullptr;
  for (unsigned long k = index + 1; k < count; ++k) {
    const Word& candidate = data_manager.GetWord(k);
    // A spoken word is returned before its own attribute and phrase end are looked at, since those
    // concern the link behind it. For a mark they matter, because the search has to pass over it.
    if (!candidate.is_mark) return &candidate;
    if (HasVisibleText(candidate) || ForbidsConnection(candidate) ||
        data_manager.IsEndOfPhrase(k, DataManager::ACOUSTIC_PHRASES)) {
      return nullptr;
    }
  }
  return nullptr;
}

StructuredText::Word* StructuredText::FindConnectableWordBackward(unsigned long index) {
  return const_cast<Word*>(static_cast<const StructuredText*>(this)->FindConnectableWordBackward(index));
}

const StructuredText::Word* StructuredText::FindConnectableWordBackward(unsigned long index) const {
  data_manager.GetWord(index);  // throws for an index beyond the words
  // Visits `index` - 1 down to 0 without wrapping the unsigned counter; for index 0 the loop does
  // not run and the result is null.
  for (unsigned long k = index; k-- > 0;) {
    const Word& candidate = data_manager.GetWord(k);
    // Unlike in the forward search, this test comes before the mark test: a phrase end or a
    // forbidden link on the candidate lies between it and the starting word, so it blocks spoken
    // words as well as marks.
    if (data_manager.IsEndOfPhrase(k, DataManager::ACOUSTIC_PHRASES) || ForbidsConnection(candidate)) {
      return nullptr;
    }
    if (!candidate.is_mark) return &candidate;
    if (HasVisibleText(candidate)) return nullptr;
  }
  return nullptr;
}

}  // namespace dwsinger2
