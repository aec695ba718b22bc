/*
 * Groups recorded notes into tied units and edits the bracketed pronunciations in their lyrics.
 * AddNote stores each note through the base class and hands the same stored object to a unit, so
 * whatever a unit changes shows up when the score is replayed. Adding pronunciations runs in two
 * steps: Convert lets the converters fill the syllables of the units, then FixPronunciation turns
 * those syllables into text on the first note. With a phoneme sequence, units are first matched to
 * its notes by time and their phonemes aligned by name. Encoding and tempo must therefore be set
 * before the steps that use them.
 */
#include "engine/score/dw_score_pronunciation_editor.h"

#include <cmath>
#include <cstdint>
#include <sstream>
#include <stdexcept>

#include "engine/lyrics/dw_preset_pronunciation.h"
#include "engine/lyrics/dw_score_converter.h"

namespace dwsinger2 {
namespace {

// How an alignment cell was reached.
constexpr unsigned char DIRECTION_NONE = 0;
constexpr unsigned char DIRECTION_GIVEN = 1;      // from the given phoneme before
constexpr unsigned char DIRECTION_CONVERTED = 2;  // from the converted phoneme before
constexpr unsigned char DIRECTION_BOTH = 3;

// Two times in seconds closer than this are the same.
constexpr double TIME_TOLERANCE = 0.0001;

// Unit times are running sums of rounded seconds, so exact equality would miss matches; 0.5 and
// 0.50005 count as the same time.
bool SameTime(double a, double b) { return std::fabs(a - b) <= TIME_TOLERANCE; }

// For every converted phoneme, the indexes of the given phonemes laid on it, in order: the path of
// most equal names through the table of given (rows) against converted (columns) phonemes. Ties
// prefer a step on both sides, then one on the given side; the first given phoneme always lands on
// the first converted one. Both lists must be non-empty.
std::vector<std::vector<size_t>> AlignNames(const std::vector<std::string>& given,
                                            const std::vector<std::string>& converted) {
  const size_t rows = given.size();
  const size_t columns = converted.size();
  std::vector<uint64_t> score(rows * columns, 0);
  std::vector<unsigned char> direction(rows * columns, DIRECTION_NONE);
  const auto at = [columns](size_t i, size_t j) { return i * columns + j; };
  const auto match = [&](size_t i, size_t j) -> uint64_t { return given[i] == converted[j] ? 1 : 0; };

  // The corner keeps DIRECTION_NONE, which is what ends the walk back. The first column can only
  // be reached from above and the first row only from the left, so the walk never steps out of the
  // table.
  score[at(0, 0)] = match(0, 0);
  for (size_t i = 1; i < rows; ++i) {
    score[at(i, 0)] = score[at(i - 1, 0)] + match(i, 0);
    direction[at(i, 0)] = DIRECTION_GIVEN;
  }
  for (size_t j = 1; j < columns; ++j) {
    score[at(0, j)] = score[at(0, j - 1)] + match(0, j);
    direction[at(0, j)] = DIRECTION_CONVERTED;
  }
  for (size_t i = 1; i < rows; ++i) {
    for (size_t j = 1; j < columns; ++j) {
      // The strict comparisons below carry the tie order: a step on one side replaces the diagonal
      // only when it scores higher. For given k,y,a against converted k,a the last cell gets 1
      // from the diagonal plus 1 for the equal a, 2 in all.
      uint64_t best = score[at(i - 1, j - 1)];
      unsigned char from = DIRECTION_BOTH;
      if (score[at(i - 1, j)] > best) {
        best = score[at(i - 1, j)];
        from = DIRECTION_GIVEN;
      }
      if (score[at(i, j - 1)] > best) {
        best = score[at(i, j - 1)];
        from = DIRECTION_CONVERTED;
      }
      score[at(i, j)] = best + match(i, j);
      direction[at(i, j)] = from;
    }
  }

  std::vector<std::vector<size_t>> assigned(columns);
  size_t i = rows - 1;
  size_t j = columns - 1;
  // Walks back from the last pair. For k,y,a against k,a it lays a on a, then y and k on k, giving
  // {0,1} and {2}.
  for (;;) {
    while (direction[at(i, j)] == DIRECTION_CONVERTED) --j;
    // Columns passed in a run of DIRECTION_CONVERTED receive nothing, so only the leftmost column
    // of the run takes the given phoneme: k against k,a leaves the a column empty. Inserting at
    // the front restores ascending order, as the walk runs backwards.
    assigned[j].insert(assigned[j].begin(), i);
    if (direction[at(i, j)] == DIRECTION_GIVEN) {
      --i;
    } else if (direction[at(i, j)] == DIRECTION_BOTH) {
      --i;
      --j;
    } else {
      break;
    }
  }
  return assigned;
}

// What replaces a converted phoneme that receives `names`: nothing, itself renamed, or the names in
// order with the first equal name keeping the converted phoneme and the others new consonants.
std::vector<ScorePhonemeInfo> Replacement(const ScorePhonemeInfo& converted, const std::vector<std::string>& names) {
  std::vector<ScorePhonemeInfo> result;
  // A single name copies the converted phoneme and renames it, so its other data survive even when
  // the names differ. With no names both this branch and the loop are passed over and the phoneme
  // disappears.
  if (names.size() == 1) {
    result.push_back(converted);
    result.back().SetPhoneme(names.front());
    return result;
  }
  bool kept = false;
  for (const std::string& name : names) {
    // Only one entry may inherit the converted phoneme: k receiving k,y keeps k and gains a
    // consonant y, while a receiving a,a keeps the first and makes the second a new consonant.
    if (!kept && name == converted.GetPhoneme()) {
      result.push_back(converted);
      kept = true;
    } else {
      result.emplace_back(ScorePhonemeInfo::TYPE_CONSONANT, name, 0);
    }
  }
  return result;
}

}  // namespace

void ScorePronunciationEditor::NotePronData::AddPronunciation(const std::string& pronunciation) {
  note_.SetLyric(note_.GetLyric() + "[" + pronunciation + "]");
}

bool ScorePronunciationEditor::NotePronData::RemovePronunciation(const ICharRange* range) {
  std::string lyric = note_.GetLyric();
  // The namespace must be spelled out because this method hides the free function of the same
  // name. Working on a copy keeps the note's lyric as it was on failure.
  if (!dwsinger2::RemovePronunciation(lyric, range)) return false;
  note_.SetLyric(lyric);
  return true;
}

void ScorePronunciationEditor::NotePronConv::CheckNotes(const char* message) const {
  if (notes_.empty()) throw std::runtime_error(message);
}

void ScorePronunciationEditor::NotePronConv::AddNotePronData(NotePronData& data) {
  // The pointer is kept for a rest too, since IsRest and FixPronunciation need a first note; the
  // rest then adds no role, breath or lyric.
  notes_.push_back(&data);
  const ScoreNote& note = data.GetNote();
  if (note.IsRest()) return;
  syllabic_ = CombineSyllabic(syllabic_, note.GetSyllabic());
  if (note.HasBreathToNext()) breath_ = true;
  if (!note.GetLyric().empty()) {
    collected_lyric_ += note.GetLyric();
    lyric_ = collected_lyric_;
  }
}

bool ScorePronunciationEditor::NotePronConv::IsRest() const {
  CheckNotes("NotePronConv::IsRest() note is empty");
  // The first note is enough to decide: AddNote gives a rest a unit of its own and never ties a
  // later note to it.
  return notes_.front()->GetNote().IsRest();
}

bool ScorePronunciationEditor::NotePronConv::AnalyzePresetPronunciation(const ICharRange* range) {
  // A filled preset means the brackets were already parsed, so a repeated call does no second
  // parse or strip. The parse reads the joined lyric of the unit, while the stripping goes note by
  // note; lyric_ itself keeps its brackets.
  if (!preset_.empty()) return true;
  if (!AnalyzePronunciation(lyric_, preset_, range)) return false;
  bool result = true;
  for (NotePronData* note : notes_) {
    result = note->RemovePronunciation(range);
    if (!result) break;
  }
  return result;
}

bool ScorePronunciationEditor::NotePronConv::RemovePronunciation(const ICharRange* range) {
  // The analysis is run for its side effect of stripping the notes; the preset it collected is
  // then dropped so that converters no longer see it.
  const bool result = AnalyzePresetPronunciation(range);
  if (result) preset_.clear();
  return result;
}

AnalysisLanguage ScorePronunciationEditor::NotePronConv::GetLanguage() const {
  AnalysisLanguage language = AnalysisLanguage::UNKNOWN;
  size_t named = 0;
  for (const NotePronData* note : notes_) {
    if (note->GetNote().GetLanguage() == AnalysisLanguage::UNKNOWN) continue;
    language = note->GetNote().GetLanguage();
    ++named;
  }
  // Notes are counted, not distinct languages, so two notes naming the same language also give
  // UNKNOWN.
  return named == 1 ? language : AnalysisLanguage::UNKNOWN;
}

void ScorePronunciationEditor::NotePronConv::AddInfo(const std::vector<ScorePhonemeInfo>& phonemes,
                                                      AnalysisLanguage language, const std::string& info) {
  syllables_.push_back({phonemes, language, info});
  converted_ = true;
}

std::string ScorePronunciationEditor::NotePronConv::GetPronunciationStr(const std::vector<SyllableInfo>& syllables,
                                                                        const ScoreConverter& converter) {
  std::string text;
  for (const SyllableInfo& syllable : syllables) {
    if (!text.empty()) text += SYLLABLE_DELIMITER;
    unsigned long number = 0;
    std::istringstream info(syllable.info);
    // A failed read can leave a value other than 0, for instance on overflow, so it is reset here.
    // The text "1f" reads as 31; an empty text gives 0.
    if (!(info >> std::hex >> number)) number = 0;
    std::string flag;
    converter.GetLanguageDependentFlagStr(number, syllable.language, flag);
    for (size_t p = 0; p < syllable.phonemes.size(); ++p) {
      if (p > 0) text += PHONEME_DELIMITER;
      text += syllable.phonemes[p].GetPhoneme();
      if (syllable.phonemes[p].GetType() == ScorePhonemeInfo::TYPE_VOWEL) text += flag;
    }
  }
  return text;
}

void ScorePronunciationEditor::NotePronConv::FixPronunciation(const ScoreConverter& converter) {
  CheckNotes("NotePronConv::fixPronunciation() note is empty");
  // Only the first note of a tie carries the text, and it covers the syllables of the whole unit.
  notes_.front()->AddPronunciation(GetPronunciationStr(syllables_, converter));
}

bool ScorePronunciationEditor::NotePronConv::FixPronunciation(const ScoreConverter& converter,
                                                              const PhonemeSequence::ScoreNote& given) {
  CheckNotes("NotePronConv::fixPronunciation() note is empty");
  std::vector<std::string> names;
  names.reserve(given.GetPhonemeNum());
  for (size_t i = 0; i < given.GetPhonemeNum(); ++i) names.push_back(given.GetPhoneme(i));
  // Aligning comes before any writing, so a failure leaves lyrics and breaths untouched.
  if (!AlignTo(names)) return false;
  FixPronunciation(converter);
  // A breath belongs after the whole tied chain, so it is cleared on every note and then set on
  // the last one alone.
  for (NotePronData* note : notes_) note->SetBreath(false);
  notes_.back()->SetBreath(given.HasBreath());
  return true;
}

bool ScorePronunciationEditor::NotePronConv::AlignTo(const std::vector<std::string>& given) {
  std::vector<std::string> converted;
  for (const SyllableInfo& syllable : syllables_) {
    for (const ScorePhonemeInfo& phoneme : syllable.phonemes) converted.push_back(phoneme.GetPhoneme());
  }
  // Two empty lists are equal too and count as success; only a lack on one side reaches the
  // failure below.
  if (converted == given) return true;
  // Without a phoneme on one side there is nothing to lay the other side on.
  if (converted.empty() || given.empty()) return false;

  const std::vector<std::vector<size_t>> assigned = AlignNames(given, converted);
  // Runs on across syllables in the same order in which the names were flattened above, so it
  // always points at the phoneme's own column. Syllable borders stay where the converter put them.
  size_t column = 0;
  for (SyllableInfo& syllable : syllables_) {
    std::vector<ScorePhonemeInfo> replaced;
    for (const ScorePhonemeInfo& phoneme : syllable.phonemes) {
      std::vector<std::string> names;
      for (size_t i : assigned[column]) names.push_back(given[i]);
      ++column;
      for (ScorePhonemeInfo& info : Replacement(phoneme, names)) replaced.push_back(std::move(info));
    }
    syllable.phonemes = std::move(replaced);
  }
  return true;
}

void ScorePronunciationEditor::SetEncoding(const std::string& encoding) {
  encoding_ = encoding;
  TemporalScore::SetEncoding(encoding);
}

void ScorePronunciationEditor::AddTempoMark(double tempo) {
  // The copy turns ticks into seconds in AddNote, so a new tempo affects only notes added
  // afterwards.
  tempo_ = tempo;
  TemporalScore::AddTempoMark(tempo);
}

void ScorePronunciationEditor::AddNote(const ScoreNote& note) {
  NotePronData& data = Record<NotePronData>(note);
  // A rest breaks an open tie. An open tie implies that a unit exists, which makes the access to
  // the last unit below valid. A new unit starts where the previous one ends, with no length yet.
  if (!tie_ || note.IsRest()) {
    tie_ = false;
    const double start = units_.empty() ? 0.0 : units_.back()->GetEndTime();
    units_.push_back(std::make_unique<NotePronConv>(start, start));
  }
  NotePronConv& unit = *units_.back();
  unit.AddNotePronData(data);
  // At tempo 100 a note of 960 ticks lasts 960 * 60 / (100 * 960) = 0.6 seconds.
  const auto ticks_times_60 = static_cast<uint64_t>(note.GetDuration()) * 60;
  unit.AddTime(static_cast<double>(ticks_times_60) / (tempo_ * 960.0));
  if (!note.IsRest()) {
    // The stop must be handled before the start: a note in the middle of a chain has both and has
    // to leave the tie open.
    if (note.IsTieStop()) tie_ = false;
    if (note.IsTieStart()) tie_ = true;
  }
}

void ScorePronunciationEditor::Clear() {
  encoding_.clear();
  // The units point at notes recorded through the base class, so they go before its Clear. The tie
  // must close as well, or the next note would look for a last unit in an empty list.
  units_.clear();
  tie_ = false;
  TemporalScore::Clear();
}

void ScorePronunciationEditor::RemovePronunciation(const ScoreConverter& converter) {
  const ICharRange* range = converter.GetCharRange(encoding_);
  for (const auto& unit : units_) unit->RemovePronunciation(range);
}

void ScorePronunciationEditor::Convert(const ScoreConverter& converter) {
  std::vector<IConvertable*> convertables;
  convertables.reserve(units_.size());
  for (const auto& unit : units_) convertables.push_back(unit.get());
  converter.Convert(encoding_, convertables.begin(), convertables.end());
}

void ScorePronunciationEditor::AddPronunciation(const ScoreConverter& converter) {
  Convert(converter);
  for (const auto& unit : units_) unit->FixPronunciation(converter);
}

bool ScorePronunciationEditor::AddPronunciation(const ScoreConverter& converter, const PhonemeSequence& sequence) {
  Convert(converter);
  // Moves only forward, so the sequence must be ordered by begin time. With units at 0.0 and 0.5
  // and one sequence note at 0.5, the first unit keeps its converted pronunciation and the second
  // takes the note.
  size_t i = 0;
  for (const auto& unit : units_) {
    const PhonemeSequence::ScoreNote* found = nullptr;
    if (!unit->IsRest()) {
      for (; i < sequence.GetNoteNum(); ++i) {
        const PhonemeSequence::ScoreNote* note = sequence.GetNote(i);
        if (SameTime(note->GetBeginTime(), unit->GetBeginTime())) {
          found = note;
          break;
        }
        // A note that begins later is left for a later unit; earlier ones are skipped for good.
        // Equality is tested first so that a note later by less than the tolerance still matches.
        if (note->GetBeginTime() > unit->GetBeginTime()) break;
      }
    }
    if (found == nullptr) {
      unit->FixPronunciation(converter);
      continue;
    }
    if (!SameTime(found->GetEndTime(), unit->GetEndTime())) return false;
    if (!unit->FixPronunciation(converter, *found)) return false;
    ++i;
  }
  return true;
}

}  // namespace dwsinger2
