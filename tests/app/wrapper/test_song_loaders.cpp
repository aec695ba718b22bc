/*
 * Drives the song loaders of a singing track, for MusicXML, QPX and MIDI, together with QPX saving
 * and the capture of MIDI from a host. The fixtures build on one another: a standalone track with
 * an undo history and a recorder of change notices, then two voice styles for QPX, then the same
 * rig as a plug-in track. Tests build small songs in code or read sample files, run a load, and
 * compare notes, marks, timing, curves, notices and error breadcrumbs. Refused input must leave
 * the song as it was, and a successful load must come back in one undo.
 */
#include <cmath>
#include <cstdlib>
#include <fstream>

#include "app/wrapper/singer_qpx_record.h"
#include "app/wrapper/singer_utilities.h"
#include "datalib/dw_synthesis_data_manager.h"
#include "tests/app/wrapper/singer_test_rig.h"
#include "tests/app/wrapper/song_edit_rig.h"
#include "tests/support/dw_file_size_limit.h"

namespace dwtest {
namespace {

// One note or rest of a small MusicXML part, in quarters.
struct Item {
  const char* step;  // null: a rest
  // In semitones, -1 for a flat; 0 writes no alter element at all.
  int alter;
  int octave;
  // Goes into the duration element as it stands, since MusicXml sets divisions to 1.
  int quarters;
  const char* lyric;  // null: none
};

// A one-part MusicXML song in 4/4 with the key and tempo given; `laterTempo` (when above 0) is set at measure 2.
std::string MusicXml(int fifths, const char* mode, double tempo, const std::vector<std::vector<Item>>& measures,
                     double laterTempo = 0) {
  // The strings are pasted in without escaping, so mode, step and lyric must not contain XML
  // markup characters.
  std::string xml =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<score-partwise version=\"3.1\"><part-list><score-part id=\"P1\">"
      "<part-name>V</part-name></score-part></part-list><part id=\"P1\">";
  for (size_t m = 0; m < measures.size(); ++m) {
    xml += "<measure number=\"" + std::to_string(m + 1) + "\">";
    // Key, time signature and first tempo are written in the opening measure only. With one
    // division a quarter, Rest(4) fills a 4/4 measure.
    if (m == 0) {
      xml += "<attributes><divisions>1</divisions><key><fifths>" + std::to_string(fifths) + "</fifths><mode>" + mode +
             "</mode></key><time><beats>4</beats><beat-type>4</beat-type></time></attributes>"
             "<direction><sound tempo=\"" + std::to_string(tempo) + "\"/></direction>";
    }
    // A song of one measure gets no later tempo, since the tempo is written with measure index 1.
    if (m == 1 && laterTempo > 0) xml += "<direction><sound tempo=\"" + std::to_string(laterTempo) + "\"/></direction>";
    for (const Item& item : measures[m]) {
      xml += "<note>";
      if (item.step == nullptr) {
        xml += "<rest/>";
      } else {
        xml += std::string("<pitch><step>") + item.step + "</step>";
        if (item.alter != 0) xml += "<alter>" + std::to_string(item.alter) + "</alter>";
        xml += "<octave>" + std::to_string(item.octave) + "</octave></pitch>";
      }
      xml += "<duration>" + std::to_string(item.quarters) + "</duration>";
      // A note with a null lyric gets no lyric element at all, which is the input that makes the
      // loader supply one. An empty string would still write the element.
      if (item.step != nullptr && item.lyric != nullptr) {
        xml += std::string("<lyric><syllabic>single</syllabic><text>") + item.lyric + "</text></lyric>";
      }
      xml += "</note>";
    }
    xml += "</measure>";
  }
  return xml + "</part></score-partwise>\n";
}

const Item REST{nullptr, 0, 0, 1, nullptr};
// The lyric comes before the alteration here, unlike in Item, so a B flat without lyric is
// Quarter("B", nullptr, -1).
Item Quarter(const char* step, const char* lyric = nullptr, int alter = 0, int octave = 4) {
  return {step, alter, octave, 1, lyric};
}
Item Rest(int quarters) { return {nullptr, 0, 0, quarters, nullptr}; }

// Notices of a load that replaces tempo, signature and key: the pair for the marks lies inside the
// pair for the whole change.
const std::vector<std::string> LOAD_HOOKS{"before", "before mark", "after mark", "after"};
// Notices of a load that keeps those marks, except from the MIDI loader.
const std::vector<std::string> PLAIN_HOOKS{"before", "after"};

class SongLoaders : public WrapperTest {
 public:
  // The default argument gives the test framework the default constructor it needs, while
  // PluginLoaders passes its own variant up.
  explicit SongLoaders(TrackVariant variant = TrackVariant::STANDALONE) : singer_(reporter_, variant) {}

  void SetUp() override {
    WrapperTest::SetUp();
    singer_.LoadVoice();
    // The global values of the track, as a voice load settles them from the engine.
    for (int id = GLOBAL_TUNE; id <= GLOBAL_HUSKINESS; ++id) {
      singer_.global_parameters_.setProperty(global_param_attributes[id],
                                             singer_.GetGlobalParameter(static_cast<DWGlobalParameterID>(id)), nullptr);
    }
    // Edits of the singer go into the fixture's history from here on, so the tests can undo them
    // and read the name of the step.
    singer_.undo_manager_ = &undo_;
    singer_.voice_language_id_ = SingerConstants::ENGLISH;
    ASSERT_TRUE(singer_.SetScoreToDWSinger());
    // The changes and mark changes the wrapper tells its track of, from here on.
    recorder_.on = [this](const std::string& notice) {
      // Installed last, so the notices of the set-up are not collected. Notices of a voice being
      // set are left out, as the lists above hold only changes of the song.
      if (notice != "voice set") hooks_.push_back(notice);
    };
  }

  std::string WriteSong(const std::string& xml) {
    // The counter gives each song its own file, so a path handed out earlier keeps its contents.
    const std::string path = (temp_.Path() / ("song" + std::to_string(++files_) + ".musicxml")).string();
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before a loader opens it.
    std::ofstream(path) << xml;
    return path;
  }

  // The order differs from LoadFromMusicXML: lyric and key awareness come first here and the two
  // keep switches last. The load opens its own undo step.
  bool LoadXml(const std::string& xml, const juce::String& defaultLyric = {}, bool keyAware = false,
               bool keepTempo = false, bool keepTimeAndKey = false) {
    return singer_.LoadFromMusicXML(WriteSong(xml), keepTempo, keepTimeAndKey, keyAware, defaultLyric, true);
  }

  std::vector<juce::String> Lyrics() const {
    std::vector<juce::String> lyrics;
    for (const juce::ValueTree& note : singer_.GetScore().note_track_.events_) lyrics.push_back(note[ATTRIBUTE_LYRIC]);
    return lyrics;
  }

  std::vector<std::pair<int, int>> NoteSpans() const { return NoteSpansOf(singer_.GetScore()); }

  // A song already in the track: its own tempo, signature, key and dynamics marks and one note.
  void ExistingSong() {
    Score& score = singer_.GetScore();
    // No UndoManager is passed, so the old song is not in the history and an undo in a test stops
    // at the load.
    ASSERT_TRUE(score.tempo_track_->AddEvent(TempoTrack::CreateTempoMark(0, 100), nullptr));
    ASSERT_TRUE(score.time_signature_track_->ChangeEvent(0, TimeSignatureTrack::CreateBeatMark(0, 3, 4), nullptr));
    ASSERT_TRUE(score.key_track_->AddEvent(KeyTrack::CreateKeyMark(0, 0, 3), nullptr));
    ASSERT_TRUE(score.dynamics_track_.AddEvent(DynamicsTrack::CreateSuddenDynamicsMark(2880, 2), nullptr));
    ASSERT_TRUE(score.note_track_.AddEvent(Note(2880, 960, "old"), nullptr));
    ASSERT_TRUE(singer_.SetScoreToDWSinger());
    // Forgets the notices of the edits above, so that hooks_ holds just those of the load under
    // test.
    hooks_.clear();
  }

  // Dynamics are left out, because a load replaces them even when these marks are kept.
  juce::String MarksXml() const {
    const Score& score = singer_.GetScore();
    return score.tempo_track_->events_.toXmlString() + score.time_signature_track_->events_.toXmlString() +
           score.key_track_->events_.toXmlString();
  }

  TestSinger singer_;
  juce::UndoManager undo_;
  // Refers to singer_, which has to be constructed first, so it must stay below it in the class.
  TrackChangeRecorder recorder_{singer_};
  std::vector<std::string> hooks_;
  int files_ = 0;
};

// The three loaders over one small song: a note in the second measure, tempo 90 and no key.
struct Loader {
  const char* name;
  const char* transaction;
  // Error text when the analyser or the voice is missing. The MusicXML one ends with a full stop
  // and the other two do not, so each loader carries its own.
  const char* precondition;
  // Takes the fixture because the MusicXML loader has to write a file first.
  std::function<bool(SongLoaders&, TestSinger&, bool keepTempo, bool keepTimeAndKey, bool newTransaction)> load;
  // True when the mark notices come even though tempo, signature and key are kept, as with the
  // MIDI loader.
  bool markHooksAlways;
};

std::vector<Loader> Loaders() {
  return {
      {"MusicXML", "Load MusicXML", "Analyzer or voice is not valid.",
       [](SongLoaders& test, TestSinger& singer, bool keepTempo, bool keepTimeAndKey, bool newTransaction) {
         // D in octave 4 is number 50 in the song, the same as the QPX note below. It is MIDI key
         // 62, as keys lie 12 above song numbers.
         const std::string path = test.WriteSong(MusicXml(0, "major", 90, {{Rest(4)}, {Quarter("D", "la"), Rest(3)}}));
         return singer.LoadFromMusicXML(path, keepTempo, keepTimeAndKey, false, "", newTransaction);
       },
       false},
      {"QPX", "Load QPX File", "Analyzer or voice is not valid",
       [](SongLoaders&, TestSinger& singer, bool keepTempo, bool keepTimeAndKey, bool newTransaction) {
         dwsynthesisdata::DWSingerData data;
         dwsinger2::DWScore song;
         song.AddBeatMark(4, 4);
         song.AddKeyMark(0, 0);
         song.AddTempoMark(90);
         song.AddRest(3840);
         song.AddNote(960, "la", 50, false, false, 0, 0, 0, false, 2);
         // Fills the second measure: 3840 + 960 + 2880 = 7680.
         song.AddRest(2880);
         EXPECT_EQ(data.SetScore(song), 0u);
         return singer.LoadFromQPX(data, keepTempo, keepTimeAndKey, newTransaction);
       },
       false},
      {"MIDI", "Load MIDI", "Analyzer or voice is not valid",
       [](SongLoaders&, TestSinger& singer, bool keepTempo, bool keepTimeAndKey, bool newTransaction) {
         juce::MidiMessageSequence notes;
         // Time stamps count 480 to a quarter and the song 960, so 1920 to 2400 becomes 3840 to
         // 4800.
         notes.addEvent(juce::MidiMessage::noteOn(1, 62, juce::uint8{100}).withTimeStamp(1920));
         notes.addEvent(juce::MidiMessage::noteOff(1, 62).withTimeStamp(2400));
         juce::MidiMessageSequence tempo;
         // 60,000,000 / 666,667 is a little under 90 quarters a minute, which is why the tempo is
         // compared with a tolerance.
         tempo.addEvent(juce::MidiMessage::tempoMetaEvent(666667).withTimeStamp(0));
         return singer.LoadFromMIDI(&notes, tempo, {}, 480, 0, keepTempo, keepTimeAndKey, false, "", newTransaction);
       },
       true},
  };
}

TEST_F(SongLoaders, EachLoadReplacesTheSongAsOneStep) {
  for (const Loader& loader : Loaders()) {
    SCOPED_TRACE(loader.name);
    // The undo that ended the round before put the old note back, so the track is emptied before
    // ExistingSong adds it again.
    singer_.GetScore().note_track_.Clear(nullptr);
    ExistingSong();
    bool loaded = false;
    ExpectUndoableStep(singer_, undo_, [&] { loaded = loader.load(*this, singer_, false, false, true); },
                       loader.transaction);
    EXPECT_TRUE(loaded);
    EXPECT_EQ(hooks_, LOAD_HOOKS);
    EXPECT_EQ(NoteSpans(), (std::vector<std::pair<int, int>>{{3840, 960}}));
    double tempo = 0;
    singer_.GetScore().tempo_track_->GetTempo(0, tempo);
    EXPECT_NEAR(tempo, 90, 0.01);
    // One key mark with 0 fifths: the three sharps of the old song are gone, not joined by a
    // second mark.
    EXPECT_EQ(singer_.GetScore().key_track_->events_.getNumChildren(), 1);
    EXPECT_EQ(static_cast<int>(singer_.GetScore().key_track_->events_.getChild(0)[ATTRIBUTE_FIFTHS]), 0);
    EXPECT_EQ(Lyrics().size(), 1u);
    ASSERT_TRUE(undo_.undo());
  }
}

TEST_F(SongLoaders, KeptMarksStayAndDynamicsAreReplaced) {
  for (const Loader& loader : Loaders()) {
    SCOPED_TRACE(loader.name);
    singer_.GetScore().note_track_.Clear(nullptr);
    ExistingSong();
    const juce::String marks = MarksXml();
    ASSERT_TRUE(loader.load(*this, singer_, true, true, true));
    EXPECT_EQ(hooks_, loader.markHooksAlways ? LOAD_HOOKS : PLAIN_HOOKS);
    // The kept marks differ from those of the loaded song, 100 against 90, 3/4 against 4/4 and
    // three sharps against none, so equal XML shows that nothing was taken over.
    EXPECT_EQ(MarksXml(), marks);
    EXPECT_EQ(singer_.GetScore().dynamics_track_.events_.getNumChildren(), 1);
    EXPECT_EQ(NoteSpans().size(), 1u);
    ASSERT_TRUE(undo_.undo());
  }
}

TEST_F(SongLoaders, TheCallersTransactionHoldsALoadWithoutItsOwn) {
  for (const Loader& loader : Loaders()) {
    SCOPED_TRACE(loader.name);
    singer_.GetScore().note_track_.Clear(nullptr);
    ExistingSong();
    undo_.clearUndoHistory();
    undo_.beginNewTransaction("Import Track");
    // With newTransaction false the load must add to the open step: its name stays and one undo
    // removes the load. Clearing the history first keeps earlier rounds out of reach.
    ASSERT_TRUE(loader.load(*this, singer_, false, false, false));
    EXPECT_EQ(undo_.getUndoDescription(), "Import Track");
    EXPECT_EQ(undo_.getNumActionsInCurrentTransaction() > 0, true);
    ASSERT_TRUE(undo_.undo());
    EXPECT_EQ(NoteSpans(), (std::vector<std::pair<int, int>>{{2880, 960}}));
  }
}

TEST_F(SongLoaders, WithoutAnalyserOrVoiceNothingHappens) {
  for (const Loader& loader : Loaders()) {
    for (const bool analyser : {false, true}) {
      SCOPED_TRACE(std::string(loader.name) + (analyser ? " without voice" : " without analyser"));
      // One of the two is missing in each round: first the analyser, with voice information
      // present, then the voice, with a valid analyser.
      singer_.is_analyzer_valid_ = analyser;
      singer_.voice_information_ = analyser ? juce::ValueTree() : juce::ValueTree(TAG_VOICE_INFORMATION);
      singer_.SetError("", true);
      hooks_.clear();
      const size_t crumbs = Breadcrumbs().size();
      EXPECT_FALSE(loader.load(*this, singer_, false, false, true));
      EXPECT_EQ(singer_.GetLastError(), loader.precondition);
      const auto problems = ProblemsSince(crumbs);
      // Just one breadcrumb, with the same text as the last error. No notice and no undo step
      // follow, so the refusal comes before any change.
      EXPECT_EQ(problems, (Crumbs{{"Problem", loader.precondition}}));
      EXPECT_TRUE(hooks_.empty());
      EXPECT_FALSE(undo_.canUndo());
    }
  }
}

// "clock:duration:song note:lyric", with "*" after a do-re-mi note, for every note.
juce::String NotesOf(const NoteTrack& track) {
  juce::StringArray notes;
  for (const juce::ValueTree& note : track.events_) {
    // The step is the semitone within the octave: D in octave 4 is 2 + 12 x 4 = 50.
    const int number = static_cast<int>(note[ATTRIBUTE_PITCH_STEP]) + 12 * static_cast<int>(note[ATTRIBUTE_PITCH_OCTAVE]);
    notes.add(note[ATTRIBUTE_CLOCK].toString() + ":" + note[ATTRIBUTE_DURATION].toString() + ":" + juce::String(number) +
              ":" + note[ATTRIBUTE_LYRIC].toString() + (static_cast<bool>(note[ATTRIBUTE_DOREMI]) ? "*" : ""));
  }
  return notes.joinIntoString(",");
}
juce::String NotesOf(const Score& score) { return NotesOf(score.note_track_); }

// "clock:value" of each mark; time signatures as "clock:beats/type".
juce::String MarksOf(const EventTrack& track) {
  juce::StringArray marks;
  for (const juce::ValueTree& mark : track.events_) {
    // The tag of each mark picks the attribute, so one helper serves the three tracks; what is
    // neither a time signature nor a tempo is read as a key. Two decimals hide a difference such
    // as 120.0005 but still tell 120.01 from 120.00.
    juce::String value = mark.hasType(TAG_TIME) ? mark[ATTRIBUTE_BEATS].toString() + "/" + mark[ATTRIBUTE_BEAT_TYPE].toString()
                         : mark.hasType(TAG_SOUND) ? juce::String(static_cast<double>(mark[ATTRIBUTE_TEMPO]), 2)
                                                   : mark[ATTRIBUTE_FIFTHS].toString();
    marks.add(mark[ATTRIBUTE_CLOCK].toString() + ":" + value);
  }
  return marks.joinIntoString(",");
}

TEST_F(SongLoaders, MusicXmlNotesWithoutLyricGetOne) {
  juce::ValueTree symbols(TAG_SPECIAL_SYMBOL);
  // Makes "#" the breathy symbol of this voice, so a lyric ending in it loses the character and
  // gains a flag.
  symbols.setProperty(ATTRIBUTE_SPECIAL_SYMBOL_BREATHY, juce::Array<juce::var>{"#"}, nullptr);
  singer_.voice_information_.appendChild(symbols, nullptr);
  struct Case {
    const char* name;
    int fifths;
    const char* mode;
    std::vector<Item> measure;
    // Given to a note without a lyric, unless it starts where the note before ended: that one
    // continues the syllable and stays empty. Without a default the note gets a do-re-mi syllable.
    const char* defaultLyric;
    // True counts syllables from the tonic of the key, false from C. In D major, A is 7 semitones
    // above D and sings So, but counted from C it is La. In B flat minor the tonic is B flat, so
    // that note sings Do.
    bool keyAware;
    const char* notes;
  };
  // Each song starts in its first bar, which no song sings: it comes one bar later.
  const Case cases[] = {
      {"continuation", 0, "major", {Quarter("C"), Quarter("D"), Rest(2)}, "la", false, "3840:960:48:la,4800:960:50:"},
      {"rest between", 0, "major", {Quarter("C"), REST, Quarter("D"), REST}, "la", false,
       "3840:960:48:la,5760:960:50:la"},
      {"do-re-mi", 0, "major", {Quarter("C"), Rest(3)}, "", false, "3840:960:48:Do*"},
      {"D major, key aware", 2, "major", {Quarter("D"), REST, Quarter("A"), REST}, "", true,
       "3840:960:50:Do*,5760:960:57:So*"},
      {"D major, from C", 2, "major", {Quarter("D"), REST, Quarter("A"), REST}, "", false,
       "3840:960:50:Re*,5760:960:57:La*"},
      {"B-flat minor, key aware", -5, "minor", {Quarter("B", nullptr, -1), Rest(3)}, "", true, "3840:960:58:Do*"},
      {"only special symbols", 0, "major", {Quarter("C", "@#"), Rest(3)}, "la", false, "3840:960:48:la"},
      {"lyrics kept", 0, "major", {Quarter("C", "ka"), REST, Quarter("D", "sa"), REST}, "la", false,
       "3840:960:48:ka,5760:960:50:sa"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each load adds its four notices, so they are dropped before the next.
    hooks_.clear();
    ASSERT_TRUE(LoadXml(MusicXml(c.fifths, c.mode, 120, {c.measure, {Rest(4)}}), c.defaultLyric, c.keyAware));
    // For "@#" both characters are stripped as symbols; what is left is empty and counts as no
    // lyric, so the default is used.
    EXPECT_EQ(NotesOf(singer_.GetScore()), c.notes);
    EXPECT_EQ(hooks_, LOAD_HOOKS);
  }
  // A symbol becomes its flag.
  ASSERT_TRUE(LoadXml(MusicXml(0, "major", 120, {{Quarter("C", "ka#"), Rest(3)}, {Rest(4)}})));
  EXPECT_TRUE(static_cast<bool>(singer_.GetScore().note_track_.events_.getChild(0)[ATTRIBUTE_SPECIAL_SYMBOL_BREATHY]));
  EXPECT_EQ(Lyrics(), std::vector<juce::String>{"ka"});
}

TEST_F(SongLoaders, DoReMiLyricsOfAJapaneseVoiceKeepTheirCharacters) {
  singer_.voice_language_id_ = SingerConstants::JAPANESE;
  ASSERT_TRUE(LoadXml(MusicXml(0, "major", 120, {{Quarter("C"), REST, Quarter("F"), REST}, {Quarter("B"), Rest(3)}})));
  EXPECT_EQ(Lyrics(), (std::vector<juce::String>{juce::String::fromUTF8("ド"), juce::String::fromUTF8("ファ"),
                                                 juce::String::fromUTF8("シ")}));
  // The engine must also take the song with these multi-byte lyrics.
  EXPECT_TRUE(singer_.SetScoreToDWSinger());
}

TEST_F(SongLoaders, ASongOverJapaneseDoReMiPhonemesLoads) {
  // The fake analyser splits a lyric into single bytes, so each load leaves phoneme names that are not UTF-8
  // and the next load's timing snapshot reads them.
  singer_.voice_language_id_ = SingerConstants::JAPANESE;
  const std::string song = MusicXml(0, "major", 120, {{Rest(4)}, {Quarter("D"), Rest(3)}, {Quarter("E"), Rest(3)}});
  ASSERT_TRUE(LoadXml(song));
  ASSERT_TRUE(LoadXml(song));
  EXPECT_EQ(Lyrics(), (std::vector<juce::String>{juce::String::fromUTF8("レ"), juce::String::fromUTF8("ミ")}));
  // Takes back the second load; the song of the first, with as many lyrics, returns.
  ASSERT_TRUE(undo_.undo());
  EXPECT_EQ(Lyrics().size(), 2u);
}

TEST_F(SongLoaders, AnUnreadableMusicXmlChangesNothing) {
  ExistingSong();
  const SongPicture before = SongPicture::Of(singer_);
  // The first path names no file; the second file opens an element and does not close it. The
  // reasons differ, but both errors end with the path on a line of its own.
  const std::pair<std::string, const char*> files[] = {
      {(temp_.Path() / "missing.musicxml").string(), "Failed to open MusicXML file."},
      {WriteSong("<score-partwise>"), "This file is not an XML file, or it is cut short."}};
  for (const auto& [path, reason] : files) {
    SCOPED_TRACE(path);
    const size_t crumbs = Breadcrumbs().size();
    EXPECT_FALSE(singer_.LoadFromMusicXML(path, false, false, false, "", true));
    const juce::String failure = juce::String(reason) + "\n" + juce::String(path);
    EXPECT_EQ(singer_.GetLastError(), failure);
    EXPECT_EQ(ProblemsSince(crumbs), (Crumbs{{"Problem", failure.toStdString()}}));
    EXPECT_TRUE(hooks_.empty());
    EXPECT_FALSE(undo_.canUndo());
    EXPECT_TRUE(SongPicture::Of(singer_) == before);
  }
}

TEST_F(SongLoaders, ATempoTheTrackRefusesLeavesTheSongAsItWas) {
  ExistingSong();
  const SongPicture before = SongPicture::Of(singer_);
  // The file sets a tempo of 500 in its second measure, which the tempo track does not accept.
  const std::string path = WriteSong(MusicXml(
      0, "major", 120, {{Rest(4)}, {Quarter("C", "a"), Rest(3)}, {Quarter("D", "b"), Rest(3)}}, 500));
  EXPECT_FALSE(singer_.LoadFromMusicXML(path, false, false, false, "", true));
  EXPECT_EQ(singer_.GetLastError(), "The file holds a mark or a note the song cannot take.");
  // No notice at all means that the refusal came before the song was touched.
  EXPECT_TRUE(hooks_.empty());
  EXPECT_FALSE(undo_.canUndo());
  EXPECT_TRUE(SongPicture::Of(singer_) == before);

  const size_t crumbs = Breadcrumbs().size();
  ASSERT_TRUE(singer_.LoadFromMusicXML(path, true, false, false, "", true)) << "a kept tempo refuses nothing";
  EXPECT_TRUE(ProblemsSince(crumbs).empty());
  EXPECT_EQ(NotesOf(singer_.GetScore()), "3840:960:48:a,7680:960:50:b");
}

TEST_F(SongLoaders, DemoScoresExportedByANotationProgramLoad) {
  // Brassed_Up's dynamics "fp" and "sfpp" come out as empty "other-dynamics", which the reader takes.
  for (const char* name : {"Fugue_1", "Reunion", "Unclaimed_Gift", "Brassed_Up"}) {
    for (const juce::String defaultLyric : {"", "la"}) {
      SCOPED_TRACE(std::string(name) + " with default lyric \"" + defaultLyric.toStdString() + "\"");
      const size_t crumbs = Breadcrumbs().size();
      ASSERT_TRUE(singer_.LoadFromMusicXML(std::string(DW_LOADER_SONGS) + "/" + name + ".musicxml", false, false, false,
                                           defaultLyric, true));
      EXPECT_TRUE(ProblemsSince(crumbs).empty());
      const juce::ValueTree& notes = singer_.GetScore().note_track_.events_;
      // Keeps the loop below from passing on an empty or nearly empty song.
      ASSERT_GT(notes.getNumChildren(), 10);
      for (int i = 0; i < notes.getNumChildren(); ++i) {
        const juce::ValueTree note = notes.getChild(i);
        const juce::String lyric = note[ATTRIBUTE_LYRIC];
        // The rules for a supplied lyric, checked note by note: empty if the note directly follows
        // the one before, otherwise the default, and without a default the syllable of the note
        // with its do-re-mi flag. The first note may not be empty, as it has nothing to continue.
        if (lyric.isEmpty()) {
          ASSERT_GT(i, 0);
          const juce::ValueTree previous = notes.getChild(i - 1);
          EXPECT_EQ(static_cast<int>(previous[ATTRIBUTE_CLOCK]) + static_cast<int>(previous[ATTRIBUTE_DURATION]),
                    static_cast<int>(note[ATTRIBUTE_CLOCK]));
        } else if (defaultLyric.isNotEmpty()) {
          EXPECT_EQ(lyric, defaultLyric);
        } else {
          const int number =
              static_cast<int>(note[ATTRIBUTE_PITCH_STEP]) + 12 * static_cast<int>(note[ATTRIBUTE_PITCH_OCTAVE]);
          EXPECT_EQ(lyric, SingerUtilities::GetMusicalScale(static_cast<std::uint64_t>(number), true,
                                                            SingerConstants::ENGLISH));
          EXPECT_TRUE(static_cast<bool>(note[ATTRIBUTE_DOREMI]));
        }
      }
    }
  }
}

// A QPX song: 4/4 at `tempo`, "la" over measures 2 and 3 (3840 to 11520), then a measure of rest.
void FillQpxSong(dwsynthesisdata::DWSingerData& data, double tempo, const std::string& lyric = "la") {
  // The note lasts two measures, 2 x 3840 = 7680 clocks. At 90 quarters a minute it sounds from
  // about 2.67 s to 8 s, so the saved states used below fall inside it.
  dwsinger2::DWScore song;
  song.AddBeatMark(4, 4);
  song.AddKeyMark(0, 0);
  song.AddTempoMark(tempo);
  song.AddRest(3840);
  song.AddNote(7680, lyric, 48, false, false, 0, 0, 0, false, 2);
  song.AddRest(3840);
  ASSERT_EQ(data.SetScore(song), 0u);
}

class QpxLoader : public SongLoaders {
 public:
  using SongLoaders::SongLoaders;

 protected:
  void SetUp() override {
    SongLoaders::SetUp();
    juce::ValueTree styles(TAG_EMOTION_LIST);
    for (int i = 0; i < 2; ++i) {
      styles.appendChild(juce::ValueTree(TAG_EMOTION).setProperty(ATTRIBUTE_RATIO, 0.5, nullptr), nullptr);
    }
    singer_.voice_information_.appendChild(styles, nullptr);
    // The engine gets the same ratios as the tree, so the two agree before a load.
    ASSERT_EQ(singer_.singer_.SetGlobalInterpolationRatio({0.5, 0.5}, false), 0u);
  }

  std::vector<double> Timing() {
    std::vector<double> timing;
    singer_.GetElapsedTimeParameter(timing, false);
    return timing;
  }

  // The engine's timing of the QPX song loaded plainly: what a saved timing is laid over.
  std::vector<double> DefaultTiming(double tempo) {
    dwsynthesisdata::DWSingerData plain;
    FillQpxSong(plain, tempo);
    EXPECT_TRUE(singer_.LoadFromQPX(plain, false, false, true));
    std::vector<double> timing;
    singer_.GetElapsedTimeParameter(timing, true);
    return timing;
  }

  std::array<double, 5> Globals() const {
    std::array<double, 5> values{};
    for (int id = GLOBAL_TUNE; id <= GLOBAL_HUSKINESS; ++id) {
      values[static_cast<size_t>(id)] = singer_.global_parameters_[global_param_attributes[id]];
    }
    return values;
  }
};

TEST_F(QpxLoader, GlobalsRatiosAndShiftComeFromTheRecord) {
  dwsynthesisdata::DWSingerData unset;
  FillQpxSong(unset, 90);
  ASSERT_TRUE(singer_.LoadFromQPX(unset, false, false, true));
  // A record with nothing set gives neutral values: 1 for the two vibrato ratios and 0 for the
  // three shifts.
  EXPECT_EQ(Globals(), (std::array<double, 5>{0, 1, 1, 0, 0}));
  EXPECT_EQ(singer_.GetVocoderLogF0Shift(), 0.0);

  dwsynthesisdata::DWSingerData data;
  FillQpxSong(data, 90);
  data.SetGlobalTuneShift(0.5);
  data.SetGlobalVibratoAmplitudeRatio(1.5);
  data.SetGlobalVibratoFrequencyRatio(0.75);
  data.SetGlobalAlphaShift(0.25);
  data.SetGlobalHuskyShift(-0.25);
  data.SetVocoderLogF0Shift(0.125);
  data.SetGlobalInterpolationRatio({0.2, 0.8});
  ExpectUndoableStep(singer_, undo_, [&] { ASSERT_TRUE(singer_.LoadFromQPX(data, false, false, true)); },
                     "Load QPX File");
  // In the order of the ids: tune, vibrato amplitude, vibrato frequency, alpha, huskiness. The
  // values differ from one another, so a swap would show.
  EXPECT_EQ(Globals(), (std::array<double, 5>{0.5, 1.5, 0.75, 0.25, -0.25}));
  EXPECT_EQ(singer_.GetVocoderLogF0Shift(), 0.125);
  const juce::ValueTree styles = singer_.voice_information_.getChildWithName(TAG_EMOTION_LIST);
  EXPECT_EQ(static_cast<double>(styles.getChild(1)[ATTRIBUTE_RATIO]), 0.8);
}

TEST_F(QpxLoader, CurvesStartAtTheirFirstValue) {
  dwsynthesisdata::DWSingerData data;
  FillQpxSong(data, 90);
  std::vector<double> frames(200, X);
  frames.insert(frames.end(), 100, 5.0);
  data.SetParameters(8, frames);
  ExpectUndoableStep(singer_, undo_, [&] { ASSERT_TRUE(singer_.LoadFromQPX(data, false, false, true)); },
                     "Load QPX File");
  // Frame 200 is one second: 1440 ticks at 90 quarters a minute.
  const std::vector<double>& logF0 = singer_.frame_parameter_changes_[1];
  ASSERT_GT(logF0.size(), 150u);
  // One entry covers 10 ticks, so tick 1440 is entry 144 and the one before it must still be
  // unset.
  EXPECT_EQ(logF0[143], X);
  EXPECT_EQ(logF0[144], 5.0);
  EXPECT_EQ(logF0[150], 5.0);
  const std::vector<double>& c0 = singer_.frame_parameter_changes_[0];
  // The size test comes first, as an untouched curve may be shorter than 145 entries.
  EXPECT_TRUE(c0.size() <= 144 || c0[144] == X) << "nothing drawn on C0";
}

TEST_F(QpxLoader, ASavedTimingIsLaidOverTheEnginesOwn) {
  const std::vector<double> reference = DefaultTiming(90);
  ASSERT_EQ(reference.size(), 20u);  // sil, l, a, sil
  std::vector<double> saved = reference;
  // Index 7 is the third state of "l". The X after it leaves that state to the engine, and the
  // three entries at the end lie past the 20 the song has and must be dropped.
  saved[7] += 0.05;
  saved[8] = X;
  saved.insert(saved.end(), {99, 100, 101});
  dwsynthesisdata::DWSingerData data;
  FillQpxSong(data, 90);
  data.SetParameters(1, saved);
  ExpectUndoableStep(singer_, undo_, [&] { ASSERT_TRUE(singer_.LoadFromQPX(data, false, false, true)); },
                     "Load QPX File");
  const std::vector<double> timing = Timing();
  ASSERT_EQ(timing.size(), 20u);
  EXPECT_EQ(timing[7], reference[7] + 0.05);
  EXPECT_EQ(timing[8], reference[8]);
  EXPECT_EQ(timing[19], reference[19]);
}

TEST_F(QpxLoader, AKeptTempoKeepsSavedStatesOnTheirBeat) {
  const std::vector<double> reference = DefaultTiming(90);
  // l's third state ends on beat 3 of measure 2 (5760 ticks: 4 s at 90).
  std::vector<double> saved = reference;
  saved[7] = 4.0;
  dwsynthesisdata::DWSingerData data;
  FillQpxSong(data, 90);
  data.SetParameters(1, saved);
  // Under the kept tempo of 120, 4.0 s would be tick 7680, two beats too late. The load has to go
  // through ticks: 4.0 s x 90 / 60 x 960 = 5760.
  ASSERT_TRUE(singer_.GetScore().tempo_track_->ChangeEvent(0, TempoTrack::CreateTempoMark(0, 120), nullptr));
  ASSERT_TRUE(singer_.LoadFromQPX(data, true, false, true));
  EXPECT_EQ(MarksOf(*singer_.GetScore().tempo_track_), "0:120.00");
  EXPECT_NEAR(Timing()[7], 3.0, 1e-9);  // 5760 ticks at 120
}

TEST_F(QpxLoader, AKeptSignatureCarriesTheTimingNoteByNote) {
  // The record sings only "la" from 3840; under the track's 2/4 "x" at 1920 is sung too, two phonemes earlier.
  dwsinger2::DWScore song;
  song.AddBeatMark(4, 4);
  song.AddKeyMark(0, 0);
  song.AddTempoMark(120);
  song.AddRest(1920);
  song.AddNote(960, "x", 48, false, false, 0, 0, 0, false, 2);
  song.AddRest(960);
  song.AddNote(960, "la", 48, false, false, 0, 0, 0, false, 2);
  song.AddRest(3840);
  dwsynthesisdata::DWSingerData data;
  ASSERT_EQ(data.SetScore(song), 0u);
  ASSERT_TRUE(singer_.LoadFromQPX(data, false, false, true));  // plain: sil, l, a, sil
  std::vector<double> saved;
  singer_.GetElapsedTimeParameter(saved, true);
  ASSERT_EQ(saved.size(), 20u);
  // In 4/4 the "x" at 1920 falls in the first measure and is not sung, so index 7 is l's third
  // state here.
  saved[7] += 0.05;
  data.SetParameters(1, saved);

  ASSERT_TRUE(singer_.GetScore().time_signature_track_->ChangeEvent(0, TimeSignatureTrack::CreateBeatMark(0, 2, 4),
                                                                 nullptr));
  // Brings the engine in line with the changed signature before the load.
  ASSERT_TRUE(singer_.SetScoreToDWSinger());
  ExpectUndoableStep(singer_, undo_, [&] { ASSERT_TRUE(singer_.LoadFromQPX(data, false, true, true)); },
                     "Load QPX File");
  std::vector<double> reference;
  singer_.GetElapsedTimeParameter(reference, true);
  const std::vector<double> timing = Timing();
  ASSERT_EQ(timing.size(), 30u);  // sil, x, pau, l, a, sil
  // Now sil, x and pau come before "l", so its third state is 3 x 5 + 2 = 17. Index 7 belongs to
  // "x", for which the record has no saved state, so it keeps the engine's value.
  EXPECT_EQ(timing[17], saved[7]);
  EXPECT_EQ(timing[7], reference[7]);
}

TEST_F(QpxLoader, ATempoTheTrackRefusesLeavesTheSongAsItWas) {
  dwsinger2::DWScore song;
  song.AddBeatMark(4, 4);
  song.AddKeyMark(0, 0);
  song.AddTempoMark(120);
  song.AddRest(3840);
  song.AddNote(960, "a", 48, false, false, 0, 0, 0, false, 2);
  song.AddTempoMark(500);
  song.AddNote(960, "b", 50, false, false, 0, 0, 0, false, 2);
  song.AddRest(1920);
  dwsynthesisdata::DWSingerData data;
  ASSERT_EQ(data.SetScore(song), 0u);
  ExistingSong();
  const SongPicture before = SongPicture::Of(singer_);
  EXPECT_FALSE(singer_.LoadFromQPX(data, false, false, true));
  EXPECT_EQ(singer_.GetLastError(), "The file holds a mark or a note the song cannot take.");
  EXPECT_FALSE(undo_.canUndo());
  EXPECT_TRUE(SongPicture::Of(singer_) == before);

  // Counted after the refused load, so just the breadcrumb of the second load is compared.
  const size_t crumbs = Breadcrumbs().size();
  ASSERT_TRUE(singer_.LoadFromQPX(data, true, false, true));
  // The record's own tempo map, for its timing, stops at the mark as before.
  EXPECT_EQ(ProblemsSince(crumbs),
            (Crumbs{{"Problem", "Failed to load musical score and parameters from QPX file."}}));
  EXPECT_EQ(NotesOf(singer_.GetScore()), "3840:960:48:a,4800:960:50:b");
}

TEST_F(QpxLoader, SpecialSymbolsAreRewrittenUndoably) {
  juce::ValueTree symbols(TAG_SPECIAL_SYMBOL);
  symbols.setProperty(ATTRIBUTE_SPECIAL_SYMBOL_WHISPER, juce::Array<juce::var>{"#"}, nullptr);
  singer_.voice_information_.appendChild(symbols, nullptr);
  dwsynthesisdata::DWSingerData data;
  // "#" is the whisper symbol set above and "@" is not among the symbols added here, but both
  // characters have to go from the lyric.
  FillQpxSong(data, 90, "la#@");
  ExpectUndoableStep(singer_, undo_, [&] { ASSERT_TRUE(singer_.LoadFromQPX(data, false, false, true)); },
                     "Load QPX File");
  EXPECT_EQ(Lyrics(), std::vector<juce::String>{"la"});
  EXPECT_TRUE(static_cast<bool>(singer_.GetScore().note_track_.events_.getChild(0)[ATTRIBUTE_SPECIAL_SYMBOL_WHISPER]));
}

// One MIDI message at a time stamp.
juce::MidiMessage At(double time, const juce::MidiMessage& message) { return message.withTimeStamp(time); }
// With velocity 0 this is still a note-on message, which MIDI reads as the end of the note.
juce::MidiMessage On(int number, int velocity = 100) {
  return juce::MidiMessage::noteOn(1, number, static_cast<juce::uint8>(velocity));
}
juce::MidiMessage Off(int number) { return juce::MidiMessage::noteOff(1, number); }

juce::MidiMessageSequence Sequence(std::initializer_list<juce::MidiMessage> messages) {
  juce::MidiMessageSequence sequence;
  // addEvent keeps the sequence sorted by time stamp, so the messages may be listed in any order
  // of time.
  for (const juce::MidiMessage& message : messages) sequence.addEvent(message);
  return sequence;
}

TEST_F(SongLoaders, MidiNotesAndMarksAreCaptured) {
  struct Case {
    const char* name;
    // Keys 16 to 115 are taken and written 12 lower, as 4 to 103. One note is open at a time, so
    // of a chord struck together the last key, 67, remains as 55.
    juce::MidiMessageSequence notes;
    // Microseconds per quarter: 60,000,000 / 400,000 = 150. With no event the song has 120.
    juce::MidiMessageSequence tempo;
    // A change goes to the nearest measure start, halves upwards: with 4/4 before it, both 1920
    // and 2880 end at 3840.
    juce::MidiMessageSequence signatures;
    // Times are scaled by 960 over this value. At 480, the times 481 and 482 become 962 and 964,
    // and the expected note from 960 to 965 has both at the nearest multiple of 5.
    short ticksPerQuarter;
    // Grid in clocks. At 240, the times 1000 and 1230 go to 960 and 1200. 950 and 970 both go to
    // 960, so that note is made one grid long. 1205 and 1215 both go to 1200, where the note
    // before ends, and the note disappears into it. With 0 short notes stay as they are.
    double quantize;
    const char* lyric;
    const char* expectedNotes;
    const char* expectedTempo;
    const char* expectedSignatures;
  };
  // The last row has times of 1e12, beyond what an int clock can hold: those messages are dropped
  // and the rest of the song loads as usual.
  const Case cases[] = {
      {"481 and 482 at 480 a quarter", Sequence({At(481, On(60)), At(482, Off(60))}), {}, {}, 480, 0, "",
       "960:5:48:Do*", "0:120.00", "0:4/4"},
      {"chord", Sequence({At(0, On(60)), At(0, On(64)), At(0, On(67)), At(960, Off(60)), At(960, Off(64)),
                          At(960, Off(67))}),
       {}, {}, 960, 0, "", "0:960:55:So*", "0:120.00", "0:4/4"},
      {"velocity 0 closes", Sequence({At(0, On(60)), At(960, On(60, 0))}), {}, {}, 960, 0, "", "0:960:48:Do*",
       "0:120.00", "0:4/4"},
      {"one lyric for all", Sequence({At(0, On(60)), At(960, Off(60)), At(960, On(62)), At(1920, Off(62))}), {}, {},
       960, 0, "a", "0:960:48:a,960:960:50:a", "0:120.00", "0:4/4"},
      {"range", Sequence({At(0, On(15)), At(100, Off(15)), At(200, On(16)), At(300, Off(16)), At(400, On(115)),
                          At(500, Off(115)), At(600, On(116)), At(700, Off(116))}),
       {}, {}, 960, 0, "a", "200:100:4:a,400:100:103:a", "0:120.00", "0:4/4"},
      {"quantized onto the grid", Sequence({At(1000, On(60)), At(1230, Off(60))}), {}, {}, 960, 240, "a",
       "960:240:48:a", "0:120.00", "0:4/4"},
      {"a short first note lengthened", Sequence({At(950, On(60)), At(970, Off(60))}), {}, {}, 960, 240, "a",
       "960:240:48:a", "0:120.00", "0:4/4"},
      {"a short note joined", Sequence({At(960, On(60)), At(1200, Off(60)), At(1205, On(62)), At(1215, Off(62))}),
       {}, {}, 960, 240, "a", "960:240:48:a", "0:120.00", "0:4/4"},
      {"no grid", Sequence({At(1000, On(60)), At(1230, Off(60)), At(1235, On(62)), At(1245, Off(62))}), {}, {}, 960,
       0, "a", "1000:230:48:a,1235:10:50:a", "0:120.00", "0:4/4"},
      {"the default tempo", Sequence({At(0, On(60)), At(960, Off(60))}),
       Sequence({At(0, juce::MidiMessage::tempoMetaEvent(500000))}), {}, 960, 0, "a", "0:960:48:a", "0:120.00",
       "0:4/4"},
      {"another tempo", Sequence({At(0, On(60)), At(960, Off(60))}),
       Sequence({At(0, juce::MidiMessage::tempoMetaEvent(400000))}), {}, 960, 0, "a", "0:960:48:a", "0:150.00",
       "0:4/4"},
      {"6/8 at 0", Sequence({At(0, On(60)), At(960, Off(60))}), {},
       Sequence({At(0, juce::MidiMessage::timeSignatureMetaEvent(6, 8))}), 960, 0, "a", "0:960:48:a", "0:120.00",
       "0:6/8"},
      {"3/4 three quarters into a measure", Sequence({At(0, On(60)), At(960, Off(60))}), {},
       Sequence({At(2880, juce::MidiMessage::timeSignatureMetaEvent(3, 4))}), 960, 0, "a", "0:960:48:a", "0:120.00",
       "0:4/4,3840:3/4"},
      {"3/4 half-way", Sequence({At(0, On(60)), At(960, Off(60))}), {},
       Sequence({At(1920, juce::MidiMessage::timeSignatureMetaEvent(3, 4))}), 960, 0, "a", "0:960:48:a", "0:120.00",
       "0:4/4,3840:3/4"},
      {"times beyond the int clocks", Sequence({At(0, On(60)), At(1e12, On(62)), At(960, Off(60)), At(1e12, Off(60))}),
       Sequence({At(1e12, juce::MidiMessage::tempoMetaEvent(400000))}),
       Sequence({At(1e12, juce::MidiMessage::timeSignatureMetaEvent(3, 4))}), 960, 0, "a", "0:960:48:a", "0:120.00",
       "0:4/4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A note at 0 stays at 0 here, while the MusicXML loader moves such a song one bar on.
    ASSERT_TRUE(singer_.LoadFromMIDI(&c.notes, c.tempo, c.signatures, c.ticksPerQuarter, c.quantize, false, false,
                                     false, c.lyric, true));
    EXPECT_EQ(NotesOf(singer_.GetScore()), c.expectedNotes);
    EXPECT_EQ(MarksOf(*singer_.GetScore().tempo_track_), c.expectedTempo);
    EXPECT_EQ(MarksOf(*singer_.GetScore().time_signature_track_), c.expectedSignatures);
  }
}

TEST_F(SongLoaders, MidiWithoutNotesIsRefusedBeforeAnything) {
  const juce::MidiMessageSequence empty;
  // The cast gives both list elements one type, without which the type of the list cannot be
  // deduced. A null pointer and an empty sequence must be refused alike.
  for (const juce::MidiMessageSequence* notes : {static_cast<const juce::MidiMessageSequence*>(nullptr), &empty}) {
    singer_.SetError("earlier", true);
    const size_t crumbs = Breadcrumbs().size();
    EXPECT_FALSE(singer_.LoadFromMIDI(notes, {}, {}, 480, 0, false, false, false, "", true));
    EXPECT_EQ(ProblemsSince(crumbs), (Crumbs{{"Problem", "midi_track is no data."}}));
    // The refusal leaves a breadcrumb but does not replace the last error.
    EXPECT_EQ(singer_.GetLastError(), "earlier");
    EXPECT_TRUE(hooks_.empty());
    EXPECT_FALSE(undo_.canUndo());
  }
}

TEST_F(SongLoaders, AMidiFileLoads) {
  juce::MidiFile file;
  juce::FileInputStream stream(juce::File(juce::String(DW_LOADER_SONGS) + "/loader_song.mid"));
  ASSERT_TRUE(stream.openedOk());
  ASSERT_TRUE(file.readFrom(stream));
  ASSERT_EQ(file.getNumTracks(), 2);
  juce::MidiMessageSequence tempo;
  juce::MidiMessageSequence signatures;
  // Tempo and signature events are gathered from all tracks of the file, while the notes come from
  // track 1 alone.
  file.findAllTempoEvents(tempo);
  file.findAllTimeSigEvents(signatures);
  ExpectUndoableStep(singer_, undo_,
                     [&] {
                       ASSERT_TRUE(singer_.LoadFromMIDI(file.getTrack(1), tempo, signatures, file.getTimeFormat(), 0,
                                                        false, false, false, "", true));
                     },
                     "Load MIDI");
  EXPECT_EQ(NotesOf(singer_.GetScore()), "0:960:45:La*,2880:960:48:Do*,3840:960:50:Re*,4800:960:52:Mi*,6000:720:103:So*");
  EXPECT_EQ(MarksOf(*singer_.GetScore().tempo_track_), "0:150.00,5760:120.00");
  // 5760 is two 3/4 measures of 2880, so the change to 4/4 is on a measure start and is not moved.
  EXPECT_EQ(MarksOf(*singer_.GetScore().time_signature_track_), "0:3/4,5760:4/4");
  EXPECT_EQ(MarksOf(*singer_.GetScore().key_track_), "0:0");
}

// --- A plug-in track

class PluginLoaders : public QpxLoader {
 public:
  PluginLoaders() : QpxLoader(TrackVariant::PLUGIN) {}

 protected:
  // The saved file read back into a track record.
  bool ReadBack(const juce::File& file, dwsynthesisdata::DWSingerData& record) {
    dwsynthesisdata::DWSynthesisDataManager manager;
    std::ifstream in(file.getFullPathName().toStdString());
    // Both calls return 0 on success, and the record is not asked for when the load has failed.
    return manager.LoadFromQPX(in) == 0 && manager.GetParameter(0, record) == 0;
  }

  // Only builds the path; nothing is created, which lets a test name a folder that does not exist.
  juce::File File(const char* name) const { return juce::File(temp_.Path().string()).getChildFile(name); }
};

TEST_F(PluginLoaders, AMusicXmlLoadAlwaysTakesTheFilesSignatureAndNamesItsStep) {
  ExistingSong();  // 3/4, three sharps
  ExpectUndoableStep(singer_, undo_,
                     [&] {
                       ASSERT_TRUE(singer_.LoadFromMusicXML(WriteSong(MusicXml(-1, "major", 90, {{REST}, {Quarter("C", "la")}})),
                                                            false, true, false, "", false));
                     },
                     "Load MusicXML");
  // The call asked to keep signature and key and gave false for a step of its own. A plug-in track
  // takes 4/4 and one flat from the file all the same, and still names the undo step.
  EXPECT_EQ(MarksOf(*singer_.GetScore().time_signature_track_), "0:4/4");
  EXPECT_EQ(MarksOf(*singer_.GetScore().key_track_), "0:-1");
}

TEST_F(PluginLoaders, AQpxLoadTakesTheRecordsSignatureAndItsTimingByIndex) {
  const std::vector<double> reference = DefaultTiming(60);
  ASSERT_EQ(reference.size(), 20u);
  // X everywhere else, so one state carries a saved value and the others are left to the engine.
  std::vector<double> saved(reference.size(), X);
  saved[7] = 6.6;  // 6336 ticks at 60 quarters a minute, inside the third state of "l" at either tempo
  saved.insert(saved.end(), {99, 100});  // past the track's timing: dropped
  dwsynthesisdata::DWSingerData data;
  FillQpxSong(data, 60);
  data.SetParameters(1, saved);
  Score& score = singer_.GetScore();
  ASSERT_TRUE(score.tempo_track_->ChangeEvent(0, TempoTrack::CreateTempoMark(0, 120), nullptr));
  ASSERT_TRUE(score.time_signature_track_->ChangeEvent(0, TimeSignatureTrack::CreateBeatMark(0, 3, 4), nullptr));
  ASSERT_TRUE(singer_.SetScoreToDWSinger());

  // Tempo kept, signature and key asked to be kept: only the tempo stays.
  ExpectUndoableStep(singer_, undo_, [&] { ASSERT_TRUE(singer_.LoadFromQPX(data, true, true, false)); },
                     "Load QPX File");
  EXPECT_EQ(MarksOf(*score.tempo_track_), "0:120.00");
  EXPECT_EQ(MarksOf(*score.time_signature_track_), "0:4/4");
  const std::vector<double> timing = Timing();
  ASSERT_EQ(timing.size(), 20u);
  EXPECT_NEAR(timing[7], 3.3, 1e-9);  // the same 6336 ticks at 120
}

TEST_F(PluginLoaders, SavedTimingHoldsOnlyTheUsersChanges) {
  const std::vector<double> reference = DefaultTiming(90);
  for (const bool edited : {false, true}) {
    SCOPED_TRACE(edited);
    if (edited) {
      // The second argument is the index of the first value given, so this moves the third state
      // of the second phoneme by 50 ms.
      ASSERT_TRUE(singer_.ChangeElapsedTimeParameter({reference[7] + 0.05}, 7));
    }
    ASSERT_TRUE(singer_.SaveToQPX(File("timing.qpx").getFullPathName(), false));
    dwsynthesisdata::DWSingerData record;
    ASSERT_TRUE(ReadBack(File("timing.qpx"), record));
    std::vector<double> timing;
    ASSERT_EQ(record.GetParameters(1, timing), 0u);
    // The length stays that of the song's timing, with X marking the states the user left alone.
    ASSERT_EQ(timing.size(), reference.size());
    for (size_t i = 0; i < timing.size(); ++i) {
      if (edited && i == 7) {
        EXPECT_NEAR(timing[i], reference[7] + 0.05, 1e-9);
      } else {
        EXPECT_EQ(timing[i], X) << i;
      }
    }
  }
}

TEST_F(PluginLoaders, ASavedProjectLoadsBackWithItsSongValuesAndCurves) {
  DefaultTiming(90);
  singer_.frame_parameter_changes_[1] = std::vector<double>(400, X);
  std::fill(singer_.frame_parameter_changes_[1].begin() + 100, singer_.frame_parameter_changes_[1].end(), 5.0);
  singer_.ChangeGlobalParameter(GLOBAL_TUNE, 0.25);
  singer_.ChangeVocoderLogF0Shift(0.125);
  // The engine's own alpha: what is saved of it.
  FakeEngine::Get().SetCurve(8301, std::vector<double>(50, 0.42));
  const std::vector<std::pair<int, int>> notes = NoteSpans();

  const juce::File file = File("song.qpx");
  ASSERT_TRUE(singer_.SaveToQPX(file.getFullPathName(), false));
  EXPECT_TRUE(file.loadFileAsString().contains("<Scenario"));
  // Needs xmllint on the search path of the machine; exit code 0 means the file is well-formed
  // XML.
  EXPECT_EQ(std::system(("xmllint --noout '" + file.getFullPathName().toStdString() + "'").c_str()), 0);
  dwsynthesisdata::DWSingerData record;
  ASSERT_TRUE(ReadBack(file, record));
  std::vector<double> alpha;
  ASSERT_EQ(record.GetParameters(6, alpha), 0u);
  EXPECT_EQ(alpha, std::vector<double>(50, 0.42));

  // Note, curve, tune and shift are all changed away from what was saved, so a value that the load
  // missed would show.
  ASSERT_TRUE(singer_.GetScore().note_track_.RemoveEvent(0, nullptr));
  singer_.frame_parameter_changes_[1].clear();
  singer_.ChangeGlobalParameter(GLOBAL_TUNE, 0.0);
  singer_.ChangeVocoderLogF0Shift(0.0);
  ASSERT_TRUE(singer_.LoadFromQPX(record, false, false, true));
  EXPECT_EQ(NoteSpans(), notes);
  EXPECT_EQ(Globals()[GLOBAL_TUNE], 0.25);
  EXPECT_NEAR(singer_.GetVocoderLogF0Shift(), 0.125, 1e-6);
  // Through 5 ms frames and back: the curve's start moves by less than a frame's worth of ticks.
  const std::vector<double>& logF0 = singer_.frame_parameter_changes_[1];
  ASSERT_GE(logF0.size(), 300u);
  // At 90 a 5 ms frame is 0.005 x 1.5 x 960 = 7.2 ticks, less than one entry of 10, so the edge at
  // 100 is checked two entries to either side.
  EXPECT_EQ(logF0[98], X);
  EXPECT_EQ(logF0[102], 5.0);
  EXPECT_EQ(logF0[299], 5.0);

  const juce::File one = File("song.qpxt");
  // With true the file holds a Definition and no Scenario, unlike the project file above.
  ASSERT_TRUE(singer_.SaveToQPX(one.getFullPathName(), true));
  EXPECT_TRUE(one.loadFileAsString().contains("<Definition"));
  EXPECT_FALSE(one.loadFileAsString().contains("<Scenario"));
}

TEST_F(PluginLoaders, AFileThatCannotBeWrittenIsReported) {
  DefaultTiming(90);
  const juce::File earlier = File("earlier.qpx");
  ASSERT_TRUE(earlier.replaceWithText("earlier"));
  struct Case {
    const char* name;
    juce::String path;
    // In bytes. 40 is room for the old text but too small for a project, so the write breaks off
    // part-way, as on a full disk.
    rlim_t cap;  // the size limit while writing
    const char* problem;
  };
  const Case cases[] = {
      {"missing folder", File("none").getChildFile("song.qpx").getFullPathName(), RLIM_INFINITY,
       "Failed to open file."},
      {"a device", "/dev/full", RLIM_INFINITY, "Failed to open file."},
      {"full disk", earlier.getFullPathName(), 40, "Failed to save QPX."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const size_t crumbs = Breadcrumbs().size();
    {
      // Lives in its own block, so that the checks below and the next rounds run after the limit
      // has gone out of scope.
      const dwtest::FileSizeLimit limit(c.cap);
      if (!limit.Applied()) GTEST_SKIP() << "the file size cannot be capped here";
      EXPECT_FALSE(singer_.SaveToQPX(c.path, false));
    }
    EXPECT_EQ(ProblemsSince(crumbs), (Crumbs{{"Problem", c.problem}}));
  }
  // A failed save may not create the missing folder, and the file that was there must keep its old
  // text.
  EXPECT_FALSE(File("none").exists());
  EXPECT_EQ(earlier.loadFileAsString(), "earlier");
}

// A track record that refuses the one step it is told to.
struct RefusingRecord {
  // Names the step to refuse; a name that matches none lets everything through.
  std::string refuse;
  // A non-zero answer is a refusal and 0 is success, as with the setters of the real record.
  unsigned long Answer(const char* step) const { return refuse == step ? 5 : 0; }
  unsigned long SetScore(const dwsinger2::DWScore&) { return Answer("score"); }
  // Timing and frame curves come through the same call, and id 1 tells them apart.
  unsigned long SetParameters(unsigned long id, const std::vector<double>&) {
    return Answer(id == 1 ? "timing" : "curve");
  }
  unsigned long SetGlobalTuneShift(double) { return Answer("tune"); }
  unsigned long SetGlobalVibratoAmplitudeRatio(double) { return Answer("via"); }
  unsigned long SetGlobalVibratoFrequencyRatio(double) { return Answer("vif"); }
  unsigned long SetGlobalAlphaShift(double) { return Answer("alpha"); }
  unsigned long SetGlobalHuskyShift(double) { return Answer("husky"); }
  unsigned long SetGlobalInterpolationRatio(const std::vector<double>&) { return Answer("ratios"); }
  unsigned long SetVocoderLogF0Shift(double) { return Answer("shift"); }
};

TEST_F(PluginLoaders, EachRefusedStepOfTheRecordIsNamed) {
  DefaultTiming(90);
  // A drawn curve on row 0, so that the fill has a frame parameter to pass on.
  singer_.frame_parameter_changes_[0] = std::vector<double>(100, 1.0);
  const std::pair<const char*, const char*> cases[] = {
      {"score", "Failed to set score."},
      {"timing", "Failed to set duration parameter."},
      {"curve", "Failed to set frame parameter."},
      {"tune", "Failed to set global tune parameter."},
      {"via", "Failed to set global via parameter."},
      {"vif", "Failed to set global vif parameter."},
      {"alpha", "Failed to set global alpha parameter."},
      {"husky", "Failed to set global husky parameter."},
      {"ratios", "Failed to set global interpolation ratio."},
      {"shift", "Failed to set vocoder LogF0 shift."},
  };
  for (const auto& [step, text] : cases) {
    SCOPED_TRACE(step);
    RefusingRecord record{step};
    const size_t crumbs = Breadcrumbs().size();
    EXPECT_FALSE(singer_.FillSingerData(record));
    // The text of the step comes first and the general one after it, and one refusal leaves
    // exactly these two.
    EXPECT_EQ(ProblemsSince(crumbs), (Crumbs{{"Problem", text}, {"Problem", "Failed to set singer data."}}));
  }
  RefusingRecord none{""};
  EXPECT_TRUE(singer_.FillSingerData(none));
}

// --- Host MIDI capture and its commit

juce::String Syllable(int number, bool major = true, SingerConstants::VoiceLanguageID language = SingerConstants::ENGLISH) {
  // The number counts as in the song, 12 below the MIDI key, so Syllable(48) belongs to key 60.
  return SingerUtilities::GetMusicalScale(static_cast<std::uint64_t>(number), major, language);
}

TEST_F(SongLoaders, CaptureOperationsBuildTheScratchSong) {
  // The song the capture starts from: 100 from 0, 90 from 3840, 3/4, D major.
  Score& score = singer_.GetScore();
  // Different tempos before and after 3840 let the cases show which mark is in force where a
  // capture begins.
  ASSERT_TRUE(score.tempo_track_->AddEvent(TempoTrack::CreateTempoMark(0, 100), nullptr));
  ASSERT_TRUE(score.tempo_track_->AddEvent(TempoTrack::CreateTempoMark(3840, 90), nullptr));
  ASSERT_TRUE(score.time_signature_track_->ChangeEvent(0, TimeSignatureTrack::CreateBeatMark(0, 3, 4), nullptr));
  ASSERT_TRUE(score.key_track_->AddEvent(KeyTrack::CreateKeyMark(0, 0, 2), nullptr));
  struct Case {
    const char* name;
    const char* lyric;
    bool keyRelative;
    SingerConstants::VoiceLanguageID language;
    std::function<void(ScoreLoader&)> capture;
    juce::String notes;
    const char* tempo;
    const char* signatures;
  };
  const auto english = SingerConstants::ENGLISH;
  const Case cases[] = {
      {"the first block starts from the song's marks in force", "a", false, english,
       [](ScoreLoader& l) { l.CaptureBlock(1920, 100, 3, 4); }, "", "0:100.00", "0:3/4"},
      {"a later block adds the host's tempo", "a", false, english,
       [](ScoreLoader& l) {
         // The song's own change to 90 at 3840 is not copied. A mark appears where a block brings
         // a new tempo, here at 7680.
         l.CaptureBlock(1920, 100, 3, 4);
         l.CaptureBlock(7680, 80, 3, 4);
       },
       "", "0:100.00,7680:80.00", "0:3/4"},
      {"a jump back before the start begins again from the song's marks there", "a", false, english,
       [](ScoreLoader& l) {
         // The first block came with 70 where the song has 90. The jump to 0 discards that,
         // leaving the song's marks in force at 0.
         l.CaptureBlock(3840, 70, 3, 4);
         l.CaptureBlock(0, 100, 3, 4);
       },
       "", "0:100.00", "0:3/4"},
      {"120.0005 over 120 is the same tempo", "a", false, english,
       [](ScoreLoader& l) {
         // The host's 120 replaces the song's 100 at 0. The next block is 0.0005 higher, too
         // little to count as a change.
         l.CaptureBlock(0, 120, 4, 4);
         l.CaptureBlock(960, 120.0005, 4, 4);
       },
       "", "0:120.00", "0:4/4"},
      {"120.01 over 120 is a new tempo", "a", false, english,
       [](ScoreLoader& l) {
         // A difference of 0.01 is recorded, so the threshold lies between this and the 0.0005
         // above.
         l.CaptureBlock(0, 120, 4, 4);
         l.CaptureBlock(960, 120.01, 4, 4);
       },
       "", "0:120.00,960:120.01", "0:4/4"},
      {"3/4 after half a 4/4 measure lands on the next measure start", "a", false, english,
       [](ScoreLoader& l) {
         // 5760 is 1920 into the measure that began at 3840, exactly half, and the half goes up to
         // 7680.
         l.CaptureBlock(0, 120, 4, 4);
         l.CaptureBlock(5760, 120, 3, 4);
       },
       "", "0:120.00", "0:4/4,7680:3/4"},
      {"3/4 early in a 4/4 measure lands on its start", "a", false, english,
       [](ScoreLoader& l) {
         // 5000 is 1160 into that measure, less than the half of 1920, so the mark goes back to
         // 3840.
         l.CaptureBlock(0, 120, 4, 4);
         l.CaptureBlock(5000, 120, 3, 4);
       },
       "", "0:120.00", "0:4/4,3840:3/4"},
      {"signatures without a measure length are not recorded, 64ths are", "a", false, english,
       [](ScoreLoader& l) {
         // No mark comes from 0 or -1 beats, nor from a beat type of 0 or 65. A 64th is 3840 / 64
         // = 60 clocks, so 3/64 still makes a measure, of 180.
         l.CaptureBlock(0, 120, 4, 4);
         l.AddBeat(3840, 0, 4);
         l.AddBeat(3840, 3, 0);
         l.AddBeat(3840, 3, 65);
         l.AddBeat(3840, -1, 4);
         l.AddBeat(7680, 3, 64);
       },
       "", "0:120.00", "0:4/4,7680:3/64"},
      {"key 60 without lyric", "", false, SingerConstants::JAPANESE,
       [](ScoreLoader& l) {
         // The language goes in with the note-off, as the note and its syllable are made when the
         // note ends. Key 60 becomes number 48.
         l.NoteOn(0, 60);
         l.NoteOff(960, 60, SingerConstants::JAPANESE);
       },
       "0:960:48:" + Syllable(48, true, SingerConstants::JAPANESE) + "*", "", ""},
      {"key-relative in D major: D sings the tonic", "", true, english,
       [](ScoreLoader& l) {
         // Key 62 is written at its real pitch, number 50, but D is the tonic here, so the
         // syllable is that of a C; 60 is a multiple of 12.
         l.NoteOn(0, 62);
         l.NoteOff(960, 62, SingerConstants::ENGLISH);
       },
       "0:960:50:" + Syllable(60) + "*", "", ""},
      {"a second note-on replaces the open note", "a", false, english,
       [](ScoreLoader& l) {
         // The note open since 0 is lost when 62 starts. The note-off for 60 does not match the
         // open key and is ignored, so 62 runs from 480 to 960.
         l.NoteOn(0, 60);
         l.NoteOn(480, 62);
         l.NoteOff(960, 60, SingerConstants::ENGLISH);
         l.NoteOff(960, 62, SingerConstants::ENGLISH);
       },
       "480:480:50:a", "", ""},
      {"keys 15 and 116 are dropped", "a", false, english,
       [](ScoreLoader& l) {
         // These lie just outside the range 16 to 115 and leave no note.
         l.NoteOn(0, 15);
         l.NoteOff(960, 15, SingerConstants::ENGLISH);
         l.NoteOn(960, 116);
         l.NoteOff(1920, 116, SingerConstants::ENGLISH);
       },
       "", "", ""},
      {"a short note within one grid of the previous end is joined", "a", false, english,
       [](ScoreLoader& l) {
         // 405 and 415 both go to 400 on grid 40, so the second note has no length; it begins
         // where the first ends and is absorbed.
         l.NoteOn(0, 60);
         l.NoteOff(400, 60, SingerConstants::ENGLISH);
         l.NoteOn(405, 62);
         l.NoteOff(415, 62, SingerConstants::ENGLISH);
         l.QuantizeAndJoin();
       },
       "0:400:48:a", "", ""},
      {"a short note further away becomes one grid long", "a", false, english,
       [](ScoreLoader& l) {
         // 500 and 510 both go to 520, which is 120 past the end of the first note. That is more
         // than one grid, so the note is kept and given 40 clocks.
         l.NoteOn(0, 60);
         l.NoteOff(400, 60, SingerConstants::ENGLISH);
         l.NoteOn(500, 62);
         l.NoteOff(510, 62, SingerConstants::ENGLISH);
         l.QuantizeAndJoin();
       },
       "0:400:48:a,520:40:50:a", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScoreLoader& loader = singer_.GetScoreLoader();
    // Starts the loader afresh, since the singer has one that the cases share: grid 40, with tempo
    // and notes both recorded.
    loader.Initialize(40, true, true, c.keyRelative, c.lyric);
    // INT_MAX is the clock before a first block arrives.
    EXPECT_EQ(loader.capture_clock_, INT_MAX);
    c.capture(loader);
    // The capture goes into tracks of the loader's own, so these are read here and not the
    // singer's song.
    EXPECT_EQ(NotesOf(loader.note_track_), c.notes);
    EXPECT_EQ(MarksOf(loader.tempo_track_), c.tempo);
    EXPECT_EQ(MarksOf(loader.time_signature_track_), c.signatures);
  }
}

// Covers the second half of a capture: UpdateScoreFromScoreLoader merges what the loader took in
// into the singer's song as one undo step, and reports why when it cannot.
class TransferMidi : public SongLoaders {
 public:
  // Arms a capture with lyric "x" and grid 40.
  ScoreLoader& Arm(bool recordTempo = true, bool recordNotes = true) {
    // A reference to the singer's own loader, so what a test captures through it is what the merge
    // will read.
    ScoreLoader& loader = singer_.GetScoreLoader();
    loader.Initialize(40, recordTempo, recordNotes, false, "x");
    return loader;
  }
  // Takes start, end and key, while NoteOn and NoteOff take one clock and then the key.
  static void Capture(ScoreLoader& loader, int start, int end, int key) {
    loader.NoteOn(start, key);
    loader.NoteOff(end, key, SingerConstants::ENGLISH);
  }
  void AddSongNote(int clock, int length, const std::string& lyric, int number, bool doremi = false) {
    // `number` is a song number, not a MIDI key. The note goes in without an undo record.
    ASSERT_TRUE(singer_.GetScore().note_track_.AddEvent(
        NoteTrack::CreateNote(clock, length, lyric, static_cast<unsigned long>(number), 0, 0, false, false, false, doremi),
        nullptr));
  }
};

TEST_F(TransferMidi, NothingIsMergedWithoutAVoiceOrWithBothSwitchesOff) {
  ScoreLoader& loader = Arm();
  loader.CaptureBlock(0, 90, 4, 4);
  Capture(loader, 0, 960, 60);
  const SongPicture before = SongPicture::Of(singer_);
  singer_.is_analyzer_valid_ = false;
  singer_.UpdateScoreFromScoreLoader();
  EXPECT_EQ(singer_.GetLastError(), "Analyzer or voice is not valid.");
  EXPECT_EQ(Breadcrumbs().back(), (std::pair<std::string, std::string>{"Problem", "Analyzer or voice is not valid."}));
  EXPECT_TRUE(SongPicture::Of(singer_) == before);
  EXPECT_FALSE(undo_.canUndo());

  singer_.is_analyzer_valid_ = true;
  singer_.SetError("", true);
  // Switched off after the capture, so there is material to merge. The call must still do nothing,
  // and without an error, unlike with the missing analyser above.
  loader.record_tempo_ = loader.record_notes_ = false;
  singer_.UpdateScoreFromScoreLoader();
  EXPECT_TRUE(SongPicture::Of(singer_) == before);
  EXPECT_FALSE(undo_.canUndo());
  EXPECT_TRUE(hooks_.empty());
  EXPECT_EQ(singer_.GetLastError(), "");
}

TEST_F(TransferMidi, CapturedTempoMarksReplaceTheSongsOverTheirSpan) {
  Score& score = singer_.GetScore();
  ASSERT_TRUE(score.tempo_track_->AddEvent(TempoTrack::CreateTempoMark(1920, 100), nullptr));
  ASSERT_TRUE(score.tempo_track_->AddEvent(TempoTrack::CreateTempoMark(7680, 80), nullptr));
  ScoreLoader& loader = Arm(true, false);
  loader.CaptureBlock(0, 120, 4, 4);
  loader.CaptureBlock(3840, 90, 3, 4);
  ASSERT_EQ(MarksOf(loader.tempo_track_), "0:120.00,3840:90.00");
  ExpectUndoableStep(singer_, undo_, [&] { singer_.UpdateScoreFromScoreLoader(); }, "Transfer MIDI");
  // The captured marks span 0 to 3840, so the song's 100 at 1920 is replaced while its 80 at 7680
  // stays.
  EXPECT_EQ(MarksOf(*score.tempo_track_), "0:120.00,3840:90.00,7680:80.00");
  EXPECT_EQ(MarksOf(*score.time_signature_track_), "0:4/4,3840:3/4");
  // The merge gives the outer pair of notices alone, although it replaces marks.
  EXPECT_EQ(hooks_, (std::vector<std::string>{"before", "after"}));
}

TEST_F(TransferMidi, CapturedNotesReplaceRepitchOrJoinTheSongsNotes) {
  struct Case {
    const char* name;
    std::function<void(TransferMidi&)> song;
    std::vector<std::array<int, 3>> captured;  // start, end, MIDI key
    juce::String expected;
  };
  // A captured note over exactly the same span changes the pitch of the song's note, which keeps
  // its lyric; a partial overlap replaces it by a note with the armed lyric "x". So "old", from
  // 1440 to 2400, is replaced. "between" at 3000 touches no captured note but lies inside the
  // whole captured span, 1920 to 4800, and goes too.
  const Case cases[] = {
      {"notes before and after the captured span stay",
       [](TransferMidi& t) {
         t.AddSongNote(0, 960, "early", 48);
         t.AddSongNote(7680, 960, "late", 48);
       },
       {{1920, 2880, 62}}, "0:960:48:early,1920:960:50:x,7680:960:48:late"},
      {"an overlapped note goes",
       [](TransferMidi& t) { t.AddSongNote(1440, 960, "old", 48); }, {{1920, 2880, 62}}, "1920:960:50:x"},
      {"a note between captured notes goes",
       [](TransferMidi& t) { t.AddSongNote(3000, 480, "between", 48); }, {{1920, 2880, 62}, {3840, 4800, 64}},
       "1920:960:50:x,3840:960:52:x"},
      {"the same span in another pitch keeps its lyric",
       [](TransferMidi& t) { t.AddSongNote(1920, 960, "kept", 48); }, {{1920, 2880, 62}}, "1920:960:50:kept"},
      {"the same span and pitch changes nothing",
       [](TransferMidi& t) { t.AddSongNote(1920, 960, "kept", 50); }, {{1920, 2880, 62}}, "1920:960:50:kept"},
      {"a generated syllable follows the new pitch",
       [](TransferMidi& t) { t.AddSongNote(1920, 960, Syllable(48).toStdString(), 48, true); }, {{1920, 2880, 62}},
       "1920:960:50:" + Syllable(50) + "*"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    singer_.GetScore().note_track_.Clear(nullptr);
    c.song(*this);
    // Arming empties the loader, so the captures of the row before are gone.
    ScoreLoader& loader = Arm(false, true);
    for (const auto& [start, end, key] : c.captured) Capture(loader, start, end, key);
    singer_.UpdateScoreFromScoreLoader();
    EXPECT_EQ(NotesOf(singer_.GetScore()), c.expected);
  }
}

TEST_F(TransferMidi, OneUndoRestoresNotesMarksTimingAndCurves) {
  ExistingSong();
  singer_.frame_parameter_changes_[0] = std::vector<double>(100, 1.0);
  ScoreLoader& loader = Arm();
  loader.CaptureBlock(0, 90, 4, 4);
  Capture(loader, 960, 1920, 60);
  // On grid 40, 2900 is 72.5 steps and goes up to 2920, while 3840 is on the grid, so the note is
  // 920 long. It overlaps the old note at 2880, which disappears.
  Capture(loader, 2900, 3840, 62);
  ExpectUndoableStep(singer_, undo_, [&] { singer_.UpdateScoreFromScoreLoader(); }, "Transfer MIDI");
  EXPECT_EQ(NotesOf(singer_.GetScore()), "960:960:48:x,2920:920:50:x");
}

TEST_F(TransferMidi, ARefusedStepIsNamedByWhatIsRecordedAndTheMergeIsTakenBack) {
  // The switches are tempo, then notes; the text has to name what was being recorded.
  const std::pair<std::array<bool, 2>, const char*> cases[] = {
      {{true, true}, "Failed to scan tempo, time signature, and note events"},
      {{true, false}, "Failed to scan tempo and time signature events"},
      {{false, true}, "Failed to scan note events"},
  };
  for (const auto& [switches, text] : cases) {
    SCOPED_TRACE(text);
    singer_.GetScore().note_track_.Clear(nullptr);
    ScoreLoader& loader = Arm(switches[0], switches[1]);
    loader.CaptureBlock(0, 90, 4, 4);
    Capture(loader, 960, 1920, 60);
    RefuseNextCall("Analyze");  // the snapshot after the merge
    const size_t crumbs = Breadcrumbs().size();
    singer_.UpdateScoreFromScoreLoader();
    EXPECT_EQ(ProblemsSince(crumbs), (Crumbs{{"Problem", "Failed to analyze score."}, {"Problem", text}}));
    // The merge had already changed the song when the snapshot was refused, so an empty track
    // shows that it was rolled back, and no step is left to undo.
    EXPECT_EQ(NotesOf(singer_.GetScore()), "");
    EXPECT_FALSE(undo_.canUndo());
  }
}

}  // namespace
}  // namespace dwtest
