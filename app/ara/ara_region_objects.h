#pragma once

// The host's tracks and recordings in an ARA document: audio sources (the host's recorded audio), their audio
// modifications, playback regions (a stretch of a modification placed on the host's timeline) and region
// sequences (the host's tracks, which list the regions placed on them). The host makes and changes these
// objects on the message thread and tells their listeners; region sequences alone are made by the plug-in's
// document controller, so that a plug-in can keep its own model of each track.

#include <cstdint>
#include <memory>
#include <vector>

#include <juce_core/juce_core.h>

#include "app/ara/ara_model_objects.h"

namespace dwara {

class ARAAudioSource;
class ARAAudioModification;
class ARAPlaybackRegion;
class ARARegionSequence;

// The host's own name of one of its region sequences.
using ARARegionSequenceHostRef = std::uintptr_t;

class ARAAudioSourceListener {
 public:
  virtual ~ARAAudioSourceListener() = default;
  virtual void willDestroyAudioSource(ARAAudioSource*) {}
};

class ARAPlaybackRegionListener {
 public:
  virtual ~ARAPlaybackRegionListener() = default;
  // The region's times changed.
  virtual void didUpdatePlaybackRegionProperties(ARAPlaybackRegion*) {}
  virtual void willDestroyPlaybackRegion(ARAPlaybackRegion*) {}
};

class ARARegionSequenceListener {
 public:
  virtual ~ARARegionSequenceListener() = default;
  virtual void didAddPlaybackRegionToRegionSequence(ARARegionSequence*, ARAPlaybackRegion*) {}
  virtual void willRemovePlaybackRegionFromRegionSequence(ARARegionSequence*, ARAPlaybackRegion*) {}
  virtual void willDestroyRegionSequence(ARARegionSequence*) {}
};

// Recorded audio of the host. The host's audio access stands behind readAudioSamples.
class ARAAudioSource {
 public:
  ARAAudioSource(ARADocument& document, double sampleRate, int channelCount, std::int64_t sampleCount);
  // Destroys its modifications, each destroying its regions first.
  virtual ~ARAAudioSource();
  ARAAudioSource(const ARAAudioSource&) = delete;
  ARAAudioSource& operator=(const ARAAudioSource&) = delete;

  ARADocument& getDocument() const { return document_; }
  double getSampleRate() const { return sample_rate_; }
  int getChannelCount() const { return channel_count_; }
  std::int64_t getSampleCount() const { return sample_count_; }
  double getDuration() const { return sample_rate_ > 0.0 ? static_cast<double>(sample_count_) / sample_rate_ : 0.0; }

  // Fills `count` samples of every channel from sample `start` into `channels` (getChannelCount() arrays).
  // False when the host cannot give them; samples outside the source are read as zeros. Any thread.
  virtual bool readAudioSamples(std::int64_t start, int count, float* const* channels) const = 0;

  const std::vector<ARAAudioModification*>& getAudioModifications() const { return order_; }
  // The host's edit: a new modification of this source.
  ARAAudioModification& addAudioModification();

  void addListener(ARAAudioSourceListener* listener) { listeners_.add(listener); }
  void removeListener(ARAAudioSourceListener* listener) { listeners_.remove(listener); }

 private:
  friend class ARADocument;
  void notifyWillDestroy();

  ARADocument& document_;
  double sample_rate_;
  int channel_count_;
  std::int64_t sample_count_;
  std::vector<std::unique_ptr<ARAAudioModification>> modifications_;
  std::vector<ARAAudioModification*> order_;
  juce::ListenerList<ARAAudioSourceListener> listeners_;
};

// A version of an audio source that regions play; it owns the regions made of it.
class ARAAudioModification {
 public:
  explicit ARAAudioModification(ARAAudioSource& source) : source_(source) {}
  ~ARAAudioModification();
  ARAAudioModification(const ARAAudioModification&) = delete;
  ARAAudioModification& operator=(const ARAAudioModification&) = delete;

  ARAAudioSource* getAudioSource() const { return &source_; }
  const std::vector<ARAPlaybackRegion*>& getPlaybackRegions() const { return order_; }

  // The host's edits: a region of this modification placed on `sequence`, and its removal (announced to the
  // sequence and the region's listeners, then destroyed).
  ARAPlaybackRegion& addPlaybackRegion(ARARegionSequence& sequence, double startInModification,
                                       double durationInModification, double startInPlayback,
                                       double durationInPlayback);
  void removePlaybackRegion(ARAPlaybackRegion& region);

 private:
  ARAAudioSource& source_;
  std::vector<std::unique_ptr<ARAPlaybackRegion>> regions_;
  std::vector<ARAPlaybackRegion*> order_;
};

// A stretch of an audio modification placed on the host's timeline, on one region sequence. Times in seconds.
class ARAPlaybackRegion {
 public:
  ARAPlaybackRegion(ARAAudioModification& modification, ARARegionSequence& sequence, double startInModification,
                    double durationInModification, double startInPlayback, double durationInPlayback);
  ARAPlaybackRegion(const ARAPlaybackRegion&) = delete;
  ARAPlaybackRegion& operator=(const ARAPlaybackRegion&) = delete;

  ARAAudioModification* getAudioModification() const { return &modification_; }
  ARARegionSequence* getRegionSequence() const { return &sequence_; }
  double getStartInAudioModificationTime() const { return start_in_modification_; }
  double getDurationInAudioModificationTime() const { return duration_in_modification_; }
  double getEndInAudioModificationTime() const { return start_in_modification_ + duration_in_modification_; }
  double getStartInPlaybackTime() const { return start_in_playback_; }
  double getDurationInPlaybackTime() const { return duration_in_playback_; }
  double getEndInPlaybackTime() const { return start_in_playback_ + duration_in_playback_; }

  // The host's edit of the region's times; the listeners hear of it.
  void setTimes(double startInModification, double durationInModification, double startInPlayback,
                double durationInPlayback);

  void addListener(ARAPlaybackRegionListener* listener) { listeners_.add(listener); }
  void removeListener(ARAPlaybackRegionListener* listener) { listeners_.remove(listener); }

 private:
  friend class ARAAudioModification;
  void notifyWillDestroy();

  ARAAudioModification& modification_;
  ARARegionSequence& sequence_;
  double start_in_modification_;
  double duration_in_modification_;
  double start_in_playback_;
  double duration_in_playback_;
  juce::ListenerList<ARAPlaybackRegionListener> listeners_;
};

// One track of the host. A plug-in derives from it to keep its model of the track.
class ARARegionSequence {
 public:
  // `document` may be null for a sequence made outside a document.
  ARARegionSequence(ARADocument* document, ARARegionSequenceHostRef hostRef);
  virtual ~ARARegionSequence() = default;
  ARARegionSequence(const ARARegionSequence&) = delete;
  ARARegionSequence& operator=(const ARARegionSequence&) = delete;

  ARADocument* getDocument() const { return document_; }
  ARARegionSequenceHostRef getHostRef() const { return host_ref_; }
  // The regions on this track, in the order the host placed them.
  const std::vector<ARAPlaybackRegion*>& getPlaybackRegions() const { return regions_; }

  void addListener(ARARegionSequenceListener* listener) { listeners_.add(listener); }
  void removeListener(ARARegionSequenceListener* listener) { listeners_.remove(listener); }
  bool hasListener(ARARegionSequenceListener* listener) const { return listeners_.contains(listener); }

 private:
  friend class ARAAudioModification;
  friend class ARADocument;
  void addPlaybackRegion(ARAPlaybackRegion& region);
  void removePlaybackRegion(ARAPlaybackRegion& region);
  void notifyWillDestroy();

  ARADocument* document_;
  ARARegionSequenceHostRef host_ref_;
  std::vector<ARAPlaybackRegion*> regions_;
  juce::ListenerList<ARARegionSequenceListener> listeners_;
};

}  // namespace dwara
