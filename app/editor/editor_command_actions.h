#pragma once

// Command reactions that the standalone's singer editor and the plug-in's panel controller share.

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/document/score.h"
#include "app/editor/lyric_editor_component.h"
#include "app/editor/note_label_sequence.h"
#include "app/lanes/global_parameter_panel.h"
#include "app/wrapper/control_panel_status.h"
#include "app/wrapper/dw_singer_wrapper.h"

namespace EditorCommandActions {

// Sets the opposite toggle state, with the click and state notifications a mouse click sends.
void TogglePanelButton(juce::Button& button);
// Makes the adjust panel of an edit-mode command (27 to 33) the main panel; false for any other command.
bool ShowAdjustPanelOfCommand(ControlPanelStatus& status, juce::CommandID id);
// Moves the main panel `step` entries along the adjust tab list, wrapping at both ends; nothing when the main
// panel is not in the list. `restricted` passes over the tabs not usable while restricted.
void ShowNeighbourTab(ControlPanelStatus& status, int step, bool restricted = false);
// Whether a note starts inside the first measure, which is never sung.
bool HasNoteInFirstBar(const Score& score);
// After a song change the lyric editor writes to all notes, unless the note editor holds a selection.
void RetargetLyricEditor(LyricEditorComponent& lyrics, const NoteLabelSequence& notes, int noteCount);
// Enables or disables the global-parameter sliders and their content.
void SetGlobalParametersEnabled(GlobalParameterPanel& panel, bool enabled);
// The batch lyric entry of a track editor for `noteCount` notes in `language`, its split choice taken from the
// setting "lyric_edit_split_mode" (0 or none: at spaces, else one note per syllable).
std::unique_ptr<LyricEditorComponent> CreateLyricEditor(int noteCount, SingerConstants::VoiceLanguageID language);
// The status-bar warning for a tempo mark whose "Tempo", rounded half to even, lies outside `recommended`
// (bounds included); empty for an invalid mark, an empty range or a tempo inside it.
juce::String TempoOutsideRangeWarning(const juce::ValueTree& mark, juce::Range<int> recommended);
// Writes one lyric per note, from the first selected note (the first note without a selection) on, as one
// change; lyrics beyond the last note are dropped. The changed notes become the selection kept over the edit.
void ApplyBatchLyrics(DWSingerWrapper& wrapper, NoteLabelSequence& notes, const juce::StringArray& lyrics);

}  // namespace EditorCommandActions
