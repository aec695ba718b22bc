#pragma once

#include <array>
#include <functional>
#include <optional>

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/wrapper/singer_parameter_interfaces.h"

// A chooser button of the mark popups: a flat cell that lights up under the pointer and stays dimmed while
// disabled, so the mark's current value stands out.
class MusicalSymbolPopupButton : public juce::TextButton {
 public:
  MusicalSymbolPopupButton();
  void paint(juce::Graphics& g) override;
};

// What the three mark choosers share: the mark they edit and how a choice is written. A choice writes a
// changed copy of the mark as one undoable change, runs `onChosen` and closes the menu.
class MarkPopupComponent : public juce::PopupMenu::CustomComponent {
 public:
  MarkPopupComponent(IMusicalMark& marks, const juce::ValueTree& mark, int markIndex, std::function<void()> onChosen);

  std::function<void()> onChosen;

 protected:
  // Copies the mark as it is now, lets `change` set the chosen values and hands the copy to ChangeMark.
  void WriteChoice(const std::function<void(juce::ValueTree&)>& change, bool doremi);

  IMusicalMark& marks_;
  juce::ValueTree mark_;
  int mark_index_;
};

// Twelve buttons for the common time signatures, two rows of six.
class TimeSignaturePopupComponent : public MarkPopupComponent {
 public:
  struct Choice {
    const char* text;
    int beats;
    int beatType;
  };
  static const std::array<Choice, 12> CHOICES;

  TimeSignaturePopupComponent(IMusicalMark& marks, const juce::ValueTree& mark, int markIndex,
                              std::function<void()> onChosen);

  void resized() override;
  void getIdealSize(int& width, int& height) override;

  std::array<MusicalSymbolPopupButton, 12> buttons_;
};

// The dynamics values: "N" over a whole column, the loud values above their soft counterparts.
class DynamicsPopupComponent : public MarkPopupComponent {
 public:
  struct Choice {
    const char* text;
    int value;
  };
  // "N" first, then the loud and the soft row.
  static const std::array<Choice, 11> CHOICES;

  DynamicsPopupComponent(IMusicalMark& marks, const juce::ValueTree& mark, int markIndex,
                         std::function<void()> onChosen);

  void resized() override;
  void getIdealSize(int& width, int& height) override;

  std::array<MusicalSymbolPopupButton, 11> buttons_;
};

// A circle of fifths: the twelve major keys on the outer ring, their relative minors on the inner ring,
// position 0 (C, Am) at the top and going clockwise.
class KeySignaturePopupComponent : public MarkPopupComponent {
 public:
  static const std::array<const char*, 12> MAJOR_NAMES;
  static const std::array<const char*, 12> MINOR_NAMES;

  KeySignaturePopupComponent(IMusicalMark& marks, const juce::ValueTree& mark, int markIndex,
                             std::function<void()> onChosen);

  void mouseMove(const juce::MouseEvent& e) override;
  void mouseEnter(const juce::MouseEvent& e) override;
  void mouseExit(const juce::MouseEvent& e) override;
  void mouseDrag(const juce::MouseEvent& e) override;
  void mouseUp(const juce::MouseEvent& e) override;
  void paint(juce::Graphics& g) override;
  void getIdealSize(int& width, int& height) override;

  // The outline of ring segment `position` (inner ring when `minor`) at the current size.
  juce::Path SegmentShape(int position, bool minor) const;
  // The segment under `point` as (position, minor); none in the centre, between or outside the rings.
  std::optional<std::pair<int, bool>> HitTest(juce::Point<float> point) const;

  juce::int64 currentMode = 0;
  int currentKeyIndex = 0;
  std::optional<juce::Point<int>> hoverPosition;

 private:
  struct Geometry {
    juce::Point<float> centre;
    float outer_radius;
    float inner_radius;
    float thickness;
  };
  Geometry GetGeometry() const;
  void Hover(const juce::MouseEvent& e);
};

void AddTimeSignatureItem(juce::PopupMenu& menu, IMusicalMark& marks, const juce::ValueTree& mark, int markIndex,
                          std::function<void()> onChosen);
void AddKeySignatureItem(juce::PopupMenu& menu, IMusicalMark& marks, const juce::ValueTree& mark, int markIndex,
                         std::function<void()> onChosen);
void AddDynamicsItem(juce::PopupMenu& menu, IMusicalMark& marks, const juce::ValueTree& mark, int markIndex,
                     std::function<void()> onChosen);
