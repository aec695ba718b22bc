/*
 * Shows one component centred over a dimmed backdrop and puts the whole panel away again.
 * SetContent swaps the content through ReleaseContent, remembers its natural size and has
 * resized() place it. Close either hides the panel at once or starts a timer whose ticks push it
 * down until its top reaches the height noted at the start. Hiding neither releases the content
 * nor moves a slid panel back up.
 */
#include "app/panels/dialog_base_panel.h"

namespace {

constexpr int kMargin = 10;
constexpr int kCloseButtonSide = 25;
constexpr float kCrossSize = 30.0f;
// 0x99 is 153 of 255, so the backdrop covers the editor at 60 percent.
constexpr juce::uint8 kBackdropAlpha = 0x99;
// The application's panel background in the look and feel.
constexpr int kPanelBackgroundColourId = 15;

}  // namespace

DialogBasePanel::DialogBasePanel(juce::Component* content, bool slideOnClose) : slide_on_close_(slideOnClose) {
  addAndMakeVisible(close_button_);
  close_button_.onClick = [this] { Close(); };
  lookAndFeelChanged();
  if (content != nullptr) SetContent(content, true);
}

DialogBasePanel::~DialogBasePanel() {
  stopTimer();
  ReleaseContent();
}

void DialogBasePanel::ReleaseContent() {
  if (content_ == nullptr) return;
  removeChildComponent(content_);
  if (owns_content_) delete content_;
  content_ = nullptr;
}

void DialogBasePanel::SetContent(juce::Component* content, bool ownsContent) {
  // This must come before the flag is overwritten, because ReleaseContent reads the old content's
  // ownership. Passing the current content again does not delete it.
  if (content != content_) ReleaseContent();
  content_ = content;
  owns_content_ = ownsContent;
  if (content_ != nullptr) {
    addAndMakeVisible(content_);
    content_width_ = content_->getWidth();
    content_height_ = content_->getHeight();
  } else {
    content_width_ = 0;
    content_height_ = 0;
  }
  resized();
}

void DialogBasePanel::lookAndFeelChanged() {
  close_button_.setShape(getLookAndFeel().getCrossShape(kCrossSize), true, true, false);
  const juce::Colour base = findColour(juce::Label::textColourId);
  close_button_.setColours(base, base.darker(0.4f), base.brighter(0.4f));
}

void DialogBasePanel::paint(juce::Graphics& g) {
  // The backdrop is black when neither the panel nor its look and feel specifies a window
  // background.
  const juce::Colour window = isColourSpecified(juce::ResizableWindow::backgroundColourId) ||
                                      getLookAndFeel().isColourSpecified(juce::ResizableWindow::backgroundColourId)
                                  ? findColour(juce::ResizableWindow::backgroundColourId)
                                  : juce::Colours::black;
  g.fillAll(window.withAlpha(kBackdropAlpha));
  if (content_ != nullptr) {
    g.setColour(findColour(kPanelBackgroundColourId));
    g.fillRect(content_->getBounds());
  }
}

void DialogBasePanel::resized() {
  const auto area = getLocalBounds().reduced(kMargin);
  const int side = juce::jmin(kCloseButtonSide, area.getWidth(), area.getHeight());
  close_button_.setBounds(kMargin + area.getWidth() - side, kMargin, side, side);
  if (content_ == nullptr) return;
  // The height starts from the remembered one, not the current one, so a squeezed content
  // recovers: 300 high becomes 200 in a panel of 200 and 300 again in one of 600.
  content_->setSize(content_width_, juce::jmin(content_height_, getHeight()));
  content_->setCentrePosition(getLocalBounds().getCentre());
}

void DialogBasePanel::Close() {
  if (!slide_on_close_) {
    Hide();
    return;
  }
  // For a panel 600 high at y = 0, twelve ticks move it to 600 and the thirteenth hides it.
  slide_target_ = getHeight();
  startTimer(kSlideIntervalMs);
}

void DialogBasePanel::timerCallback() {
  if (getY() < slide_target_) {
    setBounds(getBounds().translated(0, kSlideStep));
    return;
  }
  stopTimer();
  Hide();
}

void DialogBasePanel::Hide() {
  setVisible(false);
  setAlwaysOnTop(false);
}
