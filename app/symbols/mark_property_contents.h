#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/symbols/abstract_property_content.h"
#include "app/wrapper/singer_parameter_interfaces.h"

// What the four mark editors share: the track's marks, the mark's index, a private deep copy of the mark and the
// title. A change is written into the copy and the whole copy handed to IMusicalMark::ChangeMark; a refused
// change shows an error on the status bar. An invalid mark gives an empty 0 x 0 editor that writes nothing.
class MarkPropertyContent : public AbstractPropertyContent {
 public:
  const juce::ValueTree& GetMark() const { return mark_; }
  juce::Label& GetTitle() { return title_; }

  void lookAndFeelChanged() override;

 protected:
  MarkPropertyContent(IMusicalMark& marks, const juce::ValueTree& mark, int index, const char* title);

  // Adds the title and the controls, sized 270 x 90; nothing when the copy is invalid.
  void Show(std::initializer_list<juce::Component*> controls);
  // Writes `value` into the copy and hands the copy over; false, after the error `failure`, when refused.
  bool Change(const juce::Identifier& property, const juce::var& value, const char* failure, bool doremi = false);
  // The title's height: at most 20 pixels of the inner area.
  int TitleHeight() const;
  void LayOutTitle();

  IMusicalMark& marks_;
  int index_;
  juce::ValueTree mark_;
  juce::Label title_;

 private:
  const char* title_text_;
};

// The tempo of one "Sound" mark, with the voice's recommended range shown and warned about.
class TempoPropertyContent : public MarkPropertyContent {
 public:
  // Dragging moves in whole beats per minute; a typed value keeps its fraction.
  class TempoSlider : public juce::Slider {
   public:
    double snapValue(double attemptedValue, juce::Slider::DragMode dragMode) override;
  };

  TempoPropertyContent(IMusicalMark& marks, const juce::ValueTree& mark, int index, juce::Range<int> recommendedTempo);

  TempoSlider& GetSlider() { return slider_; }

  void paint(juce::Graphics& g) override;
  void resized() override;

 private:
  void Commit();

  TempoSlider slider_;
  juce::Range<int> recommended_;
};

// Beats and beat type of one "Time" mark.
class TimeSignaturePropertyContent : public MarkPropertyContent {
 public:
  TimeSignaturePropertyContent(IMusicalMark& marks, const juce::ValueTree& mark, int index);

  juce::Slider& GetBeats() { return beats_; }
  juce::ComboBox& GetBeatType() { return beat_type_; }

  void resized() override;

 private:
  juce::Slider beats_;
  juce::ComboBox beat_type_;
  juce::Label fraction_;
};

// The key of one "Key" mark, majors and minors side by side in one menu.
class KeySignaturePropertyContent : public MarkPropertyContent {
 public:
  KeySignaturePropertyContent(IMusicalMark& marks, const juce::ValueTree& mark, int index);

  // The item text of a key: "Eb Major (b x 3)", "Am minor", "F#m minor (# x 3)".
  static juce::String ItemText(bool minor, int fifths);

  juce::ComboBox& GetKey() { return key_; }

  void resized() override;

 private:
  juce::ComboBox key_;
};

// The level of one "Dynamics" mark on a scale from "pppp" to "ffff".
class DynamicsPropertyContent : public MarkPropertyContent {
 public:
  // A track with a tick per level and a small thumb.
  class DynamicsSlider : public juce::Slider {
   public:
    void paint(juce::Graphics& g) override;
  };

  DynamicsPropertyContent(IMusicalMark& marks, const juce::ValueTree& mark, int index);

  DynamicsSlider& GetSlider() { return slider_; }

  void resized() override;

 private:
  DynamicsSlider slider_;
};
