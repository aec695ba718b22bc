// The preference window: its four tabs, the General page's settings, layout and look-and-feel changes.
#include "standalone/shell/preference_component.h"

#include <gtest/gtest.h>

#include "app/editor/editor_preference_content.h"
#include "app/editor/look_and_feel_dw.h"
#include "app/editor/preference_tab_button.h"
#include "app/services/config.h"
#include "app/services/system_language.h"
#include "standalone/shell/general_content.h"
#include "tests/app/editor/painted_image.h"
#include "tests/support/dw_headless_gui.h"
#include "tests/support/dw_message_pump.h"
#include "tests/support/dw_snapshot.h"
#include "tests/support/dw_settings_file.h"

using arvelle::PreferenceComponent;

namespace {

// Counts the look-and-feel changes it hears.
class CountingComponent : public juce::Component {
 public:
  // JUCE calls this on the component that sendLookAndFeelChange is sent to and then on its
  // children. A change sent to dialog_ therefore also reaches the window inside it, while main_
  // stands outside that tree and counts only what is sent to it separately.
  void lookAndFeelChanged() override { ++changes; }
  int changes = 0;
};

// The window inside a stand-in dialog, beside a stand-in main component, over settings that start empty and a
// system language the test names.
class PreferenceTest : public ::testing::Test {
 protected:
  PreferenceTest() {
    ResetSettings();
    // The lambda reads system_language_ when it is called, not now, so a test can name another
    // language later without installing a new source. It holds `this`, which is why the destructor
    // has to put the previous source back.
    previous_source_ = SetSystemUserLanguageSource([this] { return system_language_; });
    // The application's look and feel is everyone's default, as the main component installs it.
    look_and_feel_.ChangeColourTheme(true);
    // JUCE does not take ownership of the default look and feel, so look_and_feel_ must outlive
    // its time as the default; the destructor clears it first.
    juce::LookAndFeel::setDefaultLookAndFeel(&look_and_feel_);
    dialog_.setSize(PreferenceComponent::WIDTH, PreferenceComponent::HEIGHT);
  }
  ~PreferenceTest() override {
    // The window goes first, while the look and feel, the language source and the objects it was
    // built on are still in place.
    window_.reset();
    juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
    // Messages that are still queued run here, with the fixture's members alive, instead of in the
    // middle of the next test.
    dwtest::DispatchPendingMessages();
    SetSystemUserLanguageSource(previous_source_);
    // JUCE keeps the current mappings for the whole process, so a language chosen by one test
    // would otherwise translate the texts the next one compares.
    juce::LocalisedStrings::setCurrentMappings(nullptr);
    ResetSettings();
  }

  static juce::File File() { return Config::GetInstance().GetConfigFile(); }
  // No settings file, and a store that has forgotten its values with it.
  static void ResetSettings() {
    // The folder is made even though the file is deleted, because Store writes the file directly
    // and needs a place for it.
    File().getParentDirectory().createDirectory();
    File().deleteFile();
    Config::GetInstance().LoadConfig();
  }
  // Replaces the whole file with an object that holds this one key, so a second call drops the key
  // of the first. It bypasses Config, and a test calls it before Open so that the window is built
  // over the value.
  static void Store(const char* key, const juce::var& value) {
    // The var built below takes a counted reference to the object, which frees it when the last
    // var lets go; nothing here deletes it.
    auto* object = new juce::DynamicObject();
    object->setProperty(key, value);
    File().replaceWithText(juce::JSON::toString(juce::var(object)));
  }
  // The stored value of `key` as the file holds it; void when absent or without a file.
  static juce::var Stored(const char* key) { return juce::JSON::parse(File()).getProperty(key, juce::var()); }

  // Builds the window, lets the boxes' first selections arrive, and starts counting from there.
  PreferenceComponent& Open() {
    // A second call builds the new window before the old one is destroyed by the assignment, and
    // the old one leaves dialog_ in its destructor. The language test relies on this when it opens
    // a window for each of its cases.
    window_ = std::make_unique<PreferenceComponent>(main_, devices_, *commands_.getKeyMappings());
    dialog_.addAndMakeVisible(*window_);
    dwtest::DispatchPendingMessages();
    // Zeroed only after the messages above have run, so the counts a test compares come from its
    // own actions and not from filling the boxes.
    main_.changes = 0;
    dialog_.changes = 0;
    return *window_;
  }
  // Needs an open window whose first tab is a GeneralContent, since the result of the cast is used
  // unchecked. The page is looked up again on each call.
  GeneralContent& General() { return *dynamic_cast<GeneralContent*>(window_->getTabContentComponent(0)); }
  // The synchronous notification runs the box's listeners before setSelectedId returns, and the
  // dispatch then delivers what they posted. JUCE notifies only when the id differs from the
  // current one, so choosing the selected id again does nothing.
  static void Choose(juce::ComboBox& box, int id) {
    box.setSelectedId(id, juce::sendNotificationSync);
    dwtest::DispatchPendingMessages();
  }

  // Declared first and so destroyed last, after the components that draw with it.
  LookAndFeel_DW look_and_feel_;
  CountingComponent main_;
  CountingComponent dialog_;
  juce::AudioDeviceManager devices_;
  juce::ApplicationCommandManager commands_;
  // Declared after main_, devices_ and commands_, which it is built on, so that it would also be
  // destroyed before them.
  std::unique_ptr<PreferenceComponent> window_;
  juce::String system_language_ = "en";
  std::function<juce::String()> previous_source_;
};

TEST_F(PreferenceTest, FourTabsDownTheLeftInTheBaseColour) {
  PreferenceComponent& window = Open();
  EXPECT_EQ(window.getBounds(), juce::Rectangle<int>(0, 0, 640, 480));
  EXPECT_EQ(window.getOrientation(), juce::TabbedButtonBar::TabsAtLeft);
  EXPECT_EQ(window.getTabBarDepth(), 100);
  EXPECT_EQ(window.getTabNames(), juce::StringArray({"General", "Editor", "Audio", "Shortcuts"}));
  // The expected colour is asked of the look and feel rather than written out, so the check
  // follows the theme. The tabs and the key editor's background must both match it.
  const juce::Colour base = look_and_feel_.findColour(15);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(window.getTabBackgroundColour(i), base);
    juce::TabBarButton* button = window.getTabbedButtonBar().getTabButton(i);
    // A missing button also gives null here, so the assertion guards the size checks below as well
    // as the type.
    ASSERT_NE(dynamic_cast<PreferenceTabButton*>(button), nullptr);
    EXPECT_EQ(button->getWidth(), 100);
    EXPECT_EQ(button->getHeight(), 30);
  }
  EXPECT_NE(dynamic_cast<GeneralContent*>(window.getTabContentComponent(0)), nullptr);
  EXPECT_NE(dynamic_cast<EditorPreferenceContent*>(window.getTabContentComponent(1)), nullptr);
  EXPECT_NE(dynamic_cast<juce::AudioDeviceSelectorComponent*>(window.getTabContentComponent(2)), nullptr);

  auto* keys = dynamic_cast<juce::KeyMappingEditorComponent*>(window.getTabContentComponent(3));
  ASSERT_NE(keys, nullptr);
  // Compares addresses: the editor must work on the command manager's own mappings, since edits to
  // a copy would never reach the commands.
  EXPECT_EQ(&keys->getMappings(), commands_.getKeyMappings());
  EXPECT_EQ(keys->findColour(juce::KeyMappingEditorComponent::backgroundColourId), base);
  EXPECT_EQ(keys->findColour(juce::KeyMappingEditorComponent::textColourId),
            look_and_feel_.findColour(juce::Label::textColourId));
  // The editor has no accessor for its reset button, so its direct children are searched for a
  // text button.
  bool reset = false;
  for (juce::Component* child : keys->getChildren())
    reset = reset || dynamic_cast<juce::TextButton*>(child) != nullptr;
  EXPECT_TRUE(reset) << "the reset-to-defaults button";

  // The tab bar takes 100 of the 640 pixels on the left, which leaves the page 540 wide at the
  // full height.
  EXPECT_EQ(General().getBounds(), juce::Rectangle<int>(100, 0, 540, 480));
}

// The stored language wins over the system's, and one that is not offered ends as English. With
// nothing stored and the system at "fr", the box shows English and "en" is written; with the
// system at "ja", Japanese is shown and no file appears. A stored "de" is replaced by "en" even
// though the system says "ja".
TEST_F(PreferenceTest, LanguageBoxShowsTheStoredOrSystemLanguage) {
  struct Case {
    const char* name;
    const char* stored;  // null: no setting
    const char* system;
    const char* shown;
    const char* written;  // null: the file stays unwritten
  };
  const Case cases[] = {
      {"empty, system Japanese", nullptr, "ja", "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e", nullptr},
      {"empty, system French", nullptr, "fr", "English", "en"},
      {"stored Chinese", "zh", "ja", "\xe7\xae\x80\xe4\xbd\x93\xe4\xb8\xad\xe6\x96\x87", "zh"},
      {"stored German", "de", "ja", "English", "en"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts without a file, or the language written by the case before would count as
    // stored.
    ResetSettings();
    if (c.stored != nullptr) Store("display_language", c.stored);
    // Has to be set before Open, because the window picks its language while it is being built.
    system_language_ = c.system;
    Open();
    // The names hold bytes above 127, which juce::String takes correctly from a plain char pointer
    // only through CharPointer_UTF8.
    EXPECT_EQ(General().language_box.getText(), juce::String(juce::CharPointer_UTF8(c.shown)));
    if (c.written == nullptr) {
      // Asks for the file and not for the key, so a write of some other setting would fail here
      // too.
      EXPECT_FALSE(File().exists());
    } else {
      EXPECT_EQ(Stored("display_language"), juce::var(c.written));
    }
    // Neither setting is ever stored in this test, so both boxes must stand at their first entry
    // whatever the language.
    EXPECT_EQ(General().theme_box.getSelectedId(), 1);
    EXPECT_EQ(General().scroll_mode_box.getSelectedId(), 1);
  }
}

TEST_F(PreferenceTest, ThemeAndLanguageWriteOnceAndTellMainComponentAndDialog) {
  Open();
  Choose(General().theme_box, 2);
  // The file holds the box id less one: id 2 is stored as 1. The scroll mode is stored in the same
  // way.
  EXPECT_EQ(Stored("color_mode"), juce::var(1));
  EXPECT_EQ(main_.changes, 1);
  EXPECT_EQ(dialog_.changes, 1);
  EXPECT_EQ(General().theme_box.getText(), "Light Mode") << "the page was refilled";

  // The same choice again is no change.
  dwtest::DateSettingsFileBack();
  // Called directly because the box sends nothing when its selected id stays the same; this is the
  // way to reach the page's own check.
  General().comboBoxChanged(&General().theme_box);
  // Writing the same value again would leave the same content, so reading the setting back could
  // not show it. The test asks whether the file was rewritten instead.
  EXPECT_FALSE(dwtest::SettingsFileRewritten());
  EXPECT_EQ(main_.changes, 1);
  EXPECT_EQ(dialog_.changes, 1);

  // Id 3 is stored as the language code "zh", not as a number. The language adds one change to
  // each count, as the theme did.
  Choose(General().language_box, 3);
  EXPECT_EQ(Stored("display_language"), juce::var("zh"));
  EXPECT_EQ(main_.changes, 2);
  EXPECT_EQ(dialog_.changes, 2);

  // A box emptied by a refill selects nothing, and nothing is written for it.
  File().deleteFile();
  // Cleared silently, which leaves the selected id at 0, so the direct call below is the only
  // callback the page gets.
  General().language_box.clear(juce::dontSendNotification);
  General().comboBoxChanged(&General().language_box);
  EXPECT_FALSE(File().exists());
}

TEST_F(PreferenceTest, AutoScrollSwitchEnablesScrollModeWhichTellsOnlyTheMainComponent) {
  Open();
  GeneralContent& page = General();
  // With no settings stored, automatic scrolling is on; the assertion fixes that start, since the
  // clicks below only toggle it.
  ASSERT_TRUE(page.auto_scroll_toggle.getToggleState());
  ASSERT_TRUE(page.scroll_mode_box.isEnabled());
  dwtest::Click(page.auto_scroll_toggle);
  EXPECT_EQ(Stored("need_auto_scroll"), juce::var(false));
  EXPECT_FALSE(page.scroll_mode_box.isEnabled());
  EXPECT_EQ(main_.changes, 1);
  EXPECT_EQ(dialog_.changes, 0);
  dwtest::Click(page.auto_scroll_toggle);
  EXPECT_EQ(Stored("need_auto_scroll"), juce::var(true));
  EXPECT_TRUE(page.scroll_mode_box.isEnabled());

  Choose(page.scroll_mode_box, 2);
  EXPECT_EQ(Stored("auto_scroll_mode"), juce::var(1));
  // Two clicks on the switch and one choice in the box make three. The dialog stays at 0
  // throughout, unlike with theme and language.
  EXPECT_EQ(main_.changes, 3);
  EXPECT_EQ(dialog_.changes, 0);
}

TEST_F(PreferenceTest, WheelSwitchesStoreAllThreeAndCrashSwitchOnlyItsSetting) {
  // Only two values for three switches: the page must drop the whole array and show all three off,
  // not take the two it finds.
  Store("mouse_wheel_direction", juce::Array<juce::var>{true, true});
  Open();
  GeneralContent& page = General();
  for (juce::ToggleButton& wheel : page.wheel_toggles) EXPECT_FALSE(wheel.getToggleState()) << "two are too few";

  dwtest::Click(page.wheel_toggles[1]);
  // The click turns on the middle switch alone, and all three values are written. Had the short
  // array been used, the two stored values would have been on and the click would have given true,
  // false, false.
  EXPECT_EQ(Stored("mouse_wheel_direction"), juce::var(juce::Array<juce::var>{false, true, false}));
  EXPECT_EQ(main_.changes, 1);
  EXPECT_EQ(dialog_.changes, 1);

  // Clears the file under the open page, so whatever the file holds after the click was written by
  // that click. The single property counted below shows that the other settings are not written
  // along with it.
  ResetSettings();
  ASSERT_TRUE(page.crash_report_toggle.getToggleState());
  dwtest::Click(page.crash_report_toggle);
  const juce::var all = juce::JSON::parse(File());
  ASSERT_NE(all.getDynamicObject(), nullptr);
  EXPECT_EQ(all.getDynamicObject()->getProperties().size(), 1);
  EXPECT_EQ(Stored("send_report"), juce::var(false));
  // The one change is still the wheel click's; the crash switch adds none to either count.
  EXPECT_EQ(main_.changes, 1) << "takes effect at the next start";
  EXPECT_EQ(dialog_.changes, 1);
}

TEST_F(PreferenceTest, GeneralRowsFollowTheContentWidthUnderTheirHeading) {
  Open();
  GeneralContent& page = General();
  // A width of 540 gives whole numbers, x 216 and w 297. A width of 333 gives 133.2 and 183.15,
  // which must round to 133 and 183.
  for (const int width : {540, 333}) {
    SCOPED_TRACE(width);
    page.setSize(width, 400);
    const int x = juce::roundToInt(0.4 * width);
    const int w = juce::roundToInt(0.55 * width);
    // Rows within a group lie 30 apart, except the note, which follows its switch directly: 75 +
    // 22 = 97. The positions do not depend on the width.
    const std::pair<juce::Component*, int> rows[] = {
        {&page.language_box, 15},     {&page.theme_box, 45},         {&page.crash_report_toggle, 75},
        {&page.restart_note, 97},     {&page.auto_scroll_toggle, 157}, {&page.scroll_mode_box, 187},
        {&page.wheel_toggles[0], 247}, {&page.wheel_toggles[1], 277}, {&page.wheel_toggles[2], 307}};
    for (const auto& [control, y] : rows) EXPECT_EQ(control->getBounds(), juce::Rectangle<int>(x, y, w, 22));
    EXPECT_EQ(page.LabelOf(page.theme_box).getText(), "Color Theme");
    EXPECT_EQ(page.LabelOf(page.theme_box).getRight(), x) << "labels sit at the left of their control";
    EXPECT_EQ(page.restart_note.getText(), "*This setting is reflected on reboot");

    // The heading alone: only inside its row, from x 20.
    juce::Image image(juce::Image::ARGB, width, 400, true);
    {
      // The inner block ends the Graphics object before the pixels are read, so that its drawing
      // has been completed.
      juce::Graphics g(image);
      page.paint(g);
    }
    // Without this flag a page that paints nothing would pass, because the loop only judges pixels
    // that were drawn.
    bool drawn = false;
    for (int y = 0; y < image.getHeight(); ++y)
      for (int px = 0; px < image.getWidth(); ++px) {
        if (image.getPixelAt(px, y).getAlpha() == 0) continue;
        drawn = true;
        // The heading's row is 22 high, from 217 up to but not including 239, and ends above the
        // first wheel switch at 247. The assertion stops at the first stray pixel instead of
        // reporting each one.
        ASSERT_TRUE(y >= 217 && y < 239 && px >= 20) << px << "," << y;
      }
    EXPECT_TRUE(drawn);
  }
}

TEST_F(PreferenceTest, LookAndFeelChangeRecoloursTabsAndRebuildsTheDeviceSelector) {
  PreferenceComponent& window = Open();
  // The audio page is shown during the change, since replacing its content could easily move the
  // selection to another tab.
  window.setCurrentTabIndex(PreferenceComponent::AUDIO_TAB);
  // A SafePointer turns null when its component is deleted. Comparing raw pointers would not do,
  // because the new selector might be given the same address.
  juce::Component::SafePointer<juce::Component> before(window.getTabContentComponent(2));
  look_and_feel_.ChangeColourTheme(false);
  // Changing the colours does not tell the components; this call does, and reaches the window as a
  // child of dialog_.
  dialog_.sendLookAndFeelChange();
  EXPECT_EQ(before, nullptr) << "the old selector is gone";
  EXPECT_NE(dynamic_cast<juce::AudioDeviceSelectorComponent*>(window.getTabContentComponent(2)), nullptr);
  EXPECT_EQ(window.getTabNames(), juce::StringArray({"General", "Editor", "Audio", "Shortcuts"}));
  EXPECT_EQ(window.getCurrentTabIndex(), 2);
  // Read after the theme change, so an equal tab colour means the tab was coloured anew.
  const juce::Colour light = look_and_feel_.findColour(15);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(window.getTabBackgroundColour(i), light) << i;
  EXPECT_EQ(window.getTabContentComponent(3)->findColour(juce::KeyMappingEditorComponent::backgroundColourId), light);

  // Inside a dialog window the title is translated again; the window lets go of the content when it goes.
  juce::DialogWindow dialog("Old title", juce::Colours::black, false, false);
  // Moves the window from dialog_ into this dialog without passing ownership: window_ still
  // deletes it. The false keeps the dialog from resizing to fit.
  dialog.setContentNonOwned(&window, false);
  dialog.sendLookAndFeelChange();
  EXPECT_EQ(dialog.getName(), "Preference");
  // Deleted while the dialog still exists, which must then have no content left to point at.
  window_.reset();
  EXPECT_EQ(dialog.getContentComponent(), nullptr);
}

TEST_F(PreferenceTest, EachTabRendersIntoASnapshot) {
  PreferenceComponent& window = Open();
  const char* const names[] = {"general", "editor", "audio", "shortcuts"};
  // The colour check reads the same point, x 50 and y 26, on every pass. It lies in the first tab,
  // which covers 100 by 30 at the top left, so the tab must have its shown colour when i is 0 and
  // the base colour for the other three pages.
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(names[i]);
    window.setCurrentTabIndex(i);
    const juce::Image image = PaintedImage(window, juce::Colours::black);
    const juce::Image written = dwtest::WriteSnapshot(image, juce::File(DW_SNAPSHOT_DIR),
                                                      juce::String("preference_") + names[i] + ".png");
    ASSERT_TRUE(written.isValid());
    EXPECT_EQ(written.getBounds(), juce::Rectangle<int>(0, 0, 640, 480));
    // Below the name, and clear of the shade the bar draws behind the shown tab.
    EXPECT_EQ(image.getPixelAt(50, 26), PreferenceTabButton::FillColour(look_and_feel_.findColour(i == 0 ? 0 : 15),
                                                                        true, false))
        << "the first tab is shown only on its own page";
  }
}

}  // namespace
