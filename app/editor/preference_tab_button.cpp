/*
 * Paints the tabs of a preference window and colours its shortcut page. The fill starts from a
 * look-and-feel colour, is shifted when the mouse is over or pressing the tab, and is drawn
 * beneath the translated name.
 */
#include "app/editor/preference_tab_button.h"

#include <algorithm>

#include "app/editor/look_and_feel_dw.h"

namespace {

// The look-and-feel's colours of the shown tab and of the others.
constexpr int SHOWN_TAB_COLOUR_ID = 0;
constexpr int TAB_COLOUR_ID = 15;

}  // namespace

PreferenceTabButton::PreferenceTabButton(const juce::String& name, juce::TabbedButtonBar& bar)
    : juce::TabBarButton(name, bar) {}

juce::Colour PreferenceTabButton::FillColour(juce::Colour base, bool darkTheme, bool highlighted) {
  // A factor of 1.0 leaves every channel as it is. At 1.1 a channel of 100 becomes 114 in the dark
  // theme (255 - 155 / 1.1), and 200 becomes 181 in the light one (200 / 1.1), fractions being
  // dropped. The result stays within 0 to 255 because the factor is never below 1.
  const double t = highlighted ? HIGHLIGHT_FACTOR : 1.0;
  const auto channel = [darkTheme, t](juce::uint8 value) {
    const double moved = darkTheme ? 255.0 - (255.0 - value) / t : value / t;
    return static_cast<juce::uint8>(static_cast<int>(moved));
  };
  return juce::Colour(channel(base.getRed()), channel(base.getGreen()), channel(base.getBlue()), base.getAlpha());
}

void PreferenceTabButton::paint(juce::Graphics& g) {
  juce::LookAndFeel& lookAndFeel = getLookAndFeel();
  const juce::Colour base = lookAndFeel.findColour(isFrontTab() ? SHOWN_TAB_COLOUR_ID : TAB_COLOUR_ID);
  // Any other look-and-feel cannot tell its theme and is treated as light.
  const auto* house = dynamic_cast<const LookAndFeel_DW*>(&lookAndFeel);
  const bool dark = house != nullptr && house->IsDark();
  g.setColour(FillColour(base, dark, isOver() || isDown()));
  g.fillRect(2, 1, std::max(getWidth() - 4, 0), std::max(getHeight() - 2, 0));

  g.setColour(lookAndFeel.findColour(juce::Label::textColourId));
  g.drawFittedText(juce::translate(getButtonText()), 6, 2, std::max(getWidth() - 12, 0),
                   std::max(getHeight() - 4, 0), juce::Justification::centredLeft, 1);
}

// The depth is ignored, so each tab has the same length however thick the bar is.
int PreferenceTabButton::getBestTabLength(int) { return TAB_LENGTH; }

void ColourKeyMappingEditor(juce::KeyMappingEditorComponent& editor, juce::Colour background, juce::Colour text) {
  editor.setColour(juce::KeyMappingEditorComponent::backgroundColourId, background);
  editor.setColour(juce::KeyMappingEditorComponent::textColourId, text);
  // The tree has a background colour of its own, so it is looked up by type among the editor's
  // children.
  for (juce::Component* child : editor.getChildren())
    if (auto* tree = dynamic_cast<juce::TreeView*>(child)) tree->setColour(juce::TreeView::backgroundColourId, background);
}
