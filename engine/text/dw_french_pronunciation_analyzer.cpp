/*
 * Gives each spoken word of a French text its syllables and phonemes. Analyze goes from the last
 * word to the first, because whether a word takes its liaison form depends on the first phoneme of
 * the word after it. For one word, a preset pronunciation comes first, then the dictionaries, then
 * its parts, and a part no dictionary knows goes to the unknown-word analyser. SetConfiguration
 * has to fill the vowel lists beforehand, since phoneme types and liaison rest on them. The flag
 * on a word's first syllable marks a consonant taken over from the previous word; the static
 * functions at the end keep the two in step.
 */
#include "engine/text/dw_french_pronunciation_analyzer.h"

#include <algorithm>
#include <list>
#include <stdexcept>

#include "engine/foundation/dw_configuration.h"
#include "engine/foundation/dw_string_tokenizer.h"
#include "engine/foundation/dw_string_utils.h"
#include "engine/text/dw_french_pronunciation_string.h"
#include "engine/text/dw_french_utf8_internal.h"
#include "engine/text/dw_text_attribute.h"
#include "engine/text/dw_text_utils.h"

namespace dwsinger2 {

namespace detail {

std::size_t CountUtf8StringLength(const std::string& s) {
  const Utf8CharRange range;
  std::size_t count = 0;
  // Steps by the size the lead byte announces, so a character cut off at the end of the string
  // still counts as one.
  for (std::size_t pos = 0; pos < s.size(); pos += range.GetCharSize(static_cast<unsigned char>(s[pos]))) ++count;
  return count;
}

// Gives the byte offset `count` characters after `start`: in "été", with 2, 1 and 2 bytes, two
// characters from 0 lead to 3. Running past the end or into a cut-off character throws.
std::size_t GetUtf8ByteIdx(const std::string& s, std::size_t count, std::size_t start) {
  const Utf8CharRange range;
  std::size_t pos = start;
  for (std::size_t i = 0; i < count; ++i) {
    if (pos >= s.size()) {
      throw std::out_of_range("GetUtf8ByteIdx() Failed to get UTF8 byte index. Index is larger than string size.");
    }
    const std::size_t size = range.GetCharSize(static_cast<unsigned char>(s[pos]));
    if (size > s.size() - pos) {
      throw std::runtime_error("GetUtf8ByteIdx() Failed to get UTF8 byte index. Number of characters is too large.");
    }
    pos += size;
  }
  return pos;
}

}  // namespace detail

namespace {

unsigned long long ReadFlags(const StructuredText::Syllable& syllable) {
  return FromStr<unsigned long long>(StructuredText::GetAttribute(syllable, Attribute_fr_FR::CONTINUING_FROM_PREV));
}

void WriteFlags(StructuredText::Syllable& syllable, unsigned long long flags) {
  syllable.SetAttribute(Attribute_fr_FR::CONTINUING_FROM_PREV, std::to_string(flags));
}

// Appends every piece of a ","-separated list, blanks cut; false when the list gives no piece.
bool AppendList(const std::string& value, std::vector<std::string>& list) {
  std::vector<std::string> pieces;
  StringTokenizer(value, ",", false, &pieces);
  for (std::string& piece : pieces) list.push_back(CutBlanks(piece));
  return !pieces.empty();
}

bool Contains(const std::vector<std::string>& list, const std::string& s) {
  return std::find(list.begin(), list.end(), s) != list.end();
}

}  // namespace

// Bit 0 alone is this flag; the other bits of the stored number are kept, so 2 becomes 3. On a
// later syllable of a word it says that the word goes on.
void SetContinuingFromPrevSyllableFlag(StructuredText::Syllable& syllable) {
  WriteFlags(syllable, ReadFlags(syllable) | 1u);
}

void UnsetContinuingFromPrevSyllableFlag(StructuredText::Syllable& syllable) {
  // The mask has the full width of the flags. An unsigned int mask would be widened with zeros and
  // clear the upper bits too.
  WriteFlags(syllable, ReadFlags(syllable) & ~1ull);
}

bool ContinuingFromPrevSyllableFlagIsSet(const StructuredText::Syllable& syllable) {
  return (ReadFlags(syllable) & 1u) != 0;
}

bool FrenchPronunciationAnalyzer::SetConfiguration(const Configuration& configuration) {
  // Values are appended to the lists, so Clear has to come before a second configuration. On
  // failure the lists read so far stay filled.
  if (!AppendList(configuration.Get(VOWELS), vowels_)) return false;
  if (!AppendList(configuration.Get(SEMIVOWELS), semivowels_)) return false;
  std::vector<std::string> entries;
  StringTokenizer(configuration.Get(ELISIONS), ",", false, &entries);
  for (const std::string& entry : entries) {
    std::vector<std::string> fields;
    StringTokenizer(entry, ":", false, &fields);
    // An entry is "form:consonant". Comparing the first and last colon in the raw entry rejects
    // "a::b" whatever pieces the tokenizer makes of it.
    if (fields.size() != 2 || entry.find(':') != entry.rfind(':')) return false;
    elisions_.emplace_back(CutBlanks(fields[0]), CutBlanks(fields[1]));
  }
  return !entries.empty();
}

void FrenchPronunciationAnalyzer::Clear() {
  vowels_.clear();
  semivowels_.clear();
  elisions_.clear();
}

bool FrenchPronunciationAnalyzer::IsVowel(const std::string& phoneme) const { return Contains(vowels_, phoneme); }

bool FrenchPronunciationAnalyzer::IsSemivowel(const std::string& phoneme) const {
  return Contains(semivowels_, phoneme);
}

bool FrenchPronunciationAnalyzer::FirstPhonemeIsVowelOrSemivowel(const StructuredText::Word& word) const {
  const StructuredText::Phoneme* first = StructuredText::GetFirstPhoneme(word);
  return first != nullptr && (IsVowel(first->phoneme) || IsSemivowel(first->phoneme));
}

const FrenchPronunciationAnalyzer::Elision* FrenchPronunciationAnalyzer::FindElision(const std::string& form) const {
  for (const Elision& elision : elisions_) {
    if (elision.form == form) return &elision;
  }
  return nullptr;
}

bool FrenchPronunciationAnalyzer::Analyze(StructuredText& text, const StringConverter& lower,
                                          const std::vector<std::string>*) const {
  StructuredText::DataManager& data = text.data_manager;
  unsigned long first_spoken = 0;
  while (first_spoken < data.GetNumWords() && data.GetWord(first_spoken).is_mark) ++first_spoken;

  const Utf8CharRange range;
  bool next_is_vowel = false;
  // Backwards, so that next_is_vowel already describes the word to the right when word i is
  // reached.
  for (unsigned long i = data.GetNumWords(); i-- > 0;) {
    StructuredText::Word& word = data.GetWord(i);
    word.syllables.clear();
    const bool phrase_end = data.IsEndOfAcousticPhrase(&word);
    if (word.is_mark) {
      std::string mark = word.text;
      // A blank mark leaves the value alone, so liaison reaches across a space; a visible mark or
      // a phrase end stops it.
      if (phrase_end || !CutBlanks(mark).empty()) next_is_vowel = false;
      continue;
    }
    bool liaison = next_is_vowel && !phrase_end;
    if (liaison) {
      // Capitals block liaison (acronyms), except the capital that starts the sentence.
      std::string checked = word.text;
      if (i == first_spoken && !checked.empty()) {
        checked.erase(0, std::min(range.GetCharSize(static_cast<unsigned char>(checked[0])), checked.size()));
      }
      liaison = lower.Convert(checked) == checked;
    }
    AnalyzeWord(word, lower, liaison);
    // A word left without phonemes counts as not starting with a vowel, which blocks liaison for
    // the word before it.
    next_is_vowel = FirstPhonemeIsVowelOrSemivowel(word);
  }

  for (unsigned long i = 0; i < data.GetNumWords(); ++i) {
    for (StructuredText::Syllable& syllable : data.GetWord(i).syllables) {
      // Done in a second pass, when the flags of all words are final.
      syllable.SetAttribute(Attribute::LANG_DEPENDENT_FLAG,
                            StructuredText::GetAttribute(syllable, Attribute_fr_FR::CONTINUING_FROM_PREV));
    }
  }
  return true;
}

bool FrenchPronunciationAnalyzer::AnalyzeWord(StructuredText::Word& word, const StringConverter& lower,
                                              bool liaison) const {
  const std::string& preset = StructuredText::GetAttribute(word, Attribute::PRONUNCIATION);
  // A preset that cannot be parsed adds no syllables, so the dictionaries can take over on a clean
  // word. A preset that works returns before the flags are written.
  if (!preset.empty() && AnalyzePronunciation(preset, word)) return true;

  if (word.word_id == IStringIdMapper::INVALID_ID || !SearchDictionaries(word.word_id, liaison, word)) {
    AnalyzeParts(word, lower, liaison);
  }
  // Runs once over the whole word, because its syllables may come from several parts that each
  // started afresh.
  for (std::size_t i = 0; i < word.syllables.size(); ++i) {
    if (i == 0) {
      UnsetContinuingFromPrevSyllableFlag(word.syllables[i]);
    } else {
      SetContinuingFromPrevSyllableFlag(word.syllables[i]);
    }
  }
  return true;
}

void FrenchPronunciationAnalyzer::AnalyzeParts(StructuredText::Word& word, const StringConverter& lower,
                                               bool liaison) const {
  std::string pending_consonant;
  std::size_t mark = 0;
  for (std::size_t i = 0; i < word.parts.size(); ++i) {
    const StructuredText::Word::Part& part = word.parts[i];
    if (i + 1 < word.parts.size() && word.parts[i + 1].text == "'") {
      if (const Elision* elision = FindElision(part.text)) {
        // The consonant waits for the next syllable, and `mark` is the index that syllable will
        // get. With an elision "l:l", the parts "l", "'" and "ami" store "l" with mark 0, and it
        // is later put in front of the first phoneme of "ami".
        pending_consonant = elision->consonant;
        mark = word.syllables.size();
        continue;
      }
    }
    // Liaison concerns the end of the word, so only the last part can take its liaison form.
    const bool part_liaison = i + 1 == word.parts.size() && liaison;
    const bool found =
        part.id != IStringIdMapper::INVALID_ID && SearchDictionaries(part.id, part_liaison, word);
    if (!found && part.text.find_first_not_of(CONNECTION_SYMBOLS) != std::string::npos) {
      AnalyzeUnknownWord(part.text, lower, part_liaison, word);
    }
    // A part that adds no syllable, such as the apostrophe itself, leaves the consonant waiting.
    // If no syllable follows at all, it is dropped.
    if (!pending_consonant.empty() && word.syllables.size() > mark) {
      std::vector<StructuredText::Phoneme>& phonemes = word.syllables[mark].phonemes;
      phonemes.insert(phonemes.begin(), StructuredText::Phoneme(pending_consonant, StructuredText::Phoneme::TYPE_CONSONANT));
      pending_consonant.clear();
    }
  }
}

bool FrenchPronunciationAnalyzer::SearchDictionaries(unsigned long word_id, bool liaison,
                                                     StructuredText::Word& word) const {
  // The user dictionary wins only with a candidate that fits or has no liaison option. The system
  // dictionary falls back to its first candidate, so a known word is not lost for want of a
  // matching form.
  return SelectCandidate(user_dictionary_.GetCandidateList(word_id), liaison, word, false) ||
         SelectCandidate(system_dictionary_.GetCandidateList(word_id), liaison, word, true);
}

bool FrenchPronunciationAnalyzer::AnalyzeOne(unsigned long word_id, bool liaison, StructuredText::Word& word) const {
  return word_id != IStringIdMapper::INVALID_ID && SearchDictionaries(word_id, liaison, word);
}

bool FrenchPronunciationAnalyzer::SelectCandidate(const WordDictionary::CandidateList& candidates, bool liaison,
                                                  StructuredText::Word& word, bool use_first) const {
  if (candidates.Size() == 0) return false;
  const char* optionless = nullptr;
  for (unsigned long i = 0; i < candidates.Size(); ++i) {
    const WordDictionary::Candidate candidate = candidates.GetCandidate(i);
    const std::string option = candidate.GetOption(LIAISON_OPTION);
    if (option.empty()) {
      optionless = candidate.GetPronunciation();
    } else if (liaison ? IsOnFlag(option) : IsOffFlag(option)) {
      return AnalyzePronunciation(candidate.GetPronunciation(), word);
    }
  }
  // Of several candidates without the option, the last one is used.
  if (optionless != nullptr) return AnalyzePronunciation(optionless, word);
  if (use_first) return AnalyzePronunciation(candidates.GetCandidate(0).GetPronunciation(), word);
  return false;
}

bool FrenchPronunciationAnalyzer::AnalyzePronunciation(const std::string& pronunciation,
                                                       StructuredText::Word& word) const {
  std::vector<std::vector<std::string>> syllables;
  // Parsing is finished before the word is touched, so a failure adds no syllables and callers can
  // try another source.
  if (!ParsePronunciationString(pronunciation, syllables)) return false;
  for (const std::vector<std::string>& symbols : syllables) {
    StructuredText::Syllable& syllable = word.syllables.emplace_back();
    for (const std::string& symbol : symbols) {
      syllable.phonemes.emplace_back(symbol, IsVowel(symbol) ? StructuredText::Phoneme::TYPE_VOWEL
                                                             : StructuredText::Phoneme::TYPE_CONSONANT);
    }
  }
  if (word.GetAttribute(Attribute::PRONUNCIATION) == nullptr) word.SetAttribute(Attribute::PRONUNCIATION, pronunciation);
  return true;
}

bool FrenchPronunciationAnalyzer::AnalyzeUnknownWord(const std::string& spelling, const StringConverter& lower,
                                                     bool liaison, StructuredText::Word& word) const {
  // The whole spelling is tried first; cutting it into pieces is the fallback when this search
  // fails.
  if (unknown_word_analyzer_.Analyze(spelling, lower, liaison, UNKNOWN_WORD_SEARCH_WIDTH, word)) return true;

  // Pieces as (first byte, character count).
  std::list<std::pair<std::size_t, std::size_t>> pieces;
  const std::size_t length = detail::CountUtf8StringLength(spelling);
  if (length < MIN_CHARS_TO_CUT) {
    pieces.emplace_back(0, length);
  } else {
    const std::size_t count = length / CHARS_PER_PIECE;
    // `count` pieces of equal length are followed by one that takes the remainder. If
    // CHARS_PER_PIECE were 10, 25 characters would give a count of 2 and a length of 25 / 3 = 8,
    // so the pieces would be 8, 8 and 9.
    const std::size_t piece_length = length / (count + 1);
    std::size_t start = 0;
    for (std::size_t i = 0; i < count; ++i) {
      pieces.emplace_back(start, piece_length);
      start = detail::GetUtf8ByteIdx(spelling, piece_length, start);
    }
    pieces.emplace_back(start, length - count * piece_length);
  }
  for (auto piece = pieces.begin(); piece != pieces.end();) {
    const auto [start, characters] = *piece;
    const std::size_t end = detail::GetUtf8ByteIdx(spelling, characters, start);
    // Every piece but the last is analysed with liaison on, since its end is not the end of the
    // word. Worked out per attempt, because a split can give the last piece a successor.
    const bool piece_liaison = liaison || std::next(piece) != pieces.end();
    if (unknown_word_analyzer_.Analyze(spelling.substr(start, end - start), lower, piece_liaison, PIECE_SEARCH_WIDTH,
                                       word)) {
      ++piece;
      continue;
    }
    // A single character that fails ends the analysis; the syllables of the pieces before it stay
    // in the word.
    if (characters < 2) return false;
    const std::size_t half = characters / 2;
    // The failing piece is halved and its first half tried again: 9 characters become 4 and 5. The
    // new piece is inserted first, with the old length still at hand, and a list keeps the
    // iterator valid.
    pieces.insert(std::next(piece), {detail::GetUtf8ByteIdx(spelling, half, start), characters - half});
    piece->second = half;
  }
  return true;
}

bool FrenchPronunciationAnalyzer::AddConsonantToHeadOfWord(const std::string& consonant, StructuredText::Word& word) {
  StructuredText::Syllable* first = StructuredText::GetFirstSyllable(word);
  // An empty first syllable is refused, as the consonant would have no phoneme to lead into.
  if (first == nullptr || first->phonemes.empty()) return false;
  first->phonemes.insert(first->phonemes.begin(), StructuredText::Phoneme(consonant, StructuredText::Phoneme::TYPE_CONSONANT));
  SetContinuingFromPrevSyllableFlag(*first);
  return true;
}

bool FrenchPronunciationAnalyzer::MoveFirstPhonemeToPrevWord(StructuredText::Word& word, StructuredText::Word& prev) {
  StructuredText::Syllable* first = StructuredText::GetFirstSyllable(word);
  StructuredText::Syllable* last = StructuredText::GetLastSyllable(prev);
  // The first syllable needs two phonemes so that one remains after the move. All checks come
  // before the first change, so false leaves both words as they were. The flag is not checked
  // here; AlignFrenchPauses does that before calling.
  if (first == nullptr || last == nullptr || first->phonemes.size() < 2 || last->phonemes.empty()) return false;
  last->phonemes.push_back(first->phonemes.front());
  first->phonemes.erase(first->phonemes.begin());
  UnsetContinuingFromPrevSyllableFlag(*first);
  return true;
}

bool FrenchPronunciationAnalyzer::HaveConsonantMovedFromPrevWord(const StructuredText::Word& word) {
  const StructuredText::Syllable* first = StructuredText::GetFirstSyllable(word);
  // Reliable only for the first syllable, which AnalyzeWord leaves unflagged; on later syllables
  // the same bit is set as a matter of course.
  return first != nullptr && ContinuingFromPrevSyllableFlagIsSet(*first);
}

bool FrenchPronunciationAnalyzer::EraseConsonantMovedFromPrevWord(StructuredText::Word& word) {
  StructuredText::Syllable* first = StructuredText::GetFirstSyllable(word);
  if (first == nullptr || first->phonemes.empty() || !ContinuingFromPrevSyllableFlagIsSet(*first)) return false;
  // May leave the syllable empty, and the empty syllable stays in the word, so callers must check
  // its size before reading a phoneme. Clearing the flag keeps a second call from erasing a real
  // phoneme.
  first->phonemes.erase(first->phonemes.begin());
  UnsetContinuingFromPrevSyllableFlag(*first);
  return true;
}

}  // namespace dwsinger2
