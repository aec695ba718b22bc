/*
 * Times two paint routines of the piano roll, drawing straight into an in-memory image. Each
 * benchmark builds its data, view state and component first, so the timed loop holds just the
 * making of a Graphics and one paint call. The image is reused, each pass painting over the last.
 */
#include <benchmark/benchmark.h>

#include <map>

#include "app/document/singer_editor_tags.h"
#include "app/document/singer_tags.h"
#include "app/editor/look_and_feel_dw.h"
#include "app/editor/other_track_notes_panel.h"
#include "app/editor/piano_roll_background.h"

namespace {

// Eight tracks of 2000 quarter notes each, tempo 120 with a change every 100 notes, shown over 1920 px at
// 40 ticks per pixel.
void OtherTrackNotesPaint(benchmark::State& state) {
  LookAndFeel_DW lf;
  std::map<juce::Uuid, juce::ValueTree> notes;
  juce::Uuid self;
  for (int track = 0; track < 8; ++track) {
    NoteTrack noteTrack;
    // Adding track to i shifts the pitches, so notes sounding together differ: at i = 0 the eight
    // tracks have 40 to 47.
    for (int i = 0; i < 2000; ++i)
      noteTrack.AddEvent(NoteTrack::CreateNote(960 * i, 960, "a", 40 + (i + track) % 30, 0, 0, false, false, false,
                                               false),
                         nullptr);
    juce::ValueTree tempo(TAG_TEMPO);
    for (int i = 0; i < 20; ++i) tempo.appendChild(TempoTrack::CreateTempoMark(96000 * i, 100.0 + i), nullptr);
    juce::ValueTree entry(TAG_OTHER_NOTES);
    // A ValueTree node can have only one parent, so the entry takes a copy of the events; tempo
    // has no parent yet and goes in as it is.
    entry.appendChild(noteTrack.events_.createCopy(), nullptr);
    entry.appendChild(tempo, nullptr);
    const juce::Uuid id;
    if (track == 0) self = id;
    notes[id] = entry;
  }
  MainPanelStatus status;
  status.display_start_ = 96000;
  status.display_end_ = 96000 + 40 * 1920;
  status.vertical_view_lo_ = -0.3;
  status.vertical_view_hi_ = 0.2;
  OtherTrackNotesPanel panel(nullptr, status, self, notes);
  panel.setLookAndFeel(&lf);
  panel.setSize(1920, 800);
  juce::Image image(juce::Image::ARGB, 1920, 800, true);
  for (auto _ : state) {
    juce::Graphics g(image);
    panel.paint(g);
  }
  panel.setLookAndFeel(nullptr);
}
BENCHMARK(OtherTrackNotesPaint)->Unit(benchmark::kMillisecond);

// A ten-minute song at tempo 120 (1,152,000 ticks) with a key and a time-signature change every 16 measures,
// shown whole at 40 ticks per pixel.
void BackgroundPaint(benchmark::State& state) {
  LookAndFeel_DW lf;
  Score score;
  constexpr int kSongTicks = 1152000;
  // The step is 61440 ticks, giving 19 marks of each kind, the last at 1105920. The measure number
  // is a multiple of 16, so the second key argument stays 0 while the third runs 0, 2, 4, 6, 1, 3,
  // 5.
  for (int clock = 0; clock < kSongTicks; clock += 16 * 3840) {
    score.key_track_->AddEvent(KeyTrack::CreateKeyMark(clock, (clock / 3840) % 2, (clock / 3840) % 7), nullptr);
    score.time_signature_track_->AddEvent(TimeSignatureTrack::CreateBeatMark(clock, 4, 4), nullptr);
  }
  MainPanelStatus status;
  status.display_end_ = kSongTicks;
  status.vertical_view_lo_ = -0.3;
  status.vertical_view_hi_ = 0.2;
  PianoRollBackground background(score, status, 240);
  background.setLookAndFeel(&lf);
  // 1152000 / 40 makes the component, and the image sized from it, 28800 px wide.
  background.setSize(kSongTicks / 40, 300);
  juce::Image image(juce::Image::ARGB, background.getWidth(), background.getHeight(), true);
  for (auto _ : state) {
    juce::Graphics g(image);
    background.paint(g);
  }
  background.setLookAndFeel(nullptr);
}
BENCHMARK(BackgroundPaint)->Unit(benchmark::kMillisecond);

}  // namespace
