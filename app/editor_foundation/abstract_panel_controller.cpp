/*
 * Builds the editor's toggling icon buttons and holds the SVG text for them. SetUpIconButton makes
 * two drawables from one document, recolours the second for the pressed look and hands both to the
 * button, which draws them inside the area that IconButton reports. The recolouring matches pure
 * white only, so a shape filled with another colour would look the same in both.
 */
#include "app/editor_foundation/abstract_panel_controller.h"

#include <algorithm>

AbstractPanelController::IconButton::IconButton(const juce::String& name)
    : juce::DrawableButton(name, juce::DrawableButton::ImageOnButtonBackground) {}

juce::Rectangle<float> AbstractPanelController::IconButton::getImageBounds() const {
  // A 40 x 30 button gets a 34 x 24 icon area; below 6 pixels the size stops at 0 instead of going
  // negative.
  return {3.0f, 3.0f, static_cast<float>(std::max(0, getWidth() - 6)),
          static_cast<float>(std::max(0, getHeight() - 6))};
}

void AbstractPanelController::SetUpIconButton(IconButton& button, const char* svg, juce::Component& parent) {
  if (std::unique_ptr<juce::XmlElement> xml = juce::parseXML(juce::String::fromUTF8(svg))) {
    std::unique_ptr<juce::Drawable> normal = juce::Drawable::createFromSVG(*xml);
    // A second drawable is needed because replaceColour changes its object in place; with a single
    // one the normal icon would turn black too.
    std::unique_ptr<juce::Drawable> pressed = juce::Drawable::createFromSVG(*xml);
    if (normal != nullptr && pressed != nullptr) {
      pressed->replaceColour(juce::Colours::white, juce::Colours::black);
      // The button copies the drawables, so both can be freed at the end of this block. With no
      // image for hovering, it falls back to the normal one.
      button.setImages(normal.get(), nullptr, pressed.get());
    }
  }
  // Done outside the checks, so a button whose icon failed to load still toggles and appears.
  button.setClickingTogglesState(true);
  parent.addAndMakeVisible(button);
}

// White shapes on a 24 x 24 canvas.
const char* const AbstractPanelController::lyric_svg_ =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24">)"
    R"(<path d="M4 5 H20 V7 H4 Z M4 10 H20 V12 H4 Z M4 15 H14 V17 H4 Z" fill="#FFFFFF"/>)"
    R"(<path d="M16 14 L21 19 L19 21 L14 16 Z" fill="#FFFFFF"/></svg>)";
const char* const AbstractPanelController::fader_svg_ =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24">)"
    R"(<path d="M6 3 H8 V21 H6 Z M11 3 H13 V21 H11 Z M16 3 H18 V21 H16 Z" fill="#FFFFFF"/>)"
    R"(<path d="M4 14 H10 V17 H4 Z M9 6 H15 V9 H9 Z M14 11 H20 V14 H14 Z" fill="#FFFFFF"/></svg>)";
// The inner square is drawn in the opposite direction to the outer one, so the default nonzero
// fill leaves a hole and a frame 2 units thick. Reversing either would fill the whole square.
const char* const AbstractPanelController::property_svg_ =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24">)"
    R"(<path d="M4 4 H20 V20 H4 Z M6 6 V18 H18 V6 Z" fill="#FFFFFF"/>)"
    R"(<path d="M8 8 H16 V10 H8 Z M8 11 H16 V13 H8 Z M8 14 H13 V16 H8 Z" fill="#FFFFFF"/></svg>)";
const char* const AbstractPanelController::tempo_svg_ =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24">)"
    R"(<path d="M10 3 H14 L19 21 H5 Z M11 6 L8 19 H16 L13 6 Z" fill="#FFFFFF"/>)"
    R"(<path d="M11.2 14 L16.5 6.5 L17.7 7.3 L12.6 15 Z" fill="#FFFFFF"/></svg>)";
const char* const AbstractPanelController::beat_svg_ =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24">)"
    R"(<path d="M8 3 H11 V10 H13 V3 H16 V11 H8 Z" fill="#FFFFFF"/>)"
    R"(<path d="M6 12 H18 V13 H6 Z M8 14 H16 V16 H10 V17 H15 V21 H8 V19 H13 V18 H8 Z" fill="#FFFFFF"/></svg>)";
const char* const AbstractPanelController::key_svg_ =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24">)"
    R"(<path d="M9 3 H11 V8 L15 7 V3 H17 V7 L19 6.5 V8.5 L17 9 V13 L19 12.5 V14.5 L17 15 V21 H15 V15.5 )"
    R"(L11 16.5 V21 H9 V17 L5 18 V16 L9 15 V11 L5 12 V10 L9 9 Z M11 10.5 V14.5 L15 13.5 V9.5 Z" )"
    R"(fill="#FFFFFF"/></svg>)";
const char* const AbstractPanelController::dynamics_svg_ =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24">)"
    R"(<path d="M3 12 L21 5 V7.2 L8.6 12 L21 16.8 V19 Z" fill="#FFFFFF"/></svg>)";
