#include "app/panels/progress_component.h"

#include <algorithm>

namespace {

constexpr int kFillColourId = 15;
constexpr juce::uint8 kCoverAlpha = 0xB2;

}  // namespace

ProgressComponent::ProgressComponent() {
  cancel_button_.setButtonText(juce::translate("Cancel"));
  addAndMakeVisible(progress_bar_);
  addAndMakeVisible(cancel_button_);
  cancel_button_.addListener(this);
  visibilityChanged();
}

ProgressComponent::~ProgressComponent() { cancel_button_.removeListener(this); }

void ProgressComponent::Initialize(size_t total, int commandId, const juce::String& title) {
  command_id_ = 0;
  total_ = 0;
  done_ = 0;
  progress_ = 0.0;
  title_.clear();
  total_ = total;
  command_id_ = commandId;
  title_ = title;
}

void ProgressComponent::SetProgress(size_t done) {
  done_ = done;
  if (total_ != 0) progress_ = static_cast<double>(done_) / static_cast<double>(total_);
  if (!isVisible()) return;
  juce::WeakReference<ProgressComponent> self(this);
  juce::MessageManager::callAsync([self] {
    if (auto* panel = self.get()) panel->repaint();
  });
}

void ProgressComponent::visibilityChanged() {
  cancel_button_.setVisible(isVisible());
  progress_bar_.setVisible(isVisible());
}

void ProgressComponent::paint(juce::Graphics& g) {
  g.fillAll(getLookAndFeel().findColour(kFillColourId).withAlpha(kCoverAlpha));
  g.setColour(findColour(juce::TextEditor::textColourId));
  g.setFont(20.0f);
  const int w = getWidth();
  const int h = getHeight();
  const int top = h / 4;
  g.drawText(juce::translate(title_), 0, top, w, std::max(0, std::max(0, h - top) - h / 2),
             juce::Justification::centred, true);
}

void ProgressComponent::resized() {
  const int w = getWidth();
  const int h = getHeight();
  progress_bar_.setBounds(15, h / 2, w - 30, h / 6);
  cancel_button_.setBounds((w - 80) / 2, h - 45, 80, 30);
}

void ProgressComponent::buttonClicked(juce::Button* button) {
  if (button != &cancel_button_) return;
  if (juce::Component* parent = getParentComponent()) parent->postCommandMessage(command_id_);
}
