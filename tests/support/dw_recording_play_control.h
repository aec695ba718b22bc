#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "standalone/audio/play_control.h"

namespace dwtest {

// A transport that keeps its loop range, play position and play and loop flags, and logs every call as text,
// e.g. "SetLoopRange(1.5, 3)" or "TransportPlay(true, notify)".
class RecordingPlayControl : public IPlayControl {
 public:
  void TransportPlay(bool shouldPlay, juce::NotificationType n) override {
    playing = shouldPlay;
    Log("TransportPlay(" + Flag(shouldPlay) + Quiet(n) + ")");
  }
  void TransportLoop(bool shouldLoop, juce::NotificationType n) override {
    looping = shouldLoop;
    Log("TransportLoop(" + Flag(shouldLoop) + Quiet(n) + ")");
  }
  void SetLoopRange(const juce::Range<double>& range) override {
    loop_range = range;
    Log("SetLoopRange(" + Num(range.getStart()) + ", " + Num(range.getEnd()) + ")");
  }
  juce::Range<double> GetLoopRange() const override { return loop_range; }
  void MovePosition(double delta) override {
    position += delta;
    Log("MovePosition(" + Num(delta) + ")");
  }
  void MoveToStartPosition() override {
    position = 0.0;
    Log("MoveToStartPosition()");
  }
  void SetPlayPosition(double seconds) override {
    position = seconds;
    Log("SetPlayPosition(" + Num(seconds) + ")");
  }
  bool IsPlaying() const override { return playing; }

  // Six significant digits, as a stream writes them: 11.5, 0.25, 180.
  static std::string Num(double value) {
    std::ostringstream out;
    out << value;
    return out.str();
  }

  std::vector<std::string> calls;
  juce::Range<double> loop_range;
  double position = 0.0;
  bool playing = false;
  bool looping = false;

 private:
  void Log(const std::string& call) { calls.push_back(call); }
  static std::string Flag(bool on) { return on ? "true" : "false"; }
  static std::string Quiet(juce::NotificationType n) {
    return n == juce::dontSendNotification ? ", quiet" : ", notify";
  }
};

}  // namespace dwtest
