// The main component's exports: track data, QPX template, MusicXML, mobile project, QPX project and MIDI.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "app/document/note_track.h"
#include "app/document/singer_editor_tags.h"
#include "app/document/singer_tags.h"
#include "app/services/checked_value_tree_reader.h"
#include "app/services/sized_base64.h"
#include "datalib/dw_synthesis_data_manager.h"
#include "standalone/audio/singer_processor.h"
#include "standalone/shell/track_data_export_setting_component.h"
#include "tests/standalone/audio/sound_file_fixtures.h"
#include "tests/standalone/shell/main_component_rig.h"
#include "tests/standalone/shell/shell_test_rig.h"
#include "tests/support/dw_command_output.h"
#include "tests/support/dw_file_size_limit.h"
#include "tests/support/dw_recording_score.h"
#include "tests/support/dw_temp_dir.h"

namespace {

// Reaches the track document's end-time cache and voice record.
struct SingerPeek : Singer {
  using Singer::end_time_;
  using Singer::is_end_time_valid_;
  using Singer::voice_information_;
};

// A file that is absent gives an empty block, so a comparison in the caller fails instead of the
// read.
juce::MemoryBlock Bytes(const juce::File& file) {
  juce::MemoryBlock bytes;
  file.loadFileAsData(bytes);
  return bytes;
}

// Each test starts an export on `main_`, then plays the user: `boxes_` keeps the dialogs and save
// choosers that were opened, and Finish or Choose calls back into them. The tests rely on a
// starting project with a singer track at index 0 and an audio track at index 1, so an added
// singer track gets index 2.
class ExportsTest : public dwtest::MainComponentTest {
 protected:
  void SetUp() override {
    // The settings must be on disk before the base fixture starts, because the tests expect the
    // dialogs and choosers to propose paths inside the temporary folder.
    dwtest::WriteSettings({{"default_chooser_dir", Folder().getFullPathName()}});
    MainComponentTest::SetUp();
  }
  void TearDown() override {
    MainComponentTest::TearDown();
    dwtest::RemoveSettings();
  }

  juce::File Folder() const { return juce::File(dir_.Path().string()); }
  juce::String NameOf(int track) {
    ITrackControl::TrackInfo info;
    Controller().GetTrackInfo(track, info);
    return info.name;
  }
  // Only valid for a singer track, since both pointers are dereferenced without a check; the tests
  // pass index 0 or 2, never the audio track 1.
  Singer& SongOf(int track) { return *Controller().GetSingerProcessor(track)->GetSinger(); }
  // The state as the processor serializes it now. Exports that embed track data are compared with
  // these bytes, so call it without editing the track in between.
  juce::MemoryBlock StateOf(int track) {
    juce::MemoryBlock state;
    Controller().GetSingerProcessor(track)->getStateInformation(state);
    return state;
  }
  // The dialog the last export opened; null when none.
  TrackDataExportSettingComponent* Dialog() {
    // The cast also gives null when the newest dialog holds some other component, so callers check
    // the result before using it.
    return boxes_.dialogs.empty() ? nullptr : dynamic_cast<TrackDataExportSettingComponent*>(boxes_.dialogs.back().content);
  }
  // Picks toggle `row`, sets the destination and ends the dialog with `result`.
  void Finish(int row, const juce::File& destination, int result = 1) {
    TrackDataExportSettingComponent* dialog = Dialog();
    // A failed assertion here leaves only this helper; the calling test carries on and fails at
    // its next check.
    ASSERT_NE(dialog, nullptr);
    // The synchronous notification lets the dialog's listeners see the new selection before the
    // dialog is finished two lines later.
    dialog->GetTrackButtons()[static_cast<size_t>(row)]->setToggleState(true, juce::sendNotificationSync);
    dialog->GetFilePathLabel().setText(destination.getFullPathName(), juce::dontSendNotification);
    boxes_.dialogs.back().finished(result);
  }
  // Answers the last save chooser with `chosen`.
  void Choose(const juce::File& chosen) {
    // An empty `juce::File` stands for a cancelled chooser.
    ASSERT_FALSE(boxes_.save_requests.empty());
    boxes_.save_requests.back().chosen(chosen);
  }
  // Song end of singer track `track` as the engine would report it.
  void SetEndTime(int track, double seconds) {
    Singer& song = SongOf(track);
    // Naming the member through SingerPeek makes it accessible, yet the pointer's type is still a
    // member of Singer, so it can be applied to a plain Singer without a cast.
    song.*(&SingerPeek::end_time_) = seconds;
    // Marks the cached value as current, so that the number set above is the one the export sees.
    song.*(&SingerPeek::is_end_time_valid_) = true;
  }
  // Positions and lengths are in ticks, 960 to a quarter note, so clock 3840 is the start of the
  // second 4/4 bar. `noteNumber` lies 12 below the MIDI key: 48 is exported as key 60.
  void AddNote(int track, int clock, int duration, unsigned long noteNumber, const std::string& lyric = "la") {
    ASSERT_TRUE(SongOf(track).GetScore().note_track_.AddEvent(
        NoteTrack::CreateNote(clock, duration, lyric, noteNumber, 0, 0, false, false, false, false), nullptr));
  }
  // A stereo 44.1 kHz WAV of `frames` frames at `name` inside the folder.
  juce::File Wav(const std::string& name, std::int64_t frames) {
    return juce::File(dwtest::WriteSoundFile(dir_, name, 44100, frames));
  }

  // Being a member, the folder exists before SetUp asks for its path and outlives TearDown.
  dwtest::TempDir dir_;
};

TEST_F(ExportsTest, TrackDialogsListOnlySingerTracksAndNeedOne) {
  ASSERT_TRUE(Controller().AddTrack(ITrackControl::SINGER, -1, ""));
  // Fixes the layout the checks below rely on: singers at 0 and 2, with the audio track between
  // them that the dialogs must leave out.
  ASSERT_EQ(Controller().GetNumTracks(), 3);
  struct Case {
    const char* name;
    // A pointer to member lets one loop drive all four exports, which share the same kind of
    // dialog.
    void (MainComponent::*open)();
    const char* extension;
  };
  const Case cases[] = {
      {"track data", &MainComponent::ExportDwsprj, "dwsprj"},
      {"template", &MainComponent::ExportQPXT, "qpxt"},
      {"MusicXML", &MainComponent::ExportMusicXML, "xml"},
      {"mobile project", &MainComponent::ExportDwmsln, "dwmsln"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this the count below would include the dialogs of earlier cases.
    boxes_.dialogs.clear();
    ((*main_).*c.open)();
    ASSERT_EQ(boxes_.dialogs.size(), 1u);
    EXPECT_EQ(boxes_.dialogs[0].title, "Export Settings");
    TrackDataExportSettingComponent* dialog = Dialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(dialog->GetTrackButtons().size(), 2u);
    EXPECT_EQ(dialog->GetTrackButtons()[0]->getButtonText(), NameOf(0));
    EXPECT_EQ(dialog->GetTrackButtons()[1]->getButtonText(), NameOf(2));
    // The proposed path takes its name from the first singer track and its extension from the kind
    // of export.
    EXPECT_EQ(dialog->GetFilePath(), Folder().getChildFile(NameOf(0) + "." + c.extension).getFullPathName());
  }

  // The higher index goes first, because deleting track 0 would shift the others down. Only the
  // audio track remains, and then no export may open a dialog.
  ASSERT_TRUE(Controller().DeleteTrack(2));
  ASSERT_TRUE(Controller().DeleteTrack(0));
  boxes_.dialogs.clear();
  for (const Case& c : cases) ((*main_).*c.open)();
  EXPECT_TRUE(boxes_.dialogs.empty());
}

TEST_F(ExportsTest, TrackDataIsTheTrackStateAndReplacesTheWholeFile) {
  ASSERT_TRUE(Controller().AddTrack(ITrackControl::SINGER, -1, ""));
  AddNote(2, 3840, 960, 60);
  const juce::File target = Folder().getChildFile("lead.dwsprj");
  // The old content is long on purpose: a shorter state written over it in place, without
  // truncation, would leave a tail of x's and fail the byte comparison.
  ASSERT_TRUE(target.replaceWithData(std::string(100000, 'x').data(), 100000));

  main_->ExportDwsprj();
  // Row 1 is project track 2, the one that was given the note, so exporting the wrong track would
  // show up as different bytes.
  Finish(1, target);
  const juce::MemoryBlock written = Bytes(target);
  EXPECT_EQ(written, StateOf(2));
  const juce::ValueTree root = ReadCheckedValueTree(written);
  EXPECT_TRUE(root.hasType(TAG_PLUGIN_ROOT));
  EXPECT_EQ(root[ATTRIBUTE_VERSION_OF_APP_FILE_SAVED].toString(), "1.12.2.1");
  EXPECT_EQ(Folder().findChildFiles(juce::File::findFiles, false).size(), 1) << "no temporary file is left";

  // Cancel writes nothing.
  const juce::File other = Folder().getChildFile("other.dwsprj");
  main_->ExportDwsprj();
  // The row and path are filled in just as for a real export, so only the result 0 keeps the file
  // from being written.
  Finish(0, other, 0);
  EXPECT_FALSE(other.exists());
}

TEST_F(ExportsTest, MusicXmlReadsBackWithTheSameScore) {
  AddNote(0, 3840, 960, 60, "la");
  AddNote(0, 4800, 480, 67, "li");
  // A voice record without a special-symbol list.
  SongOf(0).*(&SingerPeek::voice_information_) =
      juce::ValueTree("VoiceInformation", {{"CharacterName", "Test"}, {"VoiceFileName", "test.voice"}});
  const juce::File target = Folder().getChildFile("song.xml");
  main_->ExportMusicXML();
  Finish(0, target);
  ASSERT_TRUE(target.existsAsFile());

  // The reference score comes straight from the track, without passing through a file, so any
  // difference below arises from writing or reading the MusicXML.
  dwsinger2::DWScore expected;
  ASSERT_TRUE(SongOf(0).GetScore().CopyToDWScore(expected, juce::ValueTree(), false, false));
  dwsinger2::DWScore loaded;
  ASSERT_EQ(loaded.LoadFromMusicXML(target.getFullPathName().toStdString()), 0u);
  // Each score is replayed into a recorder, and the two lists of recorded calls are compared
  // instead of the scores themselves.
  dwtest::RecordingScore want;
  dwtest::RecordingScore got;
  ASSERT_EQ(expected.CopyTo(want), 0u);
  ASSERT_EQ(loaded.CopyTo(got), 0u);
  EXPECT_EQ(got.calls, want.calls);
  // Two empty recordings would be equal as well, so at least one recorded note is required.
  EXPECT_NE(std::count_if(got.calls.begin(), got.calls.end(), [](const std::string& call) { return call.rfind("note", 0) == 0; }),
            0);
}

TEST_F(ExportsTest, QpxProjectKeepsTheArrangementWithClipPathsRelativeToTheFile) {
  // "clips" and "out" are siblings, so the path from the project file to the clip has to climb one
  // level.
  ASSERT_TRUE(Folder().getChildFile("clips").createDirectory());
  const juce::File clip = Wav("clips/a.wav", 4410);
  ASSERT_TRUE(Controller().AddEvent(1, clip.getFullPathName(), 0.5));
  ASSERT_TRUE(Controller().AddTrack(ITrackControl::SINGER, -1, ""));
  const juce::File sub = Folder().getChildFile("out");
  ASSERT_TRUE(sub.createDirectory());

  main_->ExportQPX();
  ASSERT_EQ(boxes_.save_requests.size(), 1u);
  EXPECT_EQ(boxes_.save_requests[0].title, "Export QPX File");
  EXPECT_EQ(boxes_.save_requests[0].patterns, "*.qpx");
  EXPECT_EQ(boxes_.save_requests[0].start, Folder().getChildFile("New Project.qpx"));
  // The .qpx extension is matched with case: "x.QPX" does not count as having it and becomes
  // "x.QPX.qpx". The MIDI export differs here and accepts "x.MID" as it stands.
  Choose(sub.getChildFile("x.QPX"));
  const juce::File written = sub.getChildFile("x.QPX.qpx");
  ASSERT_TRUE(written.existsAsFile());
  // The folder of the chosen file becomes the default for later choosers.
  EXPECT_EQ(Config::GetInstance().GetDefaultChooserDir(), sub.getFullPathName());

  dwsynthesisdata::DWSynthesisDataManager project;
  std::istringstream in(written.loadFileAsString().toStdString());
  ASSERT_EQ(project.LoadFromQPX(in), 0u);
  ASSERT_EQ(project.Size(), 3u);
  // The audio track is written too, so project indexes and file indexes agree for all three
  // tracks.
  for (size_t i = 0; i < 3; ++i) {
    dwsynthesisdata::_TrackInfomation info;
    ASSERT_EQ(project.GetTrackInfomation(i, info), 0u);
    EXPECT_EQ(info.name, NameOf(static_cast<int>(i)).toStdString()) << i;
  }
  std::vector<dwsynthesisdata::_AudioData> clips;
  ASSERT_EQ(project.GetParameter(1, clips), 0u);
  ASSERT_EQ(clips.size(), 1u);
  // Relative to "out", where the project was written, and not to the folder that holds both
  // directories.
  EXPECT_EQ(clips[0].file_path, "../clips/a.wav");

  // A template of the second singer track.
  const juce::File templateFile = Folder().getChildFile("t.qpxt");
  main_->ExportQPXT();
  // Row 1 is track 2. Finish sets the full path, so the default folder changed by the export above
  // has no influence on where the template goes.
  Finish(1, templateFile);
  dwsynthesisdata::DWSynthesisDataManager single;
  std::istringstream templateIn(templateFile.loadFileAsString().toStdString());
  ASSERT_EQ(single.LoadFromQPX(templateIn), 0u);
  // The singer track must come first; further tracks in the template are allowed.
  ASSERT_GE(single.Size(), 1u);
  dwsynthesisdata::_TrackInfomation info;
  ASSERT_EQ(single.GetTrackInfomation(0, info), 0u);
  EXPECT_EQ(info.name, NameOf(2).toStdString());
  EXPECT_EQ(single.GetTrackType(0), 1u);
}

TEST_F(ExportsTest, MidiDestinationKeepsAMidiExtensionInAnyCase) {
  struct Case {
    const char* picked;
    const char* written;
  };
  // Both .mid and .midi are kept as typed. Any other ending stays and ".midi" is appended, so
  // "w.txt" becomes "w.txt.midi" rather than "w.midi".
  const Case cases[] = {{"x.MID", "x.MID"}, {"y.midi", "y.midi"}, {"z", "z.midi"}, {"w.txt", "w.txt.midi"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.picked);
    main_->ExportMIDI();
    // The save requests pile up over the loop, so the newest one is examined.
    EXPECT_EQ(boxes_.save_requests.back().title, "Export MIDI File");
    EXPECT_EQ(boxes_.save_requests.back().patterns, "*.midi;*.mid");
    Choose(Folder().getChildFile(c.picked));
    EXPECT_TRUE(Folder().getChildFile(c.written).existsAsFile());
  }
  // A cancelled chooser writes nothing.
  const int files = Folder().getNumberOfChildFiles(juce::File::findFiles);
  main_->ExportMIDI();
  Choose(juce::File());
  EXPECT_EQ(Folder().getNumberOfChildFiles(juce::File::findFiles), files);
}

TEST_F(ExportsTest, MidiHasOneTrackPerSingerTrackEndingAtTheSongEnd) {
  // This second singer track stays empty, which gives a MIDI track whose end lies at tick 0.
  ASSERT_TRUE(Controller().AddTrack(ITrackControl::SINGER, -1, ""));
  // Step 0 in octave 4 is key 60.
  AddNote(0, 3840, 960, 48);
  AddNote(0, 4800, 960, 50);
  // 6010 ticks at 120 bpm: the end of track lies on the 40-tick grid at 6000.
  SetEndTime(0, 6010.0 / 1920.0);
  const juce::File target = Folder().getChildFile("song.mid");
  main_->ExportMIDI();
  Choose(target);
  // The header announces format 1 with two tracks at 960 ticks per quarter: the singer tracks 0
  // and 2, without the audio track. A tempo of 500000 microseconds per quarter is 120 bpm. Where
  // the notes touch at 4800, the note-off comes before the next note-on.
  EXPECT_EQ(dwtest::CommandOutput("midicsv '" + target.getFullPathName().toStdString() + "'"),
            "0, 0, Header, 1, 2, 960\n"
            "1, 0, Start_track\n"
            "1, 0, Tempo, 500000\n"
            "1, 0, Time_signature, 4, 2, 1, 96\n"
            "1, 3840, Note_on_c, 0, 60, 127\n"
            "1, 4800, Note_off_c, 0, 60, 0\n"
            "1, 4800, Note_on_c, 0, 62, 127\n"
            "1, 5760, Note_off_c, 0, 62, 0\n"
            "1, 6000, End_track\n"
            "2, 0, Start_track\n"
            "2, 0, Tempo, 500000\n"
            "2, 0, Time_signature, 4, 2, 1, 96\n"
            "2, 0, End_track\n"
            "0, 0, End_of_file\n");

  // 7000 is already a multiple of 40 (175 * 40), so this end must come through unchanged.
  SetEndTime(0, 7000.0 / 1920.0);
  main_->ExportMIDI();
  Choose(target);
  // The stream needs its own copy, as the block returned by Bytes is a temporary that is gone
  // after this statement.
  juce::MemoryInputStream in(Bytes(target), true);
  juce::MidiFile file;
  ASSERT_TRUE(file.readFrom(in));
  EXPECT_EQ(file.getTimeFormat(), 960);
  const juce::MidiMessageSequence& first = *file.getTrack(0);
  EXPECT_TRUE(first.getEventPointer(first.getNumEvents() - 1)->message.isEndOfTrackMetaEvent());
  // The end-of-track event is the last one, so the sequence's end time is its tick position.
  EXPECT_EQ(first.getEndTime(), 7000.0);

  // With only the audio track left, the export still writes a valid file, a header announcing zero
  // tracks, over the previous one.
  ASSERT_TRUE(Controller().DeleteTrack(2));
  ASSERT_TRUE(Controller().DeleteTrack(0));
  main_->ExportMIDI();
  Choose(target);
  EXPECT_EQ(dwtest::CommandOutput("midicsv '" + target.getFullPathName().toStdString() + "'"),
            "0, 0, Header, 1, 0, 960\n0, 0, End_of_file\n");
}

TEST_F(ExportsTest, AFailedWriteKeepsTheOldFile) {
  AddNote(0, 3840, 960, 62);
  const juce::File target = Folder().getChildFile("song.mid");
  ASSERT_TRUE(target.replaceWithText("old"));
  {
    // 40 bytes are too few even for one note: the headers take 14 + 8, tempo and time signature 7
    // + 8, which makes 37, and the first note-on needs 5 more. The inner scope lifts the limit
    // before the results are read.
    dwtest::FileSizeLimit limit(40);
    if (!limit.Applied()) GTEST_SKIP() << "no file size limit";
    main_->ExportMIDI();
    Choose(target);
  }
  EXPECT_EQ(target.loadFileAsString(), "old");
  // The target is the only file expected in the folder.
  EXPECT_EQ(Folder().getNumberOfChildFiles(juce::File::findFiles), 1) << "no temporary file is left";
}

TEST_F(ExportsTest, EveryExportOntoAFullDiskSaysSoNamingTheFile) {
  AddNote(0, 3840, 960, 62);
  struct Case {
    const char* name;
    const char* file;
    // Hides whether an export ends in a track dialog or a save chooser, so the loop treats all six
    // alike.
    std::function<void(const juce::File&)> run;
    const char* failure;
  };
  // Wraps an export that opens a track dialog. `open` is captured by value because the returned
  // function outlives this call.
  const auto track = [this](void (MainComponent::*open)()) {
    return [this, open](const juce::File& target) {
      ((*main_).*open)();
      Finish(0, target);
    };
  };
  // The same for exports that cover the whole project and ask only for a destination.
  const auto project = [this](void (MainComponent::*open)()) {
    return [this, open](const juce::File& target) {
      ((*main_).*open)();
      Choose(target);
    };
  };
  const Case cases[] = {
      {"track data", "song.dwsprj", track(&MainComponent::ExportDwsprj), "Failed to export dwsprj"},
      {"template", "song.qpxt", track(&MainComponent::ExportQPXT), "Failed to export QPXT"},
      {"MusicXML", "song.xml", track(&MainComponent::ExportMusicXML), "Failed to export MusicXML"},
      {"mobile project", "song.dwmsln", track(&MainComponent::ExportDwmsln), "Failed to export dwmsln"},
      {"QPX", "song.qpx", project(&MainComponent::ExportQPX), "Failed to export QPX"},
      {"MIDI", "song.mid", project(&MainComponent::ExportMIDI), "Failed to export MIDI"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Messages of earlier cases must not count towards the single one expected below.
    boxes_.shown.clear();
    const juce::File target = Folder().getChildFile(c.file);
    ASSERT_TRUE(target.replaceWithText("old"));
    {
      dwtest::FileSizeLimit limit(40);
      if (!limit.Applied()) GTEST_SKIP() << "no file size limit";
      c.run(target);
    }
    ASSERT_EQ(boxes_.shown.size(), 1);
    // Only the beginning is compared, as what follows "40 of" depends on the size of the export.
    EXPECT_TRUE(boxes_.shown[0].startsWith(juce::String("Arvelle|") + c.failure + "\nCould not write " +
                                           target.getFullPathName() + ": the disk took only 40 of "))
        << boxes_.shown[0];
    EXPECT_EQ(target.loadFileAsString(), "old");

    // The same export with room on the disk says nothing.
    boxes_.shown.clear();
    // Runs again with the same target and project, so the limit is the only thing that differs
    // from the failed attempt.
    c.run(target);
    EXPECT_TRUE(boxes_.shown.isEmpty()) << boxes_.shown.joinIntoString("\n");
    // Shows that the 40-byte limit was really too small for this export, and that the old
    // three-byte text was replaced.
    EXPECT_GT(target.getSize(), 40);
  }
}

class MobileExportTest : public ExportsTest {
 protected:
  // Exports singer track `row` and clip row `clipRow` (-1: "None") into a new file; its root.
  juce::ValueTree Export(int clipRow) {
    main_->ExportDwmsln();
    auto* dialog = dynamic_cast<MobileFileExportSettingComponent*>(Dialog());
    if (dialog == nullptr) return {};
    const auto& clips = dialog->GetAudioEventButtons();
    // The "None" button comes after all clips, so it is the last one however many there are.
    clips[clipRow < 0 ? clips.size() - 1 : static_cast<size_t>(clipRow)]->setToggleState(true,
                                                                                          juce::sendNotificationSync);
    // A fresh number for each call keeps the result of one export from being mistaken for that of
    // another.
    const juce::File target = Folder().getChildFile("mobile" + juce::String(++exports_) + ".dwmsln");
    Finish(0, target);
    return ReadCheckedValueTree(Bytes(target));
  }
  int exports_ = 0;
};

TEST_F(MobileExportTest, WithoutAClipOnlyTheSingerTrackIsWrittenAndItsBytesAreTrackData) {
  // Opened only to look at its buttons and left unanswered. Export opens a second dialog and works
  // on that, since Dialog returns the newest.
  main_->ExportDwmsln();
  auto* dialog = dynamic_cast<MobileFileExportSettingComponent*>(Dialog());
  ASSERT_NE(dialog, nullptr);
  // Without clips the list holds just the "None" button.
  ASSERT_EQ(dialog->GetAudioEventButtons().size(), 1u);
  EXPECT_EQ(dialog->getHeight(), 225 + 30 * 2);

  const juce::ValueTree root = Export(-1);
  ASSERT_TRUE(root.hasType(TAG_MOBILE_EDITOR));
  ASSERT_EQ(root.getNumChildren(), 1);
  const juce::ValueTree singer = root.getChild(0);
  EXPECT_TRUE(singer.hasType(TAG_MOBILE_SINGER_TRACK));
  // Null when the property is not binary, for example when it was stored as text.
  const juce::MemoryBlock* data = singer[ATTRIBUTE_MOBILE_SINGER_DATA].getBinaryData();
  ASSERT_NE(data, nullptr);
  // The embedded bytes equal a track data export, so the same reader can open them on their own,
  // as the lines below do.
  EXPECT_EQ(*data, StateOf(0));
  const juce::ValueTree alone = ReadCheckedValueTree(*data);
  EXPECT_TRUE(alone.hasType(TAG_PLUGIN_ROOT));
  EXPECT_EQ(alone[ATTRIBUTE_VERSION_OF_APP_FILE_SAVED].toString(), "1.12.2.1");
}

TEST_F(MobileExportTest, AClipCarriesItsTickOffsetVolumeAndAudioAsFlac) {
  const juce::File clip = Wav("a.wav", 30000);
  // At 120 bpm, 2.0 seconds are 2.0 * 1920 = 3840 ticks, the offset expected below.
  ASSERT_TRUE(Controller().AddEvent(1, clip.getFullPathName(), 2.0));
  Controller().SetVolumeToUndoManager(1, 0.0, 0.1);

  main_->ExportDwmsln();
  auto* dialog = dynamic_cast<MobileFileExportSettingComponent*>(Dialog());
  ASSERT_NE(dialog, nullptr);
  ASSERT_EQ(dialog->GetAudioEventButtons().size(), 2u);
  EXPECT_EQ(dialog->GetAudioEventButtons()[0]->getButtonText(), NameOf(1) + " - a.wav");

  const juce::ValueTree root = Export(0);
  ASSERT_EQ(root.getNumChildren(), 2);
  const juce::ValueTree audio = root.getChild(1);
  ASSERT_TRUE(audio.hasType(TAG_MOBILE_AUDIO_TRACK));
  EXPECT_TRUE(audio[ATTRIBUTE_MOBILE_OFFSET].isInt());
  EXPECT_EQ(static_cast<int>(audio[ATTRIBUTE_MOBILE_OFFSET]), 3840);
  EXPECT_TRUE(audio[ATTRIBUTE_MOBILE_VOLUME].isDouble());
  // The volume passes through a float, and 0.1f widened to double is not equal to the double 0.1,
  // so the expected value takes the same route.
  EXPECT_EQ(static_cast<double>(audio[ATTRIBUTE_MOBILE_VOLUME]), static_cast<double>(0.1f));

  juce::MemoryBlock flac;
  ASSERT_TRUE(flac.fromBase64Encoding(audio[ATTRIBUTE_MOBILE_AUDIO_DATA].toString()));
  // The text must decode to the same bytes through JUCE and through DecodeSizedBase64.
  juce::MemoryBlock checked;
  ASSERT_TRUE(DecodeSizedBase64(audio[ATTRIBUTE_MOBILE_AUDIO_DATA].toString(), checked));
  EXPECT_EQ(checked, flac);
  const juce::File flacFile = Folder().getChildFile("clip.flac");
  ASSERT_TRUE(flacFile.replaceWithData(flac.getData(), flac.getSize()));
  // In silent mode a passing test prints nothing, and the echo runs only if flac succeeds, so "ok"
  // alone means that an independent decoder accepts the data.
  EXPECT_EQ(dwtest::CommandOutput("flac -t -s '" + flacFile.getFullPathName().toStdString() + "' && echo ok"), "ok\n");
  juce::FlacAudioFormat format;
  // The reader takes ownership of the stream, and the stream keeps its own copy of the data.
  std::unique_ptr<juce::AudioFormatReader> reader(format.createReaderFor(new juce::MemoryInputStream(flac, true), true));
  ASSERT_NE(reader, nullptr);
  EXPECT_EQ(reader->bitsPerSample, 16u);
  EXPECT_EQ(reader->numChannels, 2u);
  EXPECT_EQ(reader->sampleRate, 44100.0);
  EXPECT_EQ(reader->lengthInSamples, 30000);

  // "None" leaves the clip out; a clip whose file is gone keeps its offset and volume only.
  EXPECT_EQ(Export(-1).getNumChildren(), 1);
  // The clip stays in the arrangement after its file is deleted, so row 0 still selects it; only
  // the audio can no longer be read.
  ASSERT_TRUE(clip.deleteFile());
  const juce::ValueTree gone = Export(0).getChild(1);
  ASSERT_TRUE(gone.hasType(TAG_MOBILE_AUDIO_TRACK));
  EXPECT_EQ(static_cast<int>(gone[ATTRIBUTE_MOBILE_OFFSET]), 3840);
  EXPECT_TRUE(gone.hasProperty(ATTRIBUTE_MOBILE_VOLUME));
  EXPECT_FALSE(gone.hasProperty(ATTRIBUTE_MOBILE_AUDIO_DATA));
}

TEST(MobileAudioText, IsJuceSizedBase64) {
  const unsigned char byte = 0xFF;
  // JUCE writes the byte count, a dot, then six-bit groups starting from the low bits, in an
  // alphabet where "." is 0, "A" is 1 and "+" is 63. 0xFF gives 63 and then the remaining two
  // bits, 3, hence "+C"; standard Base64 would give "/w==".
  EXPECT_EQ(juce::MemoryBlock(&byte, 1).toBase64Encoding(), "1.+C");
}

// Breadcrumbs go to the log file while crash reports and the log are on.
class ExportBreadcrumbTest : public ExportsTest {
 protected:
  // Goes straight to MainComponentTest::SetUp, because ExportsTest::SetUp writes settings of its
  // own first. TearDown is inherited and removes the settings again.
  void SetUp() override {
    dwtest::WriteSettings({{"default_chooser_dir", Folder().getFullPathName()},
                           {"send_report", true},
                           {"generate_log_file", true},
                           {"display_language", "en"}});
    MainComponentTest::SetUp();
    ASSERT_NE(main_->GetCrashReporter(), nullptr);
    // Start-up must be over before a test exports and then looks for its lines in the log.
    main_->GetCrashReporter()->WaitForStartUp();
  }
  static juce::File Log() {
    return juce::File::getSpecialLocation(juce::File::userDocumentsDirectory).getChildFile("Duskwell/Host/log.txt");
  }
  // Reads the log afresh on each call and matches a whole line exactly, including the "Problem : "
  // or "Normal : " prefix.
  bool Logged(const juce::String& line) {
    return juce::StringArray::fromLines(Log().loadFileAsString()).contains(line);
  }
  juce::String LastError(int track) { return SongOf(track).GetLastError(); }
};

TEST_F(ExportBreadcrumbTest, MusicXmlFailuresAreStoredAndRecorded) {
  // The parent folder does not exist, so copying the score succeeds and only saving it fails. The
  // second half of the test makes the earlier copying step fail, which stores a different message.
  const juce::File missing = Folder().getChildFile("missing/song.xml");
  AddNote(0, 3840, 960, 60);
  main_->ExportMusicXML();
  Finish(0, missing);
  EXPECT_EQ(LastError(0), "Failed to save score.");
  EXPECT_TRUE(Logged("Problem : Failed to save score."));

  // A note the engine refuses stops the copy.
  juce::ValueTree empty = NoteTrack::CreateNote(4800, 960, "la", 60, 0, 0, false, false, false, false);
  // The length is set to zero after creation, and the note is appended directly to the event tree
  // instead of going through AddEvent as AddNote does.
  empty.setProperty(ATTRIBUTE_DURATION, 0, nullptr);
  SongOf(0).GetScore().note_track_.events_.appendChild(empty, nullptr);
  const juce::File target = Folder().getChildFile("song.xml");
  main_->ExportMusicXML();
  Finish(0, target);
  EXPECT_EQ(LastError(0), "Failed to copy score.");
  EXPECT_TRUE(Logged("Problem : Failed to copy score."));
  // The copy comes before the save, so a refused note means that the destination is not even
  // created.
  EXPECT_FALSE(target.exists());

  main_->ExportMIDI();
  Choose(Folder().getChildFile("song.mid"));
  // Only the log line is checked here; the project still contains the zero-length note.
  EXPECT_TRUE(Logged("Normal : ExportMIDIData"));
}

}  // namespace
