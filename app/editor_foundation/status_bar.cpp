/*
 * Keeps one message and its type under a lock and paints them until a timer clears them. Setting a
 * message stores it on the calling thread, then brings the repaint and the new countdown to the
 * message thread.
 */
#include "app/editor_foundation/status_bar.h"

namespace {

constexpr float kFontHeight = 15.0f;

}  // namespace

// A height of 15 gives 22.5, cut to 22 pixels.
int StatusBar::PreferredHeight() { return static_cast<int>(juce::Font(kFontHeight).getHeight() * 1.5f); }

void StatusBar::SetMessage(MessageType type, const juce::String& text) {
  {
    const juce::ScopedLock hold(lock_);
    text_ = text;
    type_ = type;
  }
  // The lock is already released here, so neither the repaint nor the posting happens while it is
  // held.
  if (juce::MessageManager::existsAndIsCurrentThread()) {
    Restart();
    return;
  }
  // The safe pointer becomes null when the bar is deleted, so a call that arrives late does
  // nothing.
  juce::MessageManager::callAsync([bar = self_] {
    if (bar != nullptr) bar->Restart();
  });
}

void StatusBar::Restart() {
  stopTimer();
  repaint();
  startTimer(MESSAGE_PERIOD_MS);
}

StatusBar::MessageType StatusBar::GetMessageType() const {
  const juce::ScopedLock hold(lock_);
  return type_;
}

juce::String StatusBar::GetMessageText() const {
  const juce::ScopedLock hold(lock_);
  return text_;
}

void StatusBar::timerCallback() {
  {
    const juce::ScopedLock hold(lock_);
    text_.clear();
    type_ = MESSAGE_NONE;
  }
  stopTimer();
  repaint();
}

juce::Colour StatusBar::ErrorColour() { return juce::Colours::red.darker(0.4f); }

juce::Colour StatusBar::WarningColour() { return juce::Colours::orangered.darker(0.4f); }

void StatusBar::paint(juce::Graphics& g) {
  const juce::ScopedLock hold(lock_);
  const juce::Colour plain = getLookAndFeel().findColour(15);
  // After the period the bar is plain background, which hides it without changing the layout.
  if (text_.isEmpty() || type_ == MESSAGE_NONE) {
    g.fillAll(plain);
    return;
  }
  juce::Colour text_colour = juce::Colours::white;
  if (type_ == MESSAGE_ERROR) {
    g.fillAll(ErrorColour());
  } else if (type_ == MESSAGE_WARNING) {
    g.fillAll(WarningColour());
  } else {
    g.fillAll(plain);
    text_colour = getLookAndFeel().findColour(juce::Label::textColourId);
  }
  g.setColour(text_colour);
  g.setFont(juce::Font(kFontHeight));
  g.drawText(text_, juce::Rectangle<int>(10, 0, std::max(getWidth() - 10, 0), getHeight()),
             juce::Justification::centredLeft, true);
}
