// The effect editor's menu gates, information dialogs and editor-state record.
#include <gtest/gtest.h>

#include "app/editor/system_info_component.h"
#include "app/editor/version_info_content.h"
#include "app/document/singer_tags.h"
#include "app/panels/dialog_base_panel.h"
#include "tests/app/panels/effect_panel_rig.h"

namespace {

// Entry texts and enabled states of a menu, without separators.
std::vector<std::pair<juce::String, bool>> Entries(const juce::PopupMenu& menu) {
  // Only the top level is walked, since the iterator does not descend into sub menus. "Export"
  // therefore appears here as one entry, and its formats are read through ExportMenu.
  std::vector<std::pair<juce::String, bool>> entries;
  for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
    if (!it.getItem().isSeparator) entries.emplace_back(it.getItem().text, it.getItem().isEnabled);
  return entries;
}

// The returned pointer is borrowed from the entry inside `menu`, so it may be used only while that
// menu lives. It is null when there is no "Export" entry or when the entry carries no sub menu.
const juce::PopupMenu* ExportMenu(const juce::PopupMenu& menu) {
  for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
    if (it.getItem().text == "Export") return it.getItem().subMenu.get();
  return nullptr;
}

class EffectMenuTest : public dwtest::EffectPanelTest {};

// Two gates are kept apart. The "Export" entry needs a loaded voice and no voice hash check in
// progress, while excitation mode switches off only "WAV" inside it. The host state takes part in
// neither.
TEST_F(EffectMenuTest, WavExportWaitsForExcitationOffAndNothingWaitsForRecording) {
  struct Case {
    bool voice;
    bool checking;
    bool excitation;
    std::int64_t state;
    bool exportEnabled;
  };
  // Row three has no voice, so "Export" is off although "WAV" inside it stays on, as excitation is
  // off. Row five is recording with excitation on, so "Export" is on and only "WAV" is off.
  const Case cases[] = {
      {true, false, true, PluginStatus::STOPPED, true},         {true, false, false, PluginStatus::STOPPED, true},
      {false, false, false, PluginStatus::STOPPED, false},      {true, true, false, PluginStatus::STOPPED, false},
      {true, false, true, PluginStatus::HOST_RECORDING, true},  {true, false, false, PluginStatus::HOST_PLAYING, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "voice " << c.voice << " checking " << c.checking << " excitation "
                                    << c.excitation << " state " << c.state);
    // A new singer comes before MakeEffect, so that each row's controller is made with its own
    // singer. The controller of the row before was dropped at the end of the loop, so none is
    // alive when the old singer goes.
    singer_ = std::make_unique<dwtest::TestSinger>(reporter_, TrackVariant::EFFECT);
    if (c.voice) singer_->LoadVoice();
    singer_->excitation_mode_ = c.excitation;
    SetState(c.state);
    MakeEffect();
    // The flag is set by hand right before the menu is built and is cleared again below, before
    // the controller is dropped.
    singer_->is_checking_voice_hash_ = c.checking;
    const juce::PopupMenu menu = controller_->CreateMenu();
    const std::vector<std::pair<juce::String, bool>> top = Entries(menu);
    // A missing entry must fail by itself. Returning false alone would let it pass as a disabled
    // one in the rows that expect "Export" to be off.
    const auto enabled = [&](const juce::String& text) {
      for (const auto& [entry, on] : top)
        if (entry == text) return on;
      ADD_FAILURE() << "no entry " << text;
      return false;
    };
    EXPECT_EQ(enabled("Export"), c.exportEnabled);
    EXPECT_TRUE(enabled("Preference"));
    EXPECT_TRUE(enabled("Import..."));
    const juce::PopupMenu* exports = ExportMenu(menu);
    ASSERT_NE(exports, nullptr);
    // The whole list is compared, so an added, missing or reordered format fails too. It is also
    // checked in rows where "Export" is disabled, because the sub menu is built regardless.
    const std::vector<std::pair<juce::String, bool>> expected{{"dwsprj", true},  {"QPX", true},
                                                              {"QPXT", true},    {"MusicXML", true},
                                                              {"MIDI", true},    {"WAV", !c.excitation},
                                                              {"dwmsln", true}};
    EXPECT_EQ(Entries(*exports), expected);
    singer_->is_checking_voice_hash_ = false;
    controller_.reset();
    // The host state goes back to stopped, so a playing or recording row does not leak into the
    // next one or into the teardown.
    SetState(PluginStatus::STOPPED);
  }
}

TEST_F(EffectMenuTest, InformationNamesTheEffect) {
  for (const bool view : {true, false}) {
    SCOPED_TRACE(view);
    PanelController& controller = MakeEffect(view);
    controller.plugin_type_ = "VST3";
    // An empty host name must drop the "Host:" line altogether rather than print it without a
    // value.
    controller.host_name_ = "";
    controller.ShowSystemInformation();
    auto* report = dynamic_cast<SystemInfoComponent*>(controller.dialog_panel_->Content());
    ASSERT_NE(report, nullptr);
    // The text is copied out before the second dialog is shown in the same panel. `report` is not
    // touched after that.
    const juce::String text = report->GetText();
    EXPECT_TRUE(text.contains("\r\nPluginType: VST3\r\n"));
    EXPECT_FALSE(text.contains("Host:"));
    EXPECT_TRUE(text.endsWith(view ? "ARA:        yes\r\n" : "ARA:        no\r\n"));

    controller.ShowVersionInformation();
    auto* version = dynamic_cast<VersionInfoContent*>(controller.dialog_panel_->Content());
    ASSERT_NE(version, nullptr);
    // Only the start of the label is fixed; what follows the first line may change without
    // breaking the test.
    EXPECT_TRUE(version->GetLabel().getText().startsWith("Arvelle Song Editor(Effect) Version 1.12.2.1\n"));
    controller_.reset();
  }
}

// A call removes the first child of each view type and then appends four new ones. Here the first
// ControlPanelStatus and the first MainPanelStatus go, so five children become 5 - 2 + 4 = 7.
TEST_F(EffectMenuTest, StateRecordReplacesTheFourViewElementsAndNothingElse) {
  PanelController& controller = MakeEffect();
  juce::ValueTree tree("StateInformation");
  for (const char* type : {"SongEditor", "ControlPanelStatus", "Other", "MainPanelStatus", "MainPanelStatus"})
    tree.appendChild(juce::ValueTree(type), nullptr);
  // The mark tells the two MainPanelStatus elements apart, which their type alone cannot do.
  // Finding it at index 2 afterwards shows that the first one was removed.
  tree.getChild(4).setProperty("Mark", "second", nullptr);
  controller.AddStateInformation(tree);
  const auto types = [&] {
    juce::StringArray found;
    for (const juce::ValueTree& child : tree) found.add(child.getType().toString());
    return found;
  };
  // The second of two elements of one type stays, as does everything that is not a view element.
  EXPECT_EQ(types(), juce::StringArray({"SongEditor", "Other", "MainPanelStatus", "ControlPanelStatus",
                                        "AdjustToolBarStatus", "MainPanelStatus", "PanelControllerStatus"}));
  EXPECT_EQ(tree.getChild(2)["Mark"].toString(), "second");
  EXPECT_TRUE(tree.getChild(6).hasProperty(ATTRIBUTE_TEMPO_PANEL));

  // A main panel the tab list does not know leaves its number out; the sub panels are still written.
  controller.control_panel_status_.main_panel_ = 10;
  controller.AddStateInformation(tree);
  // All four view types are present now, so four go and four come: 7 - 4 + 4 = 7. The marked
  // MainPanelStatus is the one lost this time, and the one written by the first call stays.
  EXPECT_EQ(tree.getNumChildren(), 7) << "each call loses only the first of two elements of one type";
  const juce::ValueTree adjust = tree.getChildWithName(TAG_ADJUST_TOOLBAR_STATUS);
  EXPECT_FALSE(adjust.hasProperty(ATTRIBUTE_MAIN_PANEL));
  EXPECT_TRUE(adjust.hasProperty(ATTRIBUTE_SUB_PANRL));

  juce::ValueTree invalid;
  // An invalid tree must be accepted and left invalid, not turned into a new record.
  controller.AddStateInformation(invalid);
  EXPECT_FALSE(invalid.isValid());

  // The effect writes no editor size of its own.
  juce::ValueTree fresh("StateInformation");
  controller.AddStateInformation(fresh);
  // With nothing to replace, only the four appended elements are there. The "SongEditor" seen in
  // the first tree was put there by the test.
  EXPECT_EQ(fresh.getNumChildren(), 4);
  EXPECT_FALSE(fresh.getChildWithName("SongEditor").isValid());
}

}  // namespace
