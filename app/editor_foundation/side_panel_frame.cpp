/*
 * Paints the background first, then the optional title block, and the outline last so that nothing
 * covers it.
 */
#include "app/editor_foundation/side_panel_frame.h"

void PaintSidePanelFrame(juce::Graphics& g, juce::Component& panel, const juce::String& title, bool withTitle) {
  juce::LookAndFeel& lf = panel.getLookAndFeel();
  const int width = panel.getWidth();
  g.fillAll(lf.findColour(15));
  if (withTitle) {
    g.setColour(lf.findColour(juce::Label::textColourId));
    g.setFont(18.0f);
    g.drawFittedText(title, 5, 5, width - 10, 30, juce::Justification::centredLeft, 1);
    g.setColour(lf.findColour(21));
    // Row 39 is the last of the title's 40 rows; the line keeps 5 pixels free on both sides.
    g.fillRect(5, 39, width - 10, 1);
  }
  g.setColour(lf.findColour(21));
  g.drawRect(panel.getLocalBounds(), 1);
}
