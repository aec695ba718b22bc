/*
 * Turns Japanese lyrics into phonemes. LoadDict fills the tables, the mark lists and the phoneme
 * judge, and Convert then only reads them. Convert makes one record per note, takes the score
 * flags off the lyric and consumes the remainder from the front: reduction marks, long-vowel
 * marks, then the unit found in the phoneme table. Records are written out after the whole range
 * has been read, because stretching a sound works on the previous note's record as well as the
 * current one.
 */
#include "engine/lyrics/dw_japanese_lyric_analyzer.h"

#include <memory>
#include <stdexcept>

#include "engine/foundation/dw_configuration.h"
#include "engine/foundation/dw_file_stream.h"
#include "engine/foundation/dw_stream_dictionary.h"
#include "engine/foundation/dw_string_tokenizer.h"
#include "engine/foundation/dw_string_utils.h"
#include "engine/lyrics/dw_japanese_data_files.h"
#include "engine/lyrics/dw_japanese_syllables_internal.h"
#include "engine/lyrics/dw_lyric_char.h"
#include "engine/lyrics/dw_score_flags.h"

namespace dwsinger2 {
namespace {

// The pieces of `text` cut at PHONEME_SEPARATOR, without blanks around them, empty ones skipped.
std::vector<std::string> CutNames(const std::string& text) {
  std::vector<std::string> pieces;
  StringTokenizer(text, JapaneseLyricAnalyzer::PHONEME_SEPARATOR, false, &pieces);
  std::vector<std::string> names;
  for (std::string& piece : pieces) {
    // CutBlanks trims in place, so the piece moved into the list is already trimmed.
    if (!CutBlanks(piece).empty()) names.push_back(std::move(piece));
  }
  return names;
}

// Removes every occurrence of every mark from `text`.
void EraseAll(std::string& text, const std::vector<std::string>& marks) {
  for (const std::string& mark : marks) {
    // One pass per mark, copying what lies between its occurrences, so that a long lyric costs no
    // more than a few copies of itself.
    std::string kept;
    size_t from = 0;
    // For the mark "-" and the text "a-b-", the loop keeps "a" and "b" and the last append adds
    // nothing. The mark must not be empty, since find would then match at `from` again and again.
    for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, from)) {
      kept.append(text, from, at - from);
      from = at + mark.size();
    }
    kept.append(text, from);
    text = std::move(kept);
  }
}

// Takes the vowel-reduction mark that begins `lyric` off it; false when none does.
bool SkipVowelReduction(std::string_view& lyric, const std::vector<std::string>& marks) {
  return SkipLeadingMark(lyric, marks);
}

}  // namespace

const std::string* GetMatchedVowelReductionSymbol(std::string_view lyric, const std::vector<std::string>& marks) {
  return FindLeadingMark(lyric, marks);
}

void JapaneseLyricAnalyzer::PhonemeJudge::Set(const std::string& vowels, const std::string& breaks) {
  for (std::string& name : CutNames(vowels)) vowels_.insert(std::move(name));
  for (std::string& name : CutNames(breaks)) breaks_.insert(std::move(name));
}

const std::string& JapaneseLyricAnalyzer::PhonemeJudge::GetType(const std::string& phoneme) const {
  // Vowels are asked first, so a name in both sets counts as a vowel; a name in neither is a
  // consonant.
  if (vowels_.count(phoneme) != 0) return ScorePhonemeInfo::TYPE_VOWEL;
  if (breaks_.count(phoneme) != 0) return ScorePhonemeInfo::TYPE_BREAK;
  return ScorePhonemeInfo::TYPE_CONSONANT;
}

void JapaneseLyricAnalyzer::PhonemeJudge::Clear() {
  vowels_.clear();
  breaks_.clear();
}

JapaneseLyricAnalyzer::JapaneseLyricAnalyzer(const std::string& encodings) {
  std::vector<std::string> names;
  StringTokenizer(encodings, SEPARATOR, false, &names);
  for (std::string& name : names) {
    CutBlanks(name);
    // CheckEncoding lowers its argument too, so names match whatever their case.
    ToLower(name);
    encodings_.insert(std::move(name));
  }
  struct Range {
    size_t size;
    unsigned char first;
    unsigned char last;
  };
  // The first byte decides the size: a kana stored as E3 81 82 starts with 227 and so takes three
  // bytes. Bytes 128 to 191 only continue a character and begin none, so no range has them.
  const Range utf8_ranges[] = {{1, 0, 127}, {2, 192, 223}, {3, 224, 239}, {4, 240, 247}, {5, 248, 251}, {6, 252, 253}};
  for (const Range& range : utf8_ranges) {
    if (!char_range_.AddRange(range.size, range.first, range.last)) {
      throw std::logic_error("Cannot add utf8 char range.");
    }
  }
}

// The encodings and the character ranges stay, because only the constructor sets them.
void JapaneseLyricAnalyzer::Clear() {
  score_marks_.clear();
  macron_table_.Clear();
  phoneme_table_.Clear();
  judge_.Clear();
  macrons_.clear();
  closure_.clear();
  vowel_reduction_marks_.clear();
}

// Loads in place after clearing, so a false return can leave part of the new data but none of the
// old. Standard exceptions thrown while loading also end as false.
bool JapaneseLyricAnalyzer::LoadDict(StreamDictionary& dictionary) {
  Clear();
  try {
    if (!phoneme_table_.LoadFromStream(dictionary.Get(nullptr, JAPANESE_TABLE_FILE.name))) return false;
    Configuration configuration;
    if (!configuration.LoadFromStream(dictionary.Get(nullptr, JAPANESE_CONF_FILE.name))) return false;
    if (!macron_table_.LoadFromStream(dictionary.Get(nullptr, JAPANESE_MACRON_FILE.name))) return false;

    score_marks_ = ReadScoreMarks(configuration.Get(SCORE_MARKS), &char_range_);
    Configuration::ListGetter macrons(macrons_, SEPARATOR.front());
    if (!configuration.GetList(MACRON, macrons)) return false;
    // An empty mark would match at every position of every lyric and never be used up.
    std::erase(macrons_, std::string());
    closure_ = configuration.Get(PHONEME_CL);
    std::vector<std::string> reductions;
    Configuration::ListGetter reduction_getter(reductions, SEPARATOR.front());
    if (!configuration.GetList(VOWEL_REDUCTION, reduction_getter)) return false;
    for (std::string& mark : reductions) {
      if (!CutBlanks(mark).empty()) vowel_reduction_marks_.push_back(std::move(mark));
    }
    const std::string vowels = configuration.Get(VOWELS);
    // The closure text doubles as the list of breaks, so GetType answers the break type for a
    // closure.
    judge_.Set(vowels.empty() ? DEFAULT_VOWELS : vowels, closure_);
  } catch (const std::exception&) {
    return false;
  }
  return true;
}

bool JapaneseLyricAnalyzer::LoadDict(const std::string& directory) {
  StreamDictionary dictionary;
  std::vector<std::unique_ptr<InputFile>> files;
  for (const JapaneseDataFile& data_file : JAPANESE_DATA_FILES) {
    const std::string path = directory + data_file.name;
    // Failing inside this loop returns before the other overload clears anything, so data loaded
    // earlier stays in use.
    if (!IsShippedDataFile(path, data_file.checksum)) return false;
    // `files` owns the streams and must keep them alive until the final LoadDict call has read
    // them.
    files.push_back(std::make_unique<InputFile>(path, InputFile::TYPE_NONE));
    if (!files.back()->IsValid()) return false;
    dictionary.Add(false, path, *files.back());
  }
  return LoadDict(dictionary);
}

bool JapaneseLyricAnalyzer::CheckEncoding(const std::string& encoding) const {
  std::string lowered = encoding;
  ToLower(lowered);
  return encodings_.count(lowered) != 0;
}

bool JapaneseLyricAnalyzer::EraseMacron(std::string& lyric) const { return EraseLeadingMark(lyric, macrons_); }

bool JapaneseLyricAnalyzer::SkipMacron(std::string_view& lyric) const { return SkipLeadingMark(lyric, macrons_); }

bool JapaneseLyricAnalyzer::Convert(const std::string& encoding, ConvertableIterator first,
                                    ConvertableIterator last) const {
  // An encoding this analyzer does not accept counts as success, with the notes left untouched.
  if (!CheckEncoding(encoding) || first == last) return true;
  std::vector<detail::InfoAdder> records;
  records.reserve(static_cast<size_t>(last - first));
  for (ConvertableIterator it = first; it != last; ++it) {
    std::string lyric = (*it)->GetLyric();
    const unsigned char flags = AnalyzeScoreFlags(lyric, &char_range_, score_marks_);
    detail::InfoAdder& record = records.emplace_back(**it, closure_, judge_, flags);
    // Each note adds one record, so the second to last belongs to the note just before.
    detail::InfoAdder* previous = records.size() > 1 ? &records[records.size() - 2] : nullptr;
    const std::vector<std::vector<std::string>>& preset = (*it)->GetPresetPronunciation();
    if (preset.empty()) {
      ConvertLyric(lyric, previous, record);
    } else {
      ConvertPreset(lyric, preset, record);
    }
  }
  for (detail::InfoAdder& record : records) record.WriteOut();
  return true;
}

void JapaneseLyricAnalyzer::ConvertLyric(std::string_view lyric, detail::InfoAdder* previous,
                                         detail::InfoAdder& record) const {
  // Stretches the previous note's last syllable into this note; nothing for the first note.
  const auto expand = [&] {
    if (previous != nullptr) detail::Expand(*previous, record, macron_table_, closure_);
  };
  // A lyric with nothing left once its flags are off holds the previous note's sound.
  if (lyric.empty()) expand();
  while (!lyric.empty()) {
    // A reduction mark that follows nothing is dropped.
    if (SkipVowelReduction(lyric, vowel_reduction_marks_)) continue;
    if (SkipMacron(lyric)) {
      // A long mark at the start of a note stretches the previous note into this one; after a
      // syllable of the note's own it cancels the merge instead.
      if (!record.HasSyllables()) {
        expand();
      } else {
        record.CancelMerge();
      }
      record.SetLongVowel();
      continue;
    }
    const PhonemeTable::Result unit = phoneme_table_.Find(lyric);
    if (!unit.IsValid()) return;  // the rest of the lyric is not read
    lyric.remove_prefix(unit.GetMatchedLength());
    const std::vector<std::string>& phonemes = *unit.GetPhonemeList();
    // The mark applies to the unit before it, so it is looked for once that unit is consumed. Of
    // two marks in a row, the first reduces the unit and the second is dropped at the top of the
    // loop.
    const bool reduced = SkipVowelReduction(lyric, vowel_reduction_marks_);
    // A note that holds only a closure (and marks) continues the previous note's sound first.
    if (record.IsClosure(phonemes) && !record.HasSyllables()) {
      // Works on a copy, so that the marks stay in `lyric` for the following passes to apply.
      std::string rest(lyric);
      EraseAll(rest, vowel_reduction_marks_);
      EraseAll(rest, macrons_);
      if (rest.empty()) expand();
    }
    record.AddSyllable(phonemes, reduced);
  }
}

void JapaneseLyricAnalyzer::ConvertPreset(std::string_view lyric, const std::vector<std::vector<std::string>>& preset,
                                          detail::InfoAdder& record) const {
  // The lyric must read as kana; the preset gives the phonemes.
  while (!lyric.empty()) {
    if (SkipVowelReduction(lyric, vowel_reduction_marks_)) continue;
    if (SkipMacron(lyric)) {
      record.SetLongVowel();
      continue;
    }
    const PhonemeTable::Result unit = phoneme_table_.Find(lyric);
    // Gives up the whole preset, since its syllables are added only after the entire lyric has
    // been read. An empty lyric skips the loop and takes the preset.
    if (!unit.IsValid()) return;
    lyric.remove_prefix(unit.GetMatchedLength());
    SkipVowelReduction(lyric, vowel_reduction_marks_);
  }
  // Reduction marks in the lyric were only skipped, so no preset syllable is added as reduced.
  for (const std::vector<std::string>& syllable : preset) record.AddSyllable(syllable, false);
}

bool JapaneseLyricAnalyzer::GetLanguageDependentFlagStr(unsigned long, AnalysisLanguage language,
                                                        std::string& out) const {
  // False leaves `out` as it was; true with an empty text means the language is handled but has no
  // flag marks.
  if (!IsSameLanguage(language)) return false;
  out.clear();
  return true;
}

}  // namespace dwsinger2
