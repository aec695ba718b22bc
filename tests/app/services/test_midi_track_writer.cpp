/*
 * Checks the writing of songs as MIDI from several sides: the text midicsv prints, the events
 * JUCE's reader finds, and raw bytes. Small helpers build the ValueTree lists of marks and notes,
 * and FileBytes turns songs into a file in memory that both Midicsv and ReadBack start from. The
 * test for the end of the track skips the file and looks at the sequence from CreateSongMidiTrack
 * directly. Midicsv needs the midicsv program to be installed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "app/document/singer_tags.h"
#include "app/services/midi_track_writer.h"
#include "tests/support/dw_command_output.h"
#include "tests/support/dw_temp_dir.h"

namespace {

// Pass freshly made events: copies of a ValueTree share one node, and a node can have just one
// parent. The null argument means no undo manager.
juce::ValueTree List(std::initializer_list<juce::ValueTree> events) {
  juce::ValueTree list("List");
  for (const juce::ValueTree& event : events) list.appendChild(event, nullptr);
  return list;
}

// Values are taken as juce::var so that a test can store the wrong type, such as the text "120" or
// the integer 120.
juce::ValueTree Tempo(const juce::var& clock, const juce::var& tempo) {
  return juce::ValueTree(TAG_SOUND, {{ATTRIBUTE_CLOCK, clock}, {ATTRIBUTE_TEMPO, tempo}});
}

juce::ValueTree Time(const juce::var& clock, const juce::var& beats, const juce::var& beatType) {
  return juce::ValueTree(TAG_TIME, {{ATTRIBUTE_CLOCK, clock}, {ATTRIBUTE_BEATS, beats}, {ATTRIBUTE_BEAT_TYPE, beatType}});
}

// The expected key is (octave + 1) * 12 + step, held to at most 127: step 0 in octave 4 gives 60,
// and step 11 in octave 9 gives 131, written as 127.
juce::ValueTree Note(const juce::var& clock, const juce::var& duration, const juce::var& step, const juce::var& octave) {
  return juce::ValueTree(TAG_NOTE, {{ATTRIBUTE_CLOCK, clock},
                                    {ATTRIBUTE_DURATION, duration},
                                    {ATTRIBUTE_PITCH_STEP, step},
                                    {ATTRIBUTE_PITCH_OCTAVE, octave}});
}

juce::MemoryBlock FileBytes(const std::vector<MidiSongTrack>& songs) {
  juce::MemoryOutputStream out;
  EXPECT_TRUE(WriteSongMidiFile(songs, out));
  return out.getMemoryBlock();
}

// The file as Debian's midicsv prints it.
std::string Midicsv(const std::vector<MidiSongTrack>& songs) {
  // Has to live until the command has run, since midicsv reads the file from this folder.
  const dwtest::TempDir dir;
  const juce::MemoryBlock bytes = FileBytes(songs);
  // The size is passed along because MIDI data contains zero bytes, which would otherwise end the
  // string early.
  const std::string path = dir.Write("song.mid", std::string(static_cast<const char*>(bytes.getData()), bytes.getSize()));
  return dwtest::CommandOutput("midicsv '" + path + "'");
}

// The file read back by JUCE's reader.
juce::MidiFile ReadBack(const std::vector<MidiSongTrack>& songs) {
  const juce::MemoryBlock bytes = FileBytes(songs);
  // False means the stream does not copy the data, so bytes must outlive it.
  juce::MemoryInputStream in(bytes, false);
  juce::MidiFile file;
  EXPECT_TRUE(file.readFrom(in));
  return file;
}

bool Contains(const juce::MemoryBlock& bytes, std::initializer_list<unsigned char> wanted) {
  // Built with an explicit length, so zero bytes in the file do not cut the search short.
  const std::string haystack(static_cast<const char*>(bytes.getData()), bytes.getSize());
  return haystack.find(std::string(wanted.begin(), wanted.end())) != std::string::npos;
}

TEST(MidiTrackWriter, WritesMarksAndNotesInTickOrderAsMidicsvReadsThem) {
  MidiSongTrack song;
  // The tempo at 2880 is an integer, and the beats at 4800 and the step at 2400 are texts. The
  // listing below has none of the three, so a value of the wrong type drops its event without
  // failing the file.
  song.tempo_marks = List({Tempo(0, 120.0), Tempo(1920, 150.5), Tempo(2880, 100)});
  song.time_signature_marks = List({Time(0, 6, 8), Time(3840, 3, 3), Time(4800, "4", 4)});
  song.notes = List({Note(0, 960, 0, 4), Note(960, 960, 11, 9), Note(1920, 480, 0, 0), Note(2400, 480, "1", 4)});
  song.end_tick = 4000;
  // A tempo is written as 60,000,000 / bpm with the fraction cut off: 120 gives 500000 and 150.5
  // gives 398671. Where events share tick 1920, the tempo comes first, then the note-off, then the
  // note-on, so the ending note is closed before the next one starts.
  EXPECT_EQ(Midicsv({song}),
            "0, 0, Header, 1, 1, 960\n"
            "1, 0, Start_track\n"
            "1, 0, Tempo, 500000\n"
            "1, 0, Time_signature, 6, 3, 1, 96\n"
            "1, 0, Note_on_c, 0, 60, 127\n"
            "1, 960, Note_off_c, 0, 60, 0\n"
            "1, 960, Note_on_c, 0, 127, 127\n"
            "1, 1920, Tempo, 398671\n"
            "1, 1920, Note_off_c, 0, 127, 0\n"
            "1, 1920, Note_on_c, 0, 12, 127\n"
            "1, 2400, Note_off_c, 0, 12, 0\n"
            "1, 3840, Time_signature, 3, 2, 1, 96\n"
            "1, 4000, End_track\n"
            "0, 0, End_of_file\n");

  const juce::MemoryBlock bytes = FileBytes({song});
  // The bytes 07 A1 20 are 500000 with the high byte first; the line below looks for the 6/8 mark
  // in the same way.
  EXPECT_TRUE(Contains(bytes, {0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20}));
  EXPECT_TRUE(Contains(bytes, {0xFF, 0x58, 0x04, 0x06, 0x03, 0x01, 0x60}));
}

TEST(MidiTrackWriter, LeavesOutTempoMarksTheTempoEventCannotHold) {
  struct Case {
    const char* name;
    juce::var tempo;
    int microseconds;  // -1: no tempo event
  };
  const double inf = std::numeric_limits<double>::infinity();
  // The event holds 24 bits, at most 16777215 microseconds. 60,000,000 / 3.58 is 16759776 and
  // fits, while 3.57 gives 16806722 and does not. The integer 120 is left out although its value
  // would fit, so the stored type counts as well.
  const Case cases[] = {
      {"120", 120.0, 500000},
      {"150.5 truncated", 150.5, 398671},
      {"slowest that fits", 3.58, 16759776},
      {"too slow for 24 bits", 3.57, -1},
      {"zero", 0.0, -1},
      {"negative", -120.0, -1},
      {"not a number", std::nan(""), -1},
      {"infinite", inf, -1},
      {"stored as an integer", 120, -1},
      {"a text", "120", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MidiSongTrack song;
    song.tempo_marks = List({Tempo(0, c.tempo)});
    const juce::MidiFile file = ReadBack({song});
    ASSERT_EQ(file.getNumTracks(), 1);
    juce::MidiMessageSequence tempos;
    file.findAllTempoEvents(tempos);
    if (c.microseconds < 0) {
      EXPECT_EQ(tempos.getNumEvents(), 0);
      continue;
    }
    ASSERT_EQ(tempos.getNumEvents(), 1);
    const juce::uint8* data = tempos.getEventPointer(0)->message.getMetaEventData();
    // Puts the three data bytes together, highest first.
    EXPECT_EQ((data[0] << 16) | (data[1] << 8) | data[2], c.microseconds);
  }
}

TEST(MidiTrackWriter, WritesTheBeatTypeAsTheExponentOfTheNextPowerOfTwo) {
  // The exponent is rounded up: 3 is written as 2, for 4. One above 2 to the 30th needs 31, a
  // power that no longer fits a signed int, so it catches a calculation that shifts an int.
  const std::pair<int, int> cases[] = {{1, 0}, {2, 1}, {3, 2}, {4, 2}, {8, 3}, {16, 4}, {(1 << 30) + 1, 31}};
  for (const auto& [beatType, exponent] : cases) {
    SCOPED_TRACE(beatType);
    MidiSongTrack song;
    song.time_signature_marks = List({Time(0, 4, beatType)});
    juce::MidiMessageSequence marks;
    ReadBack({song}).findAllTimeSigEvents(marks);
    ASSERT_EQ(marks.getNumEvents(), 1);
    // Byte 0 holds the beats; byte 1 is the exponent.
    EXPECT_EQ(marks.getEventPointer(0)->message.getMetaEventData()[1], exponent);
  }
}

TEST(MidiTrackWriter, EndsTheTrackAtTheSongEndOnTheFortyTickGridNeverBeforeAnEvent) {
  struct Case {
    const char* name;
    int end_tick;
    juce::ValueTree notes;
    double expected;
  };
  // The grid is 40 ticks: 1010 / 40 is 25.25 and goes down to 1000, while 1020 / 40 is 25.5 and
  // goes up to 1040. In the last case 2410 would round to 2400, but the note ends at 1920 + 490 =
  // 2410, so the end moves there, off the grid. An end of 0 falls back to the last event.
  const Case cases[] = {
      {"down", 1010, List({}), 1000.0},
      {"half up", 1020, List({}), 1040.0},
      {"just below half", 1019, List({}), 1000.0},
      {"no end", 0, List({}), 0.0},
      {"no end after a note", 0, List({Note(1920, 480, 0, 4)}), 2400.0},
      {"rounded below the last note-off", 2410, List({Note(1920, 490, 0, 4)}), 2410.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MidiSongTrack song;
    song.tempo_marks = List({Tempo(0, 120.0)});
    song.notes = c.notes;
    song.end_tick = c.end_tick;
    const juce::MidiMessageSequence track = CreateSongMidiTrack(song);
    ASSERT_GT(track.getNumEvents(), 0);
    const juce::MidiMessage& last = track.getEventPointer(track.getNumEvents() - 1)->message;
    EXPECT_TRUE(last.isEndOfTrackMetaEvent());
    EXPECT_EQ(last.getTimeStamp(), c.expected);
  }
}

TEST(MidiTrackWriter, WritesOneTrackPerSongAndAHeaderAlone) {
  // No songs still make a valid file with a track count of 0. Default songs, by contrast, each get
  // a track holding nothing but its end.
  EXPECT_EQ(Midicsv({}), "0, 0, Header, 1, 0, 960\n0, 0, End_of_file\n");
  EXPECT_EQ(Midicsv({MidiSongTrack{}, MidiSongTrack{}}),
            "0, 0, Header, 1, 2, 960\n"
            "1, 0, Start_track\n1, 0, End_track\n"
            "2, 0, Start_track\n2, 0, End_track\n"
            "0, 0, End_of_file\n");
}

}  // namespace
