#pragma once

#include <functional>

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/wrapper/singer_parameter_interfaces.h"

// Everything in which the four symbol lanes (tempo, time signature, key signature, dynamics) differ: how a mark
// reads as text and takes typed text back, whether the lane works in whole measures, whether it follows the
// bulk range, the id of its clips and the chooser its marks open. The lanes keep their own copies.
struct SubMusicSymbolSetting {
  // Adds the chooser of one mark (the track's marks, the mark, its index, run after a choice) to a menu.
  using AddPopupItemFunction =
      std::function<void(juce::PopupMenu&, IMusicalMark&, const juce::ValueTree&, int, std::function<void()>)>;

  std::function<juce::String(const juce::ValueTree&)> getText;
  // Source id of the lane's clips; a clip pastes only into the lane with the same id.
  int clipboardId = 0;
  // New marks go to measure starts; a double-click inside a measure that holds a mark edits that mark.
  bool snapToMeasure = false;
  // Drags, drops and pastes move by whole measures; a bulk range counts only when both ends are measure starts.
  bool moveByMeasure = false;
  // Marks follow the bulk range selection.
  bool rangeSelectable = false;
  // Writes typed text into a mark; false, the mark untouched, when the text is refused.
  std::function<bool(juce::ValueTree&, const juce::String&)> updateMark;
  // Empty: the marks are edited as text.
  AddPopupItemFunction addPopupItem;
};

// The rows of the four lanes.
extern const SubMusicSymbolSetting tempo_setting;
extern const SubMusicSymbolSetting beat_setting;
extern const SubMusicSymbolSetting key_setting;
extern const SubMusicSymbolSetting dynamics_setting;
