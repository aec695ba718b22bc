#pragma once

#include <cstdint>

#include <juce_gui_basics/juce_gui_basics.h>

// The one-line strip where short messages appear: errors on dark red, warnings on dark orange-red, information
// in the label text colour. A message disappears 4 seconds after the last one was set. The message is guarded
// by the bar's own lock, so it may be set while the bar paints.
class StatusBar : public juce::Component, public juce::Timer {
 public:
  enum MessageType : std::int32_t {
    MESSAGE_NONE = 0,
    MESSAGE_ERROR = 1,
    MESSAGE_WARNING = 2,
    MESSAGE_INFORMATION = 3,
  };

  static constexpr int MESSAGE_PERIOD_MS = 4000;

  // Shows the message and restarts the period. From another thread the repaint and the restart are posted to
  // the message thread, which owns both.
  void SetMessage(MessageType type, const juce::String& text);

  MessageType GetMessageType() const;
  juce::String GetMessageText() const;

  void paint(juce::Graphics& g) override;

  // Clears the message and stops the period.
  void timerCallback() override;

  // The height that fits one line of the bar's font with room around it.
  static int PreferredHeight();

  static juce::Colour ErrorColour();
  static juce::Colour WarningColour();

 private:
  void Restart();

  MessageType type_ = MESSAGE_NONE;
  juce::String text_;
  juce::CriticalSection lock_;
  // Made on the message thread with the bar, so that other threads only copy it.
  juce::Component::SafePointer<StatusBar> self_{this};
};
