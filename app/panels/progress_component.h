#pragma once

// The progress panel laid over the plug-in editor while a long job runs: a title, a bar and a cancel button
// that posts the job's cancel id to the parent as a command message. Message thread only.

#include <cstddef>
#include <cstdint>

#include <juce_gui_basics/juce_gui_basics.h>

class ProgressComponent : public juce::Component, public juce::Button::Listener {
 public:
  ProgressComponent();
  ~ProgressComponent() override;

  // Starts a job of `total` units whose cancel posts `commandId`; `title` is translated when painted.
  void Initialize(size_t total, int commandId, const juce::String& title);
  // Stores `done` and, with a total, the fraction done; a visible panel repaints soon after.
  void SetProgress(size_t done);

  void visibilityChanged() override;
  void paint(juce::Graphics& g) override;
  void resized() override;
  void buttonClicked(juce::Button* button) override;

  juce::TextButton& GetCancelButton() { return cancel_button_; }
  juce::ProgressBar& GetProgressBar() { return progress_bar_; }

  std::uint64_t total_ = 0;
  std::uint64_t done_ = 0;
  double progress_ = 0.0;  // read by the bar
  juce::String title_;
  int command_id_ = 0;

 private:
  juce::ProgressBar progress_bar_{progress_};
  juce::TextButton cancel_button_;

  JUCE_DECLARE_WEAK_REFERENCEABLE(ProgressComponent)
};
