#include "effect/ara/vocetta_region_sequence.h"

#include <cstdint>
#include <mutex>
#include <vector>

#include "app/document/singer_editor_tags.h"
#include "app/document/singer_tags.h"
#include "effect/ara/vocetta_document_controller.h"

namespace {

constexpr double MIN_SAMPLE_RATE = 240.0;
constexpr double MAX_SAMPLE_RATE = 192000.0;

std::unique_ptr<Singer> MakeEffectSinger(std::unique_ptr<SentryWrapper>& crashReporter) {
  return std::make_unique<Singer>(nullptr, nullptr, nullptr, nullptr, crashReporter, TAG_SINGER_CONFIG,
                                  TrackVariant::EFFECT);
}

}  // namespace

VocettaRegionSequence::VocettaRegionSequence(dwara::ARADocument* document, dwara::ARARegionSequenceHostRef hostRef,
                                             std::unique_ptr<SentryWrapper>& crashReporter)
    : VocettaRegionSequence(document, hostRef, crashReporter, MakeEffectSinger) {}

VocettaRegionSequence::VocettaRegionSequence(dwara::ARADocument* document, dwara::ARARegionSequenceHostRef hostRef,
                                             std::unique_ptr<SentryWrapper>& crashReporter,
                                             const SingerFactory& makeSinger)
    : ARARegionSequence(document, hostRef), crash_reporter_(crashReporter) {
  if (crash_reporter_ != nullptr) {
    crash_reporter_->SetHostName(
        juce::File::getSpecialLocation(juce::File::hostApplicationPath).getFileNameWithoutExtension());
  }
  state_information_ = juce::ValueTree(TAG_PLUGIN_ROOT);
  singer_ = makeSinger(crash_reporter_);
  singer_->voice_listeners_.add(this);
  singer_->GetUndoManager().addChangeListener(this);
  InstallHooks();
  is_state_information_dirty_ = true;
  {
    const std::lock_guard<PluginStatus::Mutex> lock(plugin_status_.lock_);
    last_time_in_seconds_ = plugin_status_.position_.getTimeInSeconds().orFallback(0.0);
  }
  if (document != nullptr) {
    document->addListener(this);
    if (!document->getMusicalContexts().empty()) SelectMusicalContext(document->getMusicalContexts().front());
  }
  StartPolling();
}

VocettaRegionSequence::~VocettaRegionSequence() {
  AddBreadcrumb(false, "~VocettaRegionSequence");
  StopPolling();
  // The engine's worker reaches this track through the freeze hook: its render ends while the track is whole.
  singer_->StopRender();
  SelectMusicalContext(nullptr);
  if (dwara::ARADocument* document = getDocument()) document->removeListener(this);
  singer_->GetUndoManager().removeChangeListener(this);
  singer_->voice_listeners_.remove(this);
  masterReference.clear();
}

void VocettaRegionSequence::InstallHooks() {
  juce::WeakReference<VocettaRegionSequence> self(this);
  singer_->before_change_ = [self] {
    if (auto* sequence = self.get()) sequence->SuspendRendering();
  };
  singer_->after_change_ = [self] {
    if (auto* sequence = self.get()) sequence->FinishChange();
  };
  singer_->on_voice_set_ = [self] {
    if (auto* sequence = self.get()) sequence->ResetPreview();
  };
  singer_->on_freeze_begin_ = [self] {
    if (auto* sequence = self.get()) sequence->suspension_.SetFreezing(true);
  };
  singer_->on_freeze_end_ = [self] {
    if (auto* sequence = self.get()) sequence->suspension_.SetFreezing(false);
  };
}

void VocettaRegionSequence::FinishChange() {
  Singer& singer = *singer_;
  singer.ClearSynthesizedBuffer(0);
  singer.SetFrameParametersToDWSinger();
  // The audio thread must not read the timing back or refresh the end time: both are done here, still held
  // back. Reading the timing first, since a fresh read marks the end time stale.
  std::vector<double> timing;
  singer.GetElapsedTimeParameter(timing, true);
  if (!singer.is_end_time_valid_) singer.UpdateEndTimeCache();
  ResumeRendering();
}

void VocettaRegionSequence::ResetPreview() {
  keyboard_state_.reset();
  piano_keys_audio_source_.ClearSoundsAndVoices();
  piano_keys_audio_source_.SetDefaultSound();
}

void VocettaRegionSequence::AddBreadcrumb(bool problem, const juce::String& text) const {
  if (crash_reporter_ != nullptr) crash_reporter_->AddBreadcrumb(problem, text);
}

void VocettaRegionSequence::PollAudioThreadState() {
  piano_keys_audio_source_.PollReleasedKeys();
  if (play_started_.exchange(false) && !singer_->SetFrameParametersToDWSinger()) {
    PostCommandMessageToEditor(ProcessorCommandIDs::SYNTHESIS_FAILED);
  }
}

void VocettaRegionSequence::DropFreeze() {
  singer_->Stop();
  singer_->Unlock();
  PostCommandMessageToEditor(ProcessorCommandIDs::TRACK_UNLOCKED);
}

void VocettaRegionSequence::prepareToPlay(double sampleRate, int maximumExpectedSamplesPerBlock) {
  AddBreadcrumb(false, "prepareToPlay");
  if (auto* controller = getDocument() != nullptr ? getDocument()->getDocumentController<VocettaDocumentController>() : nullptr) {
    LoadStateInformation(controller->GetVoiceCatalogue());
  }
  piano_keys_audio_source_.prepareToPlay(maximumExpectedSamplesPerBlock, sampleRate);
  if (sampleRate >= MIN_SAMPLE_RATE && sampleRate <= MAX_SAMPLE_RATE) {
    Singer& singer = *singer_;
    if (singer.before_change_) singer.before_change_();
    singer.ClearSynthesizedBuffer(0);
    singer.SetHostSamplingFrequency(sampleRate);
    if (singer.after_change_) singer.after_change_();
    plugin_status_.ChangeSampleRate(sampleRate);
    const int freeze = singer.freeze_state_;
    const double freezeRate = singer.freeze_reader_ != nullptr ? singer.freeze_reader_->sampleRate : 0.0;
    if (freeze == 1 || (freeze == 2 && freezeRate != sampleRate)) DropFreeze();
    if (singer.voice_information_.isValid()) {
      piano_keys_audio_source_.SetVoice(singer.neural_voice_, singer.analyzer_, singer.voice_language_id_);
    }
  }
  sample_rate_ = sampleRate;
}

void VocettaRegionSequence::changeListenerCallback(juce::ChangeBroadcaster* source) {
  if (source == &singer_->GetUndoManager() && singer_->UnlockFreezeAfterEdit()) {
    PostCommandMessageToEditor(ProcessorCommandIDs::TRACK_UNLOCKED);
  }
}

void VocettaRegionSequence::VoiceHashCheckCompleted(bool ok) {
  juce::WeakReference<VocettaRegionSequence> self(this);
  juce::MessageManager::callAsync([self, ok] {
    auto* sequence = self.get();
    if (sequence == nullptr) return;
    const Singer& singer = *sequence->singer_;
    if (ok && singer.voice_information_.isValid()) {
      sequence->piano_keys_audio_source_.SetVoice(singer.neural_voice_, singer.analyzer_, singer.voice_language_id_);
    } else {
      sequence->ResetPreview();
    }
  });
}
