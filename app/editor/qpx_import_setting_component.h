#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "datalib/dw_synthesis_data_manager.h"

// The dialog content that asks which song track of a read QPX project to load and whether its tempo, time
// signatures and keys come with it. The dialog ends with 1 + the chosen track's project index, or 0 for none
// or "Cancel". Message thread only.
class QPXImportSettingComponent : public juce::Component {
 public:
  // `project` must outlive the component.
  QPXImportSettingComponent(dwsynthesisdata::DWSynthesisDataManager& project, bool offerTempoOption);

  static void InitializeLaunchOptions(juce::DialogWindow::LaunchOptions& options, const juce::String& title,
                                      juce::Component* content, juce::Component* centreAround);

  void paint(juce::Graphics& g) override;
  void resized() override;

  // Called by "Import" with the dialog's result, and by "Cancel", before the dialog ends.
  std::function<void(int)> on_import;
  std::function<void()> on_cancel;

  juce::ToggleButton option_toggle;

  const std::vector<std::unique_ptr<juce::ToggleButton>>& GetTrackToggles() const { return track_toggles_; }
  juce::TextButton& GetImportButton() { return import_button_; }
  juce::TextButton& GetCancelButton() { return cancel_button_; }

 private:
  // 1 + the project index of the first chosen track; 0 when none is on.
  int Result() const;

  dwsynthesisdata::DWSynthesisDataManager& project_;
  std::vector<std::unique_ptr<juce::ToggleButton>> track_toggles_;
  std::vector<size_t> listed_indices_;
  juce::TextButton import_button_;
  juce::TextButton cancel_button_;
  const bool option_offered_;
};
