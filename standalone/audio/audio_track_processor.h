#pragma once

#include <vector>

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_graphics/juce_graphics.h>

class AudioFileProcessor;

// An audio track: a small graph with one AudioFileProcessor node per audio event, whose outputs add
// together with the track's input into its output. Every operation runs on the message thread and ignores
// an event index that does not exist.
class AudioTrackProcessor : public juce::AudioProcessorGraph {
 public:
  AudioTrackProcessor();

  // A negative offset is stored as 0.
  void AddAudioEvent(juce::String path, double offsetSeconds);
  // Later events move down by one index.
  void RemoveAudioEvent(int index);
  void ChangeAudioEventOffset(int index, double offsetSeconds);
  // Wires event `index` between the graph's input and output, or with a negative index the input
  // straight to the output.
  void ConnectAudioNodes(int index);
  // Draws the part of event `index` between two timeline times into `area`, one lane per channel, in the
  // colour already set on `g`.
  void DrawWaveform(int index, juce::Graphics& g, const juce::Rectangle<int>& area, double startSeconds,
                    double endSeconds);
  // The latest end of any event, seconds; 0 without events.
  double GetAudioTrackTime() const;
  bool IsWaveformFullyLoaded(int index) const;
  // Whether some event's block missed its read-ahead feed since the last call (the message thread's poll).
  bool TakeFeedMisses();

  Node::Ptr input_node_;
  Node::Ptr output_node_;
  std::vector<Node::Ptr> events_;  // in event order; the position is the event index

 private:
  bool HasEvent(int index) const;
  // The file processor of event `index`, or null for an index without one.
  AudioFileProcessor* EventProcessor(int index) const;
};
