/*
 * Tests a speaker's row in the popup menu without a window: which localised name it picks, how
 * wide it asks to be, and what it paints. Rows share the fixture's look and feel, and painting
 * goes into an image whose single pixels are then compared.
 */
#include <cmath>
#include <memory>

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "app/editor/look_and_feel_dw.h"
#include "app/services/config.h"
#include "app/services/speaker_item_component.h"
#include "app/services/speaker_picture.h"

namespace {

using Locale = SpeakerInformation_V2::LocaleInfo;

class SpeakerRowFixture : public testing::Test {
 protected:
  SpeakerRowFixture() { lf.ChangeColourTheme(true); }

  std::unique_ptr<SpeakerItemComponent> MakeRow(const juce::String& displayLanguage, std::vector<Locale> locales,
                                                 const juce::String& languageName = "Japanese") {
    auto row = std::make_unique<SpeakerItemComponent>(displayLanguage, languageName, std::move(locales), 100, 58);
    // The row does not own the look and feel, so it must be destroyed before the fixture; rows
    // local to a test are.
    row->setLookAndFeel(&lf);
    return row;
  }

  juce::Image PaintRow(SpeakerItemComponent& row, const juce::PopupMenu::Item& item, bool mouseOver) {
    row.setSize(300, 58);
    // Cleared to transparent, so pixels the row leaves alone can be told from painted ones.
    juce::Image image(juce::Image::ARGB, 300, 58, true);
    juce::Graphics g(image);
    row.PaintRow(g, item, mouseOver);
    return image;
  }

  LookAndFeel_DW lf;
};

TEST_F(SpeakerRowFixture, ChoosesTheLocaleOfTheDisplayLanguage) {
  // The part before the underscore is compared, ignoring case, and the first match wins: "ja"
  // gives "An", not "Second". An unknown or empty language falls back to the first entry, and an
  // empty list gives null.
  const std::vector<Locale> locales{{"en_US", "Ann", ""}, {"ja_JP", "An", ""}, {"ja", "Second", ""}};
  const std::pair<const char*, const char*> cases[] = {
      {"ja", "An"}, {"JA", "An"}, {"en", "Ann"}, {"fr", "Ann"}, {"", "Ann"},
  };
  for (const auto& [language, chosen] : cases) {
    SCOPED_TRACE(language);
    const SpeakerItemComponent row(language, "Japanese", locales, 100, 58);
    ASSERT_NE(row.GetChosenLocale(), nullptr);
    EXPECT_EQ(row.GetChosenLocale()->name, chosen);
  }
  EXPECT_EQ(SpeakerItemComponent("ja", "Japanese", {}, 100, 58).GetChosenLocale(), nullptr);
}

TEST_F(SpeakerRowFixture, ReadsTheDisplayLanguageAgainOnLookAndFeelChange) {
  SpeakerItemComponent row("en", "Japanese", {{"en_US", "Ann", ""}, {"ja_JP", "An", ""}}, 100, 58);
  EXPECT_EQ(row.GetChosenLocale()->name, "Ann");
  Config::GetInstance().SetDisplayLanguage("ja");
  row.sendLookAndFeelChange();
  EXPECT_EQ(row.GetChosenLocale()->name, "An");
  // The configuration is shared by the whole process, so the language is put back for the tests
  // that follow.
  Config::GetInstance().SetDisplayLanguage("");
}

TEST_F(SpeakerRowFixture, IdealSizeIsTheWidestTextPlusThePicture) {
  int width = 0;
  int height = 0;
  MakeRow("en", {{"en_US", "Ann", ""}})->getIdealSize(width, height);
  // "Ann" is narrower than the least text width of 96, so that minimum applies, plus 96 for the
  // picture column.
  EXPECT_EQ(width, 96 + 96);
  EXPECT_EQ(height, 58);

  const juce::String longName = "A speaker's localised name that is far wider than the picture column";
  MakeRow("en", {{"en_US", longName, ""}})->getIdealSize(width, height);
  const juce::Font font = lf.getPopupMenuFont();
  // The lead is cut to a whole number, while the text width is rounded up so that the name is not
  // clipped. An ascent of 15, for example, gives 9 + 10 = 19.
  const int lead = static_cast<int>(font.getAscent() * 0.6f + 10.0f);
  const int text = static_cast<int>(std::ceil(font.withHeight(font.getHeight() - 5.0f).getStringWidthFloat(longName)));
  EXPECT_EQ(width, lead + text + 96);
}

TEST_F(SpeakerRowFixture, HighlightsOnlyEnabledRowsThatAreTickedOrHovered) {
  struct Case {
    const char* name;
    bool enabled, ticked, hovered, highlighted;
  };
  // A disabled row stays plain even when it is both ticked and hovered.
  const Case cases[] = {
      {"ticked", true, true, false, true},
      {"hovered", true, false, true, true},
      {"plain", true, false, false, false},
      {"disabled", false, true, true, false},
  };
  auto row = MakeRow("en", {{"en_US", "Ann", ""}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    juce::PopupMenu::Item item("Ann");
    item.isEnabled = c.enabled;
    item.isTicked = c.ticked;
    const juce::Image image = PaintRow(*row, item, c.hovered);
    const juce::Colour expected = c.highlighted ? lf.findColour(juce::PopupMenu::highlightedBackgroundColourId)
                                                : lf.findColour(16);
    // The first point lies in the background, clear of the short name. The corner stays
    // transparent, so the background does not fill the row to its edge.
    EXPECT_EQ(image.getPixelAt(250, 10), expected);
    EXPECT_EQ(image.getPixelAt(0, 0), juce::Colours::transparentBlack);
  }
}

TEST_F(SpeakerRowFixture, DrawsTheItemsPictureElseThePlaceholder) {
  auto row = MakeRow("en", {});
  juce::PopupMenu::Item item("Ann");
  const juce::Image placeholder = PaintRow(*row, item, false);
  // The placeholder's head sits in the middle of the 96 x 54 column.
  EXPECT_NE(placeholder.getPixelAt(50, 20), juce::Colours::white);

  juce::Image red(juce::Image::RGB, 20, 10, false);
  red.clear(red.getBounds(), juce::Colours::red);
  auto picture = std::make_unique<juce::DrawableImage>();
  picture->setImage(red);
  item.image = std::move(picture);
  const juce::Image own = PaintRow(*row, item, false);
  // The picture is centred at its own size, not enlarged. In a row 58 high its 10 lines lie around
  // y = 29, roughly 24 to 34, so y = 20 shows the white behind it; scaled to the column, it would
  // be red there too.
  EXPECT_EQ(own.getPixelAt(50, 29), juce::Colours::red);
  EXPECT_EQ(own.getPixelAt(50, 20), juce::Colours::white);
}

}  // namespace
