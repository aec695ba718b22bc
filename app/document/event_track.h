#pragma once

#include <atomic>
#include <initializer_list>
#include <vector>

#include <juce_data_structures/juce_data_structures.h>

// The "Clock" of an event, in ticks.
int ClockOf(const juce::ValueTree& event);

// Inserts a deep copy of `event` into `list` in Clock order, after every event with the same clock.
// Returns the index of the event now in front of it, -1 when it went to the front.
int InsertEvent(juce::ValueTree& list, const juce::ValueTree& event, juce::UndoManager* um);

// The indices named, each once, highest first: removed in this order, every index still names the element it
// named at the call.
std::vector<int> DistinctIndicesDescending(std::vector<int> indices);

// One kind of event of a song: a list of events in ascending Clock order. Every change goes through the
// caller's undo manager (null: not undoable). Events come in and go out as deep copies.
class EventTrack {
 public:
  virtual ~EventTrack() = default;
  EventTrack(const EventTrack&) = delete;
  EventTrack& operator=(const EventTrack&) = delete;

  virtual bool IsValidEvent(const juce::ValueTree& event) const = 0;
  virtual void Clear(juce::UndoManager* um) = 0;
  virtual bool ChangeEvent(int index, const juce::ValueTree& event, juce::UndoManager* um) = 0;
  virtual bool ChangeEvents(const std::vector<int>& indices, const std::vector<juce::ValueTree>& events,
                            juce::UndoManager* um) = 0;
  virtual bool AddEvent(const juce::ValueTree& event, juce::UndoManager* um) = 0;
  virtual bool RemoveEvent(int index, juce::UndoManager* um) = 0;

  // The event in force at `clock` (the last one whose Clock <= clock) and its index; an invalid tree and -1
  // when there is none.
  juce::ValueTree GetEvent(int clock, int& index) const;
  juce::ValueTree CreateCopyOfEvent(int index) const;
  juce::ValueTree CreateCopyOfEventWithClock(int clock) const;
  juce::ValueTree CreateCopyOfLastEvent() const;

  // Whether an edit was ever asked of the track: set on entry to AddEvent, ChangeEvent, ChangeEvents and
  // RemoveEvent, refused ones included; never by construction or Clear, never cleared. Atomic: a plug-in's
  // audio callback reads it per block.
  bool IsEdited() const { return edited_; }
  void MarkEdited() { edited_ = true; }

  // The events. Owners and editors read them directly; only the track adds, removes or changes them.
  juce::ValueTree events_;

 protected:
  explicit EventTrack(const juce::Identifier& type);

  // Index of the last event whose Clock <= clock, -1 when there is none.
  int IndexInForceAt(int clock) const;
  bool IsIndexInRange(int index) const;

  // True when `event` is a valid element of `type` with exactly the properties `names`.
  static bool HasExactly(const juce::ValueTree& event, const juce::Identifier& type,
                         std::initializer_list<juce::Identifier> names);
  // Positions 0 .. n-1 ordered by their value in `indices`, largest first.
  static std::vector<size_t> OrderByIndexDescending(const std::vector<int>& indices);
  // True when an index appears twice: changing one mark twice would remove an unrelated one.
  static bool HasRepeatedIndex(const std::vector<int>& indices);

  // Removes the event at `index`; false when out of range.
  bool RemoveAt(int index, juce::UndoManager* um);

 private:
  std::atomic<bool> edited_{false};
};

// The standard behaviour of the mark kinds: at most one mark per clock (adding at an occupied clock replaces
// the mark there), and the kind's default mark after a clear.
class MarkTrack : public EventTrack {
 public:
  void Clear(juce::UndoManager* um) override;
  bool ChangeEvent(int index, const juce::ValueTree& event, juce::UndoManager* um) override;
  bool ChangeEvents(const std::vector<int>& indices, const std::vector<juce::ValueTree>& events,
                    juce::UndoManager* um) override;
  bool AddEvent(const juce::ValueTree& event, juce::UndoManager* um) override;
  bool RemoveEvent(int index, juce::UndoManager* um) override;

 protected:
  using EventTrack::EventTrack;
  virtual juce::ValueTree CreateDefaultMark() const = 0;
};
