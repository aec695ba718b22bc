/*
 * Gives words their syllables by trying pronunciation sources in order and keeping the first that
 * parses. Sources append to the word's syllables, so each failed try is cut back before the next
 * one starts. The whole word is looked up first; only when that fails are its parts looked up one
 * by one, their syllables joining in part order. Phonemes parsed here carry no type until the
 * dependent-flag analyzer runs at the end of AnalyzeWord.
 */
#include "engine/text/dw_english_pronunciation_analyzer.h"

#include "engine/foundation/dw_string_id_mapper.h"
#include "engine/foundation/dw_string_tokenizer.h"
#include "engine/foundation/dw_string_utils.h"
#include "engine/text/dw_english_dependent_flag_analyzer.h"
#include "engine/text/dw_text_attribute.h"

namespace dwsinger2 {
namespace {

const char* const POS_OPTION = "POS";

// Runs one pronunciation source; when it fails, the syllables it added are removed again.
template <typename Source>
bool Attempt(StructuredText::Word& word, Source source) {
  const size_t before = word.syllables.size();
  if (source()) return true;
  // Cuts back instead of clearing, so syllables from earlier parts of the same word survive a
  // failed try for a later part.
  word.syllables.resize(before);
  return false;
}

}  // namespace

bool SelectCandidate(const WordDictionary::CandidateList& candidates, const std::string& pos,
                     StructuredText::Word& word, bool use_first) {
  if (candidates.Size() == 0) return false;
  unsigned long chosen = candidates.Size();  // the last candidate without POS, if any
  for (unsigned long i = 0; i < candidates.Size(); ++i) {
    const std::string option = candidates.GetCandidate(i).GetOption(POS_OPTION);
    if (option.empty()) {
      // The scan goes on, since a later exact match still wins: with options "", "nn", "" the tag
      // "nn" picks index 1, and "vb" picks index 2.
      chosen = i;
    } else if (option == pos) {
      chosen = i;
      break;
    }
  }
  if (chosen == candidates.Size()) {
    if (!use_first) return false;
    chosen = 0;
  }
  return AnalyzePronunciation(candidates.GetCandidate(chosen).GetPronunciation(), word);
}

bool AnalyzePronunciation(const std::string& pronunciation, StructuredText::Word& word) {
  const StringTokenizer syllables(pronunciation, "|", true);
  for (const std::string& syllable_text : syllables.GetTokens()) {
    StructuredText::Syllable syllable;
    const StringTokenizer phonemes(syllable_text, ",", true);
    for (std::string piece : phonemes.GetTokens()) {
      // The syllable in progress is dropped here, but finished ones are already in the word;
      // callers undo those through Attempt.
      if (CutBlanks(piece).empty()) return false;
      syllable.phonemes.emplace_back(piece, StructuredText::Phoneme::TYPE_UNKNOWN);
    }
    word.syllables.push_back(std::move(syllable));
  }
  return true;
}

bool EnglishPronunciationAnalyzer::Analyze(StructuredText& text) const {
  for (unsigned long w = 0; w < text.data_manager.GetNumWords(); ++w) {
    StructuredText::Word& word = text.data_manager.GetWord(w);
    if (!word.is_mark) AnalyzeWord(word);
  }
  return true;
}

bool EnglishPronunciationAnalyzer::AnalyzeOne(unsigned long id, const std::string& pos,
                                              StructuredText::Word& word) const {
  if (id == IStringIdMapper::INVALID_ID) return false;
  // A user entry whose tags all differ from `pos` is passed over, while the system dictionary
  // falls back on its first candidate.
  return Attempt(word, [&] { return SelectCandidate(user_dictionary_.GetCandidateList(id), pos, word, false); }) ||
         Attempt(word, [&] { return SelectCandidate(system_dictionary_.GetCandidateList(id), pos, word, true); });
}

bool EnglishPronunciationAnalyzer::AnalyzeWord(StructuredText::Word& word) const {
  word.syllables.clear();
  const std::string& written = StructuredText::GetAttribute(word, Attribute::PRONUNCIATION);
  const bool pronounced = (!written.empty() && Attempt(word, [&] { return AnalyzePronunciation(written, word); })) ||
                          AnalyzeOne(word.word_id, StructuredText::GetAttribute(word, Attribute::POS), word);
  if (!pronounced) {
    const std::string& pos = StructuredText::GetAttribute(word, Attribute::POS);
    for (const StructuredText::Word::Part& part : word.parts) {
      // A part without a valid id fails at once and goes to the letter-to-sound model.
      if (!AnalyzeOne(part.id, pos, word)) unknown_word_analyzer_.Analyze(part.text, word);
    }
  }
  EnglishDependentFlagAnalyzer().Analyze(word);
  return true;
}

}  // namespace dwsinger2
