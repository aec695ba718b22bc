#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/editor_foundation/play_position_broadcaster.h"

// Common base of a track editor's controllers (the standalone's and the plug-in's). Tool bars find the
// nearest one among their parents to have the editor state stored with the track after they changed it.
class AbstractPanelController : public PlayPositionListener {
 public:
  // A panel button: its icon drawn over the normal button background, 3 pixels in from every edge.
  class IconButton : public juce::DrawableButton {
   public:
    explicit IconButton(const juce::String& name);
    juce::Rectangle<float> getImageBounds() const override;
  };

  ~AbstractPanelController() override = default;

  // Asks the controller enclosing `component`, if any, to store the editor state.
  static void UpdatePluginStateAbove(juce::Component& component) {
    if (auto* controller = component.findParentComponentOfClass<AbstractPanelController>())
      controller->UpdatePluginState();
  }

  // Gives `button` the icon `svg` (pressed: the icon with white turned black), makes it toggle on clicks and
  // adds it, visible, to `parent`. A document that does not parse leaves the button without images.
  static void SetUpIconButton(IconButton& button, const char* svg, juce::Component& parent);

  // The panel buttons' icons: white shapes on a 24 x 24 canvas.
  static const char* const lyric_svg_;
  static const char* const fader_svg_;
  static const char* const property_svg_;
  static const char* const tempo_svg_;
  static const char* const beat_svg_;
  static const char* const key_svg_;
  static const char* const dynamics_svg_;
};
