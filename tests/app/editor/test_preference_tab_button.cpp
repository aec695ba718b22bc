/*
 * Tests the tab buttons of the preferences window: the fill colour as pure arithmetic, then its
 * use in a painted button. The second test places real buttons in a tab bar, because their size
 * and front state come from it. It computes the expected fill with FillColour, so it relies on the
 * first test for the values and itself checks only which base colour, margins and state are used.
 */
#include "app/editor/preference_tab_button.h"

#include <gtest/gtest.h>

#include "app/editor/look_and_feel_dw.h"
#include "tests/app/editor/painted_image.h"

namespace {

// The dark theme moves channels toward white and the light theme toward black. Truncation applies
// to the final value: for 40, 255 - 215 / 1.1 = 59.54 gives 59, whereas truncating the quotient
// first would give 60.
TEST(PreferenceTabButton, HighlightMovesEachChannelByTheFactorAndKeepsAlpha) {
  struct Case {
    const char* name;
    juce::uint32 base;
    bool dark, highlighted;
    juce::uint32 expected;
  };
  const Case cases[] = {
      // 255 - (255 - v) / 1.1, truncated: 40 -> 59, 48 -> 66, 0 -> 23, 255 stays.
      {"dark theme under the mouse", 0xFF282830, true, true, 0xFF3B3B42},
      {"dark keeps alpha", 0x8000FF28, true, true, 0x8017FF3B},
      // v / 1.1, truncated: 250 -> 227, 235 -> 213, 127 -> 115, 0 stays.
      {"light theme under the mouse", 0xFFFAFAFA, false, true, 0xFFE3E3E3},
      {"light keeps alpha", 0x40EB7F00, false, true, 0x40D57300},
      {"dark, not under the mouse", 0xFF282830, true, false, 0xFF282830},
      {"light, not under the mouse", 0x40EB7F00, false, false, 0x40EB7F00},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PreferenceTabButton::FillColour(juce::Colour(c.base), c.dark, c.highlighted).getARGB(), c.expected);
  }
}

// Tabs down the left made of preference tab buttons.
class Tabs : public juce::TabbedComponent {
 public:
  Tabs() : juce::TabbedComponent(juce::TabbedButtonBar::TabsAtLeft) {}
  juce::TabBarButton* createTabButton(const juce::String& name, int) override {
    // The tab bar takes ownership of the returned button.
    return new PreferenceTabButton(name, getTabbedButtonBar());
  }
};

// Whether some pixel of `image` inside `area` differs from `colour`.
bool DiffersSomewhere(const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour) {
  for (int y = area.getY(); y < area.getBottom(); ++y)
    for (int x = area.getX(); x < area.getRight(); ++x)
      if (image.getPixelAt(x, y) != colour) return true;
  return false;
}

TEST(PreferenceTabButton, FillsInsideAMarginInTheShownOrBaseColourWithTheName) {
  // Declared before the tabs so that it is destroyed after them.
  LookAndFeel_DW lf;
  Tabs tabs;
  tabs.setLookAndFeel(&lf);
  tabs.setTabBarDepth(100);
  tabs.addTab("General", juce::Colours::black, nullptr, false);
  tabs.addTab("Audio", juce::Colours::black, nullptr, false);
  tabs.setSize(300, 200);
  // Both pointers are owned by the bar and stay valid as long as its tabs are not removed.
  juce::TabBarButton* front = tabs.getTabbedButtonBar().getTabButton(0);
  juce::TabBarButton* back = tabs.getTabbedButtonBar().getTabButton(1);
  ASSERT_NE(dynamic_cast<PreferenceTabButton*>(front), nullptr);
  EXPECT_EQ(front->getBounds(), juce::Rectangle<int>(0, 0, 100, 30));
  EXPECT_EQ(back->getHeight(), 30) << "the bar spaces the tabs itself";

  struct Case {
    const char* name;
    bool dark;
    juce::TabBarButton* button;
    juce::Button::ButtonState state;
    int colour_id;
  };
  // Tab 0 is in front and uses colour 0; the other uses 15. A pressed button counts as highlighted
  // just like one under the mouse.
  const Case cases[] = {
      {"dark, shown", true, front, juce::Button::buttonNormal, 0},
      {"dark, other", true, back, juce::Button::buttonNormal, 15},
      {"dark, other under the mouse", true, back, juce::Button::buttonOver, 15},
      {"light, shown and pressed", false, front, juce::Button::buttonDown, 0},
      {"light, other under the mouse", false, back, juce::Button::buttonOver, 15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    lf.ChangeColourTheme(c.dark);
    c.button->setState(c.state);
    // Looked up after the theme change, since the same id gives another colour in each theme.
    const juce::Colour fill = PreferenceTabButton::FillColour(lf.findColour(c.colour_id), c.dark,
                                                              c.state != juce::Button::buttonNormal);
    const juce::Image image = PaintedImage(*c.button);
    EXPECT_EQ(image.getPixelAt(90, 15), fill);
    // With the corner at (97, 28), this shows that the fill spans x 2 to 97 and y 1 to 28 of the
    // 100 x 30 button, with square corners.
    EXPECT_EQ(image.getPixelAt(2, 1), fill);
    EXPECT_EQ(image.getPixelAt(97, 28), fill);
    EXPECT_EQ(image.getPixelAt(1, 15), juce::Colour()) << "a margin of 2 at the sides";
    EXPECT_EQ(image.getPixelAt(50, 0), juce::Colour()) << "a margin of 1 at the top";
    EXPECT_EQ(image.getPixelAt(98, 15), juce::Colour());
    EXPECT_EQ(image.getPixelAt(50, 29), juce::Colour());
    // The area lies wholly within the fill, so a differing pixel can only come from the text.
    EXPECT_TRUE(DiffersSomewhere(image, {6, 2, 40, 26}, fill)) << "the name at the left";
    c.button->setState(juce::Button::buttonNormal);
  }
  // The cast relies on the dynamic_cast check above. The length is the 30 px that the bar gave
  // each tab.
  EXPECT_EQ(static_cast<PreferenceTabButton*>(front)->getBestTabLength(100), 30);
  tabs.setLookAndFeel(nullptr);
}

}  // namespace
