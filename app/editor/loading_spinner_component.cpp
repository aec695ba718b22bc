/*
 * Visibility starts and stops a timer whose ticks only ask for a repaint; the look and feel draws
 * the animation, so no frame count is kept here.
 */
#include "app/editor/loading_spinner_component.h"

namespace {

constexpr int kFrameIntervalMs = 50;
constexpr int kSpinnerSize = 288;

}  // namespace

LoadingSpinnerComponent::~LoadingSpinnerComponent() { stopTimer(); }

// At 800 by 600 the square starts at x = 144 + 112 = 256 and y = 156. The size is fixed: a height
// of 200 gives y = -44, not a smaller square.
juce::Rectangle<int> LoadingSpinnerComponent::SpinnerBounds() const {
  // Placed as in a 512-pixel-wide layout whose animation square starts 112 pixels in.
  return {(getWidth() - 512) / 2 + 112, (getHeight() - kSpinnerSize) / 2, kSpinnerSize, kSpinnerSize};
}

void LoadingSpinnerComponent::visibilityChanged() {
  if (isVisible()) {
    startTimer(kFrameIntervalMs);
  } else {
    stopTimer();
  }
}

void LoadingSpinnerComponent::timerCallback() { repaint(); }

void LoadingSpinnerComponent::paint(juce::Graphics& g) {
  g.fillAll(findColour(juce::ResizableWindow::backgroundColourId).withAlpha(static_cast<juce::uint8>(0x99)));
  const juce::Rectangle<int> square = SpinnerBounds();
  getLookAndFeel().drawSpinningWaitAnimation(g, findColour(juce::Label::textColourId), square.getX(), square.getY(),
                                             square.getWidth(), square.getHeight());
}
