/*
 * Times the rebuild and layout of a note lane held only in memory, never put on screen here. Song,
 * view state and lane are made once, outside the timed loop. Each iteration then calls Initialize
 * and UpdatePositionAndSizeOfNote on the same lane, so from the second on it starts with a lane
 * that is already filled.
 */
#include <benchmark/benchmark.h>

#include "app/document/singer_editor_tags.h"
#include "app/document/singer_tags.h"
#include "app/editor/look_and_feel_dw.h"
#include "app/editor/note_label_sequence.h"

namespace {

// A track of 2000 eighth notes, every tenth with two singing expressions, rebuilt and laid out over a 1920 x 800
// lane at 40 ticks per pixel.
void NoteLaneInitialize(benchmark::State& state) {
  LookAndFeel_DW lf;
  std::unique_ptr<SentryWrapper> reporter;
  Singer singer(nullptr, nullptr, nullptr, nullptr, reporter, TAG_SINGER_CONFIG);
  Score& score = singer.GetScore();
  for (int i = 0; i < 2000; ++i) {
    juce::ValueTree note =
        NoteTrack::CreateNote(3840 + 480 * i, 480, "ら", 40 + i % 30, 0, 0, false, false, false, false);
    if (i % 10 == 0) {
      note.setProperty(ATTRIBUTE_SPECIAL_SYMBOL_BREATHY, true, nullptr);
      note.setProperty(ATTRIBUTE_SPECIAL_SYMBOL_WHISPER, true, nullptr);
    }
    score.note_track_.AddEvent(note, nullptr);
  }
  ControlPanelStatus control;
  MainPanelStatus status;
  // The view spans ticks 96000 to 172800. Note 192 starts at 3840 + 480 * 192 = 96000, so 160 of
  // the 2000 notes (192 to 351) start inside it.
  status.display_start_ = 96000;
  status.display_end_ = 96000 + 40 * 1920;
  status.vertical_view_lo_ = -0.3;
  status.vertical_view_hi_ = 0.2;
  juce::ApplicationCommandManager commands;
  juce::MidiKeyboardState keyboard;
  NoteLabelSequence lane(singer, score, true, 0.0, control, status, commands, keyboard, false);
  lane.setLookAndFeel(&lf);
  lane.setSize(1920, 800);
  for (auto _ : state) {
    lane.Initialize();
    lane.UpdatePositionAndSizeOfNote();
  }
  lane.setLookAndFeel(nullptr);
}
BENCHMARK(NoteLaneInitialize)->Unit(benchmark::kMillisecond);

}  // namespace
