/*
 * Runs the editor preferences page against the process-wide Config store and its settings file.
 * Each test drives the page's controls, then reads the store and a broadcast counter to tell a
 * real change from a choice that changed nothing. Box choices are delivered synchronously, while
 * toggle clicks travel through the message queue, so those tests pump it before checking. As
 * Config and the current translations are global, the fixture resets them around each test.
 */
#include "app/editor/editor_preference_content.h"

#include <gtest/gtest.h>

#include "app/services/config.h"
#include "tests/support/dw_message_pump.h"

namespace {

// The page, counting its look-and-feel broadcasts.
class CountingPage : public EditorViewedContent {
 public:
  int broadcasts = 0;

 protected:
  // Does not call the base, so a broadcast goes no further than the counter and the counts stay
  // exact.
  void BroadcastLookAndFeelChange() override { ++broadcasts; }
};

// Each test starts from default settings without a settings file and leaves none behind.
struct EditorPreferenceTest : ::testing::Test {
  EditorPreferenceTest() { ResetSettings(); }
  ~EditorPreferenceTest() override {
    // The mappings are global: a table installed by one test would otherwise change label texts in
    // the tests after it.
    juce::LocalisedStrings::setCurrentMappings(nullptr);
    ResetSettings();
  }
  static juce::File File() { return Config::GetInstance().GetConfigFile(); }
  // No settings file, and a store that has forgotten its values with it.
  static void ResetSettings() {
    // The file goes before the load; in the other order the store would take up the old file's
    // values again.
    File().deleteFile();
    Config::GetInstance().LoadConfig();
  }
  // Synchronous notification runs the page's handler inside this call, so the caller can read the
  // store straight afterwards without pumping messages.
  static void Choose(juce::ComboBox& box, int id) { box.setSelectedId(id, juce::sendNotificationSync); }
};

TEST_F(EditorPreferenceTest, BuildingThePageWritesNothing) {
  CountingPage page;
  // Anything the constructor had posted would run only now, so the checks that nothing happened
  // are worth something only after this pump.
  dwtest::DispatchPendingMessages();
  EXPECT_FALSE(File().exists());
  EXPECT_EQ(page.broadcasts, 0);
  EXPECT_EQ(page.getBounds(), juce::Rectangle<int>(0, 0, 530, 430));
  // These are item ids, not stored values: id 2 here stands for a stored 1, and id 100 below for a
  // stored middle C of 0.
  EXPECT_EQ(page.numeral_display_box.getSelectedId(), 2);
  EXPECT_EQ(page.middle_c_box.getSelectedId(), 100);
  EXPECT_EQ(page.key_tone_box.getSelectedId(), 2);
  EXPECT_TRUE(page.play_sound_toggle.getToggleState());
  EXPECT_FALSE(page.timing_line_toggle.getToggleState());

  // The selected item chosen again is no change.
  for (juce::ComboBox* box : {&page.numeral_display_box, &page.middle_c_box, &page.key_tone_box,
                              &page.score_screen_box, &page.adjust_screen_box})
    page.comboBoxChanged(box);
  // The handlers were called directly because a ComboBox sends nothing when its current id is set
  // again. The page itself has to recognise the unchanged choice.
  EXPECT_FALSE(File().exists());
  EXPECT_EQ(page.broadcasts, 0);
}

TEST_F(EditorPreferenceTest, EachBoxWritesTheValueOfItsItem) {
  CountingPage page;
  Config& config = Config::GetInstance();
  // One choice: the item id to select, a getter that reads the setting back, and the value it must
  // return. The box is held by reference, so a case is valid only while its page lives.
  struct Case {
    const char* name;
    juce::ComboBox& box;
    int id;
    std::function<int()> stored;
    int value;
  };
  const auto numeral = [&] { return config.GetDisplayModeOfNumericalValues(); };
  const auto middleC = [&] { return config.GetDisplayMiddleC(); };
  const auto keyTone = [&] { return config.GetPianoKeySoundType(); };
  const auto score = [&] { return config.GetScoreEditScreenBackgroundType(); };
  const auto adjust = [&] { return config.GetAdjustScreenBackgroundType(); };
  // The step from id to value differs by box: numerals and backgrounds store id - 1 (4 gives 3),
  // middle C stores id - 100 (99 gives -1), and the key sound stores the id itself. The order
  // matters too: an entry must differ from its box's current selection, or no notification is sent
  // and the broadcast count falls behind. That is why C4, the default, comes after C5 and C3.
  const Case cases[] = {
      {"Hide", page.numeral_display_box, 1, numeral, 0},
      {"Current value + Difference", page.numeral_display_box, 3, numeral, 2},
      {"Only difference", page.numeral_display_box, 4, numeral, 3},
      {"Current value only", page.numeral_display_box, 2, numeral, 1},
      {"C5", page.middle_c_box, 99, middleC, -1},
      {"C3", page.middle_c_box, 101, middleC, 1},
      {"C4", page.middle_c_box, 100, middleC, 0},
      {"sine wave", page.key_tone_box, 1, keyTone, 1},
      {"selected voice library", page.key_tone_box, 2, keyTone, 2},
      {"score Gray", page.score_screen_box, 2, score, 1},
      {"Rainbow", page.score_screen_box, 1, score, 0},
      {"adjust Gray", page.adjust_screen_box, 2, adjust, 1},
      {"Default", page.adjust_screen_box, 1, adjust, 0},
  };
  int broadcasts = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Choose(c.box, c.id);
    EXPECT_EQ(c.stored(), c.value);
    // The expected count grows inside the comparison, so a choice must broadcast exactly once.
    EXPECT_EQ(page.broadcasts, ++broadcasts);
  }
  EXPECT_EQ(page.numeral_display_box.getItemText(2), "Current value + Difference");
  EXPECT_EQ(page.score_screen_box.getItemText(0), "Rainbow");
}

TEST_F(EditorPreferenceTest, StoredValuesWithoutAnItemSelectNothing) {
  // Stored before the page is built, since the boxes take their selection then. A middle C of 5
  // would need id 105, which no item has, and 0 is the id ComboBox reserves for no selection.
  Config::GetInstance().SetDisplayMiddleC(5);
  Config::GetInstance().SetPianoKeySoundType(0);
  CountingPage page;
  EXPECT_EQ(page.middle_c_box.getSelectedId(), 0);
  EXPECT_EQ(page.key_tone_box.getSelectedId(), 0);
  Choose(page.middle_c_box, 101);
  Choose(page.key_tone_box, 1);
  EXPECT_EQ(Config::GetInstance().GetDisplayMiddleC(), 1);
  EXPECT_EQ(Config::GetInstance().GetPianoKeySoundType(), 1);
  EXPECT_EQ(page.broadcasts, 2);
}

TEST_F(EditorPreferenceTest, TogglesWriteOnEveryClick) {
  CountingPage page;
  // The setting starts off, so the first click stores true and the second false.
  for (const bool expected : {true, false}) {
    // triggerClick only posts the click; it takes effect when the messages are dispatched.
    page.timing_line_toggle.triggerClick();
    dwtest::DispatchPendingMessages();
    EXPECT_EQ(Config::GetInstance().GetToDisplayStateLine(), expected);
  }
  EXPECT_EQ(page.broadcasts, 2);
  page.key_signature_toggle.triggerClick();
  dwtest::DispatchPendingMessages();
  // One click ends in false, so this setting starts out true, unlike the timing line.
  EXPECT_FALSE(Config::GetInstance().GetAdjustingBackgroundAndLyrics());
  EXPECT_EQ(page.broadcasts, 3);
}

TEST_F(EditorPreferenceTest, InitialLyricsAreWrittenWhenFocusIsLost) {
  CountingPage page;
  page.initial_lyric_editor.setText("la", true);
  dwtest::DispatchPendingMessages();
  EXPECT_FALSE(File().exists());
  // The text is the same in the second pass, yet it broadcasts again: losing focus is not compared
  // with the stored value as a box choice is.
  for (int i = 1; i <= 2; ++i) {
    page.initial_lyric_editor.focusLost(juce::Component::focusChangedDirectly);
    dwtest::DispatchPendingMessages();
    EXPECT_EQ(Config::GetInstance().GetInitialLyric(), "la");
    EXPECT_EQ(page.broadcasts, i);
  }
}

TEST_F(EditorPreferenceTest, LookAndFeelChangeTranslatesAgainAndKeepsSelections) {
  CountingPage page;
  Choose(page.numeral_display_box, 4);
  Choose(page.middle_c_box, 101);
  File().deleteFile();
  Config::GetInstance().SetDisplayModeOfNumericalValues(3);
  Config::GetInstance().SetDisplayMiddleC(1);
  // The file time and broadcast count are taken after the choices above, so the final checks see
  // only what the look-and-feel change causes.
  const juce::int64 written = File().getLastModificationTime().toMilliseconds();
  const int broadcasts = page.broadcasts;
  // JUCE takes ownership of the table. It holds an entry for C4 as well, although the note names
  // are expected to stay untranslated below.
  juce::LocalisedStrings::setCurrentMappings(new juce::LocalisedStrings(
      "\"Only difference\" = \"DIFF\"\n\"Timing Status Line\" = \"TIMING\"\n\"C4\" = \"DO\"\n"
      "\"Gray\" = \"GREY\"\n\"sine wave\" = \"SINE\"",
      false));
  page.sendLookAndFeelChange();
  dwtest::DispatchPendingMessages();
  EXPECT_EQ(page.LabelOf(page.timing_line_toggle).getText(), "TIMING");
  EXPECT_EQ(page.numeral_display_box.getItemText(3), "DIFF");
  // The items get new texts but keep their ids, so id 4 stays selected and now reads DIFF.
  EXPECT_EQ(page.numeral_display_box.getSelectedId(), 4);
  EXPECT_EQ(page.numeral_display_box.getText(), "DIFF");
  EXPECT_EQ(page.score_screen_box.getItemText(1), "GREY");
  EXPECT_EQ(page.adjust_screen_box.getItemText(1), "GREY");
  EXPECT_EQ(page.key_tone_box.getItemText(0), "SINE");
  EXPECT_EQ(page.middle_c_box.getItemText(1), "C4");
  EXPECT_EQ(page.middle_c_box.getSelectedId(), 101);
  // Restoring the selections must not count as a user's choice, or one look-and-feel change would
  // set off another broadcast.
  EXPECT_EQ(page.broadcasts, broadcasts);
  EXPECT_EQ(File().getLastModificationTime().toMilliseconds(), written);
}

TEST_F(EditorPreferenceTest, ControlsLineUpRightOfTheirLabels) {
  CountingPage page;
  // Rows are 30 pixels apart; the steps from 195 to 255 and from 285 to 345 leave out 225 and 315,
  // where the section headings are painted.
  const std::pair<juce::Component*, int> rows[] = {
      {&page.numeral_display_box, 15},   {&page.middle_c_box, 45},          {&page.key_tone_box, 75},
      {&page.play_sound_toggle, 105},    {&page.click_entry_toggle, 135},   {&page.key_signature_toggle, 165},
      {&page.initial_lyric_editor, 195}, {&page.line_display_toggle, 255},  {&page.timing_line_toggle, 285},
      {&page.score_screen_box, 345},     {&page.adjust_screen_box, 375}};
  for (const auto& [control, y] : rows) {
    SCOPED_TRACE(y);
    EXPECT_EQ(control->getBounds(), juce::Rectangle<int>(212, y, 292, 22));
    const juce::Label& label = page.LabelOf(*control);
    EXPECT_TRUE(label.isAttachedOnLeft());
    // An attached label ends where its control begins, hence the same 212 as the control's x.
    EXPECT_EQ(label.getBounds().getRight(), 212);
    EXPECT_EQ(label.getY(), y);
  }
  EXPECT_EQ(page.LabelOf(page.initial_lyric_editor).getText(), "Initial Lyrics");
}

TEST_F(EditorPreferenceTest, HeadingsPaintAboveTheirSections) {
  CountingPage page;
  // The image starts fully transparent, so a non-zero alpha means that something was painted
  // there.
  juce::Image image(juce::Image::ARGB, 530, 430, true);
  {
    juce::Graphics g(image);
    // Calling paint directly leaves out the child controls, so only the page's own drawing, the
    // headings, reaches the image.
    page.paint(g);
  }
  // Covers rows from top up to but not including bottom, so neighbouring bands such as 225 to 247
  // and 247 to 315 share no row.
  const auto inked = [&](int top, int bottom) {
    for (int y = top; y < bottom; ++y)
      for (int x = 0; x < 530; ++x)
        if (image.getPixelAt(x, y).getAlpha() != 0) return true;
    return false;
  };
  EXPECT_FALSE(inked(0, 225));
  EXPECT_TRUE(inked(225, 247));
  EXPECT_FALSE(inked(247, 315));
  EXPECT_TRUE(inked(315, 337));
  EXPECT_FALSE(inked(337, 430));
  // Both start 20 pixels in.
  EXPECT_FALSE(inked(0, 430) && [&] {
    for (int y = 0; y < 430; ++y)
      for (int x = 0; x < 20; ++x)
        if (image.getPixelAt(x, y).getAlpha() != 0) return true;
    return false;
  }());
}

TEST(EditorPreferenceContent, ViewportOwnsThePage) {
  // Runs without the fixture, so the page takes whatever settings the store holds; neither check
  // depends on them.
  EditorPreferenceContent content;
  EXPECT_EQ(content.getName(), "");
  // The cast gives null both for an empty viewport and for a component of another type, so one
  // check covers both.
  EXPECT_NE(dynamic_cast<EditorViewedContent*>(content.getViewedComponent()), nullptr);
}

}  // namespace
