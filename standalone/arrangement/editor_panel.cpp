/*
 * Swaps the shown plugin editor when another node is chosen, keeping the node referenced for as
 * long as its editor exists, because removing the editor goes back to that node's processor.
 */
#include "standalone/arrangement/editor_panel.h"

namespace {

constexpr int kPanelBackgroundColourId = 15;

}  // namespace

EditorPanel::~EditorPanel() {
  RemoveEditor();
  node_ = nullptr;
}

void EditorPanel::SetEditor(juce::AudioProcessorGraph::Node::Ptr node, bool& changed) {
  if (node.get() == node_.get()) {
    changed = false;
    return;
  }
  changed = true;
  // Must run before node_ is replaced, since it tells the old node's processor that its editor is
  // going.
  RemoveEditor();
  node_ = std::move(node);
  if (node_ != nullptr) {
    // A processor that makes no editor leaves only the background showing.
    if (juce::AudioProcessorEditor* editor = node_->getProcessor()->createEditorIfNeeded()) {
      editor_.reset(editor);
      addAndMakeVisible(*editor_);
    }
  }
  resized();
}

void EditorPanel::RemoveEditor() {
  if (editor_ == nullptr) return;
  removeChildComponent(editor_.get());
  if (node_ != nullptr) {
    juce::AudioProcessor* processor = node_->getProcessor();
    if (auto* editor = dynamic_cast<juce::AudioProcessorEditor*>(editor_.get());
        editor != nullptr && processor->getActiveEditor() == editor)
      processor->editorBeingDeleted(editor);
  }
  editor_.reset();
}

void EditorPanel::paint(juce::Graphics& g) { g.fillAll(findColour(kPanelBackgroundColourId)); }

void EditorPanel::resized() {
  if (editor_ != nullptr) editor_->setBounds(getLocalBounds());
}
