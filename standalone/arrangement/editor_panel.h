#pragma once

#include <memory>

#include <juce_audio_processors/juce_audio_processors.h>

// The main window's area showing the editor of one track's node: it swaps, owns and fills itself with the
// editor the node's processor makes. Message thread only.
class EditorPanel : public juce::Component {
 public:
  EditorPanel() = default;
  ~EditorPanel() override;

  // Shows the editor of `node`'s processor, or nothing for a null node. `changed` is false when `node` is the
  // node already shown (nothing is touched), true when the shown editor was replaced or removed.
  void SetEditor(juce::AudioProcessorGraph::Node::Ptr node, bool& changed);

  juce::Component* GetEditor() const { return editor_.get(); }
  juce::AudioProcessorGraph::Node* GetNode() const { return node_.get(); }

  void paint(juce::Graphics& g) override;
  void resized() override;

 private:
  // Removes and deletes the shown editor, clearing the processor's record of it.
  void RemoveEditor();

  juce::AudioProcessorGraph::Node::Ptr node_;
  std::unique_ptr<juce::Component> editor_;
};
