#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A file drop target that remembers whether a file it accepts is being dragged over its component, repainting the
// component whenever that changes. The component draws the highlight from IsFileDraggingOver().
class FileDragHighlight : public juce::FileDragAndDropTarget {
 public:
  void fileDragEnter(const juce::StringArray&, int, int) override { SetFileDragging(true); }
  void fileDragMove(const juce::StringArray&, int, int) override {
    if (!is_file_dragging_over_) SetFileDragging(true);
  }
  void fileDragExit(const juce::StringArray&) override { SetFileDragging(false); }

  bool IsFileDraggingOver() const { return is_file_dragging_over_; }

 protected:
  explicit FileDragHighlight(juce::Component& owner) : owner_(owner) {}
  ~FileDragHighlight() override = default;

  void SetFileDragging(bool dragging) {
    is_file_dragging_over_ = dragging;
    owner_.repaint();
  }

 private:
  juce::Component& owner_;
  bool is_file_dragging_over_ = false;
};
