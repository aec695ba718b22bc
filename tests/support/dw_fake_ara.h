#pragma once

// A scripted ARA host: a document controller whose document, musical contexts and transport the test makes and
// changes, and which binds plug-in instances in the roles the test names.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/ara/ara_factory.h"
#include "app/ara/ara_instance_roles.h"

namespace dwtest {

// A musical context whose tempo map the test sets.
class FakeMusicalContext : public dwara::ARAMusicalContext {
 public:
  FakeMusicalContext(dwara::ARADocument& document, std::vector<dwara::ARAContentTempoEntry> entries)
      : ARAMusicalContext(document), tempo_entries(std::move(entries)) {}

  bool isTempoEntriesContentAvailable() const override { return available; }
  std::vector<dwara::ARAContentTempoEntry> readTempoEntries() const override {
    return available ? tempo_entries : std::vector<dwara::ARAContentTempoEntry>{};
  }

  std::vector<dwara::ARAContentTempoEntry> tempo_entries;
  bool available = true;
};

// The host's transport, recording each request as "start", "stop" or "locate <seconds>".
class FakeHostPlaybackController : public dwara::ARAHostPlaybackController {
 public:
  void requestStartPlayback() override { requests.push_back("start"); }
  void requestStopPlayback() override { requests.push_back("stop"); }
  void requestSetPlaybackPosition(double timePosition) override {
    requests.push_back("locate " + std::to_string(timePosition));
  }

  std::vector<std::string> requests;
};

class FakeDocumentController : public dwara::ARADocumentController {
 public:
  ~FakeDocumentController() override { DestroyDocument(); }

  dwara::ARADocument* getDocument() const override { return document_.get(); }
  dwara::ARAHostPlaybackController* getHostPlaybackController() const override {
    return has_playback_controller ? &playback_controller : nullptr;
  }

  // The host makes its document, or destroys it with its contexts.
  dwara::ARADocument& MakeDocument();
  void DestroyDocument() { document_.reset(); }
  // A context appended to the document (made first when absent).
  FakeMusicalContext& AddContext(std::vector<dwara::ARAContentTempoEntry> entries = {{0.0, 0.0}, {0.5, 1.0}});
  void RemoveContext(dwara::ARAMusicalContext& context) { document_->removeMusicalContext(context); }

  // The plug-in's document controller makes the editor renderers; none without one.
  std::unique_ptr<dwara::ARAEditorRenderer> doCreateEditorRenderer() override {
    return specialisation_ != nullptr ? specialisation_->createEditorRenderer() : nullptr;
  }

  // Binds `instance` to this controller in `roles` (AudioProcessorARAExtension::Role values).
  void Bind(dwara::AudioProcessorARAExtension& instance, unsigned roles) { instance.bindToARA(*this, roles); }

  // The user's selection in the host, told to every editor view of this controller: playback regions and tracks
  // in the order given. Select({}, {}) is an empty selection.
  void Select(std::vector<dwara::ARAPlaybackRegion*> regions, std::vector<dwara::ARARegionSequence*> tracks = {});
  // The host hides these tracks (and shows every other), told to every editor view.
  void HideTracks(std::vector<dwara::ARARegionSequence*> tracks);

  mutable FakeHostPlaybackController playback_controller;
  bool has_playback_controller = true;

 protected:
  // The plug-in's document controller that documents made from now on name; none by default.
  dwara::ARADocumentControllerSpecialisation* specialisation_ = nullptr;

 private:
  std::unique_ptr<dwara::ARADocument> document_;
};

}  // namespace dwtest
