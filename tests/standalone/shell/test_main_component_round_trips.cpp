// Songs saved and read back through each of the program's own formats, the way the File menu's Save, Open,
// exports and imports do it: what the format carries comes back as it was, and further round trips change
// nothing at all.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "app/document/dynamics_track.h"
#include "app/document/key_track.h"
#include "app/document/note_track.h"
#include "app/document/singer_tags.h"
#include "app/document/tempo_track.h"
#include "app/document/time_signature_track.h"
#include "app/editor/midi_import_setting_component.h"
#include "standalone/audio/singer_processor.h"
#include "standalone/shell/track_data_export_setting_component.h"
#include "tests/standalone/audio/audio_controller_rig.h"
#include "tests/standalone/audio/sound_file_fixtures.h"
#include "tests/standalone/shell/main_component_rig.h"
#include "tests/standalone/shell/shell_test_rig.h"
#include "tests/support/dw_fake_engine.h"
#include "tests/support/dw_song_content.h"
#include "tests/support/dw_temp_dir.h"

namespace dwtest {
namespace {

// What a user makes in a project, one text per kind, so that a difference names its kind.
using Content = SongContent;

const char* const NOTES = "notes";        // start, length, pitch and the note's marks (slur, accent, ...)
const char* const LYRICS = "lyrics";
const char* const PHONEMES = "phonemes";  // the phonemes each note sings
const char* const TEMPO = "tempo";
const char* const BEATS = "time signatures";
const char* const KEYS = "keys";
const char* const DYNAMICS = "dynamics";
const char* const CURVES = "curves";      // every drawn point of every curve, in coarse ticks
const char* const TIMING = "timing";      // the user's moves of phoneme boundaries
const char* const TRACKS = "tracks";      // kind, name, volume and pan of each track
const char* const CLIPS = "clips";        // start and length of each audio clip

class RoundTripTest : public MainComponentTest {
 protected:
  void SetUp() override {
    WriteSettings({{"send_report", false}, {"display_language", "en"}, {"default_chooser_dir", Folder().getFullPathName()}});
    MainComponentTest::SetUp();
    main_->prepareToPlay(512, 48000.0);
    main_->GetVoiceCatalogue().dir_info.song_voice_dir = DEFAULT_SONG_VOICE_DIR().getFullPathName();
    voice_ = AddCatalogueVoice(main_->GetVoiceCatalogue(), "a.voice");
  }
  void TearDown() override {
    MainComponentTest::TearDown();
    RemoveSettings();
    DEFAULT_SONG_VOICE_DIR().deleteRecursively();
  }

  juce::File Folder() const { return juce::File(temp_.Path().string()); }
  int FirstOf(ITrackControl::TrackType type) {
    for (int i = 0; i < Controller().GetNumTracks(); ++i) {
      ITrackControl::TrackInfo info;
      if (Controller().GetTrackInfo(i, info) && info.type == type) return i;
    }
    return -1;
  }
  Singer& SongOf(int track) { return *Controller().GetSingerProcessor(track)->GetSinger(); }
  void WaitForVoices() {
    for (int i = 0; i < Controller().GetNumTracks(); ++i) {
      if (SingerProcessor* processor = Controller().GetSingerProcessor(i)) {
        DispatchMessagesUntil([processor] { return !processor->GetSinger()->IsCheckingVoiceHash(); });
      }
    }
  }

  // A song with every kind of content: notes with lyrics and a phoneme the user typed, changes of tempo, time
  // and key, a dynamics mark, curves of two separate stretches, a moved phoneme boundary and a clip.
  void MakeSong() {
    SingTwoNotes(*Controller().GetSingerProcessor(0), voice_);
    WaitForVoices();
    Singer& song = SongOf(0);
    ASSERT_TRUE(song.AddMark(TempoTrack::CreateTempoMark(7680, 90.0), false));
    ASSERT_TRUE(song.AddMark(TimeSignatureTrack::CreateBeatMark(7680, 3, 4), false));
    ASSERT_TRUE(song.AddMark(KeyTrack::CreateKeyMark(7680, 0, 2), false));
    ASSERT_TRUE(song.AddMark(DynamicsTrack::CreateSuddenDynamicsMark(4800, 7), false));
    song.PasteNotes({NoteTrack::CreateNote(7680, 480, "lo", 64, 0, 0, false, false, false, false),
                     NoteTrack::CreateNote(8160, 960, "le", 67, 0, 0, false, false, false, false)});
    ASSERT_EQ(song.GetScore().note_track_.events_.getNumChildren(), 4);
    // The user's own phonemes, in brackets after the lyric; the fake analyser sings them as written.
    FakeEngine::Get().SetPhonemes("lo[l,aa]", {"l", "aa"});
    juce::ValueTree typed = song.GetScore().note_track_.events_.getChild(2).createCopy();
    typed.setProperty(ATTRIBUTE_LYRIC, "lo[l,aa]", nullptr);
    song.ChangeNotes({2}, {typed});
    ASSERT_TRUE(song.ChangeFrameParameterInCoarseTicks(8, {5.5, 5.625, 5.75}, 400));
    ASSERT_TRUE(song.ChangeFrameParameterInCoarseTicks(8, {5.25, 5.5}, 700));
    ASSERT_TRUE(song.ChangeFrameParameterInCoarseTicks(7, {0.5, 0.25}, 390));
    ASSERT_TRUE(song.ChangeFrameVibratoParameterInCoarseTicks(9, {0.125, 0.25}, 500, 10, {6.0, 6.5}, 500));
    std::vector<double> timing;
    song.GetElapsedTimeParameter(timing, false);
    ASSERT_GT(timing.size(), 8u);
    ASSERT_TRUE(song.ChangeElapsedTimeParameter({timing[7] + 0.01}, 7));
    const juce::File clip(WriteSoundFile(temp_, "clip.wav", 48000, 24000));
    ASSERT_TRUE(Controller().AddEvent(FirstOf(ITrackControl::AUDIO), clip.getFullPathName(), 1.5));
    Controller().SetVolumeToUndoManager(0, 0.0, -3.0);
  }

  Content ContentNow() {
    WaitForVoices();
    Content content;
    for (int i = 0; i < Controller().GetNumTracks(); ++i) {
      ITrackControl::TrackInfo info;
      Controller().GetTrackInfo(i, info);
      content[TRACKS] << static_cast<int>(info.type) << " " << info.name << " " << info.volume << " " << info.pan
                      << "\n";
      for (int j = 0; j < Controller().GetNumEvents(i); ++j) {
        ITrackControl::EventInfo event;
        Controller().GetEventInfo(i, j, event);
        content[CLIPS] << i << " " << juce::String(event.offset, 4) << " " << juce::String(event.length, 4) << "\n";
      }
    }
    const int singer = FirstOf(ITrackControl::SINGER);
    if (singer < 0) return content;
    juce::ValueTree state(TAG_PLUGIN_ROOT);
    SongOf(singer).AddStateInformation(state, false);
    AddSongContent(state, content);
    return content;
  }

  TempDir temp_;
  juce::ValueTree voice_;
};

enum class Kind { PROJECT, TRACK_DATA, TEMPLATE, QPX, MUSIC_XML, MIDI, MOBILE };

struct Format {
  const char* name;
  Kind kind;
  const char* extension;
  std::vector<const char*> carried;  // what the format holds of a user's song
};

class FormatRoundTripTest : public RoundTripTest {
 protected:
  // The file menu's save or export of `kind` into `file`.
  void Write(Kind kind, const juce::File& file) {
    const auto finish = [this, &file](int clipRow) {
      ASSERT_FALSE(boxes_.dialogs.empty());
      auto* dialog = dynamic_cast<TrackDataExportSettingComponent*>(boxes_.dialogs.back().content);
      ASSERT_NE(dialog, nullptr);
      dialog->GetTrackButtons()[0]->setToggleState(true, juce::sendNotificationSync);
      if (auto* mobile = dynamic_cast<MobileFileExportSettingComponent*>(dialog)) {
        mobile->GetAudioEventButtons()[static_cast<size_t>(clipRow)]->setToggleState(true, juce::sendNotificationSync);
      }
      dialog->GetFilePathLabel().setText(file.getFullPathName(), juce::dontSendNotification);
      boxes_.dialogs.back().finished(1);
    };
    const auto choose = [this, &file] {
      ASSERT_FALSE(boxes_.save_requests.empty());
      boxes_.save_requests.back().chosen(file);
    };
    switch (kind) {
      case Kind::PROJECT: main_->SaveProjectFile(true); choose(); break;
      case Kind::TRACK_DATA: main_->ExportDwsprj(); finish(0); break;
      case Kind::TEMPLATE: main_->ExportQPXT(); finish(0); break;
      case Kind::QPX: main_->ExportQPX(); choose(); break;
      case Kind::MUSIC_XML: main_->ExportMusicXML(); finish(0); break;
      case Kind::MIDI: main_->ExportMIDI(); choose(); break;
      case Kind::MOBILE: main_->ExportDwmsln(); finish(0); break;
    }
    ASSERT_TRUE(file.existsAsFile());
  }
  // The file menu's Open of a project, or the import of any other file into an empty project.
  void Read(Kind kind, const juce::File& file) {
    if (kind == Kind::PROJECT) {
      main_->LoadProjectFile(file.getFullPathName());
      return;
    }
    Controller().ResetAudioState();
    main_->ImportFile();
    ASSERT_FALSE(boxes_.file_requests.empty());
    boxes_.file_requests.back().chosen(file);
    if (kind == Kind::MIDI) {
      ASSERT_FALSE(boxes_.dialogs.empty());
      auto* dialog = dynamic_cast<MidiImportSettingComponent*>(boxes_.dialogs.back().content);
      ASSERT_NE(dialog, nullptr);
      for (const auto& toggle : dialog->track_toggles) toggle->setToggleState(true, juce::dontSendNotification);
      dialog->auto_quantize_toggle.setToggleState(false, juce::dontSendNotification);
      boxes_.dialogs.back().finished(1);
    }
  }
};

TEST_F(FormatRoundTripTest, EachFormatKeepsWhatItCarriesAndThreeRoundTripsEqualOne) {
  const std::vector<const char*> everything{NOTES, LYRICS, PHONEMES, TEMPO, BEATS, KEYS, DYNAMICS,
                                            CURVES, TIMING, TRACKS, CLIPS};
  const std::vector<const char*> song{NOTES, LYRICS, PHONEMES, TEMPO, BEATS, KEYS, DYNAMICS, CURVES, TIMING};
  std::vector<const char*> mobile = song;
  mobile.push_back(CLIPS);
  const Format formats[] = {
      {"project", Kind::PROJECT, "dwsln", everything},
      {"track data", Kind::TRACK_DATA, "dwsprj", song},
      {"QPX template", Kind::TEMPLATE, "qpxt", song},
      {"QPX project", Kind::QPX, "qpx", everything},
      {"MusicXML", Kind::MUSIC_XML, "musicxml", {NOTES, LYRICS, PHONEMES, TEMPO, BEATS, KEYS, DYNAMICS}},
      {"MIDI", Kind::MIDI, "mid", {NOTES, TEMPO, BEATS}},
      {"mobile project", Kind::MOBILE, "dwmsln", mobile},
  };
  for (const Format& format : formats) {
    SCOPED_TRACE(format.name);
    Controller().ResetAudioState();
    ASSERT_TRUE(Controller().AddTrack(ITrackControl::SINGER, -1, ""));
    ASSERT_TRUE(Controller().AddTrack(ITrackControl::AUDIO, -1, ""));
    MakeSong();
    // A mobile project's recording goes into the folder of the open project.
    main_->SaveProjectFile(true);
    boxes_.save_requests.back().chosen(Folder().getChildFile(juce::String("open ") + format.name + ".dwsln"));
    const Content made = ContentNow();
    std::vector<Content> trips;
    for (int trip = 1; trip <= 3; ++trip) {
      SCOPED_TRACE(trip);
      // Each trip writes the file the last one read, as a user saving again does.
      const juce::File file = Folder().getChildFile(juce::String(format.name) + "." + format.extension);
      Write(format.kind, file);
      Read(format.kind, file);
      EXPECT_TRUE(boxes_.shown.isEmpty()) << boxes_.shown.joinIntoString("\n");
      trips.push_back(ContentNow());
    }
    ExpectRoundTripsKeep(made, trips, format.carried, everything);
  }
}

}  // namespace
}  // namespace dwtest
