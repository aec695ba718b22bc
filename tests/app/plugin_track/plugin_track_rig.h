#pragma once

// A one-track plug-in processor over the fake engine: its track's members in reach, a recording crash reporter,
// a scripted play head and a recording editor. The instrument's and the effect's suites make theirs from it.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <string>
#include <thread>
#include <vector>

#include "app/plugin_track/plugin_track_processor.h"
#include "app/services/checked_value_tree_reader.h"
#include "tests/app/plugin_track/saving_while_editing.h"
#include "tests/app/wrapper/catalogue_test_rig.h"
#include "tests/app/wrapper/singer_test_rig.h"
#include "tests/support/dw_scripted_play_head.h"

namespace dwtest {

inline constexpr double RATE = 48000.0;

// The track frozen on a file of `samples`, with the song it was frozen from.
inline void FreezeOn(TestSinger& singer, const std::vector<float>& samples) {
  FreezeOnFile(singer, samples);
  singer.state_at_freeze_ = juce::ValueTree("StateAtFreeze");
  singer.AddStateInformation(singer.state_at_freeze_, false);
}

// Calls `inside` once, from within the first change of the song's notes.
class NoteChangeProbe : public juce::ValueTree::Listener {
 public:
  NoteChangeProbe(juce::ValueTree notes, std::function<void()> inside) : notes_(notes), inside_(std::move(inside)) {
    notes_.addListener(this);
  }
  ~NoteChangeProbe() override { notes_.removeListener(this); }
  void valueTreePropertyChanged(juce::ValueTree&, const juce::Identifier&) override { Fire(); }
  void valueTreeChildAdded(juce::ValueTree&, juce::ValueTree&) override { Fire(); }
  void valueTreeChildRemoved(juce::ValueTree&, juce::ValueTree&, int) override { Fire(); }
  bool fired = false;

 private:
  void Fire() {
    if (std::exchange(fired, true)) return;
    inside_();
  }
  juce::ValueTree notes_;
  std::function<void()> inside_;
};

// A processor whose editor the test makes.
template <class Processor>
class TestTrackProcessor : public Processor {
 public:
  using EditorMaker = std::function<juce::AudioProcessorEditor*(Processor&)>;
  TestTrackProcessor(PluginTrackProcessor::CrashReporterFactory makeCrashReporter,
                     PluginTrackProcessor::SingerFactory makeSinger, EditorMaker makeEditor)
      : Processor(std::move(makeCrashReporter), std::move(makeSinger)), make_editor_(std::move(makeEditor)) {}
  juce::AudioProcessorEditor* createEditor() override {
    return make_editor_ ? make_editor_(*this) : Processor::createEditor();
  }

 private:
  EditorMaker make_editor_;
};

// A fixture over a `Processor` whose track is a TestSinger of `Variant`.
template <class Processor, TrackVariant Variant>
class TrackProcessorTest : public WrapperTest {
 protected:
  void TearDown() override {
    if (processor_ != nullptr) processor_->RemoveCommandListener(&commands_);
    processor_.reset();
    WrapperTest::TearDown();
  }

  // A processor of another kind made as MakeProcessor makes the fixture's; its track becomes singer_.
  template <class Other, TrackVariant OtherVariant>
  std::unique_ptr<Other> MakeProcessorOf(typename TestTrackProcessor<Other>::EditorMaker makeEditor = {}) {
    return std::make_unique<TestTrackProcessor<Other>>(
        [this](const juce::String& release, std::unique_ptr<juce::FileLogger>) {
          releases_.push_back(release);
          return std::move(reporter_);
        },
        [this](std::unique_ptr<SentryWrapper>& reporter) {
          auto singer = std::make_unique<TestSinger>(reporter, OtherVariant);
          singer_ = singer.get();
          return singer;
        },
        std::move(makeEditor));
  }

  // A processor whose crash reporter is the test's recording one, handed over when the settings ask for one.
  std::unique_ptr<Processor> MakeProcessor() { return MakeProcessorOf<Processor, Variant>(make_editor_); }

  void Make() {
    processor_ = MakeProcessor();
    processor_->setPlayHead(&play_head_);
    processor_->AddCommandListener(&commands_);
  }

  // A processor with a sung two-note song, prepared at 48 kHz.
  void MakeSinging() {
    Make();
    ASSERT_TRUE(singer_->GetScore().note_track_.AddEvent(Note(3840, 960, "la"), nullptr));
    ASSERT_TRUE(singer_->GetScore().note_track_.AddEvent(Note(4800, 960, "li"), nullptr));
    SingFakeScore(*singer_);
    Prepare(48000.0);
    commands_.received.clear();  // the first prepare applies the empty state
  }

  // The processor's saved state, as a host asks for it on the calling thread.
  juce::MemoryBlock SavedBytes() {
    juce::MemoryBlock bytes;
    processor_->getStateInformation(bytes);
    return bytes;
  }

  // SaveOnAHostThreadWhileEditing over the processor's track, whose voice is Ann 1.0 of a catalogue that also
  // holds 2.0; then a new processor restores the last state and holds that track.
  void SaveWhileEditingThenReload() {
    const juce::MemoryBlock last =
        SaveOnAHostThreadWhileEditing(*singer_, [this] { return SavedBytes(); },
                                      {InstalledAnnVoice("2.0"), InstalledAnnVoice("1.0")})
            .back();
    processor_->RemoveCommandListener(&commands_);
    processor_.reset();
    Make();
    processor_->setStateInformation(last.getData(), static_cast<int>(last.getSize()));
    EXPECT_EQ(singer_->GetScore().note_track_.events_.getNumChildren(), 5);
    ExpectSameTrack(ReadCheckedValueTree(SavedBytes()), ReadCheckedValueTree(last));
  }

  // How many breadcrumbs read `text`.
  size_t Crumbs(const std::string& text) const {
    const auto all = Breadcrumbs();
    return static_cast<size_t>(std::count_if(all.begin(), all.end(), [&](const auto& c) { return c.second == text; }));
  }

  // As a host prepares a plug-in.
  void Prepare(double rate) {
    processor_->setRateAndBufferSizeDetails(rate, 512);
    processor_->prepareToPlay(rate, 512);
  }

  // One host block, then the editor's poll of what it published.
  std::vector<float> Process(int length = 512, int channels = 2) {
    buffer_.setSize(channels, length);
    buffer_.clear();
    juce::MidiBuffer midi;
    processor_->processBlock(buffer_, midi);
    processor_->DeliverPublishedCommands();
    return {buffer_.getReadPointer(0), buffer_.getReadPointer(0) + length};
  }

  // One block of `length` samples from `position`, on an audio thread of its own as a host's wrapper plays it:
  // under the processor's callback lock, and not at all while the processor is suspended. Joined before it
  // returns; whether the block sang.
  bool HostBlockSings(std::int64_t position, int length = 512) {
    bool sung = false;
    std::thread audio([&] {
      const juce::ScopedLock lock(processor_->getCallbackLock());
      buffer_.setSize(2, length);
      buffer_.clear();
      play_head_.Set(true, position);
      juce::MidiBuffer midi;
      if (!processor_->isSuspended()) processor_->processBlock(buffer_, midi);
      sung = buffer_.getMagnitude(0, 0, length) > 0.0f;
    });
    audio.join();
    return sung;
  }

  typename TestTrackProcessor<Processor>::EditorMaker make_editor_;
  std::vector<juce::String> releases_;
  ScriptedPlayHead play_head_;
  RecordingCommands commands_;
  TestSinger* singer_ = nullptr;
  std::unique_ptr<Processor> processor_;
  juce::AudioBuffer<float> buffer_;
};

}  // namespace dwtest
