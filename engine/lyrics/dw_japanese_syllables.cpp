/*
 * Gathers a note's phonemes as syllables, then writes them into it in one go. AddSyllable leaves a
 * merge pending after a leading closure or a reduced unit, and the next unit, CancelMerge or
 * WriteOut settles it. Expand has to run before the previous record's WriteOut, which empties the
 * list Expand reads.
 */
#include "engine/lyrics/dw_japanese_syllables_internal.h"

namespace dwsinger2::detail {

void InfoAdder::AddSyllable(const Syllable& phonemes, bool reduced) {
  if (phonemes.empty()) return;
  if (IsClosure(phonemes)) {
    if (syllables_.empty()) {
      syllables_.push_back(phonemes);
      merge_pending_ = true;
      // No index, so the closure stays when the next unit joins it.
      drop_index_.reset();
    } else if (syllables_.back().back() != closure_) {
      syllables_.back().push_back(closure_);
    }
    return;
  }
  if (merge_pending_) {
    Syllable& last = syllables_.back();
    DropReduced(last);
    last.insert(last.end(), phonemes.begin(), phonemes.end());
    CancelMerge();
  } else {
    syllables_.push_back(phonemes);
  }
  if (reduced && phonemes.size() > 1) {
    merge_pending_ = true;
    // Kept as an index because a closure may still follow the vowel: {k, i} reduced, closure cl,
    // then {t, a} gives {k, cl, t, a}.
    drop_index_ = syllables_.back().size() - 1;
  }
}

void InfoAdder::CancelMerge() {
  merge_pending_ = false;
  drop_index_.reset();
}

void InfoAdder::DropReduced(Syllable& syllable) const {
  if (drop_index_ && *drop_index_ < syllable.size()) {
    syllable.erase(syllable.begin() + static_cast<std::ptrdiff_t>(*drop_index_));
  }
}

void InfoAdder::WriteOut() {
  // With no next unit, the consonant joins the syllable before: {s, a} and reduced {k, i} become
  // {s, a, k}. A lone syllable keeps its vowel.
  if (merge_pending_ && syllables_.size() >= 2) {
    Syllable last = std::move(syllables_.back());
    syllables_.pop_back();
    DropReduced(last);
    syllables_.back().insert(syllables_.back().end(), last.begin(), last.end());
  }
  CancelMerge();
  const std::string info = long_vowel_ ? "1" : "0";
  std::string previous_vowel;
  for (const Syllable& syllable : syllables_) {
    auto start = syllable.begin();
    while (start != syllable.end() && *start == previous_vowel) ++start;
    // previous_vowel stays set, so {a}, {a}, {a} in one note is written once.
    if (start == syllable.end()) continue;
    std::vector<ScorePhonemeInfo> phonemes;
    phonemes.reserve(static_cast<size_t>(syllable.end() - start));
    for (auto phoneme = start; phoneme != syllable.end(); ++phoneme) {
      phonemes.emplace_back(judge_->GetType(*phoneme), *phoneme, flags_);
    }
    note_->AddInfo(phonemes, AnalysisLanguage::JAPANESE, info);
    previous_vowel = phonemes.back().GetType() == ScorePhonemeInfo::TYPE_VOWEL ? syllable.back() : std::string();
  }
  syllables_.clear();
}

bool Expand(InfoAdder& previous, InfoAdder& current, const MacronTable& table, const std::string& closure) {
  if (current.HasSyllables() || !previous.HasSyllables()) return false;
  InfoAdder::Syllable& stretched = previous.LastSyllable();
  InfoAdder::Syllable front;
  InfoAdder::Syllable back;
  if (table.Divide(stretched, front, back)) {
    // A syllable is never left empty: a row without a front leaves it whole.
    if (!front.empty()) stretched = std::move(front);
    current.AddSyllable(back, false);
    return true;
  }
  if (!closure.empty() && stretched.back() == closure) {
    if (stretched.size() == 1) return false;
    // Set aside so the vowel can stretch: {k, a, cl} without a table row leaves {k, a} and gives
    // {a, cl}.
    stretched.pop_back();
    if (!Expand(previous, current, table, closure)) return false;
    if (current.HasSyllables()) current.LastSyllable().push_back(closure);
    return true;
  }
  current.AddSyllable({stretched.back()}, false);
  return true;
}

}  // namespace dwsinger2::detail
