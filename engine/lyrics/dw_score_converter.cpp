#include "engine/lyrics/dw_score_converter.h"

#include <algorithm>

#include "engine/lyrics/dw_score_flags.h"

namespace dwsinger2 {

namespace {

// Hands the sung notes of a run to `group` in batches separated by rests. A rest inside a word (after
// its begin note, before its end note) neither ends nor joins a batch, so the converters see the
// word's notes as neighbours.
void ConvertNotConvertedNotes(const LyricConverterGroup& group, const std::string& encoding,
                              ConvertableIterator first, ConvertableIterator last) {
  std::vector<IConvertable*> batch;
  batch.reserve(static_cast<size_t>(std::distance(first, last)));
  const auto flush = [&] {
    if (batch.empty()) return;
    group.Convert(encoding, batch.begin(), batch.end());
    batch.clear();
  };
  bool in_word = false;
  for (ConvertableIterator it = first; it != last; ++it) {
    IConvertable* note = *it;
    const ScoreSyllabic syllabic = note->GetSyllabic();
    if (syllabic == ScoreSyllabic::END) in_word = false;
    if (!note->IsRest()) {
      batch.push_back(note);
    } else if (!in_word) {
      flush();
    }
    if (syllabic == ScoreSyllabic::BEGIN) in_word = true;
  }
  flush();
}

// Gives one rest its phoneme: "pau" beside a sung note of the range, else `silence`.
void ConvertRest(IConvertable& rest, bool beside_sung_note, const std::string& silence) {
  std::string lyric = rest.GetLyric();
  const unsigned char flags = AnalyzeScoreFlags(lyric, nullptr);
  const ScorePhonemeInfo phoneme = beside_sung_note ? ScorePhonemeInfo(ScorePhonemeInfo::TYPE_PAUSE, DEFAULT_PAU_STR, flags)
                                                    : ScorePhonemeInfo(ScorePhonemeInfo::TYPE_SILENT, silence, flags);
  rest.AddInfo({phoneme}, AnalysisLanguage::UNKNOWN, "");
}

}  // namespace

bool ScoreConverter::Convert(const std::string& encoding, ConvertableIterator first, ConvertableIterator last) const {
  manager_.AnalyzePresetPronunciation(encoding, first, last);

  LyricConverterGroup group;
  manager_.SetDefaultConfs(group);
  const auto is_converted = [](const IConvertable* note) { return note->IsConverted(); };
  ConvertableIterator it = first;
  while ((it = std::find_if_not(it, last, is_converted)) != last) {
    const ConvertableIterator run_end = std::find_if(it, last, is_converted);
    ConvertNotConvertedNotes(group, encoding, it, run_end);
    it = run_end;
  }

  const std::string silence = manager_.GetSilStr();
  for (it = first; it != last; ++it) {
    IConvertable& note = **it;
    if (!note.IsRest() || note.IsConverted()) continue;
    const bool after_sung = it != first && !(*std::prev(it))->IsRest();
    const bool before_sung = std::next(it) != last && !(*std::next(it))->IsRest();
    ConvertRest(note, after_sung || before_sung, silence);
  }
  return true;
}

}  // namespace dwsinger2
