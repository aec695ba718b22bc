#include <functional>
#include <memory>

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "app/editor/look_and_feel_dw.h"
#include "app/services/voice_item_component.h"
#include "app/services/web_page.h"
#include "tests/app/services/recording_speaker_control.h"
#include "tests/support/dw_message_pump.h"

namespace {

// Records the web pages opened while it lives.
struct RecordedPages {
  RecordedPages() {
    previous = SetWebPageOpener([this](const juce::URL& url) { opened.add(url.toString(true)); });
  }
  ~RecordedPages() { SetWebPageOpener(previous); }
  std::function<void(const juce::URL&)> previous;
  juce::StringArray opened;
};

VoiceInformation_V2 Voice(const char* minimum) {
  VoiceInformation_V2 voice;
  voice.name = "ann.dat";
  voice.version = "1.0";
  voice.active_after_this_version = minimum;
  return voice;
}

class VoiceRowFixture : public testing::Test {
 protected:
  VoiceRowFixture() { lf.ChangeColourTheme(true); }

  std::unique_ptr<VoiceItemComponent> MakeRow(const char* minimum, bool downloading = false, bool inUse = false) {
    auto row = std::make_unique<VoiceItemComponent>(control, downloading, inUse, Voice(minimum), "Regular");
    row->setLookAndFeel(&lf);
    row->setSize(200, 35);
    return row;
  }

  juce::Image Paint(VoiceItemComponent& row, bool enabled, bool ticked) {
    juce::PopupMenu::Item item("1.0");
    item.isEnabled = enabled;
    item.isTicked = ticked;
    juce::Image image(juce::Image::ARGB, row.getWidth(), row.getHeight(), true);
    juce::Graphics g(image);
    row.PaintRow(g, &item, false);
    return image;
  }

  RecordingSpeakerControl control;
  LookAndFeel_DW lf;
};

TEST_F(VoiceRowFixture, ButtonsFollowTheRowsState) {
  const juce::String update =
      "To use this voice, click on the button to go to the download page and update your editor to version 1.13 "
      "or higher.";
  struct Case {
    const char* name;
    const char* minimum;
    bool enabled, ticked, in_use, downloading;
    bool download, del, delete_enabled, web;
    juce::String delete_tooltip, web_tooltip;
  };
  const Case cases[] = {
      {"needs a newer editor", "1.13", true, false, false, false, false, false, false, true, "Delete Voice", update},
      {"installed", "", true, false, false, false, false, true, true, false, "Delete Voice", ""},
      {"installed, same editor", "1.12.2.1", true, false, false, false, false, true, true, false, "Delete Voice", ""},
      {"ticked", "", true, true, false, false, false, true, false, false, "Selected voice cannot be deleted", ""},
      {"in use", "", true, false, true, false, false, true, false, false, "Selected voice cannot be deleted", ""},
      {"not installed", "", false, false, false, false, true, false, false, false, "Delete Voice", ""},
      {"downloading", "", false, false, false, true, false, false, false, false, "Delete Voice", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto row = MakeRow(c.minimum, c.downloading, c.in_use);
    EXPECT_EQ(row->IsUsable(), juce::String(c.minimum) != "1.13");
    Paint(*row, c.enabled, c.ticked);
    EXPECT_EQ(row->GetDownloadButton().isVisible(), c.download);
    EXPECT_EQ(row->GetDeleteButton().isVisible(), c.del);
    if (c.del) {
      EXPECT_EQ(row->GetDeleteButton().isEnabled(), c.delete_enabled);
    }
    EXPECT_EQ(row->GetWebButton().isVisible(), c.web);
    EXPECT_EQ(row->GetDeleteButton().getTooltip(), c.delete_tooltip);
    EXPECT_EQ(row->GetWebButton().getTooltip(), c.web_tooltip);
    EXPECT_EQ(row->isTimerRunning(), c.downloading);
  }
}

TEST_F(VoiceRowFixture, ButtonsShareTheRightEnd) {
  auto row = MakeRow("");
  for (juce::Button* button : {static_cast<juce::Button*>(&row->GetDownloadButton()),
                               static_cast<juce::Button*>(&row->GetDeleteButton()),
                               static_cast<juce::Button*>(&row->GetWebButton())}) {
    EXPECT_EQ(button->getBounds(), juce::Rectangle<int>(170, 5, 25, 25));
  }
  row->setSize(8, 4);
  EXPECT_EQ(row->GetDeleteButton().getBounds(), juce::Rectangle<int>(5, 5, 0, 0));
}

TEST_F(VoiceRowFixture, DownloadClickStartsTheDownloadAndTheSpinner) {
  auto row = MakeRow("");
  const juce::Image idle = Paint(*row, false, false);
  ASSERT_TRUE(row->GetDownloadButton().isVisible());
  EXPECT_FALSE(row->isTimerRunning());
  row->GetDownloadButton().triggerClick();
  dwtest::DispatchPendingMessages();
  EXPECT_EQ(control.log.joinIntoString("|"), "download ann.dat 1.0");
  EXPECT_TRUE(row->IsDownloading());
  EXPECT_TRUE(row->isTimerRunning());

  control.progress = 42;
  const juce::Image spinning = Paint(*row, false, false);
  EXPECT_FALSE(row->GetDownloadButton().isVisible());
  // The spinner and "42%" fill the square at the right end.
  bool changed = false;
  for (int y = 3; y < 32; ++y)
    for (int x = 168; x < 197; ++x) changed = changed || spinning.getPixelAt(x, y) != idle.getPixelAt(x, y);
  EXPECT_TRUE(changed);
}

TEST_F(VoiceRowFixture, DeleteAndWebButtonsAct) {
  RecordedPages pages;
  auto row = MakeRow("1.13");
  row->GetDeleteButton().triggerClick();
  row->GetWebButton().triggerClick();
  dwtest::DispatchPendingMessages();
  EXPECT_EQ(control.log.joinIntoString("|"), "delete ann.dat 1.0");
  // This build names no download page, so the web button opens nothing.
  EXPECT_TRUE(pages.opened.isEmpty());
}

TEST_F(VoiceRowFixture, WithoutAMenuItemNothingShows) {
  auto row = MakeRow("1.13");
  Paint(*row, true, false);
  ASSERT_TRUE(row->GetWebButton().isVisible());
  juce::Image image(juce::Image::ARGB, 200, 35, true);
  juce::Graphics g(image);
  row->paint(g);
  EXPECT_FALSE(row->GetWebButton().isVisible());
  EXPECT_EQ(image.getPixelAt(100, 17), juce::Colours::transparentBlack);

  // A download in progress still spins at the right end.
  auto downloading = MakeRow("", true);
  juce::Image spinner(juce::Image::ARGB, 200, 35, true);
  juce::Graphics sg(spinner);
  downloading->paint(sg);
  bool drawn = false;
  for (int y = 3; y < 32; ++y)
    for (int x = 168; x < 197; ++x) drawn = drawn || !spinner.getPixelAt(x, y).isTransparent();
  EXPECT_TRUE(drawn);
  EXPECT_EQ(spinner.getPixelAt(100, 17), juce::Colours::transparentBlack);
}

}  // namespace
