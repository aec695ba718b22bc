/*
 * Writes the text typed into a note label back to the notes. editorShown narrows the selection to
 * the edited note, and labelTextChanged then spreads the text over that note and its successors,
 * by separated words or by English syllables. The changed copies go to singer_ in one call, after
 * which WarnOfUnsingableLyrics reports a lyric the voice can't sing. Until that call the track is
 * untouched, so an early return abandons the edit.
 */
#include <string>
#include <vector>

#include "app/document/singer_tags.h"
#include "app/editor/note_label_sequence.h"
#include "app/document/common_utilities.h"
#include "app/editor_foundation/status_bar_container.h"
#include "app/services/config.h"
#include "app/wrapper/singer_utilities.h"
#include "engine/synthesis/api/dw_syllable_separator.h"

namespace {

// True when every character of the text is one byte in UTF-8.
bool IsSingleByte(const juce::String& text) {
  // Walks over characters, not bytes; an empty text passes.
  for (auto p = text.getCharPointer(); !p.isEmpty(); ++p)
    if (*p > 0x7f) return false;
  return true;
}

// The English syllables of a word; empty when the dictionaries cannot be loaded or the word cannot be split.
std::vector<juce::String> EnglishSyllables(const juce::String& word) {
  // The dictionaries are loaded anew on each call, so labelTextChanged comes here only for a word
  // that has changed.
  dwsinger2::DWSyllableSeparator separator;
  if (separator.Load("e", DEFAULT_SONG_DICT_DIR().getFullPathName().toStdString(), "") != 0) return {};
  std::vector<std::string> syllables;
  if (separator.Separate(word.toStdString(), syllables) != 0) return {};
  std::vector<juce::String> result;
  for (const std::string& syllable : syllables) result.push_back(juce::String::fromUTF8(syllable.c_str()));
  return result;
}

// A typed lyric replaces the generated one: the note stops following its pitch and its analysis.
void ForgetGeneratedLyric(juce::ValueTree& note, bool keepAnalysis) {
  note.removeProperty(ATTRIBUTE_DOREMI, nullptr);
  if (!keepAnalysis) note.removeProperty(ATTRIBUTE_PAST_ANALYZED_PHONEME, nullptr);
}

}  // namespace

void NoteLabelSequence::editorShown(juce::Label* label, juce::TextEditor&) {
  const int index = NoteIndexOf(label);
  if (index < 0) return;
  selected_notes_.reset();
  SetNoteSelected(index, true, juce::Time::getCurrentTime());
  // A reselection that is still waiting is redirected to the edited note, so that it doesn't name
  // an older set of notes.
  if (!notes_to_reselect_.empty()) notes_to_reselect_ = {note_labels_[static_cast<size_t>(index)]->note_};
  repaint();
}

// Two or more words go to consecutive notes, one each, and words beyond the last label are
// dropped. A single word is split into syllables if the setting and the voice language allow it,
// and otherwise replaces the lyric of this note alone.
void NoteLabelSequence::labelTextChanged(juce::Label* changed) {
  const int j = NoteIndexOf(changed);
  if (j < 0) return;
  const juce::ValueTree& notes = score_.note_track_.events_;
  const int count = static_cast<int>(note_labels_.size());
  const juce::String text = changed->getText();
  juce::StringArray tokens;
  tokens.addTokens(text, juce::String(juce::CharPointer_UTF8("\xe3\x80\x80")) + " ", "");
  // Labels and track events are checked separately, since a label may exist without a matching
  // event.
  const bool hasNote = j < notes.getNumChildren() && note_labels_[static_cast<size_t>(j)]->note_.isValid();

  std::vector<int> indices;
  std::vector<juce::ValueTree> copies;
  if (tokens.size() >= 2) {
    for (int k = 0; k < tokens.size() && j + k < count; ++k) {
      const int index = j + k;
      // One unusable note cancels the whole edit here, whereas the syllable loop below skips it
      // and goes on.
      if (!note_labels_[static_cast<size_t>(index)]->note_.isValid() || index >= notes.getNumChildren()) return;
      juce::ValueTree copy = score_.note_track_.CreateCopyOfEvent(index);
      copy.setProperty(ATTRIBUTE_LYRIC, SingerUtilities::ReplaceLyric(copy[ATTRIBUTE_LYRIC].toString(), tokens[k]),
                       nullptr);
      ForgetGeneratedLyric(copy, false);
      indices.push_back(index);
      copies.push_back(copy);
    }
  } else if (!hasNote) {
    return;
  } else {
    const juce::ValueTree old = score_.note_track_.CreateCopyOfEvent(j);
    const juce::String oldLyric = old[ATTRIBUTE_LYRIC].toString();
    const SingerConstants::VoiceLanguageID language = singer_.GetVoiceLanguageID();
    const bool autoSplit = Config::GetInstance().GetAutoSplitEnglishLyrics() &&
                           (language == SingerConstants::JAPANESE || language == SingerConstants::ENGLISH);
    if (autoSplit) {
      juce::String suffix;
      // What is split off into suffix is left out of the comparison and the dictionary lookup, and
      // is appended again when the lyric is stored.
      const juce::String cleaned = CommonUtilities::RemoveSpecialCharactors(text, suffix);
      juce::String ignored;
      const juce::String cleanedOld = CommonUtilities::RemoveSpecialCharactors(oldLyric, ignored);
      if (IsSingleByte(cleaned) && cleaned != cleanedOld) {
        const std::vector<juce::String> syllables = EnglishSyllables(cleaned);
        if (syllables.empty()) {
          // Puts the old lyric back into the label and leaves the note alone. No notification is
          // sent, as that would call this method again.
          changed->setText(SingerUtilities::ExtractLyric(oldLyric), juce::dontSendNotification);
          return;
        }
        // Syllables after the first get a leading hyphen: "hel" and "lo" typed at note 3 give
        // "hel" on note 3 and "-lo" on note 4.
        for (size_t k = 0; k < syllables.size() && j + static_cast<int>(k) < count; ++k) {
          const int index = j + static_cast<int>(k);
          if (!note_labels_[static_cast<size_t>(index)]->note_.isValid() || index >= notes.getNumChildren()) continue;
          juce::ValueTree copy = score_.note_track_.CreateCopyOfEvent(index);
          copy.setProperty(ATTRIBUTE_LYRIC, (k == 0 ? "" : "-") + syllables[k] + suffix, nullptr);
          ForgetGeneratedLyric(copy, false);
          indices.push_back(index);
          copies.push_back(copy);
        }
      } else {
        // This shares its data with old, which is itself detached from the track; oldLyric was
        // read before the change.
        juce::ValueTree copy = old;
        copy.setProperty(ATTRIBUTE_LYRIC, cleaned + suffix, nullptr);
        // The analysis is kept on this path, which takes text that is unchanged apart from its
        // suffix or contains characters beyond ASCII.
        ForgetGeneratedLyric(copy, true);
        indices.push_back(j);
        copies.push_back(copy);
      }
    } else if (text.isEmpty()) {
      // Clearing the label doesn't clear the lyric; the old text comes back.
      changed->setText(SingerUtilities::ExtractLyric(oldLyric), juce::dontSendNotification);
      return;
    } else {
      juce::ValueTree copy = old;
      copy.setProperty(ATTRIBUTE_LYRIC, SingerUtilities::ReplaceLyric(oldLyric, text), nullptr);
      ForgetGeneratedLyric(copy, false);
      indices.push_back(j);
      copies.push_back(copy);
    }
  }
  if (indices.empty()) return;
  singer_.ChangeNotes(indices, copies);
  notes_to_reselect_ = copies;
  // The warning comes after the change, which stands either way.
  WarnOfUnsingableLyrics(copies);
}

void NoteLabelSequence::WarnOfUnsingableLyrics(const std::vector<juce::ValueTree>& notes) {
  for (const juce::ValueTree& note : notes) {
    const juce::String message =
        SingerUtilities::GetUnsingableLyricMessage(note[ATTRIBUTE_LYRIC].toString(), singer_.GetVoiceLanguageID());
    if (message.isEmpty()) continue;
    StatusBarContainer::Send(*this, StatusBar::MESSAGE_WARNING, message);
    // Stops at the first message, so an edit over several notes sends one warning at most.
    return;
  }
}
