#include "app/editor/editor_command_actions.h"

#include <algorithm>
#include <cmath>

#include "app/document/singer_tags.h"
#include "app/lanes/adjust_tool_bar.h"
#include "app/services/config.h"
#include "app/wrapper/singer_utilities.h"

namespace EditorCommandActions {

void TogglePanelButton(juce::Button& button) {
  button.setToggleState(!button.getToggleState(), juce::sendNotification);
}

bool ShowAdjustPanelOfCommand(ControlPanelStatus& status, juce::CommandID id) {
  for (const AdjustToolBar::AdjustToolParts& row : adjust_tool_parts_list) {
    if (row.command_id != id) continue;
    status.SetAsMainPanel(row.panel_id);
    return true;
  }
  return false;
}

void ShowNeighbourTab(ControlPanelStatus& status, int step, bool restricted) {
  const int count = static_cast<int>(adjust_tool_parts_list.size());
  for (int row = 0; row < count; ++row) {
    if (adjust_tool_parts_list[static_cast<size_t>(row)].panel_id != status.main_panel_) continue;
    int next = (row + step + count) % count;
    // The score is always usable, so the search ends.
    while (restricted && !adjust_tool_parts_list[static_cast<size_t>(next)].usable_when_restricted)
      next = (next + step + count) % count;
    status.SetAsMainPanel(adjust_tool_parts_list[static_cast<size_t>(next)].panel_id);
    return;
  }
}

bool HasNoteInFirstBar(const Score& score) {
  const int firstBarEnd = score.FirstMeasureEnd();
  for (const juce::ValueTree& note : score.note_track_.events_) {
    if (ClockOf(note) < firstBarEnd) return true;
  }
  return false;
}

void RetargetLyricEditor(LyricEditorComponent& lyrics, const NoteLabelSequence& notes, int noteCount) {
  if (notes.selected_notes_ != nullptr && !notes.selected_notes_->empty()) return;
  lyrics.SetMaximumNotes(noteCount);
  lyrics.SetFromSelected(false);
  lyrics.repaint();
}

void SetGlobalParametersEnabled(GlobalParameterPanel& panel, bool enabled) {
  GlobalParameterPanel::Content* content = panel.GetContent();
  if (content == nullptr) return;
  content->setEnabled(enabled);
  for (juce::Component* child : content->getChildren()) child->setEnabled(enabled);
}

std::unique_ptr<LyricEditorComponent> CreateLyricEditor(int noteCount, SingerConstants::VoiceLanguageID language) {
  auto editor = std::make_unique<LyricEditorComponent>(noteCount, language);
  juce::ToggleButton& splitChoice = Config::GetInstance().GetLyricEditSplitMode() == 0
                                        ? editor->GetSpaceButton()
                                        : editor->GetPerSyllableButton();
  splitChoice.setToggleState(true, juce::sendNotification);
  editor->ChangeVoiceLanguage(language);
  editor->UpdateLookAndFeels();
  return editor;
}

juce::String TempoOutsideRangeWarning(const juce::ValueTree& mark, juce::Range<int> recommended) {
  if (!mark.isValid() || recommended.isEmpty()) return {};
  // The default rounding mode rounds halves to even.
  const double tempo = std::nearbyint(static_cast<double>(mark[ATTRIBUTE_TEMPO]));
  if (tempo >= recommended.getStart() && tempo <= recommended.getEnd()) return {};
  return juce::translate(
             "The tempo changed is outside the recommended tempo range for the currently selected voice library. "
             "(XXX - YYY BPM)")
      .replace("XXX", juce::String(recommended.getStart()))
      .replace("YYY", juce::String(recommended.getEnd()));
}

void ApplyBatchLyrics(DWSingerWrapper& wrapper, NoteLabelSequence& notes, const juce::StringArray& lyrics) {
  if (lyrics.isEmpty()) return;
  int first = 0;
  const std::unique_ptr<SelectedNoteLabel>& selection = notes.selected_notes_;
  if (selection != nullptr && !selection->indices_.empty())
    first = static_cast<int>(*std::min_element(selection->indices_.begin(), selection->indices_.end()));

  const NoteTrack& track = wrapper.GetScore().note_track_;
  const int count = track.events_.getNumChildren();
  std::vector<int> indices;
  std::vector<juce::ValueTree> changed;
  for (int i = 0; i < lyrics.size() && first + i < count; ++i) {
    juce::ValueTree note = track.CreateCopyOfEvent(first + i);
    note.setProperty(ATTRIBUTE_LYRIC, SingerUtilities::ReplaceLyric(note[ATTRIBUTE_LYRIC].toString(), lyrics[i]),
                     nullptr);
    if (note[ATTRIBUTE_DOREMI].isBool()) note.removeProperty(ATTRIBUTE_DOREMI, nullptr);
    note.removeProperty(ATTRIBUTE_PAST_ANALYZED_PHONEME, nullptr);
    indices.push_back(first + i);
    changed.push_back(note);
  }
  wrapper.ChangeNotes(indices, changed);
  notes.notes_to_reselect_ = changed;
  notes.WarnOfUnsingableLyrics(changed);
}

}  // namespace EditorCommandActions
