#pragma once

// The plug-in's side of one ARA document: the objects it makes when the host gives a plug-in instance a role,
// the editor renderers it keeps in the order they were made, and its objects in the host's document archive.

#include <memory>
#include <vector>

#include <juce_core/juce_core.h>

#include "app/ara/ara_archive.h"
#include "app/ara/ara_audio_source_reader.h"
#include "app/ara/ara_region_objects.h"
#include "app/ara/ara_renderers.h"

namespace dwara {

class ARADocumentControllerSpecialisation;

// The editor-renderer role of a plug-in instance: the region sequences and playback regions the host asks it to
// render. It is listed by its document controller from construction to destruction, and the controller must
// outlive it. This plain one leaves every block as it is.
class ARAEditorRenderer : public ARARenderer {
 public:
  explicit ARAEditorRenderer(ARADocumentControllerSpecialisation& controller);
  virtual ~ARAEditorRenderer();
  ARAEditorRenderer(const ARAEditorRenderer&) = delete;
  ARAEditorRenderer& operator=(const ARAEditorRenderer&) = delete;

  ARADocumentControllerSpecialisation& getDocumentController() const { return controller_; }

  // The host's assignments, in the order given; an entry may be null.
  const std::vector<ARARegionSequence*>& getRegionSequences() const { return region_sequences_; }
  const std::vector<ARAPlaybackRegion*>& getPlaybackRegions() const { return playback_regions_; }
  void addRegionSequence(ARARegionSequence* sequence);
  void removeRegionSequence(ARARegionSequence* sequence);
  void addPlaybackRegion(ARAPlaybackRegion* region);
  void removePlaybackRegion(ARAPlaybackRegion* region);

  bool processBlock(juce::AudioBuffer<float>& buffer, juce::AudioProcessor::Realtime realtime,
                    const juce::AudioPlayHead::PositionInfo& positionInfo) noexcept override;

 protected:
  // Told after an assignment was added and before one is removed.
  virtual void didAddRegionSequence(ARARegionSequence*) {}
  virtual void willRemoveRegionSequence(ARARegionSequence*) {}
  virtual void didAddPlaybackRegion(ARAPlaybackRegion*) {}
  virtual void willRemovePlaybackRegion(ARAPlaybackRegion*) {}
  // Told after a region was removed.
  virtual void didRemovePlaybackRegion(ARAPlaybackRegion*) {}

 private:
  ARADocumentControllerSpecialisation& controller_;
  std::vector<ARARegionSequence*> region_sequences_;
  std::vector<ARAPlaybackRegion*> playback_regions_;
};

// The plug-in's part of a document controller. The host drives it on one thread.
class ARADocumentControllerSpecialisation {
 public:
  ARADocumentControllerSpecialisation() = default;
  virtual ~ARADocumentControllerSpecialisation() = default;
  ARADocumentControllerSpecialisation(const ARADocumentControllerSpecialisation&) = delete;
  ARADocumentControllerSpecialisation& operator=(const ARADocumentControllerSpecialisation&) = delete;

  // The host's progress display; none until the host names one.
  void setArchivingController(ARAArchivingController* controller) { archiving_controller_ = controller; }
  // The host's display of analysis progress; none until the host names one.
  void setModelUpdateController(ARAModelUpdateController* controller) { model_update_controller_ = controller; }
  // The plug-in starts, or has finished, reading the whole of `source`; the host hears of it when it listens.
  void notifyAudioSourceAnalysisProgressStarted(ARAAudioSource* source);
  void notifyAudioSourceAnalysisProgressCompleted(ARAAudioSource* source);

  // The host stores or restores the document: the archive behind a stream, handed to the plug-in's own code.
  bool storeObjectsToArchive(ARAArchiveWriter& writer, const StoreObjectsFilter* filter = nullptr);
  bool restoreObjectsFromArchive(ARAArchiveReader& reader, const RestoreObjectsFilter* filter = nullptr);

  // The plug-in's model of a track the host adds to `document`; a plain region sequence unless overridden.
  virtual std::unique_ptr<ARARegionSequence> doCreateRegionSequence(ARADocument& document,
                                                                    ARARegionSequenceHostRef hostRef) {
    return std::make_unique<ARARegionSequence>(&document, hostRef);
  }

  // A plug-in instance takes the editor-renderer role; the instance owns what comes back.
  std::unique_ptr<ARAEditorRenderer> createEditorRenderer();
  // The live editor renderers in the order they were made.
  const std::vector<ARAEditorRenderer*>& getEditorRenderers() const { return editor_renderers_; }

  // False when the objects could not be written, or the host reported a failed read.
  virtual bool doStoreObjectsToStream(ARAOutputStream& output, const StoreObjectsFilter* filter) = 0;
  virtual bool doRestoreObjectsFromStream(ARAInputStream& input, const RestoreObjectsFilter* filter) = 0;

 protected:
  // A plain renderer unless the plug-in makes its own.
  virtual ARAEditorRenderer* doCreateEditorRenderer() { return new ARAEditorRenderer(*this); }

  // Both go to the host's progress display when it has one.
  void notifyArchivingProgress(float value);
  void notifyUnarchivingProgress(float value);

 private:
  friend class ARAEditorRenderer;

  std::vector<ARAEditorRenderer*> editor_renderers_;
  ARAArchivingController* archiving_controller_ = nullptr;
  ARAModelUpdateController* model_update_controller_ = nullptr;
};

// The region sequence an editor renderer renders: the first sequence the host asked it to render, else the
// sequence of its first playback region that has one; null when neither exists.
ARARegionSequence* FindRegionSequence(const ARAEditorRenderer& renderer);

// The host program's file name without extension, taken once per process.
const juce::String& HostApplicationName();

}  // namespace dwara
