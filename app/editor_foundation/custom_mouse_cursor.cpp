/*
 * Turns four embedded SVG texts into the mouse cursors of the edit tools. The constructor passes
 * each text with its hot spot to CreateMouseCursor, which parses it, renders it into an image and
 * wraps that image as a cursor. The results are held as members, so the rendering is done once per
 * CustomMouseCursor object.
 */
#include "app/editor_foundation/custom_mouse_cursor.h"

#include <memory>

namespace {

const char* const erasor_svg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="20" viewBox="0 0 20 20">)"
    R"(<path d="M2 12 L10 4 L17 11 L11 17 L7 17 Z" fill="#303030" stroke="#FFFFFF" stroke-width="1.2"/>)"
    R"(<path d="M6 8 L13 15" stroke="#FFFFFF" stroke-width="1"/></svg>)";

const char* const pen_svg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="20" viewBox="0 0 20 20">)"
    R"(<path d="M0.5 0.5 L5 2 L18 15 L15 18 L2 5 Z" fill="#303030" stroke="#FFFFFF" stroke-width="1.2"/></svg>)";

const char* const split_svg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="20" viewBox="0 0 20 20">)"
    R"(<path d="M5 1 L12 13 M15 1 L8 13" stroke="#FFFFFF" stroke-width="1.6" fill="none"/>)"
    R"(<circle cx="6.5" cy="15.5" r="3" fill="none" stroke="#FFFFFF" stroke-width="1.6"/>)"
    R"(<circle cx="13.5" cy="15.5" r="3" fill="none" stroke="#FFFFFF" stroke-width="1.6"/></svg>)";

const char* const glue_svg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="20" viewBox="0 0 20 20">)"
    R"(<path d="M6 7 L14 7 L13 19 L7 19 Z" fill="#FFFFFF" stroke="#505050" stroke-width="0.8"/>)"
    R"(<path d="M8 3 L12 3 L12 7 L8 7 Z M10 0.5 L10 3" fill="#FFFFFF" stroke="#FFFFFF" stroke-width="1"/></svg>)";

}  // namespace

juce::MouseCursor CreateMouseCursor(const juce::String& svgText, int hotSpotX, int hotSpotY) {
  const std::unique_ptr<juce::XmlElement> svg = juce::XmlDocument::parse(svgText);
  if (svg == nullptr) return {};
  // Taken after parsing, so text that is not XML returns without waiting for the message thread. A
  // caller on another thread blocks here until the lock is granted.
  const juce::MessageManagerLock lock;
  const std::unique_ptr<juce::Drawable> drawable = juce::Drawable::createFromSVG(*svg);
  if (drawable == nullptr) return {};
  // The image starts cleared, so pixels the drawing does not touch stay transparent.
  juce::Image image(juce::Image::ARGB, 20, 20, true);
  {
    // The inner scope ends the graphics context before the image is handed to the cursor, so all
    // drawing has reached the pixels by then.
    juce::Graphics g(image);
    drawable->drawWithin(g, {0.0f, 0.0f, 20.0f, 20.0f}, juce::RectanglePlacement::centred, 1.0f);
  }
  return juce::MouseCursor(image, hotSpotX, hotSpotY);
}

// The pen outline starts at (0.5, 0.5), so its hot spot (0, 0) puts the edited point at the tip.
CustomMouseCursor::CustomMouseCursor()
    : erasor_cursor_(CreateMouseCursor(erasor_svg, 5, 5)),
      pen_cursor_(CreateMouseCursor(pen_svg, 0, 0)),
      split_cursor_(CreateMouseCursor(split_svg, 10, 5)),
      glue_cursor_(CreateMouseCursor(glue_svg, 10, 5)) {}
