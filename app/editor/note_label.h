#pragma once

#include <climits>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/document/score.h"
#include "app/editor_foundation/custom_mouse_cursor.h"
#include "app/wrapper/control_panel_status.h"
#include "app/wrapper/singer_constants.h"

// The edit tools of ControlPanelStatus::edit_tool_.
enum EditTool : int {
  kSelectionTool = 0,
  kBulkSelectionTool = 1,
  kDrawTool = 2,
  kLineTool = 3,
  kEraserTool = 4,
  kSplitAndJoinTool = 5,
};

// One note on the piano roll: a label over the note's rectangle that shows its lyric, paints the note body,
// picks the cursor of the edit tool under the pointer and hosts the in-place lyric editor. Message thread only.
class NoteLabel : public juce::Label, public CustomMouseCursor {
 public:
  // `note` is a copy owned by the label; a tree that is not a "Note" is kept as an invalid tree.
  NoteLabel(const juce::ValueTree& note, SingerConstants::VoiceLanguageID language,
            const ControlPanelStatus& controlStatus, bool plainDisabledBackground);

  void SetNote(const juce::ValueTree& note, SingerConstants::VoiceLanguageID language);

  // The cursor for a pointer at x (label coordinates) with or without the command key.
  juce::MouseCursor ChooseCursor(int x, bool command) const;

  void mouseMove(const juce::MouseEvent& e) override;
  void enablementChanged() override;
  void paint(juce::Graphics& g) override;
  void focusGained(FocusChangeType cause) override;
  void editorShown(juce::TextEditor* editor) override;
  void textEditorReturnKeyPressed(juce::TextEditor& editor) override;
  void textEditorEscapeKeyPressed(juce::TextEditor& editor) override;

  // Picks the fill of a disabled label: white instead of the theme's disabled colour.
  bool plain_disabled_background_;
  bool selected_ = false;
  juce::ValueTree note_;
  const ControlPanelStatus& control_panel_status_;
  // Told when the label receives the focus by the Tab key.
  juce::ListenerList<juce::FocusChangeListener> focus_listeners_;
  SingerConstants::VoiceLanguageID voice_language_;
};

// The selected notes of one note lane, in the order they were selected, with the pending drag of a move. It
// exists only while something is selected; destroying it deselects everything. Message thread only.
class SelectedNoteLabel {
 public:
  class Listener {
   public:
    virtual ~Listener() = default;
    virtual void SelectedNoteChanged(std::vector<juce::ValueTree> notes, std::vector<int> indices,
                                     int firstIndex) = 0;
  };

  SelectedNoteLabel(const Score* score, juce::ListenerList<Listener>* listeners);
  // Deselects every label; a non-empty selection tells the listeners once more, with no notes.
  ~SelectedNoteLabel();
  SelectedNoteLabel(const SelectedNoteLabel&) = delete;
  SelectedNoteLabel& operator=(const SelectedNoteLabel&) = delete;

  // Nothing for a null label or one already in the set.
  void Add(int index, NoteLabel* label, juce::Time time, bool resetAnchor);
  // Tells the listeners the selected labels' notes, the indices and the smallest index.
  void SendChanges();
  // The pending move becomes (clockDelta, pitchDelta) unless it would put the earliest note into the first
  // measure; a selection without a note keeps it.
  void UpdateDelta(int clockDelta, int pitchDelta);

  // Labels without a note are left out of these.
  int GetMinClock() const;
  int GetMaxClock() const;
  int GetMinPitch() const;
  int GetMaxPitch() const;

  bool empty() const { return labels_.empty(); }

  const Score* score_;
  juce::ListenerList<Listener>* listeners_;
  std::vector<std::int64_t> indices_;
  std::vector<NoteLabel*> labels_;
  // The running drag: written by the lane while a mouse drag edits, cleared by UpdateDelta.
  int drag_kind_ = 0;
  // Pending move: clock delta, pitch delta.
  juce::Point<int> delta_;
  juce::Time last_selection_time_{0};
  // Where extending the selection by keyboard starts; -1 none.
  int anchor_ = -1;
  int max_pitch_floor_ = 16;
  int min_pitch_ceiling_ = 115;
};

// The note number of a "Note" element on the piano roll's rows.
int NoteNumberOf(const juce::ValueTree& note);
// PitchStep + 12 x PitchOctave of a "Note" element.
int PitchIndexOf(const juce::ValueTree& note);
