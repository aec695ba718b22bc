#include "app/document/host_tags.h"
#include "tests/standalone/audio/audio_controller_rig.h"
#include "tests/standalone/audio/sound_file_fixtures.h"
#include "tests/support/dw_allocation_counter.h"

namespace dwtest {
namespace {

TEST_F(ControllerTest, PlayingBlocksAllocateNothingAfterWarmUp) {
  Prepare();
  const juce::ValueTree voice = VoiceRecord("a.voice");
  ASSERT_TRUE(controller_->AddTrack(ITrackControl::AUDIO, true, -1, WriteSoundFile(temp_, "a.wav", 48000, 96000)));
  ASSERT_TRUE(controller_->AddTrack(ITrackControl::AUDIO, true, -1, WriteSoundFile(temp_, "b.flac", 44100, 88200)));
  ASSERT_TRUE(controller_->AddTrack(ITrackControl::SINGER, true, -1, {}));
  ASSERT_TRUE(controller_->AddTrack(ITrackControl::SINGER, true, -1, {}));
  Prepare();
  Sing(2, voice);
  Sing(3, voice);
  controller_->SetState(2, ITrackControl::MUTE);
  DispatchPendingMessages();
  controller_->GetSingerProcessor(3)->GetSinger()->StartFreezing();
  DispatchMessagesUntil([this] { return !controller_->IsFreezing(3); });
  ASSERT_TRUE(controller_->IsFreezed(3));

  controller_->TransportPlay(true, juce::dontSendNotification);
  for (int i = 0; i < 20; ++i) Block();
  juce::AudioProcessor& post = *controller_->GetGraph().getNodes()[1]->getProcessor();
  std::size_t allocations = 0;
  buffer_.setSize(2, 512);
  for (int i = 0; i < 100; ++i) {
    SetPostProcessorParameter(post, 1, PAN_NORMALIZER, -1.0 + i / 50.0);
    buffer_.clear();
    AllocationCounter counter;
    controller_->ProcessBlock(juce::AudioSourceChannelInfo(&buffer_, 0, 512));
    allocations += counter.Calls();
  }
  EXPECT_EQ(allocations, 0u);
}

}  // namespace
}  // namespace dwtest
