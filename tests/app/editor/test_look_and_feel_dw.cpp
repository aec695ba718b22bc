/*
 * Checks the colours, typefaces and hand-drawn controls of LookAndFeel_DW without opening a
 * window. Colour tests read ids as ARGB numbers, in both themes where they differ. Drawing tests
 * paint into an image and probe single pixels against the geometry, with a tolerance for smoothed
 * edges. Components that are given the fixture's look are detached from it once their images are
 * taken.
 */
#include "app/editor/look_and_feel_dw.h"

#include <gtest/gtest.h>

#include "app/editor_foundation/zelbrook_styles.h"
#include "app/services/config.h"

namespace {

// The theme follows "color_mode": 0 is dark.
struct Theme : ::testing::Test {
  Theme() { Config::GetInstance().SetColorMode(0); }
  LookAndFeel_DW lf;
};

juce::uint32 Argb(const juce::LookAndFeel& lf, int id) { return lf.findColour(id).getARGB(); }

TEST_F(Theme, ColourModeZeroStartsDarkAndSwitchesOnlyOnAChange) {
  ASSERT_TRUE(lf.IsDark());
  EXPECT_EQ(Argb(lf, 19), 0xFF303038u);
  // The V4 colour scheme has to switch along with the ids; its widget background carries the same
  // two values as id 16 in the table below.
  EXPECT_EQ(lf.getCurrentColourScheme().getUIColour(juce::LookAndFeel_V4::ColourScheme::widgetBackground).getARGB(),
            0xFF02020Au);

  lf.ChangeColourTheme(false);
  EXPECT_EQ(Argb(lf, 19), 0xFFDEE3EFu);
  EXPECT_EQ(lf.getCurrentColourScheme().getUIColour(juce::LookAndFeel_V4::ColourScheme::widgetBackground).getARGB(),
            0xFFC7CDDEu);

  // The same theme again leaves colours set by hand alone.
  lf.setColour(19, juce::Colours::red);
  lf.ChangeColourTheme(false);
  EXPECT_EQ(lf.findColour(19), juce::Colour(juce::Colours::red));
}

TEST_F(Theme, DerivedAndTranslucentRowsInBothThemes) {
  struct Row {
    int id;
    juce::uint32 dark, light;
  };
  // The first byte is alpha: 0x80 is about half, 0xCC 80 percent, 0x0D about 5 percent, and 0x00
  // draws nothing. Id 0 returns at half alpha as the selected tree item, 0x80EB7F00 in the dark
  // theme, so a new accent means changing both rows.
  const Row rows[] = {
      {0, 0xFFEB7F00, 0xFFF8960A},
      {16, 0xFF02020A, 0xFFC7CDDE},
      {27, 0xFFB6B6B6, 0xFFFAFAFA},
      {32, 0xF2FFFFFF, 0xCC000000},
      {33, 0xFFFFFFFF, 0xFF505050},
      {juce::ComboBox::backgroundColourId, 0xFF505050, 0xFFBFBDBF},
      {juce::ListBox::backgroundColourId, 0xFF505050, 0xFFBFBDBF},
      {juce::HyperlinkButton::textColourId, 0xFF9999FF, 0xFF000065},
      {juce::TreeView::selectedItemBackgroundColourId, 0x80EB7F00, 0x80F8960A},
      {juce::TreeView::evenItemsColourId, 0x0DFFFFFF, 0x0D000000},
      {juce::ToggleButton::tickDisabledColourId, 0x80FFFFFF, 0x80000000},
      {juce::TooltipWindow::outlineColourId, 0x00FFFFFF, 0x00000000},
      {juce::ComboBox::outlineColourId, 0x00000000, 0x00000000},
  };
  // The look starts dark, so the first pass asks for the theme already on and checks the colours
  // set at construction; the second makes a real switch.
  for (const bool dark : {true, false}) {
    lf.ChangeColourTheme(dark);
    for (const Row& row : rows) {
      SCOPED_TRACE(testing::Message() << "id " << std::hex << row.id << (dark ? " dark" : " light"));
      EXPECT_EQ(Argb(lf, row.id), dark ? row.dark : row.light);
    }
  }
}

TEST(LookAndFeelTypeface, FontFileServesOnlyTheDefaultSansSerifName) {
  LookAndFeel_DW lf;
  const juce::Font sans(juce::Font::getDefaultSansSerifFontName(), 14.0f, juce::Font::plain);
  const juce::Font label(ZelbrookStyles::DEFAULT_LABEL_FONT, 14.0f, juce::Font::plain);
  const juce::Typeface::Ptr before = lf.getTypefaceForFont(sans);

  // A failed load must leave the typeface in use as it was.
  EXPECT_FALSE(lf.LoadTypeface(juce::File::getSpecialLocation(juce::File::tempDirectory).getChildFile("none.otf")));
  EXPECT_EQ(lf.getTypefaceForFont(sans)->getName(), before->getName());

  const juce::File dejaVu("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
  ASSERT_TRUE(dejaVu.existsAsFile()) << "scripts/setup installs fonts-dejavu-core";
  ASSERT_TRUE(lf.LoadTypeface(dejaVu));
  const juce::Typeface::Ptr loaded = lf.getTypefaceForFont(sans);
  EXPECT_EQ(loaded->getName(), "DejaVu Sans");
  // The label font has a name of its own, so the loaded file must not take its place.
  EXPECT_NE(lf.getTypefaceForFont(label).get(), loaded.get());
}

// The component needs its size beforehand, as the image copies it. Filling the background first
// lets a test tell an unpainted pixel from a drawn one.
juce::Image Snapshot(juce::Component& component, juce::Colour background) {
  juce::Image image(juce::Image::ARGB, component.getWidth(), component.getHeight(), true);
  juce::Graphics g(image);
  g.fillAll(background);
  component.paintEntireComponent(g, true);
  return image;
}

// Each channel may differ by up to 39 and alpha is ignored. That absorbs smoothing, yet keeps the
// box fill 0x50 well apart from white, 175 away.
bool Near(juce::Colour a, juce::Colour b) {
  return std::abs(a.getRed() - b.getRed()) < 40 && std::abs(a.getGreen() - b.getGreen()) < 40 &&
         std::abs(a.getBlue() - b.getBlue()) < 40;
}

TEST_F(Theme, RadioToggleDrawsItsCircleDotAndTextWhereTheGeometrySays) {
  const juce::Colour background(juce::Colours::black);
  juce::ToggleButton button("Wg");
  button.setLookAndFeel(&lf);
  button.setRadioGroupId(1);
  button.setSize(120, 16);

  juce::Image off = Snapshot(button, background);
  button.setToggleState(true, juce::dontSendNotification);
  juce::Image on = Snapshot(button, background);
  button.setLookAndFeel(nullptr);

  const juce::Colour white(juce::Colours::white);
  // Circle from x 4 to 17.2 around y 8; the dot (diameter 4.6) at its centre (10.6, 8) only when on.
  EXPECT_TRUE(Near(on.getPixelAt(10, 8), white));
  // The ring has a radius of 6.6, so it spans y 1.4 to 14.6 and pixel (10, 1) lies on its top
  // edge, as (4, 8) does on its left. The dot spans x 8.3 to 12.9, which leaves (7, 8) empty
  // between dot and ring even when on.
  EXPECT_TRUE(Near(off.getPixelAt(10, 8), background));
  EXPECT_TRUE(Near(on.getPixelAt(7, 8), background));
  EXPECT_FALSE(Near(off.getPixelAt(4, 8), background));
  EXPECT_TRUE(Near(off.getPixelAt(2, 8), background));
  EXPECT_FALSE(Near(off.getPixelAt(10, 1), background));
  // Text starts at x 23.
  bool text = false;
  // The ring ends at 17.2, so columns 18 to 22 must stay empty; any drawn pixel from 23 on counts
  // as text.
  for (int x = 18; x < 23; ++x)
    for (int y = 0; y < 16; ++y) ASSERT_TRUE(Near(on.getPixelAt(x, y), background)) << x << "," << y;
  for (int x = 23; x < 60; ++x)
    for (int y = 0; y < 16; ++y) text = text || !Near(on.getPixelAt(x, y), background);
  EXPECT_TRUE(text);
}

TEST_F(Theme, ComboArrowRunsThroughItsThreePoints) {
  juce::ComboBox box;
  box.setLookAndFeel(&lf);
  box.setSize(100, 21);
  const juce::Image image = Snapshot(box, juce::Colours::black);
  box.setLookAndFeel(nullptr);

  const juce::Colour fill(0xFF505050);
  const juce::Colour arrow(juce::Colours::white);
  for (const auto& [x, y] : {std::pair{84, 9}, std::pair{87, 12}, std::pair{91, 9}}) {
    SCOPED_TRACE(testing::Message() << x << "," << y);
    EXPECT_FALSE(Near(image.getPixelAt(x, y), fill));
    // A thin smoothed line need not reach full white, so the test asks for brightness instead of a
    // match with the arrow colour.
    EXPECT_GT(image.getPixelAt(x, y).getBrightness(), 0.6f);
  }
  // Points above, below, left and right of the arrow, which must show plain fill.
  for (const auto& [x, y] : {std::pair{87, 5}, std::pair{87, 17}, std::pair{78, 10}, std::pair{96, 10}}) {
    SCOPED_TRACE(testing::Message() << x << "," << y);
    EXPECT_TRUE(Near(image.getPixelAt(x, y), fill));
  }
}

TEST_F(Theme, ResizerBarShowsOnlyUnderThePointerAndMenuBarUsesTheWidgetBackground) {
  for (const auto& [over, dragging] : {std::pair{false, false}, std::pair{true, false}, std::pair{false, true}}) {
    juce::Image image(juce::Image::ARGB, 8, 8, true);
    juce::Graphics g(image);
    lf.drawStretchableLayoutResizerBar(g, 8, 8, true, over, dragging);
    // Own colour 0 (the accent) at half alpha; the image keeps it premultiplied, so compare loosely.
    const juce::Colour pixel = image.getPixelAt(4, 4);
    EXPECT_EQ(pixel.getAlpha(), over || dragging ? 0x80 : 0);
    if (over || dragging) {
      // The accent 0xEB7F00 has red 235 and blue 0, so a margin of 128 holds despite the rounding
      // of premultiplied values.
      EXPECT_GT(pixel.getRed(), pixel.getBlue() + 0x80);
    }
  }
  juce::MenuBarComponent menuBar;
  juce::Image image(juce::Image::ARGB, 8, 8, true);
  juce::Graphics g(image);
  lf.drawMenuBarBackground(g, 8, 8, false, menuBar);
  EXPECT_EQ(image.getPixelAt(4, 4).getARGB(), 0xFF02020Au);
  EXPECT_TRUE(lf.areScrollbarButtonsVisible());
}

TEST_F(Theme, ComboTextLeavesRoomForTheArrow) {
  juce::ComboBox box;
  box.setSize(100, 21);
  juce::Label label;
  lf.positionComboBoxText(box, label);
  // One pixel is left free at the top, left and bottom. The label ends at x 81, short of the
  // arrow's first point at 84.
  EXPECT_EQ(label.getBounds(), juce::Rectangle<int>(1, 1, 80, 19));
  EXPECT_EQ(label.getFont(), lf.getComboBoxFont(box));
}

}  // namespace
