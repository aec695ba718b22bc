// The project writer over 16 singer tracks whose state holds a long song with every curve edited throughout, and
// a 60 s mixdown export of 16 audio tracks rendered at 44.1 kHz and written at 48 kHz, with the seconds of audio
// written per second of work.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/document/note_track.h"
#include "app/document/singer_tags.h"
#include "app/wrapper/singer_parameter_formatter.h"
#include "standalone/audio/audio_controller.h"
#include "standalone/audio/singer_processor.h"
#include "standalone/shell/export_wav_process.h"
#include "standalone/shell/project_information.h"

namespace {

constexpr int BLOCK = 512;

// Members are built in declaration order and destroyed in reverse, so the controller, declared
// last, is made after the objects passed to it and goes before them. Keep it last.
struct Controller {
  Controller() : controller(std::make_unique<AudioController>(commands, reporter, catalogue, nullptr)) {}
  juce::ApplicationCommandManager commands;
  std::unique_ptr<SentryWrapper> reporter;
  VoiceCatalogue catalogue{VoiceDirInfo{}};
  std::unique_ptr<AudioController> controller;
};

// A song of `notes` quarter notes from the second measure on.
juce::ValueTree LongSong(int notes) {
  juce::ValueTree song(TAG_SONG);
  juce::ValueTree score(TAG_SCORE);
  for (int i = 0; i < notes; ++i) {
    // At 960 ticks a quarter, 3840 skips one measure of four. Note 2 starts at 3840 + 2 * 960 =
    // 5760 with pitch 62; the pitch climbs from 60 to 71 and starts over every 12 notes.
    score.appendChild(NoteTrack::CreateNote(3840 + i * 960, 960, "la", 60 + i % 12, 0, 0, false, false, false, false),
                      nullptr);
  }
  song.appendChild(score, nullptr);
  return song;
}

// Every curve of a song of `notes` quarter notes at 120 bpm, edited throughout in steps of 20 frames or ticks.
juce::ValueTree LongCurves(int notes) {
  juce::ValueTree parameter(TAG_PARAMETER);
  // The 4 covers the empty first measure. A quarter is 96 coarse ticks, or 100 frames (half a
  // second at 120 bpm), so 500 notes give 48,384 ticks and 50,400 frames.
  const auto coarseTicks = static_cast<size_t>((4 + notes) * 96);
  const auto frames = static_cast<size_t>((4 + notes) * 100);
  for (const FrameParamAttribute& row : FRAME_PARAM_ATTRIBUTE_TABLE) {
    std::vector<double> curve(frames);
    // The integer division holds the value for 20 entries at a time: 40 to 59 all get sin(0.2).
    // The curve is thus a long row of separate changes, not one constant run.
    for (size_t i = 0; i < frames; ++i) curve[i] = std::sin(static_cast<double>(i / 20) * 0.1);
    parameter.appendChild(SingerParameterFormatter::CreateFrameParameterChanges(row.frame_tag, curve), nullptr);
    // The tick curve is the front of the frame curve. 96 is below 100, so this always cuts and
    // never pads with zeros.
    curve.resize(coarseTicks);
    parameter.appendChild(SingerParameterFormatter::CreateFrameParameterChanges(row.coarse_tick_tag, curve), nullptr);
  }
  return parameter;
}

// Only building the project tree and serialising it are timed; the tracks and their content are
// set up once, before the loop.
void BM_CreateProjectInformation16SingerTracks(benchmark::State& state) {
  Controller rig;
  rig.controller->PrepareToPlay(BLOCK, 48000.0);
  const int notes = static_cast<int>(state.range(0));
  const juce::ValueTree song = LongSong(notes);
  const juce::ValueTree curves = LongCurves(notes);
  for (int i = 0; i < 16; ++i) {
    rig.controller->AddTrack(ITrackControl::SINGER, true, -1, {});
    juce::ValueTree& track = rig.controller->GetSingerProcessor(i)->GetStateTree();
    // A ValueTree node has one parent at a time, so each track needs its own copy of the song and
    // of the curves.
    track.appendChild(song.createCopy(), nullptr);
    track.appendChild(curves.createCopy(), nullptr);
  }
  size_t bytes = 0;
  for (auto _ : state) {
    const juce::ValueTree project = CreateProjectTree(rig.controller.get(), "/tmp/bench.dwsln", juce::ValueTree());
    // The project goes to memory, which keeps the disk out of this step and gives the size for
    // file_bytes.
    juce::MemoryOutputStream out;
    project.writeToStream(out);
    bytes = out.getDataSize();
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["file_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_CreateProjectInformation16SingerTracks)->Arg(500)->Unit(benchmark::kMillisecond);

// All 16 tracks read the same noise file, made once before the timing starts.
void BM_ExportMixdown16AudioTracks(benchmark::State& state) {
  constexpr double SECONDS = 60.0;
  const juce::TemporaryFile folder;
  folder.getFile().createDirectory();
  const juce::File source = folder.getFile().getChildFile("noise.wav");
  const std::string command = "sox -n -r 44100 -c 2 -b 16 '" + source.getFullPathName().toStdString() +
                              "' synth " + std::to_string(SECONDS) + " pinknoise vol 0.05";
  if (std::system(command.c_str()) != 0) std::abort();

  Controller rig;
  // The graph runs at the source's rate while the settings below ask for 48000, so the export
  // includes a rate conversion.
  rig.controller->PrepareToPlay(BLOCK, 44100.0);
  for (int i = 0; i < 16; ++i) rig.controller->AddTrack(ITrackControl::AUDIO, true, -1, source.getFullPathName());
  HostAudioPlayHead head;
  head.SetSampleRate(44100.0);
  head.playing_ = true;
  // Tells the graph's processors that they render offline, not against a device's deadline.
  rig.controller->GetGraph().setNonRealtime(true);
  rig.controller->SetPlayHead(head);

  ExportWAVSettings settings;
  settings.bits_per_sample = 24;
  settings.start_seconds = 0.0;
  settings.end_seconds = SECONDS;
  settings.sample_rate = 48000.0;
  settings.output_files = {{folder.getFile().getChildFile("mix.wav"), -1}};
  double seconds = 0.0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    // The renderer is built anew for each run, inside the timed span. The first callback always
    // answers false and the second ignores the value it is given.
    ExportWAVRenderer(rig.controller, head, settings).Render([] { return false; }, [](double) {});
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  // 60 s of audio exported in 4 s of work gives 15; higher is faster.
  state.counters["audio_seconds_per_second"] = SECONDS * static_cast<double>(state.iterations()) / seconds;
  // head is destroyed before rig, being declared after it, so the controller gets the head from
  // its own GetPlayHead before that.
  rig.controller->SetPlayHead(rig.controller->GetPlayHead());
  folder.getFile().deleteRecursively();
}
BENCHMARK(BM_ExportMixdown16AudioTracks)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
