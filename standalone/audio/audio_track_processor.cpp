/*
 * Mixes a track's sound file events in a graph: the input runs straight to the output, and every
 * event is a branch beside that path which the graph sums into the same output channels. Adding,
 * removing and moving an event suspend processing for the edit, resume it and then send a change
 * message. The drawing, timing and polling methods look events up by their place in events_ and
 * pass over an entry without a file processor.
 */
#include "standalone/audio/audio_track_processor.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "standalone/audio/audio_file_processor.h"
#include "standalone/audio/waveform_lanes.h"

namespace {

using IOProcessor = juce::AudioProcessorGraph::AudioGraphIOProcessor;

}  // namespace

AudioTrackProcessor::AudioTrackProcessor() {
  // The default buses of a graph start disabled, and the input and output nodes take their channel
  // counts from the graph. Without this call first, the connections below would find no channels
  // and be refused.
  enableAllBuses();
  input_node_ = addNode(std::make_unique<IOProcessor>(IOProcessor::audioInputNode));
  output_node_ = addNode(std::make_unique<IOProcessor>(IOProcessor::audioOutputNode));
  ConnectAudioNodes(-1);
}

bool AudioTrackProcessor::HasEvent(int index) const {
  return index >= 0 && static_cast<std::size_t>(index) < events_.size() &&
         events_[static_cast<std::size_t>(index)] != nullptr;
}

AudioFileProcessor* AudioTrackProcessor::EventProcessor(int index) const {
  if (!HasEvent(index)) return nullptr;
  return dynamic_cast<AudioFileProcessor*>(events_[static_cast<std::size_t>(index)]->getProcessor());
}

void AudioTrackProcessor::AddAudioEvent(juce::String path, double offsetSeconds) {
  // The processor is built before the suspension, so the silence does not include opening the
  // file. With 0.0 as the first argument std::max also turns NaN into 0.
  auto processor = std::make_unique<AudioFileProcessor>(std::move(path), std::max(0.0, offsetSeconds));
  suspendProcessing(true);
  events_.push_back(addNode(std::move(processor)));
  // The node has to be in events_ by now, because ConnectAudioNodes finds it there by index.
  ConnectAudioNodes(static_cast<int>(events_.size()) - 1);
  suspendProcessing(false);
  sendChangeMessage();
}

void AudioTrackProcessor::RemoveAudioEvent(int index) {
  if (!HasEvent(index)) return;
  suspendProcessing(true);
  // The graph drops the node's connections along with it. The erase comes second, since events_
  // supplies the pointer.
  removeNode(events_[static_cast<std::size_t>(index)].get());
  events_.erase(events_.begin() + index);
  suspendProcessing(false);
  sendChangeMessage();
}

void AudioTrackProcessor::ChangeAudioEventOffset(int index, double offsetSeconds) {
  if (!HasEvent(index)) return;
  suspendProcessing(true);
  if (AudioFileProcessor* event = EventProcessor(index)) event->SetOffset(std::max(0.0, offsetSeconds));
  suspendProcessing(false);
  sendChangeMessage();
}

void AudioTrackProcessor::ConnectAudioNodes(int index) {
  const auto connect = [this](const Node::Ptr& from, int fromChannel, const Node::Ptr& to, int toChannel) {
    addConnection({{from->nodeID, fromChannel}, {to->nodeID, toChannel}});
  };
  if (index < 0) {
    connect(input_node_, 0, output_node_, 0);
    connect(input_node_, 1, output_node_, 1);
    return;
  }
  if (!HasEvent(index)) return;
  const Node::Ptr& event = events_[static_cast<std::size_t>(index)];
  connect(input_node_, 0, event, 0);
  connect(event, 0, output_node_, 0);
  connect(input_node_, 1, event, 1);
  connect(event, 1, output_node_, 1);
}

void AudioTrackProcessor::DrawWaveform(int index, juce::Graphics& g, const juce::Rectangle<int>& area,
                                       double startSeconds, double endSeconds) {
  AudioFileProcessor* event = EventProcessor(index);
  if (event == nullptr) return;
  juce::AudioThumbnail& thumbnail = event->GetThumbnail();
  const int numChannels = thumbnail.getNumChannels();
  if (numChannels == 0) return;
  // The thumbnail counts time from the file's start.
  const double offset = event->GetOffsetSeconds();
  for (int channel = 0; channel < numChannels; ++channel) {
    // An event at 10 s, drawn for 12 to 15 s of the timeline, shows seconds 2 to 5 of its file.
    thumbnail.drawChannel(g, WaveformLane(area, channel, numChannels), startSeconds - offset, endSeconds - offset,
                          channel, 1.0f);
  }
}

double AudioTrackProcessor::GetAudioTrackTime() const {
  double end = 0.0;
  for (std::size_t index = 0; index < events_.size(); ++index) {
    if (AudioFileProcessor* event = EventProcessor(static_cast<int>(index))) {
      ITrackControl::EventInfo info;
      event->GetEventInfo(info);
      // The last event in order need not end last: 1 s + 10 s outlasts 2 s + 3 s, giving 11.
      end = std::max(end, info.offset + info.length);
    }
  }
  return end;
}

bool AudioTrackProcessor::IsWaveformFullyLoaded(int index) const {
  const AudioFileProcessor* event = EventProcessor(index);
  // An event that does not exist counts as loaded.
  return event == nullptr || event->GetThumbnail().isFullyLoaded();
}

bool AudioTrackProcessor::TakeFeedMisses() {
  bool missed = false;
  for (std::size_t index = 0; index < events_.size(); ++index) {
    // Every event's flag is taken, also after the first that missed.
    if (AudioFileProcessor* event = EventProcessor(static_cast<int>(index))) missed = event->TakeFeedMiss() || missed;
  }
  return missed;
}
