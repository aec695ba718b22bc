/*
 * Builds one track around its singer and takes it apart again. The constructor makes the singer,
 * gives it to the runtime, installs the hooks that hold rendering back during a change of the
 * singer, and only then joins the document's context following. Polling starts last and stops
 * first, so no poll meets a half-built or half-dismantled track. In between, the callbacks pass
 * their events to the runtime, which does the work on the state held here.
 */
#include "effect/ara/vocetta_region_sequence.h"

#include <utility>

#include "app/document/singer_editor_tags.h"
#include "app/document/singer_tags.h"
#include "app/plugin_track/plugin_track_processor.h"
#include "effect/ara/vocetta_document_controller.h"

VocettaRegionSequence::VocettaRegionSequence(dwara::ARADocument* document, dwara::ARARegionSequenceHostRef hostRef,
                                             std::unique_ptr<SentryWrapper>& crashReporter)
    : VocettaRegionSequence(document, hostRef, crashReporter,
                            PluginTrackProcessor::ShippedSinger(TrackVariant::EFFECT)) {}

VocettaRegionSequence::VocettaRegionSequence(dwara::ARADocument* document, dwara::ARARegionSequenceHostRef hostRef,
                                             std::unique_ptr<SentryWrapper>& crashReporter,
                                             const SingerFactory& makeSinger)
    : ARARegionSequence(document, hostRef), crash_reporter_(crashReporter) {
  if (crash_reporter_ != nullptr) crash_reporter_->SetHostName(PluginTrackProcessor::HostName());
  state_information_ = juce::ValueTree(TAG_PLUGIN_ROOT);
  singer_ = makeSinger(crash_reporter_);
  runtime_.SetSinger(singer_.get());
  runtime_.AddSingerListeners(*this, this);
  SingerTrackRuntime::ChangeHooks hooks;
  // Hold and release go to the nesting suspension, so a change inside another change does not let
  // the renderer back in early.
  hooks.hold = [this] { SuspendRendering(); };
  hooks.release = [this] { ResumeRendering(); };
  hooks.realtime = [] { return true; };
  hooks.freezing = [this](bool freezing) { suspension_.SetFreezing(freezing); };
  runtime_.InstallChangeHooks(std::move(hooks));
  // The host stores its document archive on a thread of its own: the state it gets is built on the message thread.
  runtime_.SetSavedStateBuilder([this] {
    juce::MemoryBlock bytes;
    AppendState(bytes);
  });
  last_time_in_seconds_ = plugin_status_.GetPositionSeconds().value_or(0.0);
  // A track made without a document follows no context, and prepareToPlay then skips loading the
  // state as well.
  if (document != nullptr) context_.Join(*document, *this);
  StartPolling();
}

VocettaRegionSequence::~VocettaRegionSequence() {
  runtime_.AddBreadcrumb(false, "~VocettaRegionSequence");
  StopPolling();
  runtime_.LeaveSinger(*this, this);
  context_.Leave(getDocument(), *this);
  // Clears the weak references while the members still exist, so a holder of one sees null instead
  // of a track under destruction.
  masterReference.clear();
}

void VocettaRegionSequence::PollAudioThreadState() { runtime_.PollAudioThreadState(); }

void VocettaRegionSequence::prepareToPlay(double sampleRate, int maximumExpectedSamplesPerBlock) {
  runtime_.AddBreadcrumb(false, "prepareToPlay");
  if (auto* controller = getDocument() != nullptr ? getDocument()->getDocumentController<VocettaDocumentController>() : nullptr) {
    // Asks for the saved state before the runtime is prepared; the catalogue comes from the
    // document controller, so a track without one goes straight to Prepare.
    LoadStateInformation(controller->GetVoiceCatalogue());
  }
  runtime_.Prepare(sampleRate, maximumExpectedSamplesPerBlock);
  sample_rate_ = sampleRate;
}

void VocettaRegionSequence::changeListenerCallback(juce::ChangeBroadcaster* source) {
  if (source == &singer_->GetUndoManager()) runtime_.UnlockFreezeAfterEdit();
}

void VocettaRegionSequence::VoiceHashCheckCompleted(bool ok) { runtime_.VoiceHashCheckCompleted(ok); }
