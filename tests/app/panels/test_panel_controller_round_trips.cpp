// The plug-in's Export menu and its Import: a song written to each file the plug-in writes itself and read back
// keeps what the file carries, and further round trips change nothing at all.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/document/dynamics_track.h"
#include "app/document/key_track.h"
#include "app/document/singer_tags.h"
#include "app/document/tempo_track.h"
#include "app/document/time_signature_track.h"
#include "app/editor/midi_import_setting_component.h"
#include "tests/app/panels/panel_controller_rig.h"
#include "tests/support/dw_song_content.h"

namespace dwtest {
namespace {

// The voice is loaded before the controller is made, and the same controller then serves all
// formats.
class PanelRoundTripTest : public PanelControllerTest {
 protected:
  void SetUp() override {
    PanelControllerTest::SetUp();
    singer_->LoadVoice();
    Make();
  }

  // Notes with lyrics over two bars of different tempo, time and key, a dynamics mark, curves of two stretches and
  // a moved phoneme boundary.
  void MakeSong() {
    // The notes of the previous format's last import are removed first, so each format starts from
    // the same three notes. An assertion that fails in here leaves only MakeSong, not the test.
    singer_->GetScore().note_track_.Clear(nullptr);
    for (const juce::ValueTree& note : {Note(3840, 960, "ab"), Note(4800, 480, "cd")}) {
      ASSERT_TRUE(singer_->GetScore().note_track_.AddEvent(note, nullptr));
    }
    ASSERT_TRUE(singer_->SetScoreToDWSinger());
    // Tempo, time signature and key all change at clock 7680, exactly where the third note starts.
    // An import that shifts either the marks or the notes therefore shows up.
    ASSERT_TRUE(singer_->AddMark(TempoTrack::CreateTempoMark(7680, 90.0), false));
    ASSERT_TRUE(singer_->AddMark(TimeSignatureTrack::CreateBeatMark(7680, 3, 4), false));
    ASSERT_TRUE(singer_->AddMark(KeyTrack::CreateKeyMark(7680, 0, 2), false));
    ASSERT_TRUE(singer_->AddMark(DynamicsTrack::CreateSuddenDynamicsMark(4800, 7), false));
    singer_->PasteNotes({Note(7680, 960, "ef")});
    ASSERT_TRUE(singer_->ChangeFrameParameterInCoarseTicks(8, {5.5, 5.625, 5.75}, 400));
    ASSERT_TRUE(singer_->ChangeFrameParameterInCoarseTicks(8, {5.25, 5.5}, 800));
    ASSERT_TRUE(singer_->ChangeFrameParameterInCoarseTicks(7, {0.5, 0.25}, 390));
    std::vector<double> timing;
    // The boundaries are read only after the notes and the tempo are final, because the new value
    // is the current one at index 7 plus 0.01.
    singer_->GetElapsedTimeParameter(timing, false);
    ASSERT_GT(timing.size(), 8u);
    ASSERT_TRUE(singer_->ChangeElapsedTimeParameter({timing[7] + 0.01}, 7));
  }

  // Takes the song from the state the synthesizer would save, so the comparison covers what it
  // holds and not what the editor displays.
  SongContent ContentNow() const {
    juce::ValueTree state(TAG_PLUGIN_ROOT);
    singer_->AddStateInformation(state, false);
    SongContent content;
    AddSongContent(state, content);
    return content;
  }

  TempDir dir_;
};

TEST_F(PanelRoundTripTest, EachExportKeepsWhatItCarriesThroughTheImportAndThreeRoundTripsEqualOne) {
  // Each format names the parts it carries out of these nine: both QPX kinds keep all of them,
  // MusicXML seven without curves and timing, and MIDI three.
  const std::vector<const char*> everything{"notes", "lyrics", "phonemes", "tempo", "time signatures",
                                            "keys",  "dynamics", "curves", "timing"};
  struct Format {
    const char* name;
    const char* file;
    std::function<void(PanelController&)> write;
    std::vector<const char*> carried;
  };
  const Format formats[] = {
      {"QPX project", "song.qpx", [](PanelController& c) { c.ExportQPX(false); }, everything},
      {"QPX template", "song.qpxt", [](PanelController& c) { c.ExportQPX(true); }, everything},
      {"MusicXML", "song.musicxml", [](PanelController& c) { c.ExportMusicXML(); },
       {"notes", "lyrics", "phonemes", "tempo", "time signatures", "keys", "dynamics"}},
      {"MIDI", "song.mid", [](PanelController& c) { c.ExportMIDI(); }, {"notes", "tempo", "time signatures"}},
  };
  for (const Format& format : formats) {
    SCOPED_TRACE(format.name);
    MakeSong();
    const SongContent made = ContentNow();
    const juce::File file(juce::String(dir_.File(format.file)));
    std::vector<SongContent> trips;
    for (int trip = 1; trip <= 3; ++trip) {
      SCOPED_TRACE(trip);
      // Each trip exports what the previous import left behind and overwrites the same file.
      // Losses that build up would make the second or third result differ from the first.
      format.write(*controller_);
      ASSERT_FALSE(boxes_.save_requests.empty());
      // Calling chosen plays the user picking the file. The export writes it within this call, as
      // the next line already expects it to exist.
      boxes_.save_requests.back().chosen(file);
      ASSERT_TRUE(file.existsAsFile());
      controller_->ImportFile();
      ASSERT_FALSE(boxes_.file_requests.empty());
      boxes_.file_requests.back().chosen(file);
      // An import that opens the MIDI settings dialog is not finished until its button runs. For
      // other files the cast gives null and the song is already in. Quantizing is switched off, so
      // note times are not moved on the way in.
      if (auto* dialog = dynamic_cast<MidiImportSettingComponent*>(controller_->dialog_panel_->Content())) {
        dialog->auto_quantize_toggle.setToggleState(false, juce::dontSendNotification);
        dialog->import_button.onClick();
      }
      trips.push_back(ContentNow());
    }
    ExpectRoundTripsKeep(made, trips, format.carried, everything);
  }
}

}  // namespace
}  // namespace dwtest
