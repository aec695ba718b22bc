/*
 * Swaps editors in a viewport, carries the scroll position over to the next one, and fits the
 * editor's width whenever the content or the panel's size changes.
 */
#include "app/symbols/object_property_panel.h"

#include "app/editor_foundation/side_panel_frame.h"

namespace {

constexpr int HEADER_HEIGHT = 40;
constexpr int HEADER_MIN_PANEL_HEIGHT = 130;

}  // namespace

ObjectPropertyPanel::ObjectPropertyPanel() { addAndMakeVisible(viewport_); }

void ObjectPropertyPanel::SetPropertyContent(juce::Component* content, bool owned) {
  // Read before the old editor goes. Showing null keeps the saved position, so clearing the panel
  // and then setting a new editor still restores it.
  if (viewport_.getViewedComponent() != nullptr) saved_position_ = viewport_.getViewPosition();
  viewport_.setViewedComponent(content, owned);
  if (content == nullptr) return;
  FitContentWidth();
  if (saved_position_.has_value()) {
    viewport_.setViewPosition(*saved_position_);
    saved_position_.reset();
  }
}

void ObjectPropertyPanel::FitContentWidth() {
  juce::Component* content = viewport_.getViewedComponent();
  if (content == nullptr) return;
  const bool fits = content->getY() >= 0 && content->getBottom() <= viewport_.getHeight();
  const int width = getWidth() - (fits ? 0 : viewport_.getScrollBarThickness());
  content->setSize(std::max(width, 0), content->getHeight());
}

void ObjectPropertyPanel::paint(juce::Graphics& g) {
  PaintSidePanelFrame(g, *this, juce::translate("Property"), getHeight() > HEADER_MIN_PANEL_HEIGHT);
}

void ObjectPropertyPanel::resized() {
  // The same test as in paint, so the header and the space for it come and go together.
  const int top = getHeight() > HEADER_MIN_PANEL_HEIGHT ? HEADER_HEIGHT : 0;
  viewport_.setBounds(0, top, getWidth(), getHeight() - top);
  FitContentWidth();
}
