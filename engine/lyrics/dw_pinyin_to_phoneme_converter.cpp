/*
 * Walks the notes, collects pinyin letters until a tone digit, an apostrophe or the end of the
 * word closes the syllable, and looks up its phonemes. The notes that carried the letters, plus
 * any empty notes after them, wait in a NoteAdder, and ReflectToNotes spreads the phonemes over
 * them. Preset pronunciations skip the lookup but use the same spreading. The tables and models
 * must be loaded before notes are converted, while the vowels and stretch rules come separately
 * from SetConfiguration.
 */
#include "engine/lyrics/dw_pinyin_to_phoneme_converter.h"

#include <cstddef>
#include <iterator>
#include <utility>

#include "engine/foundation/dw_string_tokenizer.h"
#include "engine/foundation/dw_string_utils.h"
#include "engine/lyrics/dw_pinyin_to_phoneme_converter_internal.h"
#include "engine/lyrics/dw_score_flags.h"

namespace dwsinger2 {

namespace detail {

namespace {

// A rule text (or a key without rule) read back as a phoneme and the tone character at its end.
// Keys end in a tone and rules with an empty text are never stored, so the text is never empty.
std::pair<std::string, std::string> SplitTone(const std::string& text) {
  // The tone is the last byte: "ai4" gives "ai" and "4".
  return {text.substr(0, text.size() - 1), text.substr(text.size() - 1)};
}

}  // namespace

void NoteUnit::Add(const std::vector<std::string>& phonemes, const std::string& tone,
                   const std::set<std::string>& vowels) const {
  // A note with a preset enters Convert's list as null: it takes its place in the spreading, but
  // its share is dropped.
  if (target_ == nullptr) return;
  std::vector<ScorePhonemeInfo> infos;
  for (const std::string& phoneme : phonemes) {
    const std::string& type = vowels.count(phoneme) != 0 ? ScorePhonemeInfo::TYPE_VOWEL : ScorePhonemeInfo::TYPE_CONSONANT;
    infos.emplace_back(type, phoneme, flags_);
  }
  target_->AddInfo(infos, language_, tone);
}

// Example: {x, ai} with vowel ai, tone 4 and the rule "ai4:a4,i0" over two units gives {x, a} with
// tone 4 to the first and {i} with tone 0 to the second.
void ReflectToNotes(std::vector<NoteUnit>& units, const std::vector<std::string>& phonemes, const std::string& tone,
                    const std::set<std::string>& vowels, const DiphthongConverter& rules) {
  if (units.empty()) return;
  // A single note holds the whole syllable, so the vowel is not split and no rule is looked up.
  if (units.size() < 2) {
    units.back().Add(phonemes, tone, vowels);
    return;
  }
  if (phonemes.empty()) return;

  // Rule keys end in a tone, so a missing one must be filled in before the lookups below.
  std::string current_tone = tone.empty() ? PinyinToPhonemeConverter::DEFAULT_TONE_STR : tone;
  // The search stops at the last phoneme even if it is no vowel, so there is something to hold in
  // a syllable without a listed vowel.
  size_t vowel = 0;
  while (vowel + 1 < phonemes.size() && vowels.count(phonemes[vowel]) == 0) ++vowel;

  size_t used = 0;
  std::vector<std::string> rest;
  if (vowel > 0) {
    const auto [front, front_tone] = SplitTone(rules.GetFront(phonemes[vowel] + current_tone));
    std::vector<std::string> head(phonemes.begin(), phonemes.begin() + vowel);
    head.push_back(front);
    units[used++].Add(head, front_tone, vowels);
    auto [back, back_tone] = SplitTone(rules.GetBack(phonemes[vowel] + current_tone));
    // The back part comes first in the rest, because the loop below splits the first element again
    // for each middle note.
    rest.push_back(std::move(back));
    rest.insert(rest.end(), phonemes.begin() + vowel + 1, phonemes.end());
    current_tone = std::move(back_tone);
  } else {
    rest = phonemes;
  }
  // The vowel is held through the middle notes.
  while (units.size() - used > 1) {
    // The key is the part left by the previous split with that part's own tone: after "ai4:a4,i0"
    // the next lookup is "i0".
    const auto [front, front_tone] = SplitTone(rules.GetFront(rest.front() + current_tone));
    units[used++].Add({front}, front_tone, vowels);
    auto [back, back_tone] = SplitTone(rules.GetBack(rest.front() + current_tone));
    rest.front() = std::move(back);
    current_tone = std::move(back_tone);
  }
  units.back().Add(rest, current_tone, vowels);
  // The last unit stays because the same note may carry a further syllable, which must not reach
  // the earlier notes.
  units.erase(units.begin(), units.begin() + static_cast<std::ptrdiff_t>(used));
}

}  // namespace detail

// In "xi'an1" the answer is 2 from position 0 and 5 from position 3.
size_t GetSyllableBoundary(const std::string& text, size_t from) {
  for (size_t at = from; at < text.size(); ++at) {
    if (text[at] == PinyinToPhonemeConverter::SYLLABLE_SEPARATOR ||
        PinyinToPhonemeConverter::STR_TONES.find(text[at]) != std::string::npos) {
      return at;
    }
  }
  return text.size();
}

void PinyinToPhonemeConverter::Clear() {
  syllable_table_.Clear();
  estimator_.Clear();
  vowels_.clear();
  rules_.Clear();
}

void PinyinToPhonemeConverter::SetConfiguration(const Configuration& configuration) {
  vowels_.clear();
  rules_.Clear();
  std::vector<std::string> fields;
  StringTokenizer(configuration.Get(VOWELS), PHONEME_SEPARATOR, false, &fields);
  // Names are trimmed because Add compares them exactly with the phonemes.
  for (std::string& vowel : fields) vowels_.insert(CutBlanks(vowel));

  std::vector<std::string> rules;
  StringTokenizer(configuration.Get(VOWEL_STRETCH_RULES), VOWEL_STRETCH_RULE_DELIMITER, false, &rules);
  for (const std::string& rule : rules) {
    std::vector<std::string> sides;
    StringTokenizer(rule, VOWEL_STRETCH_RULE_SRC_DST_DELIMITER, false, &sides);
    if (sides.size() != 2) continue;
    std::vector<std::string> texts;
    StringTokenizer(sides[1], PHONEME_SEPARATOR, false, &texts);
    if (texts.size() != 2) continue;
    // An empty front or back has no tone character to read back when the rule is applied.
    if (CutBlanks(texts[0]).empty() || CutBlanks(texts[1]).empty()) continue;
    // The check above also trimmed both texts in place, so SplitTone finds a tone at their end and
    // not a blank. The key must hold phoneme and tone, such as "ai4", to be found.
    rules_.Insert(CutBlanks(sides[0]), texts[0], texts[1]);
  }
}

bool PinyinToPhonemeConverter::LoadFromStream(IInputStream& table, IInputStream& initial_model,
                                              IInputStream& final_model) {
  // Vowels and rules are left alone here, so a configuration set before a successful load stays in
  // force.
  syllable_table_.Clear();
  estimator_.Clear();
  try {
    if (syllable_table_.LoadFromStream(table) && estimator_.LoadFromStream(initial_model, final_model)) return true;
  } catch (const StreamException&) {
  }
  // Reached by a false answer as well as by a stream exception. It drops the vowels and rules too,
  // so SetConfiguration must be called again before a new attempt is of full use.
  Clear();
  return false;
}

bool PinyinToPhonemeConverter::Load(IInputStream& table, const std::string& initial_model_path,
                                    const std::string& final_model_path) {
  syllable_table_.Clear();
  estimator_.Clear();
  try {
    if (syllable_table_.LoadFromStream(table) && estimator_.Load(initial_model_path, final_model_path)) return true;
  } catch (const StreamException&) {
  }
  Clear();
  return false;
}

bool PinyinToPhonemeConverter::GetLanguageDependentFlagStr(unsigned long flag, AnalysisLanguage language,
                                                           std::string& out) const {
  if (!IsSameLanguage(language)) return false;
  out = std::to_string(flag);
  return true;
}

// The table is asked for the whole syllable first, and the models only guess what it lacks.
// Estimate throws std::logic_error when they are not loaded, so an unknown syllable needs a
// successful load beforehand.
bool PinyinToPhonemeConverter::AnalyzePronunciation(const std::string& syllable, std::vector<std::string>& out) const {
  out.clear();
  const PhonemeTable::Result found = syllable_table_.Match(syllable);
  if (found.IsValid()) {
    out = *found.GetPhonemeList();
    return true;
  }
  return estimator_.Estimate(syllable, out);
}

ConvertableIterator PinyinToPhonemeConverter::AddBlankNotes(ConvertableIterator first, ConvertableIterator last,
                                                            detail::NoteAdder& adder) const {
  ConvertableIterator result = first;
  // `first` must be a real note, not `last`, since the scan starts one past it.
  for (ConvertableIterator it = std::next(first); it != last; ++it) {
    if (!(*it)->GetPresetPronunciation().empty()) break;
    std::string lyric = (*it)->GetLyric();
    // Works on a copy of the lyric: the marks are taken out of it before the blank test, and the
    // flags go with the note.
    const unsigned char flags = AnalyzeScoreFlags(lyric, nullptr);
    if (!CutBlanks(lyric).empty()) break;
    adder.Add(*it, flags);
    result = it;
  }
  return result;
}

ConvertableIterator PinyinToPhonemeConverter::ConvertPreset(ConvertableIterator note, ConvertableIterator last,
                                                            unsigned char flags) const {
  const std::vector<std::vector<std::string>> preset = (*note)->GetPresetPronunciation();
  detail::NoteAdder units(language_);
  units.Add(*note, flags);
  ConvertableIterator end = note;
  for (size_t s = 0; s < preset.size(); ++s) {
    std::vector<std::string> phonemes = preset[s];
    std::string tone = DEFAULT_TONE_STR;
    // The digit is cut out of the phoneme and becomes the syllable's tone: {n, i3} turns into {n,
    // i} with tone 3. If several phonemes have digits, the last one counts.
    for (std::string& phoneme : phonemes) {
      const size_t digit = phoneme.find_first_of(STR_TONES);
      if (digit == std::string::npos) continue;
      tone = phoneme.substr(digit, 1);
      phoneme.erase(digit, 1);
    }
    // Empty notes join only for the last syllable; earlier ones find a single unit and stay on the
    // preset's own note.
    if (s + 1 == preset.size()) end = AddBlankNotes(note, last, units);
    detail::ReflectToNotes(units.Units(), phonemes, tone, vowels_, rules_);
  }
  return end;
}

// Example: a BEGIN note "zh" followed by an END note "ong1" leaves "zh" waiting, then completes
// "zhong" with tone 1 and spreads it over both notes.
bool PinyinToPhonemeConverter::Convert(const std::string& /*encoding*/, ConvertableIterator first,
                                       ConvertableIterator last) const {
  std::string letters;  // a syllable still waiting for its tone, possibly across notes
  detail::NoteAdder pending(language_);
  for (ConvertableIterator it = first; it != last; ++it) {
    // While letters wait, the notes that brought them must stay in the list to receive their
    // share.
    if (letters.empty()) pending.Units().clear();
    IConvertable& note = **it;
    const ScoreSyllabic syllabic = note.GetSyllabic();
    // The last note ends the word whatever its syllabic says, so no letters are left waiting after
    // the loop.
    const bool ends_word =
        !((syllabic == ScoreSyllabic::BEGIN || syllabic == ScoreSyllabic::MIDDLE) && std::next(it) != last);
    std::string lyric = note.GetLyric();
    CutBlanks(lyric);
    const bool has_preset = !note.GetPresetPronunciation().empty();
    const unsigned char flags = AnalyzeScoreFlags(lyric, nullptr);
    pending.Add(has_preset ? nullptr : &note, flags);

    size_t position = 0;
    while (position < lyric.size()) {
      const size_t boundary = GetSyllableBoundary(lyric, position);
      std::string tone;
      size_t scan = boundary;
      // Takes a whole run of digits and apostrophes as one ending. The last digit wins, and an
      // apostrophe gives tone 0 only if no digit came before it: "ma'3" has tone 3, "xi'an1" has
      // tones 0 and 1.
      for (; scan < lyric.size(); ++scan) {
        const char ch = lyric[scan];
        if (ch == SYLLABLE_SEPARATOR) {
          if (tone.empty()) tone = DEFAULT_TONE_STR;
        } else if (STR_TONES.find(ch) != std::string::npos) {
          tone.assign(1, ch);
        } else {
          break;
        }
      }
      const bool at_end = scan == lyric.size();
      if (at_end && ends_word && tone.empty()) tone = DEFAULT_TONE_STR;
      letters += lyric.substr(position, boundary - position);
      position = scan;
      // No tone yet means the word goes on, so the letters wait for the next note.
      if (tone.empty()) continue;

      std::vector<std::string> phonemes;
      if (!letters.empty() && AnalyzePronunciation(letters, phonemes)) {
        // Only a syllable that closes the note can be held over empty notes. Moving `it` keeps the
        // loop from visiting them again; with a preset it must not move, as ConvertPreset starts
        // from it.
        if (at_end && !has_preset) it = AddBlankNotes(it, last, pending);
        detail::ReflectToNotes(pending.Units(), phonemes, tone, vowels_, rules_);
      }
      // Letters without a pronunciation are dropped as well, so they do not run into the next
      // syllable.
      letters.clear();
    }
    // Letters still waiting when the word ends on a note without them (an empty note) take the default tone.
    if (ends_word && !letters.empty()) {
      std::vector<std::string> phonemes;
      if (AnalyzePronunciation(letters, phonemes)) {
        if (!has_preset) it = AddBlankNotes(it, last, pending);
        detail::ReflectToNotes(pending.Units(), phonemes, DEFAULT_TONE_STR, vowels_, rules_);
      }
      letters.clear();
    }
    // Comes after the lyric's own letters, so a syllable waiting from earlier notes is finished
    // first.
    if (has_preset) it = ConvertPreset(it, last, flags);
  }
  return true;
}

}  // namespace dwsinger2
