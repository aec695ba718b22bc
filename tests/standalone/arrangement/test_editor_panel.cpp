/*
 * Checks how the panel follows a graph node: it makes an editor for the node it is given,
 * stretches it over its whole area and drops it when another node, or none, takes its place.
 * SetEditor reports through `changed` whether the panel switched nodes. The tests compare the
 * panel's editor with the processor's active editor and with a count of editors made, so that both
 * reuse and removal show.
 */
#include <gtest/gtest.h>

#include "standalone/arrangement/editor_panel.h"
#include "standalone/audio/plain_audio_processor.h"

namespace {

// A processor whose editors are counted.
class EditorCountingProcessor : public PlainAudioProcessor {
 public:
  const juce::String getName() const override { return "counting"; }
  void prepareToPlay(double, int) override {}
  void releaseResources() override {}
  void processBlock(juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
  bool hasEditor() const override { return true; }
  juce::AudioProcessorEditor* createEditor() override {
    ++made;
    return new juce::GenericAudioProcessorEditor(*this);
  }
  int made = 0;
};

class EditorPanelTest : public testing::Test {
 protected:
  juce::AudioProcessorGraph::Node::Ptr AddNode() {
    auto processor = std::make_unique<EditorCountingProcessor>();
    return graph_.addNode(std::move(processor));
  }

  // The cast is unchecked and holds for nodes from AddNode, whose processor is an
  // EditorCountingProcessor.
  static EditorCountingProcessor& ProcessorOf(const juce::AudioProcessorGraph::Node::Ptr& node) {
    return *static_cast<EditorCountingProcessor*>(node->getProcessor());
  }

  // Declared before panel_, so the panel, with any editor it still shows, is destroyed while the
  // graph exists.
  juce::AudioProcessorGraph graph_;
  EditorPanel panel_;
};

TEST_F(EditorPanelTest, SameNodeKeepsItsEditor) {
  panel_.setSize(300, 200);
  const auto node = AddNode();
  bool changed = false;
  panel_.SetEditor(node, changed);
  EXPECT_TRUE(changed);
  juce::Component* editor = panel_.GetEditor();
  ASSERT_NE(editor, nullptr);
  EXPECT_TRUE(editor->isVisible());
  EXPECT_EQ(editor->getParentComponent(), &panel_);
  EXPECT_EQ(editor->getBounds(), juce::Rectangle<int>(0, 0, 300, 200));
  EXPECT_EQ(ProcessorOf(node).getActiveEditor(), editor);

  panel_.SetEditor(node, changed);
  EXPECT_FALSE(changed);
  EXPECT_EQ(panel_.GetEditor(), editor);
  EXPECT_EQ(ProcessorOf(node).made, 1);

  // Resizing the panel must carry the editor along without another SetEditor call.
  panel_.setSize(400, 250);
  EXPECT_EQ(editor->getBounds(), juce::Rectangle<int>(0, 0, 400, 250));
}

TEST_F(EditorPanelTest, NullNodeRemovesTheEditorOnce) {
  const auto node = AddNode();
  bool changed = false;
  panel_.SetEditor(node, changed);
  panel_.SetEditor(nullptr, changed);
  EXPECT_TRUE(changed);
  EXPECT_EQ(panel_.GetEditor(), nullptr);
  EXPECT_EQ(panel_.getNumChildComponents(), 0);
  EXPECT_EQ(ProcessorOf(node).getActiveEditor(), nullptr);
  // No node is set by now, so a second null is no change and must overwrite the true left by the
  // first.
  panel_.SetEditor(nullptr, changed);
  EXPECT_FALSE(changed);
}

TEST_F(EditorPanelTest, ReturningToATrackMakesAFreshEditor) {
  const auto a = AddNode();
  const auto b = AddNode();
  bool changed = false;
  panel_.SetEditor(a, changed);
  panel_.SetEditor(b, changed);
  EXPECT_TRUE(changed);
  EXPECT_EQ(ProcessorOf(a).getActiveEditor(), nullptr);
  EXPECT_EQ(panel_.GetEditor(), ProcessorOf(b).getActiveEditor());
  panel_.SetEditor(a, changed);
  EXPECT_TRUE(changed);
  // Switching to b ended a's first editor, so coming back makes a second one.
  EXPECT_EQ(ProcessorOf(a).made, 2);
  EXPECT_EQ(panel_.GetEditor(), ProcessorOf(a).getActiveEditor());
  EXPECT_EQ(panel_.getNumChildComponents(), 1);
}

TEST_F(EditorPanelTest, NodeWithoutAnEditorLeavesThePanelEmpty) {
  // An audio output node's processor has no editor. Setting it still counts as a change, and the
  // panel remembers the node.
  const auto node = graph_.addNode(std::make_unique<juce::AudioProcessorGraph::AudioGraphIOProcessor>(
      juce::AudioProcessorGraph::AudioGraphIOProcessor::audioOutputNode));
  bool changed = false;
  panel_.SetEditor(node, changed);
  EXPECT_TRUE(changed);
  EXPECT_EQ(panel_.GetEditor(), nullptr);
  EXPECT_EQ(panel_.GetNode(), node.get());
}

TEST_F(EditorPanelTest, PaintsThePanelBackground) {
  juce::LookAndFeel_V4 look;
  look.setColour(15, juce::Colours::teal);
  panel_.setLookAndFeel(&look);
  panel_.setSize(10, 10);
  juce::Image image(juce::Image::ARGB, 10, 10, true);
  {
    juce::Graphics g(image);
    panel_.paint(g);
  }
  // `look` is a local and dies before panel_, so the panel must let go of it first.
  panel_.setLookAndFeel(nullptr);
  EXPECT_EQ(image.getPixelAt(5, 5).getARGB(), juce::Colours::teal.getARGB());
}

}  // namespace
