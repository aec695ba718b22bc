#pragma once

#include <juce_events/juce_events.h>

#include "app/wrapper/singer_constants.h"

// The editor's control choices shared between its panels: the note grid and which adjustment lanes are
// shown. Lanes are named by the id of their parameter: 1 timing, 6 alpha, 7 C0, 8 LogF0, 9 vibrato,
// 12 huskiness; -1 is no lane. Message thread only.
class ControlPanelStatus {
 public:
  class QuantizationListener {
   public:
    virtual ~QuantizationListener() = default;
    virtual void QuantizationChanged(const SingerConstants::QuantizationInfo& quantization) = 0;
  };

  class DisplayPanelListener {
   public:
    virtual ~DisplayPanelListener() = default;
    virtual void MainOrSubPanelChanged(const ControlPanelStatus& status) = 0;
  };

  // Chooses the grid of a table row (0 to 9); nothing for another row or the current grid.
  void SetQuantization(unsigned long row);
  // Step through the table, wrapping at both ends; nothing while the grid is none of its rows.
  void SetNextQuantization();
  void SetPrevQuantization();

  // Makes a lane the main one. A hidden lane hides every other lane first; the vibrato lane shows LogF0
  // with it. -1 leaves the shown lanes as they are.
  void SetAsMainPanel(int id);
  // Shows a lane beside the main one.
  void SetAsSubPanel(int id);
  // Hides a lane; never the main one.
  void ReleaseFromSubPanel(int id);

  SingerConstants::QuantizationInfo quantization_ = SingerConstants::QUANTIZATION_INFOS[7];
  int main_panel_ = -1;
  // 0 selection, 1 bulk selection, 2 draw, 3 line, 4 eraser, 5 split and join.
  int edit_tool_ = 0;
  // Whether recording from the host writes notes and tempo; the plug-in editors act on them.
  bool record_note_ = false;
  bool record_tempo_ = false;
  bool is_timing_shown_ = false;
  bool is_c0_shown_ = false;
  bool is_logf0_shown_ = false;
  bool is_vibrato_shown_ = false;
  bool is_alpha_shown_ = false;
  bool is_husky_shown_ = false;
  juce::ListenerList<QuantizationListener> quantization_listeners_;
  juce::ListenerList<DisplayPanelListener> display_panel_listeners_;

  // The shown flag of a lane; null for an id that names none.
  bool* ShownFlag(int id);

 private:
  void ClearShownFlags();
  void StepQuantization(int step);
  void NotifyQuantization();
  void NotifyDisplayPanels();
};
