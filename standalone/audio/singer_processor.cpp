/*
 * Presents a Singer as a node of the audio graph. The processor owns the Singer, a copy of the
 * saved state and the bypass parameter, and hands playback, state loading and listener work to
 * runtime_. Both public constructors end in the private one: a newly made Singer has its state
 * marked as still to be loaded, which prepareToPlay sees to, while one that comes from a document
 * has its engine restored during construction. The Singer can be taken out again with
 * ReleaseSinger, after which the processor carries on without one.
 */
#include "standalone/audio/singer_processor.h"

#include <mutex>
#include <utility>

#include "app/document/singer_editor_tags.h"
#include "app/document/singer_tags.h"
#include "app/services/config.h"
#include "app/track/saved_track_import.h"

namespace {

// The static is built on the first call, so it does not depend on the order in which other files'
// globals are initialised.
SingerProcessor::EditorFactory& InstalledEditorFactory() {
  static SingerProcessor::EditorFactory factory;  // set once by the application on the message thread
  return factory;
}

}  // namespace

SingerProcessor::SingerProcessor(VoiceCatalogue& catalogue, std::unique_ptr<SentryWrapper>& crashReporter,
                                 juce::ApplicationCommandManager& commandManager, IPlayControl& transport,
                                 juce::UndoManager& undoManager, TempoTrack& tempoTrack,
                                 TimeSignatureTrack& timeSignatureTrack, KeyTrack& keyTrack,
                                 const juce::ValueTree& state, MarkChangeCallback beforeMarkChange,
                                 MarkChangeCallback afterMarkChange)
    : SingerProcessor(catalogue, crashReporter, commandManager, transport,
                      std::make_unique<Singer>(&tempoTrack, &timeSignatureTrack, &keyTrack, &undoManager,
                                               crashReporter, TAG_SINGER_CONFIG),
                      state, false, std::move(beforeMarkChange), std::move(afterMarkChange)) {}

SingerProcessor::SingerProcessor(VoiceCatalogue& catalogue, std::unique_ptr<SentryWrapper>& crashReporter,
                                 juce::ApplicationCommandManager& commandManager, IPlayControl& transport,
                                 std::unique_ptr<Singer> singer, const juce::ValueTree& state,
                                 MarkChangeCallback beforeMarkChange, MarkChangeCallback afterMarkChange)
    : SingerProcessor(catalogue, crashReporter, commandManager, transport, std::move(singer), state, true,
                      std::move(beforeMarkChange), std::move(afterMarkChange)) {}

// A ValueTree is a shared handle, so the state is copied to keep later changes in state_ out of
// the caller's tree. An invalid tree cannot hold properties, so an empty one with the root tag
// takes its place. The singer may be null; then no listeners or hooks are installed.
SingerProcessor::SingerProcessor(VoiceCatalogue& catalogue, std::unique_ptr<SentryWrapper>& crashReporter,
                                 juce::ApplicationCommandManager& commandManager, IPlayControl& transport,
                                 std::unique_ptr<Singer> singer, const juce::ValueTree& state, bool fromDocument,
                                 MarkChangeCallback beforeMarkChange, MarkChangeCallback afterMarkChange)
    : PlainAudioProcessor(BusesProperties().withOutput("Output", juce::AudioChannelSet::stereo(), true)),
      singer_(std::move(singer)),
      catalogue_(catalogue),
      crash_reporter_(crashReporter),
      command_manager_(commandManager),
      transport_(transport),
      is_state_information_dirty_(!fromDocument),
      state_(state.isValid() ? state.createCopy() : juce::ValueTree(TAG_PLUGIN_ROOT)) {
  runtime_.SetSinger(singer_.get());
  // A voice whose files passed their check becomes the one a new track starts with.
  runtime_.on_voice_confirmed_ = [](const juce::ValueTree& voice) {
    Config::GetInstance().SetLastSelectedVoiceInformation(voice);
  };
  bypass_ = new juce::AudioParameterBool(juce::ParameterID("Bypassed", 1), "Bypassed", false);
  // The processor's parameter list takes ownership here; bypass_ is only a pointer into it.
  addParameter(bypass_);
  if (singer_ != nullptr) {
    runtime_.AddSingerListeners(*this, nullptr);
    // The graph renders silence for the node while the engine's input changes and while a freeze renders.
    runtime_.InstallChangeHooks(
        suspension_, *this,
        [this, before = std::move(beforeMarkChange), after = std::move(afterMarkChange)](bool begins) {
          const MarkChangeCallback& told = begins ? before : after;
          // Either callback may be empty. The singer is looked up at the time of the call, so
          // after ReleaseSinger they would be given null.
          if (told) told(singer_.get());
        });
    // Runs once the listeners and change hooks are in place.
    if (fromDocument) singer_->RestoreEngine();
  }
  // Comes last, so that the first poll finds the runtime fully set up.
  StartPolling();
}

SingerProcessor::~SingerProcessor() {
  runtime_.AddBreadcrumb(false, "~SingerProcessor");
  // Polling ends before the runtime leaves the singer, so no poll runs on a half dismantled
  // object. Clearing masterReference then turns the remaining weak references to this processor
  // into null.
  StopPolling();
  runtime_.LeaveSinger(*this, nullptr);
  masterReference.clear();
}

std::unique_ptr<Singer> SingerProcessor::ReleaseSinger() {
  if (singer_ == nullptr) return nullptr;
  singer_->RemoveVoiceListener(*this);
  runtime_.ReleaseSinger();
  // The listener and the runtime let go of the singer before ownership moves to the caller. The
  // move leaves singer_ null, so a second call returns null and GetScoreEndTime gives 0.
  return std::move(singer_);
}

void SingerProcessor::SetEditorFactory(EditorFactory factory) { InstalledEditorFactory() = std::move(factory); }

bool SingerProcessor::isBusesLayoutSupported(const BusesLayout& layouts) const {
  return SingerTrackRuntime::IsMonoOrStereo(layouts.getMainOutputChannelSet());
}

void SingerProcessor::prepareToPlay(double sampleRate, int blockSize) {
  runtime_.AddBreadcrumb(false, "prepareToPlay");
  // Held over both steps below. LoadStateInformation does not take lock_ itself but passes it on
  // to the runtime, and the saved state is dealt with before the runtime is prepared for the new
  // rate and block size.
  const std::lock_guard<PluginStatus::Mutex> lock(lock_);
  LoadStateInformation();
  runtime_.Prepare(sampleRate, blockSize);
}

void SingerProcessor::LoadStateInformation() {
  // The project's undo history is shared by its tracks and holds the step that brought this one in.
  SingerTrackRuntime::SavedStateReload reload;
  reload.chooseVoice = [this] {
    // ChooseInstalledVoice needs somewhere to report this; the value is not used here.
    bool replaced = false;
    return ChooseInstalledVoice(catalogue_, state_, replaced);
  };
  reload.keepUndoHistory = true;
  runtime_.ReloadSavedStateOnMessageThread(state_, is_state_information_dirty_, reload, lock_);
}

void SingerProcessor::releaseResources() {
  runtime_.AddBreadcrumb(false, "releaseResources");
  runtime_.ReleasePreview();
}

void SingerProcessor::processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) {
  // A parameter's value runs from 0 to 1, and a boolean one counts as on from 0.5. The cast is
  // needed because AudioParameterBool makes getValue private, while the base class leaves it
  // public.
  if (static_cast<const juce::AudioProcessorParameter*>(bypass_)->getValue() >= 0.5f) {
    processBlockBypassed(buffer, midi);
    return;
  }
  const juce::ScopedNoDenormals noDenormals;
  // The last argument is true for live playback and false for an offline render.
  runtime_.PlayAtPlayHead(buffer, getPlayHead(), getSampleRate(), !isNonRealtime());
}

void SingerProcessor::processBlockBypassed(juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) {
  // A buffer already flagged as cleared is not written again. The position is still updated below,
  // so the runtime keeps following the play head while the track is bypassed.
  if (!buffer.hasBeenCleared()) buffer.clear();
  UpdatePositionInfo();
}

juce::Optional<juce::AudioPlayHead::PositionInfo> SingerProcessor::UpdatePositionInfo() {
  return runtime_.UpdatePositionInfo(getPlayHead());
}

void SingerProcessor::PollAudioThreadState() { runtime_.PollAudioThreadState(); }

double SingerProcessor::GetScoreEndTime() const {
  double seconds = 0.0;
  // Without a singer, or when GetEndTime reports no end, the result is 0.
  return singer_ != nullptr && singer_->GetEndTime(seconds) ? seconds : 0.0;
}

juce::AudioProcessorEditor* SingerProcessor::createEditor() {
  const EditorFactory& factory = InstalledEditorFactory();
  if (!factory) return nullptr;
  juce::AudioProcessorEditor* editor = factory(*this);
  // An editor that does not listen for commands, or a null one from the factory, fails the cast
  // and is returned without being registered.
  if (auto* listener = dynamic_cast<ProcessorCommandIDListener*>(editor)) AddCommandListener(listener);
  return editor;
}

void SingerProcessor::VoiceHashCheckCompleted(bool ok) { runtime_.VoiceHashCheckCompleted(ok); }
