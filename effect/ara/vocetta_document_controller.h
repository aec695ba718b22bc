#pragma once

// The effect's document controller: one per ARA document the host opens. It owns what every track of the document
// shares (crash reporter with its optional log, web-service client, voice catalogue, voice downloads and the
// process-wide clipboard), makes a VocettaRegionSequence for every host track, and keeps all tracks in the host's
// document archive.

#include <functional>
#include <memory>
#include <vector>

#include "app/editor_foundation/clipboard.h"
#include "app/services/sentry_wrapper.h"
#include "app/services/speaker_data_download_manager.h"
#include "app/services/voice_catalogue.h"
#include "app/services/zelbrook_api_client.h"
#include "effect/ara/vocetta_region_sequence.h"
#include "app/ara/ara_factory.h"

class VocettaDocumentController : public dwara::ARADocumentControllerSpecialisation {
 public:
  // Makes the crash reporter for the release text, handing it the log file when one was asked for.
  using CrashReporterFactory = CrashReporterStart;

  VocettaDocumentController();
  // With the given makers of the crash reporter and of each track's singer (tests); an empty singer maker makes
  // the effect's own singer.
  VocettaDocumentController(const CrashReporterFactory& makeCrashReporter,
                            VocettaRegionSequence::SingerFactory makeSinger);
  // Leaves a last breadcrumb and closes the crash reporter first.
  ~VocettaDocumentController() override;

  // The archive: the number of editor renderers, then per renderer in creation order the byte length and the
  // state of the track it renders (length 0 for none); every integer 64-bit little-endian. A restored state not
  // yet given to a track is written for its position, so the count covers the restored entries too.
  bool doStoreObjectsToStream(dwara::ARAOutputStream& output, const dwara::StoreObjectsFilter* filter) override;
  // Gives the i-th stored state to the track of the i-th editor renderer; one whose renderer or track does not
  // exist yet waits for BindRestoredState. A length that is negative, beyond the archive's end or beyond
  // MAX_ARCHIVED_STATE_SIZE, or a read the host fails, stops the restore: false, with the entries before it
  // applied.
  bool doRestoreObjectsFromStream(dwara::ARAInputStream& input, const dwara::RestoreObjectsFilter* filter) override;
  // A renderer bound to `track`: the track takes the restored state still waiting for the renderer's position.
  void BindRestoredState(const dwara::ARAEditorRenderer& renderer, VocettaRegionSequence& track);
  std::unique_ptr<dwara::ARARegionSequence> doCreateRegionSequence(dwara::ARADocument& document,
                                                                   dwara::ARARegionSequenceHostRef hostRef) override;

  // The largest track state a restore reads.
  static constexpr juce::int64 MAX_ARCHIVED_STATE_SIZE = juce::int64{256} << 20;

  SentryWrapper* GetCrashReporter() const { return crash_reporter_.get(); }
  std::unique_ptr<SentryWrapper>& GetCrashReporterHolder() { return crash_reporter_; }
  ZelbrookApiClient& GetServiceClient() { return *service_client_; }
  VoiceCatalogue& GetVoiceCatalogue() { return catalogue_; }
  SpeakerDataDownloadManager& GetDownloadManager() { return *download_manager_; }
  Clipboard& GetClipboard() { return *clipboard_; }

 protected:
  // Every plug-in instance in the editor-renderer role sings through the effect's own renderer.
  dwara::ARAEditorRenderer* doCreateEditorRenderer() override;

 private:
  void MakeCrashReporter(const CrashReporterFactory& makeCrashReporter);

  std::unique_ptr<SentryWrapper> crash_reporter_;
  std::unique_ptr<ZelbrookApiClient> service_client_;
  VoiceCatalogue catalogue_;
  std::unique_ptr<SpeakerDataDownloadManager> download_manager_;
  juce::SharedResourcePointer<Clipboard> clipboard_;
  VocettaRegionSequence::SingerFactory make_singer_;
  // The restored states by renderer position that no track has taken yet (empty blocks for none).
  std::vector<juce::MemoryBlock> unbound_states_;
};

namespace vocetta {

// The effect's ARA factory record, filled once on the first call, from whichever thread.
const dwara::ARAFactory* createARAFactory();

}  // namespace vocetta
