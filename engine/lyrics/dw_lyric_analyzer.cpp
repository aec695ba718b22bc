#include "engine/lyrics/dw_lyric_analyzer.h"

#include <iterator>

#include "engine/lyrics/dw_score_sentence.h"
#include "engine/text/dw_structured_text.h"

namespace dwsinger2 {

bool LyricAnalyzer::Convert(const std::string&, ConvertableIterator first, ConvertableIterator last) const {
  ScoreSentence sentence;
  if (!SetScore(first, last, sentence)) return false;
  const std::string sentence_text = sentence.GetString();
  if (sentence_text.empty()) return false;

  // The analyser's word separator cuts this one word into the real words and turns each "/" into a
  // ban on joining the word before it with the next.
  StructuredText text;
  text.data_manager.InsertWord(0, sentence_text, false, false);
  text.no_connection_mark = ScoreSentence::STR_NOT_TO_CONNECT_TO_NEXT;
  if (!analyzer_.Analyze(text, nullptr)) return false;
  if (!sentence.ApplyAnalyzedResult(language_info_, text)) return false;
  // Nothing reaches the notes before this point, so a failed run stays whole for the next converter.
  sentence.AddInfo(language_info_);
  return true;
}

bool LyricAnalyzer::GetLanguageDependentFlagStr(unsigned long flags, AnalysisLanguage language,
                                                std::string& out) const {
  if (!IsSameLanguage(language)) return false;
  out = language_info_.GetLanguageDependentFlagStr(flags);
  return true;
}

bool LyricAnalyzer::SetScore(ConvertableIterator first, ConvertableIterator last, ScoreSentence& sentence) const {
  ScoreWord word;
  bool in_word = false;
  bool last_reached = false;
  for (ConvertableIterator it = first; it != last; ++it) {
    IConvertable& note = **it;
    const bool is_first = it == first;
    const bool is_last = std::next(it) == last;
    const ScoreSyllabic syllabic = note.GetSyllabic();
    bool closes = false;
    if (syllabic == ScoreSyllabic::BEGIN) {
      last_reached = last_reached || is_last;
      word.AddNote(note);
      in_word = true;
    } else if (syllabic == ScoreSyllabic::END) {
      word.AddNote(note);
      closes = true;
    } else if (syllabic == ScoreSyllabic::MIDDLE || in_word) {
      // A run that opens inside a word keeps its single notes in that word until an end note.
      in_word = in_word || is_first;
      last_reached = last_reached || is_last;
      word.AddNote(note);
    } else {
      word.AddNote(note);
      closes = true;
    }
    if (!closes && !last_reached) continue;

    word.Analyze(language_info_);
    if (!word.text.empty()) {
      sentence.PushBack(word);
    } else {
      // A note of blanks or flag markers only is sung as part of the word before it.
      if (sentence.Size() == 0) return false;
      ScoreWord& previous = sentence.Word(sentence.Size() - 1);
      previous.Append(word);
      previous.Analyze(language_info_);
    }
    word.Clear();
    in_word = false;
    last_reached = false;
  }
  return true;
}

}  // namespace dwsinger2
