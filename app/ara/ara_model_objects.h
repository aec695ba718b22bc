#pragma once

// The part of a host's ARA document the plug-ins follow: the document, its musical contexts (the host's tempo
// maps) and the listeners that hear about their changes. The host's binding owns and changes these objects on
// the message thread; the plug-ins only read and listen.

#include <memory>
#include <vector>

#include <juce_core/juce_core.h>

namespace dwara {

class ARADocument;
class ARAMusicalContext;
class ARAAudioSource;
class ARARegionSequence;
class ARADocumentControllerSpecialisation;

// One point of a host tempo map.
struct ARAContentTempoEntry {
  double timePosition = 0.0;     // seconds
  double quarterPosition = 0.0;  // quarter notes
};

// Which parts of a model object's content an update touched.
struct ARAContentUpdateScopes {
  bool tempoIsAffected = true;
  bool signaturesAreAffected = true;

  static ARAContentUpdateScopes everythingIsAffected() { return {}; }
};

class ARAMusicalContextListener {
 public:
  virtual ~ARAMusicalContextListener() = default;
  virtual void doUpdateMusicalContextContent(ARAMusicalContext*, ARAContentUpdateScopes) {}
  virtual void willDestroyMusicalContext(ARAMusicalContext*) {}
};

// A host tempo map. The host's content access stands behind the two reading operations.
class ARAMusicalContext {
 public:
  explicit ARAMusicalContext(ARADocument& document) : document_(document) {}
  virtual ~ARAMusicalContext() = default;
  ARAMusicalContext(const ARAMusicalContext&) = delete;
  ARAMusicalContext& operator=(const ARAMusicalContext&) = delete;

  ARADocument& getDocument() const { return document_; }

  // Whether the host can give the tempo entries now.
  virtual bool isTempoEntriesContentAvailable() const = 0;
  // The tempo entries in time order; empty when none are available.
  virtual std::vector<ARAContentTempoEntry> readTempoEntries() const = 0;

  void addListener(ARAMusicalContextListener* listener) { listeners_.add(listener); }
  void removeListener(ARAMusicalContextListener* listener) { listeners_.remove(listener); }
  bool hasListener(ARAMusicalContextListener* listener) const { return listeners_.contains(listener); }

  // The host's notices.
  void notifyContentChanged(ARAContentUpdateScopes scopes);
  void notifyWillDestroy();

 private:
  ARADocument& document_;
  juce::ListenerList<ARAMusicalContextListener> listeners_;
};

class ARADocumentListener {
 public:
  virtual ~ARADocumentListener() = default;
  virtual void didAddMusicalContextToDocument(ARADocument*, ARAMusicalContext*) {}
  virtual void willRemoveMusicalContextFromDocument(ARADocument*, ARAMusicalContext*) {}
  virtual void didAddRegionSequenceToDocument(ARADocument*, ARARegionSequence*) {}
  virtual void willRemoveRegionSequenceFromDocument(ARADocument*, ARARegionSequence*) {}
  virtual void didAddAudioSourceToDocument(ARADocument*, ARAAudioSource*) {}
  virtual void willRemoveAudioSourceFromDocument(ARADocument*, ARAAudioSource*) {}
  virtual void willDestroyDocument(ARADocument*) {}
};

// The host's document: its musical contexts, audio sources and region sequences in the host's order, and the
// plug-in's document controller that made its region sequences.
class ARADocument {
 public:
  explicit ARADocument(ARADocumentControllerSpecialisation* controller = nullptr);
  // Tells the listeners, then destroys the audio sources (with their regions), the region sequences and the
  // contexts, each telling its own listeners.
  ~ARADocument();
  ARADocument(const ARADocument&) = delete;
  ARADocument& operator=(const ARADocument&) = delete;

  const std::vector<ARAMusicalContext*>& getMusicalContexts() const { return order_; }

  void addListener(ARADocumentListener* listener) { listeners_.add(listener); }
  void removeListener(ARADocumentListener* listener) { listeners_.remove(listener); }
  bool hasListener(ARADocumentListener* listener) const { return listeners_.contains(listener); }

  // The host's edits: a context joins at the end of the order and is announced; a removal is announced, then the
  // context is destroyed.
  ARAMusicalContext& addMusicalContext(std::unique_ptr<ARAMusicalContext> context);
  void removeMusicalContext(ARAMusicalContext& context);

  // The plug-in's document controller of this document as a `Controller`; null when it is none or another kind.
  template <typename Controller>
  Controller* getDocumentController() const {
    return dynamic_cast<Controller*>(controller_);
  }

  const std::vector<ARAAudioSource*>& getAudioSources() const { return source_order_; }
  const std::vector<ARARegionSequence*>& getRegionSequences() const { return sequence_order_; }
  // The host's edits: an object joins at the end of its order and is announced; a removal is announced, then the
  // object is destroyed (an audio source with its regions, a region sequence after its regions).
  ARAAudioSource& addAudioSource(std::unique_ptr<ARAAudioSource> source);
  void removeAudioSource(ARAAudioSource& source);
  ARARegionSequence& addRegionSequence(std::unique_ptr<ARARegionSequence> sequence);
  void removeRegionSequence(ARARegionSequence& sequence);

 private:
  ARADocumentControllerSpecialisation* controller_;
  std::vector<std::unique_ptr<ARAAudioSource>> sources_;
  std::vector<ARAAudioSource*> source_order_;
  std::vector<std::unique_ptr<ARARegionSequence>> sequences_;
  std::vector<ARARegionSequence*> sequence_order_;
  std::vector<std::unique_ptr<ARAMusicalContext>> contexts_;
  std::vector<ARAMusicalContext*> order_;
  juce::ListenerList<ARADocumentListener> listeners_;
};

}  // namespace dwara
