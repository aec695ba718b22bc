#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "app/editor_foundation/base_panel.h"
#include "app/editor/custom_drawable_component.h"
#include "app/editor/note_label.h"
#include "app/editor/phoneme_label.h"
#include "app/editor/piano_keys.h"
#include "app/editor/piano_roll_geometry.h"
#include "app/services/special_symbol_information.h"
#include "app/wrapper/singer.h"

// The note lane of a singer track's main panel: one NoteLabel per note of the song, its phonemes one row above
// and its singing-expression icons above those; slurs, articulations, the guide line, drag previews and the
// rubber band are painted around them. The lane never edits its labels: it hands changed copies of notes to the
// track's wrapper, and the score's change message rebuilds the labels. Message thread only.
class NoteLabelSequence : public BasePanel,
                          public juce::ChangeListener,
                          public juce::Label::Listener,
                          public juce::ApplicationCommandManagerListener,
                          public PianoKeys::Listener,
                          public MainPanelStatus::CollectiveSelectedRangeListener,
                          public juce::FocusChangeListener,
                          public juce::ActionListener {
 public:
  // A slur or half slur, as the straight line its curve spans.
  struct SlurLines {
    std::vector<juce::Line<float>> slurs;
    std::vector<juce::Line<float>> broken;
  };

  NoteLabelSequence(Singer& singer, const Score& score, bool editable, double playPositionSeconds,
                    const ControlPanelStatus& controlStatus, MainPanelStatus& mainStatus,
                    juce::ApplicationCommandManager& commandManager, juce::MidiKeyboardState& keyboardState,
                    bool keepTempo);
  ~NoteLabelSequence() override;

  // Rebuilds labels, icons and selection from the score.
  void Initialize();
  // Places every label, phoneme label and icon, the phoneme editor and the palette.
  void UpdatePositionAndSizeOfNote();
  // Rebuilds every expression icon from the notes and the voice's expressions.
  void UpdateSpecialSymbolObject();
  // Opens the phoneme editor over `label` with the palette of the voice's language.
  void AttachPhonemeEditor(PhonemeLabel* label);
  // Closes the phoneme editor, storing a changed valid text in the note's lyric.
  void DetachPhonemeEditor(bool unused);

  // Selects the notes lying wholly inside one of the ranges, and no others.
  void UpdateSelectedNoteFrom(const std::vector<juce::Range<int>>& ranges);
  void SetNoteSelected(int index, bool selected, const juce::Time& time);
  // The slurs of the notes on the current view; empty when the lane has no extent.
  SlurLines CollectSlurs() const;

  // Works out the drag kind and delta of the selection while a selected note is dragged.
  void UpdateDelta(const juce::MouseEvent& e);
  // Rebuilds the note being drawn from the press to the pointer.
  void UpdateInsertedNote(const juce::MouseEvent& e);
  // Deletes the pressed note.
  void EraseNoteWithMouseDown(const juce::MouseEvent& e);
  // Applies the selection's delta to the song, as copies with `copy`; false when a bulk move is refused.
  bool ChangeNotes(bool copy);
  // Sounds `note` on the keyboard state as a preview.
  void PlayNote(const juce::ValueTree& note);
  // Gives the selected notes, from the lowest index on, the lyrics of the clipped notes in Clock order.
  void PasteOnlyLyrics(Clipboard& clipboard);
  // Warns on the status bar of the first of the notes whose lyric the track's voice cannot sing, naming the
  // language it sings; nothing when it sings them all.
  void WarnOfUnsingableLyrics(const std::vector<juce::ValueTree>& notes);

  enum MoveDirection { kMoveUp = 0, kMoveDown, kMoveLeft, kMoveRight, kMoveUpOctave, kMoveDownOctave };
  // A slur from the first to the last selected note.
  void SetSlur();
  void UnsetSlur();
  // Toggles the slur start (or stop) of one note.
  void SetSlur(int index, bool start);
  // Switches a boolean attribute of every selected note on, or off by removing it.
  void UpdateAttribute(const juce::Identifier& attribute, bool on);
  // Snaps the selected notes to the grid; notes that shrink to nothing are deleted.
  void QuantizeNote();
  // Splits the pressed note at the grid point under the pointer, or joins it with the neighbour it points past.
  void SplitOrJoinNote(const juce::MouseEvent& e);
  // Moves the selection by a semitone, an octave or a grid step, unless it would leave the pitch range or run
  // into an unselected neighbour.
  void MoveNote(MoveDirection direction);
  // Extends the selection by the next note on one side, or takes back the last extension.
  void SelectMultipleNotes(bool right);

  // The context menu of the note at `index`: for the selection when several notes are selected.
  juce::PopupMenu CreatePopupMenu(int index);
  // Shows the context menu of the note label the event happened on.
  void ShowPopupMenu(const juce::MouseEvent& e);
  // Drops the written and the earlier analysed phonemes of the selected notes.
  void ResetPhoneme();

  void mouseMove(const juce::MouseEvent& e) override;
  void mouseEnter(const juce::MouseEvent& e) override;
  void mouseExit(const juce::MouseEvent& e) override;
  void mouseDown(const juce::MouseEvent& e) override;
  void mouseDrag(const juce::MouseEvent& e) override;
  void mouseUp(const juce::MouseEvent& e) override;
  void mouseDoubleClick(const juce::MouseEvent& e) override;
  void lookAndFeelChanged() override;
  void enablementChanged() override;
  juce::MouseCursor getMouseCursor() override;
  void paint(juce::Graphics& g) override;
  void paintOverChildren(juce::Graphics& g) override;
  void modifierKeysChanged(const juce::ModifierKeys& modifiers) override;
  void focusLost(FocusChangeType cause) override;
  void focusOfChildComponentChanged(FocusChangeType cause) override;
  void resized() override;

  void ClearSelectedState() override;
  bool ShouldBeQuantize(const juce::MouseEvent& e) const override;
  // (tick, pitch position): the pitch position's integer part is the note number of the row under the point.
  juce::Point<double> GetScoreBasedPosition(juce::Point<float> p, bool quantize) const override;
  double GetIntervalY() const override;

  void applicationCommandInvoked(const juce::ApplicationCommandTarget::InvocationInfo& info) override;
  void applicationCommandListChanged() override {}
  void changeListenerCallback(juce::ChangeBroadcaster* source) override;
  void labelTextChanged(juce::Label* label) override;
  void editorShown(juce::Label* label, juce::TextEditor& editor) override;
  void CollectiveSelectedRangeChanged(const juce::Range<int>& range) override;
  void PianoKeyDoubleClicked(int noteNumber) override;
  void PianoKeyDown(int noteNumber) override;
  void PianoKeyUp() override;
  void globalFocusChanged(juce::Component* focused) override;
  void actionListenerCallback(const juce::String& message) override;

  void CutData(Clipboard& clipboard) override;
  void CopyData(Clipboard& clipboard) override;
  void PasteData(Clipboard& clipboard, double seconds) override;
  void DeleteData() override;
  void SelectAllData() override;

  Singer& singer_;
  juce::ApplicationCommandManager& command_manager_;
  juce::MidiKeyboardState& keyboard_state_;
  std::vector<std::unique_ptr<NoteLabel>> note_labels_;
  std::vector<std::unique_ptr<PhonemeLabel>> phoneme_labels_;
  std::vector<std::vector<std::unique_ptr<CustomDrawableComponent>>> symbol_icons_;
  // The note being drawn with the Draw or Line tool; invalid when none.
  juce::ValueTree pending_note_;
  std::unique_ptr<SelectedNoteLabel> selected_notes_;
  juce::ListenerList<SelectedNoteLabel::Listener> selected_note_listeners_;
  // Score position of the press, then of the last eraser sweep point.
  std::unique_ptr<juce::Point<double>> sweep_point_;
  // Copies of notes to select again, by Clock, after the next rebuild.
  std::vector<juce::ValueTree> notes_to_reselect_;
  bool command_at_press_ = false;
  bool command_held_ = false;
  bool play_sound_when_editing_ = false;
  int piano_key_sound_type_ = 1;
  bool adjust_background_and_lyrics_ = false;
  // Whether bulk moves leave the tempo marks of the range alone: the host owns the tempo.
  bool keep_tempo_ = false;
  juce::String initial_lyric_;
  bool input_note_on_click_ = true;
  juce::String display_language_;
  int colour_mode_ = 0;
  PhonemePanel phoneme_palette_;
  juce::TextEditor phoneme_editor_;
  juce::WeakReference<juce::Component> attached_phoneme_label_;
  // The singing expressions of the current voice; filled by the editor's controller on voice changes.
  std::vector<SpecialSymbolInformation> voice_symbols_;
  // Scrolls the main panel by ticks and by a part of the vertical view range; set by the main panel.
  std::function<void(int ticks, double vertical)> move_display_area_;

 protected:
  // Row and time geometry of the current view; empty while the lane or the view has no extent.
  std::optional<PianoRollRows> Rows() const;
  std::optional<PianoRollTimeAxis> TimeAxis() const;
  // The label whose note is at `index`, or null.
  NoteLabel* LabelAt(int index) const;
  int IndexOf(const juce::Component* label) const;
  // Drops the attached phoneme label and hides the editor and the palette.
  void HidePhonemeEditor();
  void ReadSettings();
  // The index of a note label, or -1 for anything else.
  int NoteIndexOf(const juce::Component* component) const;
  // The default lyric of a pitch index at a tick, and whether it is a do-re-mi syllable.
  juce::String DefaultLyric(int pitchIndex, int tick, bool& doremi) const;
  // The key offset and the major flag of the key signature in force at a tick.
  void KeyAt(int tick, int& offset, bool& major, int& mode, int& fifths) const;
  int Grid(double tick) const;
  // The velocity of a preview note in the key at a tick.
  float PreviewVelocity(int tick) const;
  int MeasureClock() const;
  int FirstMeasureLength() const;
  bool IsEraseGesture() const;
  bool IsDrawGesture() const;
  // Adds a finished drawn note as one undoable step.
  void AddPendingNote();
  bool BulkMove(bool copy, juce::Point<int> delta);
  // Copies of the selected notes in selection order with their indices; false without a usable selection.
  bool SelectedCopies(std::vector<int>& indices, std::vector<juce::ValueTree>& copies) const;
  // Replaces the selection by the notes at `indices`.
  void SelectOnly(const std::vector<int>& indices);
  // Scrolls so that a label is in view.
  void ScrollToLabel(const juce::Component& label);

  // Where the pointer is on the lane while it is over or dragging on it.
  std::optional<juce::Point<float>> mouse_position_;
  // Where the last press was, in lane coordinates, while its button is down.
  std::optional<juce::Point<float>> press_position_;
  bool press_on_lane_ = false;
  // The note label the gesture started on; -1 for the background.
  int pressed_index_ = -1;
  juce::ModifierKeys press_modifiers_;
};
