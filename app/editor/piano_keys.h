#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/editor_foundation/main_panel_status.h"

// The vertical keyboard at the left of the piano roll: one row per note number, aligned with the note lane,
// every C labelled with its octave and the row under the pointer named. Presses, double clicks and releases go
// to the listeners, which play preview notes. Message thread only.
class PianoKeys : public juce::Component, public juce::SettableTooltipClient {
 public:
  class Listener {
   public:
    virtual ~Listener() = default;
    virtual void PianoKeyDoubleClicked(int noteNumber) = 0;
    virtual void PianoKeyDown(int noteNumber) = 0;
    virtual void PianoKeyUp() = 0;
  };

  // Reads the vertical view range from `status` at every paint and event.
  PianoKeys(const MainPanelStatus& status, bool clickEnable);

  void AddListener(Listener* listener) { listeners_.add(listener); }
  void RemoveListener(Listener* listener) { listeners_.remove(listener); }

  // Notes from `low` to `high` (inclusive) suit the voice; hovering others shows a hint. Equal values: no range.
  void SetRecommendedRange(int low, int high);

  // The C label of a note: "C" and its octave, shifted by the "diplay_middle_c" setting.
  juce::String OctaveLabel(int noteNumber) const;
  // The name of a note with its octave, as the row under the pointer shows it.
  juce::String NoteName(int noteNumber) const;
  // Paints the name of the row at y, when that row is visible.
  void PaintHoverLabel(juce::Graphics& g, int y);

  void mouseMove(const juce::MouseEvent& e) override;
  void mouseDown(const juce::MouseEvent& e) override;
  void mouseDrag(const juce::MouseEvent& e) override;
  void mouseUp(const juce::MouseEvent& e) override;
  void mouseDoubleClick(const juce::MouseEvent& e) override;
  void lookAndFeelChanged() override;
  void paint(juce::Graphics& g) override;
  void paintOverChildren(juce::Graphics& g) override;

  // Presses and double clicks are reported only while set.
  bool click_enable_;

 private:
  // The visible note under y; false when there is none or the keyboard has no rows.
  bool VisibleNoteAt(float y, int& note) const;

  const MainPanelStatus& status_;
  int middle_c_offset_;
  int recommended_low_ = 0;
  int recommended_high_ = 0;
  juce::ListenerList<Listener> listeners_;
};
