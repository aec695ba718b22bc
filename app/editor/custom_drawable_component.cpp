#include "app/editor/custom_drawable_component.h"

#include <algorithm>

#include "app/document/singer_tags.h"

CustomDrawableComponent::CustomDrawableComponent(std::unique_ptr<juce::Drawable> drawable)
    : drawable_(std::move(drawable)) {
  addAndMakeVisible(drawable_.get());
  enablementChanged();
}

void CustomDrawableComponent::SetValid(bool valid) {
  valid_ = valid;
  enablementChanged();
  repaint();
}

void CustomDrawableComponent::enablementChanged() {
  const float alpha = isEnabled() ? 1.0f : 0.3f;
  drawable_->setAlpha(valid_ ? alpha : alpha * 0.5f);
}

void CustomDrawableComponent::paint(juce::Graphics& g) {
  if (!isEnabled()) return;
  g.setColour(findColour(15).withAlpha(static_cast<juce::uint8>(valid_ ? 0x80 : 0x40)));
  g.fillRoundedRectangle(getLocalBounds().toFloat(), 4.0f);
}

void CustomDrawableComponent::resized() {
  const juce::Rectangle<float> area(2.0f, 2.0f, static_cast<float>(std::max(0, getWidth() - 4)),
                                    static_cast<float>(std::max(0, getHeight() - 4)));
  drawable_->setTransformToFit(area, juce::RectanglePlacement::stretchToFit);
}

// Each icon is an 18 x 18 drawing of white strokes.
#define DW_ICON_SVG(body) \
  R"(<svg xmlns="http://www.w3.org/2000/svg" width="18" height="18" viewBox="0 0 18 18">)" body "</svg>"
#define DW_STROKE R"( fill="none" stroke="#FFFFFF" stroke-width="1.5" stroke-linecap="round")"

const std::vector<std::pair<juce::Identifier, const char*>>& SpecialSymbolIcons() {
  static const std::vector<std::pair<juce::Identifier, const char*>> icons = {
      // A puff of air over the mouth.
      {ATTRIBUTE_SPECIAL_SYMBOL_BREATHY,
       DW_ICON_SVG(R"(<path d="M2 6 Q6 3 9 6 T16 6 M2 12 Q6 9 9 12 T16 12")" DW_STROKE "/>")},
      // A jagged edge.
      {ATTRIBUTE_SPECIAL_SYMBOL_EDGE_VOICE, DW_ICON_SVG(R"(<path d="M2 13 L5 5 L8 13 L11 5 L14 13 L16 8")" DW_STROKE "/>")},
      // Air leaving, fading out.
      {ATTRIBUTE_SPECIAL_SYMBOL_EXHALE,
       DW_ICON_SVG(R"(<path d="M2 9 L12 9 M9 6 L12 9 L9 12")" DW_STROKE R"(/><circle cx="15" cy="9" r="1" fill="#FFFFFF"/>)")},
      // A high thin tone.
      {ATTRIBUTE_SPECIAL_SYMBOL_FALSETTO,
       DW_ICON_SVG(R"(<path d="M9 16 L9 3 M5 7 L9 3 L13 7")" DW_STROKE R"(/><circle cx="9" cy="3" r="1.5" fill="#FFFFFF"/>)")},
      // Falling from above at the start.
      {ATTRIBUTE_SPECIAL_SYMBOL_HEAD_FALL, DW_ICON_SVG(R"(<path d="M3 3 Q8 3 9 9 L16 9 M6 9 L9 9")" DW_STROKE "/>")},
      // A quick flip upwards.
      {ATTRIBUTE_SPECIAL_SYMBOL_PITCH_FLIP_UP, DW_ICON_SVG(R"(<path d="M2 12 L10 12 Q13 12 15 4 M12 6 L15 4 L16 8")" DW_STROKE "/>")},
      // A rough, broken line.
      {ATTRIBUTE_SPECIAL_SYMBOL_RASPY, DW_ICON_SVG(R"(<path d="M2 9 L4 6 L5 11 L7 5 L8 12 L10 6 L11 11 L13 7 L16 9")" DW_STROKE "/>")},
      // A rolling coil.
      {ATTRIBUTE_SPECIAL_SYMBOL_ROLLED_RS,
       DW_ICON_SVG(R"(<path d="M2 11 C3 5 6 5 6 9 C6 13 9 13 9 9 C9 5 12 5 12 9 C12 13 15 13 16 7")" DW_STROKE "/>")},
      // A trembling tone.
      {ATTRIBUTE_SPECIAL_SYMBOL_SHAKEY, DW_ICON_SVG(R"(<path d="M2 9 Q3.5 5 5 9 T8 9 T11 9 T14 9 T16 9")" DW_STROKE "/>")},
      // A gentle arc.
      {ATTRIBUTE_SPECIAL_SYMBOL_SOFT, DW_ICON_SVG(R"(<path d="M2 13 Q9 3 16 13")" DW_STROKE "/>")},
      // Tension: converging lines.
      {ATTRIBUTE_SPECIAL_SYMBOL_STRAINED, DW_ICON_SVG(R"(<path d="M2 4 L16 9 L2 14 M9 4 L16 9 L9 14")" DW_STROKE "/>")},
      // Falling away at the end.
      {ATTRIBUTE_SPECIAL_SYMBOL_TAIL_FALL, DW_ICON_SVG(R"(<path d="M2 6 L9 6 Q14 6 15 15 M12 13 L15 15 L16 11")" DW_STROKE "/>")},
      // A drooping line.
      {ATTRIBUTE_SPECIAL_SYMBOL_WEARY, DW_ICON_SVG(R"(<path d="M2 5 Q9 7 10 14 M10 14 L16 14")" DW_STROKE "/>")},
      // Dotted breath.
      {ATTRIBUTE_SPECIAL_SYMBOL_WHISPER,
       DW_ICON_SVG(R"(<path d="M2 9 L16 9")" R"( fill="none" stroke="#FFFFFF" stroke-width="1.5" stroke-dasharray="1.5 2.5"/>)")},
  };
  return icons;
}

#undef DW_STROKE
#undef DW_ICON_SVG
