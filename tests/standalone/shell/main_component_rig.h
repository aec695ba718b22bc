#pragma once

// A main component without an audio device, over the fake engine, whose boxes, choosers and dialogs are recorded
// and whose clock the test sets.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "app/services/config.h"
#include "standalone/shell/main_component.h"
#include "tests/support/dw_message_pump.h"
#include "tests/support/dw_recording_message_boxes.h"

namespace dwtest {

class MainComponentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    main_ = std::make_unique<MainComponent>(manager_, true, false);
    main_->SetMessageBoxes(boxes_);
    main_->SetClock([this] { return clock_; });
  }
  void TearDown() override {
    main_.reset();
    DispatchPendingMessages();
  }

  void Invoke(juce::CommandID id, bool keyDown = false, int flags = 0) {
    juce::ApplicationCommandTarget::InvocationInfo info(id);
    info.isKeyDown = keyDown;
    info.commandFlags = flags;
    main_->perform(info);
  }
  AudioController& Controller() { return main_->GetAudioController(); }
  double Position() { return Controller().GetPlayHead().getPosition()->getTimeInSeconds().orFallback(-1.0); }
  // One recorded edit of the project: "Change Volume" on the first track.
  void EditVolume(double to = -6.0) {
    Controller().GetUndoManager().beginNewTransaction();
    Controller().SetVolumeToUndoManager(0, 0.0, to);
  }

  juce::ApplicationCommandManager manager_;
  RecordingMessageBoxes boxes_;
  // Ahead of every real transaction time, as a save that follows an edit would be.
  std::int64_t clock_ = juce::Time::currentTimeMillis() + 60000;
  std::unique_ptr<MainComponent> main_;
};

}  // namespace dwtest
