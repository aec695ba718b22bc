/*
 * Tests the panel that hosts the simplified and the detailed vibrato view and shows one of them at
 * a time. The mode is read from the shared Config when the host is built, changed by the two mode
 * buttons, and stored by the time the host is destroyed, so tests end the host's scope before they
 * look at the settings. Clipboard and delete calls go to the shown view only, while clearing the
 * selection also reaches the hidden one.
 */
#include "app/lanes/vibrato_panel.h"
#include "tests/app/lanes/simple_vibrato_fixture.h"
#include "tests/support/dw_settings_file.h"

namespace vibrato_host {

class VibratoHostFixture : public SimpleVibratoFixture {
 protected:
  std::unique_ptr<VibratoPanel> MakeHost(int width = 200) {
    auto host = std::make_unique<VibratoPanel>(track_, track_, track_.score_, true, 1.0, control_, main_, kMinLogF0,
                                               kMaxLogF0);
    // The host keeps only a pointer to the look and feel. That object belongs to the fixture and
    // outlives the host, which is a local in each test.
    host->setLookAndFeel(&look_and_feel_);
    host->setVisible(true);
    host->setBounds(0, 0, width, kHeight);
    return host;
  }
};

TEST_F(VibratoHostFixture, StoredModeChoosesTheViewAndOnlyAChangeIsWritten) {
  struct Case {
    int stored;
    int mode;
  };
  // Only 0 and 1 are valid modes; 2, 7 and -1 fall back to 0, the simplified view.
  for (const Case c : {Case{0, 0}, Case{1, 1}, Case{2, 0}, Case{7, 0}, Case{-1, 0}}) {
    Config::GetInstance().SetVibratoEditMode(c.stored);
    {
      auto host = MakeHost();
      EXPECT_EQ(host->edit_mode(), c.mode) << c.stored;
      EXPECT_EQ(host->simple_panel().isVisible(), c.mode == 0);
      EXPECT_EQ(host->detailed_panel().isVisible(), c.mode == 1);
      EXPECT_TRUE(host->mode_button(c.mode).getToggleState());
      // Done last in the scope, so that a rewrite seen afterwards comes from the host's
      // destruction.
      dwtest::DateSettingsFileBack();
    }
    // Written back only when the mode differs from the stored one.
    EXPECT_EQ(dwtest::SettingsFileRewritten(), c.mode != c.stored) << c.stored;
    EXPECT_EQ(Config::GetInstance().GetVibratoEditMode(), c.mode);
  }

  // Switching away and back writes nothing; switching once writes the new mode.
  Config::GetInstance().SetVibratoEditMode(1);
  {
    auto host = MakeHost();
    host->mode_button(0).onClick();
    EXPECT_TRUE(host->simple_panel().isVisible());
    EXPECT_FALSE(host->detailed_panel().isVisible());
    host->mode_button(1).onClick();
    EXPECT_TRUE(host->detailed_panel().isVisible());
    dwtest::DateSettingsFileBack();
  }
  EXPECT_FALSE(dwtest::SettingsFileRewritten());
  {
    auto host = MakeHost();
    host->mode_button(0).onClick();
  }
  EXPECT_EQ(Config::GetInstance().GetVibratoEditMode(), 0);
}

TEST_F(VibratoHostFixture, HidingHidesBothViewsAndShowingRestoresTheChosenOne) {
  Config::GetInstance().SetVibratoEditMode(1);
  auto host = MakeHost();
  host->setVisible(false);
  EXPECT_FALSE(host->simple_panel().isVisible());
  EXPECT_FALSE(host->detailed_panel().isVisible());
  host->setVisible(true);
  EXPECT_TRUE(host->detailed_panel().isVisible());
  EXPECT_FALSE(host->simple_panel().isVisible());
  // Config is shared by the whole process, so the mode is put back for whatever runs next.
  Config::GetInstance().SetVibratoEditMode(0);
}

TEST_F(VibratoHostFixture, ClipboardReachesOnlyTheShownView) {
  Config::GetInstance().SetVibratoEditMode(1);
  auto host = MakeHost();
  host->detailed_panel().set_selected_range({100, 200});
  host->DeleteData();
  auto changes = VibratoChanges();
  ASSERT_EQ(changes.size(), 1u);
  // The range is in ticks and the change in coarse ticks: 100 / 10 = 10.
  EXPECT_EQ(changes[0].start, 10);

  host->mode_button(0).onClick();
  track_.calls_.clear();
  Clipboard clipboard;
  // The simplified view has no selected block, so the cut writes nothing. The range in the hidden
  // detailed view would have given a change if the call had reached it.
  host->CutData(clipboard);
  host->SelectAllData();
  EXPECT_TRUE(VibratoChanges().empty());
  EXPECT_EQ(host->detailed_panel().selected_range(), juce::Range<int>(100, 200));
  host->ClearSelectedState();
  // An empty selection is stored as the range from -1 to -1.
  EXPECT_EQ(host->detailed_panel().selected_range(), juce::Range<int>(-1, -1));
  host->SetEditable(false);
  host->mode_button(1).onClick();
  host->PasteData(clipboard, 0.0);
  EXPECT_TRUE(VibratoChanges().empty());
}

TEST_F(VibratoHostFixture, ButtonsSitTopRightAndShrinkDetailedFirst) {
  Config::GetInstance().SetVibratoEditMode(0);
  auto host = MakeHost();
  struct Case {
    int width;
    juce::Rectangle<int> simplified, detailed;
  };
  // A 3 px margin is kept on both sides. At 200 the detailed button ends at 197 and the simplified
  // one sits directly to its left. At 100 only 24 px remain for the simplified button; at 50 it
  // has none and the detailed one shrinks to 50 - 6 = 44. At 4 the margins alone exceed the width,
  // and both widths stop at 0 instead of going negative.
  const Case cases[] = {
      {200, {57, 3, 70, 25}, {127, 3, 70, 25}},
      {100, {3, 3, 24, 25}, {27, 3, 70, 25}},
      {50, {3, 3, 0, 25}, {3, 3, 44, 25}},
      {4, {3, 3, 0, 25}, {3, 3, 0, 25}},
  };
  for (const Case& c : cases) {
    host->setSize(c.width, kHeight);
    EXPECT_EQ(host->mode_button(0).getBounds(), c.simplified) << c.width;
    EXPECT_EQ(host->mode_button(1).getBounds(), c.detailed) << c.width;
    // The view fills the whole host, so the buttons lie over it and take no space from it.
    EXPECT_EQ(host->simple_panel().getBounds(), juce::Rectangle<int>(0, 0, c.width, kHeight));
  }
  EXPECT_EQ(host->mode_button(0).getButtonText(), "Simplified");
  EXPECT_EQ(host->mode_button(1).getButtonText(), "Detailed");
  EXPECT_EQ(host->mode_button(1).getTooltip(), "Switch to Detailed Edit View");
  EXPECT_EQ(host->mode_button(0).findColour(juce::TextButton::textColourOnId), look_and_feel_.findColour(0));
  host->setEnabled(false);
  EXPECT_FALSE(host->mode_button(0).isVisible());
  EXPECT_FALSE(host->mode_button(1).isVisible());
  host->setEnabled(true);
  EXPECT_TRUE(host->mode_button(1).isVisible());
}

}  // namespace vibrato_host
