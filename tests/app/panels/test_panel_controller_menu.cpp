/*
 * Builds the controller's popup menu under different states and runs its entries the way a user's
 * click would. Entries flattens one menu level into copies, Find looks one up by its text, and
 * Choose calls the action the entry carries, so no menu has to be open on screen. File choosers,
 * message boxes and opened menus are recorded in the fixture's boxes_, while the dialogs are read
 * from the controller's dialog_panel_. The tests call CreateMenu again for each choice.
 */
#include <vector>

#include "app/panels/dialog_base_panel.h"
#include "app/panels/export_setting_component.h"
#include "app/panels/preference_component.h"
#include "tests/app/panels/panel_controller_rig.h"
#include "tests/support/dw_headless_gui.h"

namespace dwtest {
namespace {

// The entries of one level of a menu, separators included.
std::vector<juce::PopupMenu::Item> Entries(const juce::PopupMenu& menu) {
  // The items are copied out of the menu, which lets a caller pass the temporary that CreateMenu
  // returns. The iterator does not descend into submenus, so Export counts as one entry here.
  std::vector<juce::PopupMenu::Item> entries;
  for (juce::PopupMenu::MenuItemIterator it(menu); it.next();) entries.push_back(it.getItem());
  return entries;
}

// The result points into the caller's vector and is valid only as long as that vector stays alive
// and unchanged. The first entry with the text wins, and null means there is none.
const juce::PopupMenu::Item* Find(const std::vector<juce::PopupMenu::Item>& entries, const juce::String& text) {
  for (const juce::PopupMenu::Item& entry : entries)
    if (!entry.isSeparator && entry.text == text) return &entry;
  return nullptr;
}

class PanelMenuTest : public PanelControllerTest {
 protected:
  // The assertions leave only this helper, not the test that called it. A wrong text is therefore
  // reported as a failure, but the caller carries on with its next line.
  void Choose(const juce::PopupMenu& menu, const juce::String& text) {
    const std::vector<juce::PopupMenu::Item> entries = Entries(menu);
    const juce::PopupMenu::Item* entry = Find(entries, text);
    ASSERT_NE(entry, nullptr) << text;
    ASSERT_TRUE(entry->action) << text;
    entry->action();
  }
  // Returns a copy, because the entries and the submenu they own die with this call. Without an
  // Export submenu the result is an empty menu, and Choose then fails with the name of the entry
  // it looked for.
  juce::PopupMenu ExportMenu() {
    const std::vector<juce::PopupMenu::Item> entries = Entries(controller_->CreateMenu());
    const juce::PopupMenu::Item* exports = Find(entries, "Export");
    return exports != nullptr && exports->subMenu != nullptr ? *exports->subMenu : juce::PopupMenu();
  }
};

TEST_F(PanelMenuTest, EntriesAndTheirStateFollowRecordingVoiceAndCheck) {
  const juce::StringArray top{"Import...",    "Export",       "Preference",         "Check for Update",
                              "View Manual",  "Terms of Use", "System information", "Version information"};
  const juce::StringArray formats{"dwsprj", "QPX", "QPXT", "MusicXML", "MIDI", "WAV", "dwmsln"};
  Make();
  for (const bool recording : {false, true}) {
    for (const bool loaded : {false, true}) {
      for (const bool checking : {false, true}) {
        SCOPED_TRACE(testing::Message() << "recording " << recording << ", voice " << loaded << ", check " << checking);
        // The state is written straight into the fixture before the menu is built, so each of the
        // eight combinations is judged on a fresh menu.
        SetState(recording ? PluginStatus::HOST_RECORDING : PluginStatus::STOPPED);
        singer_->voice_information_ = loaded ? juce::ValueTree(TAG_VOICE_INFORMATION) : juce::ValueTree();
        singer_->is_analyzer_valid_ = loaded;
        singer_->is_checking_voice_hash_ = checking;

        const std::vector<juce::PopupMenu::Item> entries = Entries(controller_->CreateMenu());
        juce::StringArray texts;
        for (size_t i = 0; i < entries.size(); ++i) {
          const juce::PopupMenu::Item& entry = entries[i];
          EXPECT_FALSE(entry.isTicked);
          if (entry.isSeparator) {
            // A separator may not come first, last or right after another one. The test of i comes
            // first, so entries[i - 1] is never read at index 0.
            EXPECT_TRUE(i > 0 && i + 1 < entries.size() && !entries[i - 1].isSeparator) << "separator at " << i;
            continue;
          }
          texts.add(entry.text);
          // Export is enabled in just one of the eight combinations: not recording, voice loaded,
          // no check running. Preference depends on recording alone, and the other entries stay
          // enabled throughout.
          const bool expected = entry.text == "Export"       ? !recording && loaded && !checking
                                : entry.text == "Preference" ? !recording
                                                             : true;
          EXPECT_EQ(entry.isEnabled, expected) << entry.text;
        }
        EXPECT_EQ(texts, top);
        // The submenu has to be there even while Export is disabled, since the formats are
        // compared in every combination.
        ASSERT_NE(Find(entries, "Export")->subMenu, nullptr);
        EXPECT_EQ(RecordingMessageBoxes::ItemTexts(*Find(entries, "Export")->subMenu), formats);
      }
    }
  }
}

TEST_F(PanelMenuTest, EachExportEntryOpensItsChooserAndWavItsDialog) {
  singer_->LoadVoice();
  Make();
  struct Case {
    const char* entry;
    const char* filter;
  };
  const Case cases[] = {{"dwsprj", "*.dwsprj"}, {"QPX", "*.qpx"},       {"QPXT", "*.qpxt"},
                        {"MusicXML", "*.xml;*.musicxml"}, {"MIDI", "*.mid;*.midi"}, {"dwmsln", "*.dwmsln"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    // The menu is built anew for each format, and the chooser it opens is the newest save request,
    // hence back() below.
    Choose(ExportMenu(), c.entry);
    ASSERT_FALSE(boxes_.save_requests.empty());
    EXPECT_EQ(boxes_.save_requests.back().patterns, c.filter);
  }
  // Six entries and six requests: together with the check in the loop, this shows that no entry
  // opened a second chooser.
  EXPECT_EQ(boxes_.save_requests.size(), 6u);
  // WAV goes to the settings dialog instead of a chooser, which is why it is left out of the cases
  // above.
  Choose(ExportMenu(), "WAV");
  EXPECT_TRUE(controller_->dialog_panel_->isVisible());
  EXPECT_NE(dynamic_cast<ExportSettingComponent*>(controller_->dialog_panel_->Content()), nullptr);

  Choose(controller_->CreateMenu(), "Import...");
  EXPECT_EQ(boxes_.file_requests.size(), 1u);
  Choose(controller_->CreateMenu(), "Preference");
  EXPECT_NE(dynamic_cast<cantorel::PreferenceComponent*>(controller_->dialog_panel_->Content()), nullptr);
}

TEST_F(PanelMenuTest, CheckForUpdateAsksInteractively) {
  Make();
  int queries = 0;
  // Replaces the version query, so the answer does not depend on a server. Returning false stands
  // for no newer version.
  controller_->newer_version_query_ = [&queries](juce::String&) {
    ++queries;
    return false;
  };
  Choose(controller_->CreateMenu(), "Check for Update");
  EXPECT_EQ(queries, 1);
  // Only the interactive check says that nothing newer is out.
  ASSERT_EQ(boxes_.native_boxes.size(), 1u);
  EXPECT_EQ(boxes_.native_boxes[0].options.getMessage(), "This application is up to date.");
}

TEST_F(PanelMenuTest, TheMenuButtonShowsTheMenuWhichRunsNothingUntilAnEntryIsChosen) {
  Make();
  juce::Component* button = nullptr;
  for (juce::Component* child : controller_->getChildren())
    if (child->getName() == "menu button") button = child;
  ASSERT_NE(button, nullptr);
  Click(*button);
  // The button must not stay pressed after its menu has been shown.
  EXPECT_FALSE(dynamic_cast<juce::Button&>(*button).getToggleState());
  ASSERT_EQ(boxes_.menus.size(), 1u);
  // Entries carry their own actions: a dismissed menu has nothing to run.
  EXPECT_FALSE(boxes_.menus[0].chosen);
  EXPECT_EQ(RecordingMessageBoxes::ItemTexts(boxes_.menus[0].menu).size(), 8);
  EXPECT_TRUE(boxes_.file_requests.empty());
  EXPECT_TRUE(boxes_.save_requests.empty());
  EXPECT_TRUE(boxes_.native_boxes.empty());
  EXPECT_FALSE(controller_->dialog_panel_->isVisible());
}

}  // namespace
}  // namespace dwtest
