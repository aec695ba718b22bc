#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

#include "app/services/news_info_button.h"
#include "app/services/news_list.h"
#include "standalone/audio/play_control.h"

// The standalone program's classes whose names another deliverable uses too live in namespace arvelle.
namespace arvelle {

// The transport bar across the top of the main window: undo and redo at the left, return to zero, stop, play,
// loop and the play-position display in the middle, the news button at the right. Message thread only.
class ControlPanel : public juce::Component {
 public:
  // Command ids the bar triggers or describes.
  static constexpr juce::CommandID kUndoCommand = 4104;
  static constexpr juce::CommandID kRedoCommand = 4105;
  static constexpr juce::CommandID kPlayCommand = 8197;
  static constexpr juce::CommandID kStopCommand = 8198;
  static constexpr juce::CommandID kReturnToZeroCommand = 8199;
  static constexpr juce::CommandID kLoopCommand = 8201;

  // Builds the bar and fetches the news feed, blocking until the request ends.
  ControlPanel(IPlayControl& playControl, juce::ApplicationCommandManager& commandManager);
  ~ControlPanel() override;

  // Shows a play position as minutes, seconds and milliseconds.
  void UpdateTime(double seconds);
  // Re-applies icons, tooltips and background colours from the look and feel.
  void UpdateLookAndFeels();

  void paint(juce::Graphics& g) override;
  void resized() override;
  void lookAndFeelChanged() override;
  // Takes the colours of the window it joins.
  void parentHierarchyChanged() override;

  const NewsList& GetNewsList() const { return news_list_; }

  std::unique_ptr<juce::DrawableButton> undo_button_;
  std::unique_ptr<juce::DrawableButton> redo_button_;
  std::unique_ptr<juce::DrawableButton> play_button_;
  std::unique_ptr<juce::DrawableButton> stop_button_;
  std::unique_ptr<juce::DrawableButton> to_start_button_;
  std::unique_ptr<juce::DrawableButton> loop_button_;
  std::unique_ptr<juce::Label> time_label_;
  std::unique_ptr<juce::Label> time_text_;
  std::unique_ptr<NewsInfoButton> news_button_;

 private:
  // Opens the news panel under the bar; nothing while the bar has no parent.
  void ShowNews();

  NewsList news_list_;
  IPlayControl& play_control_;
  juce::ApplicationCommandManager& command_manager_;
};

}  // namespace arvelle
