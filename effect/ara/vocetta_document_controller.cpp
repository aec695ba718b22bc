/*
 * Holds the services the tracks of one document share and moves track states between the host's
 * archive and the tracks. The archive is positional: entry i belongs to the i-th editor renderer.
 * A state read before its renderer has a track waits in unbound_states_, until BindRestoredState
 * hands it over or a later store writes it out again. The voice catalogue is refilled from the
 * song-voice folder before states are restored against it.
 */
#include "effect/ara/vocetta_document_controller.h"

#include <algorithm>
#include <utility>

#include "app/services/application_version.h"
#include "app/services/config.h"
#include "effect/ara/vocetta_editor_renderer.h"

namespace {

constexpr const char* PLUGIN_NAME = "Arvelle Song Editor(Effect)";
constexpr const char* CLIENT_KIND = "extension";
// Bytes taken by one length prefix; a restore checks that this many are left before it reads one.
constexpr juce::int64 INTEGER_SIZE = 8;

// Where this deliverable's crash reports go, read once per process.
const juce::String& CrashReportURL() {
  static const juce::String url = Config::GetInstance().GetCrashReportURL();
  return url;
}

std::unique_ptr<SentryWrapper> StartCrashReporter(const juce::String& release, std::unique_ptr<juce::FileLogger> log) {
  return StartSentryWrapper(CrashReportURL(), release, std::move(log));
}

VoiceDirInfo DefaultVoiceFolders() {
  VoiceDirInfo folders;
  folders.song_voice_dir = DEFAULT_SONG_VOICE_DIR().getFullPathName();
  folders.song_vocoder_dir = DEFAULT_SONG_VOCODER_DIR().getFullPathName();
  return folders;
}

std::unique_ptr<ZelbrookApiClient> MakeServiceClient() {
  std::unique_ptr<ZelbrookApiClient> client = MakeZelbrookApiClient(Config::GetInstance());
  client->SetIdentity({APPLICATION_VERSION, dwara::HostApplicationName(), CLIENT_KIND,
                       juce::SystemStats::getOperatingSystemName()});
  return client;
}

// The region sequence of an editor renderer, as this controller made it.
VocettaRegionSequence* TrackOf(const dwara::ARAEditorRenderer& renderer) {
  // Null both for a renderer without a region sequence and for a sequence of another type.
  return dynamic_cast<VocettaRegionSequence*>(dwara::FindRegionSequence(renderer));
}

}  // namespace

VocettaDocumentController::VocettaDocumentController() : VocettaDocumentController(StartCrashReporter, {}) {}

VocettaDocumentController::VocettaDocumentController(const CrashReporterFactory& makeCrashReporter,
                                                     VocettaRegionSequence::SingerFactory makeSinger)
    : service_client_(MakeServiceClient()),
      catalogue_(DefaultVoiceFolders()),
      make_singer_(std::move(makeSinger)) {
  // Emptied first, so that the catalogue holds only what the fill below puts in.
  catalogue_.Clear();
  // The catalogue's entries come from the voice service's list kept in the song-voice folder.
  catalogue_.FillFromSongVoiceDir();
  // Handed the service client, so the client must exist by now. The manager is also declared after
  // it and is therefore destroyed before it.
  download_manager_ = std::make_unique<SpeakerDataDownloadManager>(*service_client_, DEFAULT_SONG_VOICE_DIR());
  MakeCrashReporter(makeCrashReporter);
}

VocettaDocumentController::~VocettaDocumentController() {
  if (crash_reporter_ != nullptr) crash_reporter_->AddBreadcrumb(false, "~VocettaDocumentController");
  // Reset by hand because crash_reporter_ is the first member declared and would otherwise be the
  // last one destroyed, after the client, the catalogue and the downloads.
  crash_reporter_.reset();
}

void VocettaDocumentController::MakeCrashReporter(const CrashReporterFactory& makeCrashReporter) {
  crash_reporter_ = StartPluginCrashReporter(makeCrashReporter, juce::String(PLUGIN_NAME) + "@" + APPLICATION_VERSION,
                                             "App Start", dwara::HostApplicationName());
}

// Hands a waiting state over at most once. The renderer's index in the list of editor renderers is
// its position in the archive, so that order has to match the one in which the states were stored.
void VocettaDocumentController::BindRestoredState(const dwara::ARAEditorRenderer& renderer,
                                                  VocettaRegionSequence& track) {
  const std::vector<dwara::ARAEditorRenderer*>& renderers = getEditorRenderers();
  const auto found = std::find(renderers.begin(), renderers.end(), &renderer);
  const auto position = static_cast<size_t>(found - renderers.begin());
  // The test for an unknown renderer is not covered by the size test. With one renderer and three
  // waiting states, an unknown renderer would get position 1 and take the state meant for the
  // second renderer.
  if (found == renderers.end() || position >= unbound_states_.size() || unbound_states_[position].isEmpty()) return;
  const juce::MemoryBlock blob = std::move(unbound_states_[position]);
  // Leaves a definite empty block, so the state is not applied again and a later store does not
  // write it as still waiting.
  unbound_states_[position].reset();
  if (crash_reporter_ != nullptr) crash_reporter_->AddBreadcrumb(false, "SetStateInformation");
  // Voices may have been installed while the state was waiting.
  catalogue_.FillFromSongVoiceDir();
  track.RestoreStateInformation(blob, catalogue_);
}

std::unique_ptr<dwara::ARARegionSequence> VocettaDocumentController::doCreateRegionSequence(
    dwara::ARADocument& document, dwara::ARARegionSequenceHostRef hostRef) {
  if (make_singer_) return std::make_unique<VocettaRegionSequence>(&document, hostRef, crash_reporter_, make_singer_);
  return std::make_unique<VocettaRegionSequence>(&document, hostRef, crash_reporter_);
}

dwara::ARAEditorRenderer* VocettaDocumentController::doCreateEditorRenderer() {
  return new VocettaEditorRenderer(*this, crash_reporter_);
}

bool VocettaDocumentController::doStoreObjectsToStream(dwara::ARAOutputStream& output,
                                                       const dwara::StoreObjectsFilter*) {
  const std::vector<dwara::ARAEditorRenderer*> renderers = getEditorRenderers();
  // With two renderers and three waiting positions the count is 3, so the third state survives a
  // save made before its renderer appears.
  const auto count = static_cast<juce::int64>(std::max(renderers.size(), unbound_states_.size()));
  bool written = output.writeInt64(count);
  for (juce::int64 i = 0; written && i < count; ++i) {
    const auto position = static_cast<size_t>(i);
    // A live track takes precedence over a waiting state at the same position. If neither exists
    // the block stays empty and is written as length 0, which keeps the later positions in step.
    VocettaRegionSequence* track = position < renderers.size() ? TrackOf(*renderers[position]) : nullptr;
    juce::MemoryBlock block;
    if (track != nullptr) {
      track->GetStateInformation(block);
    } else if (position < unbound_states_.size()) {
      block = unbound_states_[position];
    }
    written = output.writeInt64(static_cast<juce::int64>(block.getSize())) && output.write(block.getData(), block.getSize());
    // Four entries report 0, 0.25, 0.5 and 0.75; the call after the loop reports 1. An empty
    // archive skips the loop, so nothing is divided by zero.
    if (written) notifyArchivingProgress(static_cast<float>(i) / static_cast<float>(count));
  }
  notifyArchivingProgress(1.0f);
  return written;
}

bool VocettaDocumentController::doRestoreObjectsFromStream(dwara::ARAInputStream& input,
                                                           const dwara::RestoreObjectsFilter*) {
  const std::vector<dwara::ARAEditorRenderer*> renderers = getEditorRenderers();
  const juce::int64 stored = input.readInt64();
  // A negative count is treated as 0, so the loop does not run.
  const juce::int64 count = std::max<juce::int64>(stored, 0);
  // States left waiting by an earlier restore belong to another archive and must not mix with this
  // one.
  unbound_states_.clear();
  bool complete = true;
  // The voices installed since the document opened can be chosen too.
  if (count > 0) catalogue_.FillFromSongVoiceDir();
  for (juce::int64 i = 0; i < count; ++i) {
    notifyUnarchivingProgress(static_cast<float>(i) / static_cast<float>(count));
    // With fewer than eight bytes left the length becomes -1, which the next test rejects. This
    // also bounds a count that is far too large: the loop stops at the first missing length
    // instead of running to the end of the count.
    const juce::int64 length = input.getTotalLength() - input.getPosition() >= INTEGER_SIZE ? input.readInt64() : -1;
    // A length the archive cannot hold, or a state that does not arrive whole, ends the restore.
    if (length < 0 || length > MAX_ARCHIVED_STATE_SIZE || length > input.getTotalLength() - input.getPosition()) {
      complete = false;
      break;
    }
    juce::MemoryBlock blob;
    // A length of 0 is valid and reads nothing. The casts cannot lose bits, since the length was
    // limited to MAX_ARCHIVED_STATE_SIZE just above.
    if (length > 0 && input.readIntoMemoryBlock(blob, static_cast<ssize_t>(length)) != static_cast<size_t>(length)) {
      complete = false;
      break;
    }
    const auto position = static_cast<size_t>(i);
    VocettaRegionSequence* track = position < renderers.size() ? TrackOf(*renderers[position]) : nullptr;
    if (track == nullptr) {
      if (length > 0) {
        // Positions only rise within one restore, so this grows the list and does not cut it.
        // States waiting at positions 1 and 3 give four entries, with empty blocks at 0 and 2.
        unbound_states_.resize(position + 1);
        unbound_states_[position] = std::move(blob);
      }
      continue;
    }
    if (crash_reporter_ != nullptr) crash_reporter_->AddBreadcrumb(false, "SetStateInformation");
    if (length == 0) continue;
    track->RestoreStateInformation(blob, catalogue_);
  }
  notifyUnarchivingProgress(1.0f);
  // A stream that failed makes the result false even if each entry seemed to arrive whole.
  return complete && !input.failed();
}
