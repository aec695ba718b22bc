/*
 * Checks that an editor's size and panel settings pass through the processor's state tree to the
 * next editor, and that stored values it cannot use leave the current view alone. The first test
 * saves with AddStateInformation, destroys the editor and opens another. The others write elements
 * into the tree with Store and call LoadStateInformation on an editor that is already open. The
 * tree belongs to the processor, so it outlives the editors.
 */
#include <gtest/gtest.h>

#include "app/document/singer_editor_tags.h"
#include "app/document/singer_tags.h"
#include "app/panels/control_panel.h"
#include "app/panels/panel_controller.h"
#include "app/plugin_track/singer_plugin_editor.h"
#include "tests/plugin/processor/plugin_processor_rig.h"

namespace {

// Counts the display-panel notices of a control status.
class PanelNotices : public ControlPanelStatus::DisplayPanelListener {
 public:
  void MainOrSubPanelChanged(const ControlPanelStatus&) override { ++count; }
  int count = 0;
};

class EditorViewStateTest : public dwtest::PluginProcessorTest {
 protected:
  void SetUp() override {
    PluginProcessorTest::SetUp();
    Make();
  }

  // The editor keeps to the processor it was given, so it must be gone before TearDown; a local in
  // the test body is.
  std::unique_ptr<SingerPluginEditor> OpenEditor() { return std::make_unique<SingerPluginEditor>(*processor_); }

  // Replaces the root's element of `type` by one holding `values`.
  void Store(const juce::Identifier& type, const juce::NamedValueSet& values) {
    juce::ValueTree& state = processor_->GetStateTree();
    // getChildWithName finds the first match, so an old element left in place would hide the new
    // one. Removing an absent element does nothing.
    state.removeChild(state.getChildWithName(type), nullptr);
    juce::ValueTree node(type);
    for (const juce::NamedValueSet::NamedValue& value : values) node.setProperty(value.name, value.value, nullptr);
    state.appendChild(node, nullptr);
  }
};

TEST_F(EditorViewStateTest, ANewEditorOpensAsTheLastOneWasLeft) {
  std::unique_ptr<SingerPluginEditor> first = OpenEditor();
  first->setSize(900, 640);
  PanelController& before = *first->GetPanelController();
  before.control_panel_status_.SetQuantization(3);
  before.control_panel_status_.record_tempo_ = false;
  before.applicationCommandInvoked(juce::ApplicationCommandTarget::InvocationInfo(38));  // eraser
  before.control_panel_status_.SetAsMainPanel(8);
  before.beat_button_.setToggleState(true, juce::sendNotificationSync);
  before.main_panel_->vertical_zoom_.setValue(0.5, juce::sendNotificationSync);
  // The slider may adjust 0.5 to its own range and steps, so the value read back is the one to
  // compare.
  const double zoom = before.main_panel_->vertical_zoom_.getValue();
  first->AddStateInformation();
  // Only the state tree can carry settings over once the first editor is gone.
  first.reset();

  std::unique_ptr<SingerPluginEditor> second = OpenEditor();
  PanelController& after = *second->GetPanelController();
  EXPECT_EQ(second->getWidth(), 900);
  EXPECT_EQ(second->getHeight(), 640);
  // The setter was given 3 but the id is 4; ids are what the tree stores, not the setter's
  // argument.
  EXPECT_EQ(after.control_panel_status_.quantization_.id, 4);
  EXPECT_FALSE(after.control_panel_status_.record_tempo_);
  EXPECT_TRUE(after.control_panel_status_.record_note_);
  EXPECT_EQ(after.control_panel_status_.edit_tool_, 4);
  EXPECT_TRUE(after.control_panel_->edit_tool_bar_.GetButton(4).getToggleState());
  EXPECT_FALSE(after.control_panel_->edit_tool_bar_.GetButton(2).getToggleState());
  EXPECT_EQ(after.control_panel_status_.main_panel_, 8);
  EXPECT_TRUE(after.beat_button_.getToggleState());
  EXPECT_DOUBLE_EQ(after.main_panel_->vertical_zoom_.getValue(), zoom);
}

TEST_F(EditorViewStateTest, SizeOfAnotherTypeIsIgnored) {
  std::unique_ptr<SingerPluginEditor> editor = OpenEditor();
  const juce::Rectangle<int> before = editor->getBounds();
  // The width is a string and the height a number; one wrong type rejects the pair, so the height
  // does not change either.
  Store(TAG_EDITOR, {{ATTRIBUTE_EDITOR_WIDTH, "900"}, {ATTRIBUTE_EDITOR_HEIGHT, 640}});
  editor->LoadStateInformation();
  EXPECT_EQ(editor->getBounds(), before);
}

TEST_F(EditorViewStateTest, QuantizationOutsideTheTableIsIgnored) {
  std::unique_ptr<SingerPluginEditor> editor = OpenEditor();
  ControlPanelStatus& status = editor->GetPanelController()->control_panel_status_;
  const int initial = status.quantization_.id;
  // The accepted 4 comes last because it replaces the id that the rejected 11 and 0 must leave in
  // place.
  for (const auto& [stored, expected] : {std::pair{11, initial}, std::pair{0, initial}, std::pair{4, 4}}) {
    SCOPED_TRACE(stored);
    // Without a size element the load restores nothing, and the rejected cases would pass for the
    // wrong reason.
    Store(TAG_EDITOR, {{ATTRIBUTE_EDITOR_WIDTH, 1024}, {ATTRIBUTE_EDITOR_HEIGHT, 576}});
    Store(TAG_CONTROL_PANEL_STATUS, {{ATTRIBUTE_QUANTIZATION, stored}});
    editor->LoadStateInformation();
    EXPECT_EQ(status.quantization_.id, expected);
  }
}

TEST_F(EditorViewStateTest, AnEmptySubPanelMaskTellsNobodyAndHidesNothing) {
  std::unique_ptr<SingerPluginEditor> editor = OpenEditor();
  ControlPanelStatus& status = editor->GetPanelController()->control_panel_status_;
  status.SetAsMainPanel(8);
  status.SetAsSubPanel(1);
  PanelNotices notices;
  // Registered only after the panels are set, so the count covers the load alone.
  status.display_panel_listeners_.add(&notices);
  Store(TAG_EDITOR, {{ATTRIBUTE_EDITOR_WIDTH, 1024}, {ATTRIBUTE_EDITOR_HEIGHT, 576}});
  Store(TAG_ADJUST_TOOLBAR_STATUS, {{ATTRIBUTE_SUB_PANRL, 0}});
  editor->LoadStateInformation();
  EXPECT_EQ(notices.count, 0);
  EXPECT_TRUE(status.is_timing_shown_);
  EXPECT_TRUE(status.is_logf0_shown_);
  // The listener is destroyed before the editor, which was declared earlier, so it has to leave
  // the list first.
  status.display_panel_listeners_.remove(&notices);
}

TEST_F(EditorViewStateTest, WithoutTheSizeElementNothingIsRestored) {
  std::unique_ptr<SingerPluginEditor> editor = OpenEditor();
  ControlPanelStatus& status = editor->GetPanelController()->control_panel_status_;
  processor_->GetStateTree().removeChild(processor_->GetStateTree().getChildWithName(TAG_EDITOR), nullptr);
  Store(TAG_CONTROL_PANEL_STATUS, {{ATTRIBUTE_QUANTIZATION, 1}});
  editor->LoadStateInformation();
  // This holds only while a new editor starts with an id other than 1.
  EXPECT_NE(status.quantization_.id, 1);
}

}  // namespace
