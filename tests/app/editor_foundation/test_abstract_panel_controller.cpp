/*
 * Checks the icon buttons of the panel controller in two steps: where the icon lies inside a
 * button of a given size, and what SetUpIconButton does with SVG text. Setting up parses the text
 * into button images and adds the button to a parent. A text that does not parse costs only the
 * images; the button still works.
 */
#include <gtest/gtest.h>

#include "app/editor_foundation/abstract_panel_controller.h"
#include "tests/support/dw_headless_gui.h"

namespace {

// The size loses 3 px on each side, so 30 x 10 gives 24 x 4. For 4 x 0 the results would be -2 and
// -6; both are held at 0 while the origin stays at (3, 3).
TEST(IconButton, IconSitsThreePixelsInsideAndNeverNegative) {
  struct Case {
    int width;
    int height;
    juce::Rectangle<float> expected;
  };
  const Case cases[] = {
      {26, 26, {3.0f, 3.0f, 20.0f, 20.0f}},
      {30, 10, {3.0f, 3.0f, 24.0f, 4.0f}},
      {4, 0, {3.0f, 3.0f, 0.0f, 0.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(juce::String(c.width) + " x " + juce::String(c.height));
    AbstractPanelController::IconButton button("b");
    button.setSize(c.width, c.height);
    EXPECT_EQ(button.getImageBounds(), c.expected);
  }
}

TEST(IconButton, SetUpGivesImagesOnlyForAnIconThatParses) {
  const char* const icons[] = {AbstractPanelController::lyric_svg_,    AbstractPanelController::fader_svg_,
                               AbstractPanelController::property_svg_, AbstractPanelController::tempo_svg_,
                               AbstractPanelController::beat_svg_,     AbstractPanelController::key_svg_,
                               AbstractPanelController::dynamics_svg_};
  for (const char* icon : icons) {
    juce::Component parent;
    AbstractPanelController::IconButton button("icon");
    AbstractPanelController::SetUpIconButton(button, icon, parent);
    EXPECT_NE(button.getNormalImage(), nullptr);
    EXPECT_NE(button.getDownImage(), nullptr);
    EXPECT_EQ(button.getParentComponent(), &parent);
  }

  juce::Component parent;
  AbstractPanelController::IconButton button("broken");
  AbstractPanelController::SetUpIconButton(button, "not a picture", parent);
  EXPECT_EQ(button.getNormalImage(), nullptr);
  EXPECT_TRUE(button.isVisible());
  EXPECT_EQ(button.getParentComponent(), &parent);
  button.setSize(20, 20);
  dwtest::Click(button);
  // One click turns the toggle state on, so set-up has to enable toggling even when there is no
  // picture.
  EXPECT_TRUE(button.getToggleState());
}

}  // namespace
