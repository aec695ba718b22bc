// The instrument editor's preferences: its three tabs and the General page's settings, layout and broadcasts.
#include <gtest/gtest.h>

#include "app/editor/editor_preference_content.h"
#include "app/editor/look_and_feel_dw.h"
#include "app/editor/preference_tab_button.h"
#include "app/services/config.h"
#include "app/services/system_language.h"
#include "app/panels/general_preference_content.h"
#include "app/panels/preference_component.h"
#include "tests/app/editor/painted_image.h"
#include "tests/support/dw_headless_gui.h"
#include "tests/support/dw_message_pump.h"
#include "tests/support/dw_settings_file.h"
#include "tests/support/dw_snapshot.h"

using cantorel::PreferenceComponent;

namespace {

// The General page, counting the look-and-feel changes it would send to the desktop's windows.
class CountingGeneralPage : public GeneralPreferenceContent {
 public:
  int broadcasts = 0;

 protected:
  // Counts instead of broadcasting, so no window is touched. A call made inside the base
  // constructor would not reach this override and would not be counted.
  void SendLookAndFeelChange(bool) override { ++broadcasts; }
};

// Settings that start empty and a system language the test names.
class PluginPreferenceTest : public ::testing::Test {
 protected:
  PluginPreferenceTest() {
    dwtest::ResetSettingsFile();
    // The source reads `system_language_` each time it is asked, so a test can change the language
    // between two pages. It captures this fixture, which is why the destructor must put the
    // previous source back.
    previous_source_ = SetSystemUserLanguageSource([this] { return system_language_; });
    look_and_feel_.ChangeColourTheme(true);
    // Components without a look-and-feel of their own use the default one, so the pages under test
    // take their colours from the fixture's.
    juce::LookAndFeel::setDefaultLookAndFeel(&look_and_feel_);
  }
  // The order matters. The page goes first, while its look-and-feel still exists; then the
  // messages it left are run, while the test's language source is still installed; the settings
  // file is cleared last, so that anything those messages wrote goes too.
  ~PluginPreferenceTest() override {
    page_.reset();
    juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
    dwtest::DispatchPendingMessages();
    SetSystemUserLanguageSource(previous_source_);
    dwtest::ResetSettingsFile();
  }

  // A General page whose boxes have had their first selections.
  CountingGeneralPage& Open() {
    // The new page is built before the old one is destroyed, and a reference from an earlier Open
    // is dangling afterwards.
    page_ = std::make_unique<CountingGeneralPage>();
    page_->setSize(500, 400);
    // Runs the boxes' first change messages now, so that any write or broadcast caused by opening
    // has happened before the test looks.
    dwtest::DispatchPendingMessages();
    return *page_;
  }
  static void Choose(juce::ComboBox& box, int id) {
    box.setSelectedId(id, juce::sendNotificationSync);
    dwtest::DispatchPendingMessages();
  }

  LookAndFeel_DW look_and_feel_;
  // A language that the list holds, so opening a page with it neither writes a setting nor
  // broadcasts.
  juce::String system_language_ = "en";
  std::function<juce::String()> previous_source_;
  std::unique_ptr<CountingGeneralPage> page_;
};

TEST_F(PluginPreferenceTest, ThreeTabsDownTheLeftWithoutAnAudioPage) {
  juce::ApplicationCommandManager commands;
  PreferenceComponent window(commands);
  // Nothing here sets a size, so these bounds come from the component's own constructor.
  EXPECT_EQ(window.getBounds(), juce::Rectangle<int>(0, 0, 640, 430));
  EXPECT_EQ(window.getOrientation(), juce::TabbedButtonBar::TabsAtLeft);
  EXPECT_EQ(window.getTabBarDepth(), 100);
  EXPECT_EQ(window.getTabNames(), juce::StringArray({"General", "Editor", "Shortcuts"}));
  // A cast of a missing page is null too, so this checks both that the page exists and that it has
  // the right type.
  EXPECT_NE(dynamic_cast<GeneralPreferenceContent*>(window.getTabContentComponent(0)), nullptr);
  EXPECT_NE(dynamic_cast<EditorPreferenceContent*>(window.getTabContentComponent(1)), nullptr);
  auto* shortcuts = dynamic_cast<juce::KeyMappingEditorComponent*>(window.getTabContentComponent(2));
  ASSERT_NE(shortcuts, nullptr);
  // JUCE's key editor gives no access to its reset button, so the loop looks for a visible text
  // button among its direct children.
  bool resetButton = false;
  for (juce::Component* child : shortcuts->getChildren())
    if (auto* button = dynamic_cast<juce::TextButton*>(child)) resetButton = resetButton || button->isVisible();
  EXPECT_TRUE(resetButton);

  const juce::Colour base = look_and_feel_.findColour(15);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(window.getTabBackgroundColour(i), base);
    EXPECT_NE(dynamic_cast<PreferenceTabButton*>(window.getTabbedButtonBar().getTabButton(i)), nullptr);
  }
  EXPECT_EQ(shortcuts->findColour(juce::KeyMappingEditorComponent::backgroundColourId), base);

  // A new theme recolours the tabs and the shortcut page.
  look_and_feel_.ChangeColourTheme(false);
  // Changing the theme only alters the look-and-feel's colours. The tabs hold background colours
  // of their own, which are set again when this call notifies the window and its children.
  window.sendLookAndFeelChange();
  const juce::Colour light = look_and_feel_.findColour(15);
  // Without two different colours the checks below would pass even if nothing had been recoloured.
  ASSERT_NE(light, base);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(window.getTabBackgroundColour(i), light) << i;
  EXPECT_EQ(shortcuts->findColour(juce::KeyMappingEditorComponent::backgroundColourId), light);
  EXPECT_EQ(shortcuts->findColour(juce::KeyMappingEditorComponent::textColourId),
            look_and_feel_.findColour(juce::Label::textColourId));
}

TEST_F(PluginPreferenceTest, LanguageBoxShowsTheSystemLanguageAndReplacesOneOutsideTheList) {
  system_language_ = "ja";
  CountingGeneralPage& japanese = Open();
  // The name is given as UTF-8 bytes through CharPointer_UTF8, because a juce::String made from a
  // plain char pointer expects ASCII.
  EXPECT_EQ(japanese.language_box.getText(),
            juce::String(juce::CharPointer_UTF8("\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e")));
  EXPECT_FALSE(dwtest::SettingsFile().exists()) << "nothing is written";
  EXPECT_EQ(japanese.broadcasts, 0);

  system_language_ = "fr";
  // This replaces the page that `japanese` refers to, so that reference must not be used from here
  // on. The new page counts its broadcasts from 0.
  CountingGeneralPage& french = Open();
  EXPECT_EQ(french.language_box.getText(), "English");
  // Nobody chose a language: opening the page with "fr", which the list lacks, selects English and
  // stores it.
  EXPECT_EQ(dwtest::StoredSetting("display_language"), juce::var("en"));
  EXPECT_EQ(french.broadcasts, 1) << "written once";
}

TEST_F(PluginPreferenceTest, ThemeAndScrollModeWriteOnlyChanges) {
  dwtest::StoreSetting("color_mode", 1);
  CountingGeneralPage& page = Open();
  // Box ids are the stored value plus one, since JUCE keeps id 0 for no selection: stored 1 shows
  // as id 2, and choosing id 1 below stores 0.
  EXPECT_EQ(page.theme_box.getSelectedId(), 2);
  // Writing the same value again would leave the contents alike, so the test relies on the file's
  // date to notice a rewrite.
  dwtest::DateSettingsFileBack();
  Choose(page.theme_box, 2);
  EXPECT_FALSE(dwtest::SettingsFileRewritten()) << "the stored theme again writes nothing";
  EXPECT_EQ(page.broadcasts, 0);

  Choose(page.theme_box, 1);
  EXPECT_EQ(dwtest::StoredSetting("color_mode"), juce::var(0));
  Choose(page.scroll_mode_box, 2);
  EXPECT_EQ(dwtest::StoredSetting("auto_scroll_mode"), juce::var(1));
  // One broadcast for the theme and one for the scroll mode; choosing the stored theme added none.
  EXPECT_EQ(page.broadcasts, 2);
}

TEST_F(PluginPreferenceTest, AutoScrollOffDisablesTheScrollModeForGood) {
  CountingGeneralPage& page = Open();
  // The click below flips the toggle, so it turns scrolling off only if empty settings start with
  // it on.
  ASSERT_TRUE(page.auto_scroll_toggle.getToggleState());
  ASSERT_TRUE(page.scroll_mode_box.isEnabled());
  dwtest::Click(page.auto_scroll_toggle);
  EXPECT_EQ(dwtest::StoredSetting("need_auto_scroll"), juce::var(false));
  EXPECT_FALSE(page.scroll_mode_box.isEnabled());
  EXPECT_EQ(page.broadcasts, 1);

  // A new page has only the stored setting to go by, so this shows that the box is disabled at
  // opening too, not just by the click.
  CountingGeneralPage& reopened = Open();
  EXPECT_FALSE(reopened.auto_scroll_toggle.getToggleState());
  EXPECT_FALSE(reopened.scroll_mode_box.isEnabled());
}

TEST_F(PluginPreferenceTest, WheelTogglesWriteAllThreeAndTheCrashToggleOnlyItsSetting) {
  CountingGeneralPage& page = Open();
  dwtest::Click(page.wheel_toggles[1]);
  // The three directions share one setting, so a click on the middle toggle stores the whole
  // array, with the untouched ones as false.
  EXPECT_EQ(dwtest::StoredSetting("mouse_wheel_direction"), juce::var(juce::Array<juce::var>{false, true, false}));
  EXPECT_EQ(page.broadcasts, 1);

  ASSERT_TRUE(page.crash_report_toggle.getToggleState());
  dwtest::Click(page.crash_report_toggle);
  EXPECT_EQ(dwtest::StoredSetting("send_report"), juce::var(false));
  // Still the one broadcast from the wheel toggle; the crash toggle wrote its setting without
  // adding another.
  EXPECT_EQ(page.broadcasts, 1) << "takes effect at the next start";
}

TEST_F(PluginPreferenceTest, RowsFollowThePageWidthUnderTheWheelHeading) {
  CountingGeneralPage& page = Open();
  const std::pair<juce::Component*, int> rows[] = {
      {&page.language_box, 15},      {&page.theme_box, 45},           {&page.crash_report_toggle, 75},
      {&page.restart_note, 97},      {&page.auto_scroll_toggle, 157}, {&page.scroll_mode_box, 187},
      {&page.wheel_toggles[0], 247}, {&page.wheel_toggles[1], 277},   {&page.wheel_toggles[2], 307}};
  // The page is 500 wide: controls start at 200 and leave 25 on the right, 500 - 200 - 25 = 275.
  // Rows are 30 apart within a group, the restart note sits directly under its toggle at 75 + 22 =
  // 97, and the gap between 187 and 247 holds the wheel heading at 217.
  for (const auto& [control, y] : rows) EXPECT_EQ(control->getBounds(), juce::Rectangle<int>(200, y, 275, 22));
  EXPECT_EQ(page.LabelOf(page.wheel_toggles[2]).getText(), "Reverse vertical zoom direction");
  // A label ends exactly where its control begins, at x 200.
  EXPECT_EQ(page.LabelOf(page.wheel_toggles[2]).getRight(), 200);

  // Only the heading is painted by the page itself: from x 20, within its row.
  juce::Image image(juce::Image::ARGB, page.getWidth(), page.getHeight(), true);
  {
    juce::Graphics g(image);
    // Calls paint alone, which leaves out the child components, so the labels and controls do not
    // appear in the image.
    page.paint(g);
  }
  // Grows to the smallest rectangle around every pixel that is not fully transparent.
  juce::Rectangle<int> drawn;
  for (int y = 0; y < image.getHeight(); ++y)
    for (int x = 0; x < image.getWidth(); ++x)
      if (image.getPixelAt(x, y).getAlpha() != 0)
        drawn = drawn.isEmpty() ? juce::Rectangle<int>(x, y, 1, 1) : drawn.getUnion({x, y, 1, 1});
  // Checked apart from the bounds, so that a page which draws nothing cannot pass.
  EXPECT_FALSE(drawn.isEmpty());
  EXPECT_TRUE(juce::Rectangle<int>(20, 217, 480, 22).contains(drawn)) << drawn.toString();
}

TEST_F(PluginPreferenceTest, GeneralPageRendersIntoASnapshot) {
  juce::ApplicationCommandManager commands;
  PreferenceComponent window(commands);
  // Lets the boxes make their first selections, as Open does, so that the snapshot shows them
  // filled.
  dwtest::DispatchPendingMessages();
  const juce::Image image = PaintedImage(window, juce::Colours::black);
  const juce::Image written =
      dwtest::WriteSnapshot(image, juce::File(DW_SNAPSHOT_DIR), "plugin_preference_general.png");
  ASSERT_TRUE(written.isValid());
  EXPECT_EQ(written.getBounds(), juce::Rectangle<int>(0, 0, 640, 430));
  // The General tab is the shown one: its button in the accent colour.
  EXPECT_EQ(image.getPixelAt(50, 26), PreferenceTabButton::FillColour(look_and_feel_.findColour(0), true, false));
}

}  // namespace
