#pragma once

// A one-track plug-in's real-time fixture: host blocks on an audio thread of their own under a scripted
// transport, with the editor window open and the editor's timer turn after each block, over a frozen track or a
// live one the fake engine renders block by block.

#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "app/plugin_track/singer_plugin_editor.h"
#include "tests/app/plugin_track/plugin_track_rig.h"
#include "tests/support/dw_lock_counter.h"
#include "tests/support/dw_message_pump.h"
#include "tests/support/dw_real_time_steps.h"

namespace dwtest {

template <class Processor, TrackVariant Variant>
class TrackRealTimeTest : public TrackProcessorTest<Processor, Variant> {
 protected:
  static constexpr int HOST_BLOCK = 256;
  // Where the two notes of MakeSinging sing at 120 beats a minute.
  static constexpr SungSpan SUNG{static_cast<std::int64_t>(2 * RATE), static_cast<std::int64_t>(3 * RATE)};

  void SetUp() override {
    TrackProcessorTest<Processor, Variant>::SetUp();
    host_.setIsPlaying(false);
    MoveHostTo(0);
    host_.setBpm(120.0);
  }
  void TearDown() override {
    editor_.reset();
    DispatchPendingMessages();
    TrackProcessorTest<Processor, Variant>::TearDown();
  }

  // A singing track frozen on a file, with its editor open. It reads its file: the blocks hold the processor's
  // own work. A frozen track sings with its excitation mode off.
  void MakeFrozenWithEditor() {
    this->MakeSinging();
    this->singer_->excitation_mode_ = false;
    FreezeOn(*this->singer_, std::vector<float>(static_cast<size_t>(8 * RATE), 0.25f));
    editor_ = std::make_unique<SingerPluginEditor>(*this->processor_);
  }

  // A singing track the fake engine renders on each block, with its editor open.
  void MakeLiveWithEditor() {
    this->MakeSinging();
    editor_ = std::make_unique<SingerPluginEditor>(*this->processor_);
  }

  void MakeWithEditor(RealTimeSinging singing) {
    if (singing == RealTimeSinging::FROZEN) {
      MakeFrozenWithEditor();
    } else {
      MakeLiveWithEditor();
    }
  }

  // One host block holding `host_audio_` in both channels, on an audio thread of its own, the host's transport
  // moving on while it plays; what it did there and what it played.
  RealTimeBlock Block() {
    this->play_head_.position = host_;
    RealTimeBlock block;
    const std::int64_t from = *host_.getTimeInSamples();
    block.sings = host_.getIsPlaying() && SUNG.Covers(from, HOST_BLOCK);
    block.work = EngineBlockOnAudioThread([this] {
      juce::AudioBuffer<float>& buffer = this->buffer_;
      buffer.setSize(2, HOST_BLOCK, false, false, true);
      for (int channel = 0; channel < 2; ++channel) {
        juce::FloatVectorOperations::fill(buffer.getWritePointer(channel), host_audio_, HOST_BLOCK);
      }
      juce::MidiBuffer midi;
      this->processor_->processBlock(buffer, midi);
    });
    block.sound.assign(this->buffer_.getReadPointer(0), this->buffer_.getReadPointer(0) + HOST_BLOCK);
    if (host_.getIsPlaying()) MoveHostTo(from + HOST_BLOCK);
    return block;
  }

  void MoveHostTo(std::int64_t samples) {
    host_.setTimeInSamples(samples);
    host_.setTimeInSeconds(static_cast<double>(samples) / RATE);
  }

  // The host jumps while it plays. A frozen track's worker reads its file from there on: the host plays on in real
  // time, as after any jump, until the track sings again and a few blocks more, so that the step judges the
  // blocks once the worker has caught up.
  void JumpHostTo(std::int64_t samples) {
    MoveHostTo(samples);
    if (this->singer_->GetFreezeState() != 2 || !host_.getIsPlaying()) return;
    const int blockMilliseconds = static_cast<int>(1000.0 * HOST_BLOCK / RATE) + 1;
    int sung = 0;
    for (int tries = 0; tries < 400 && sung < 4; ++tries) {
      const RealTimeBlock block = Block();
      Poll();
      if (!block.sings) return;
      sung = LongestSilence(block.sound) < SILENT_RUN ? sung + 1 : 0;
      juce::Thread::sleep(blockMilliseconds);
    }
    EXPECT_EQ(sung, 4) << "the frozen track did not sing again after the jump";
  }

  // The editor's timer turn after a block.
  void Poll() {
    this->processor_->DeliverPublishedCommands();
    DispatchPendingMessages();
  }

  // Warm-up: one play and stop of the host.
  void PlayAndStopOnce() {
    host_.setIsPlaying(true);
    for (int i = 0; i < 4; ++i) {
      Block();
      Poll();
    }
    host_.setIsPlaying(false);
    Block();
    Poll();
  }

  // Block, then Poll; what the block did, with the commands the listener heard from the block itself.
  RealTimeBlock BlockThenPoll() {
    this->commands_.received.clear();
    RealTimeBlock block = Block();
    block.told = this->commands_.received.size();
    Poll();
    return block;
  }

  // The host's play, seek, loop, tempo change and stop, the preview keys and the editor's play, seek and stop.
  std::vector<RealTimeStep> TransportAndPreviewSteps() {
    juce::MidiKeyboardState& keys = this->processor_->GetKeyboardState();
    PluginStatus& status = this->processor_->GetPluginStatus();
    return {
        {"host plays", [this] { host_.setIsPlaying(true); MoveHostTo(static_cast<std::int64_t>(2 * RATE)); }},
        {"host seeks", [this] { JumpHostTo(static_cast<std::int64_t>(4 * RATE)); }},
        {"host loops back", [this] { JumpHostTo(static_cast<std::int64_t>(2 * RATE)); }},
        {"host changes tempo", [this] { host_.setBpm(90.0); }},
        {"key pressed while playing", [&keys] { keys.noteOn(1, 60, 1.0f); }},
        {"host stops", [this] { host_.setIsPlaying(false); }},
        {"preview key down", [&keys] { keys.noteOn(1, 64, 1.0f); }},
        {"preview key up", [&keys] { keys.noteOff(1, 64, 0.0f); }},
        {"editor plays", [&status] { status.SetToPlayModeFromEditor(); }},
        {"editor seeks while playing", [&status] { status.UpdatePositionFromEditor(3.0); }},
        {"editor stops", [&status] { status.StopFromEditor(); }},
        {"editor returns to zero", [&status] { status.UpdatePositionFromEditor(0.0); }},
    };
  }

  // The edits made while the host plays the song: a note, its undo and redo, the voice, the host's rate
  // and a state the host restores on a thread of its own.
  std::vector<RealTimeStep> EditingSteps() {
    const juce::MemoryBlock saved = this->SavedBytes();
    std::vector<RealTimeStep> steps = {
        {"host plays the song", [this] { host_.setIsPlaying(true); MoveHostTo(static_cast<std::int64_t>(2 * RATE)); }},
    };
    for (RealTimeStep& step : SongEditingSteps<Singer>(*this->singer_, 1, Note(4800, 960, "lo"),
                                                      InstalledAnnVoice("2.0"), DispatchMessagesUntil)) {
      steps.push_back(std::move(step));
    }
    const std::vector<RealTimeStep> rest = {
        {"host plays from the start of the song again",
         [this] {
           host_.setIsPlaying(true);
           MoveHostTo(static_cast<std::int64_t>(2 * RATE));
         }},
        {"host changes rate", [this] { this->Prepare(44100.0); }},
        {"host returns to its rate", [this] { this->Prepare(RATE); }},
        {"state restored on a host thread",
         [this, saved] {
           std::thread host([this, &saved] {
             this->processor_->setStateInformation(saved.getData(), static_cast<int>(saved.getSize()));
           });
           host.join();
           DispatchPendingMessages();
         },
         false},
        {"host stops", [this] { host_.setIsPlaying(false); }},
    };
    steps.insert(steps.end(), rest.begin(), rest.end());
    return steps;
  }

  juce::AudioPlayHead::PositionInfo host_;
  float host_audio_ = 0.0f;  // the host's input in every block
  std::unique_ptr<SingerPluginEditor> editor_;
};

}  // namespace dwtest
