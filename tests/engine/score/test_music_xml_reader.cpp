/*
 * Builds small MusicXML documents from string helpers, runs them through MusicXmlReader and
 * compares the events that reach a ScoreEventLog. The work has two stages: ReadXml parses the
 * document, and Write, or streaming the reader into the log, converts it and sends encoding, marks
 * and notes in order. Values that cannot be converted therefore surface only in the second stage,
 * as exceptions. Expected durations are in ticks, 960 to a quarter note, so a 4/4 measure lasts
 * 3840.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/score/dw_music_xml_reader.h"
#include "tests/engine/score/score_event_log.h"
#include "tests/support/dw_fake_streams.h"

namespace dwsinger2 {
namespace {

// A one-part partwise score around the given measures.
std::string Score(const std::string& measures) {
  // The declared encoding comes back as the first event, "encoding utf-8", which Marks filters
  // out.
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<score-partwise version=\"3.1\">"
         "<part-list><score-part id=\"P1\"><part-name>Voice</part-name></score-part></part-list>"
         "<part id=\"P1\">" +
         measures + "</part></score-partwise>";
}

// Measures all carry number 1, even several in one score, so the expected results rest on document
// order alone.
std::string Measure(const std::string& content) { return "<measure number=\"1\">" + content + "</measure>"; }

// Sets how many duration units make a quarter note. A note lasts duration * 960 / divisions ticks:
// with 480 divisions, a duration of 240 gives 480.
std::string Divisions(int divisions) {
  return "<attributes><divisions>" + std::to_string(divisions) + "</divisions></attributes>";
}

// Takes strings rather than numbers so that a test can also pass a value such as "x".
std::string Time(const std::string& beats, const std::string& beat_type) {
  return "<attributes><time><beats>" + beats + "</beats><beat-type>" + beat_type + "</beat-type></time></attributes>";
}

// The extra markup lands inside the note, after its duration, which is where ties, notations and
// lyrics are inserted.
std::string Note(int duration, const std::string& extra = "") {
  return "<note><pitch><step>C</step><octave>4</octave></pitch><duration>" + std::to_string(duration) +
         "</duration>" + extra + "</note>";
}

std::string Lyric(const std::string& syllabic, const std::string& text) {
  return "<lyric number=\"1\"><syllabic>" + syllabic + "</syllabic><text>" + text + "</text></lyric>";
}

// The second argument is the whole attribute with its leading space, so an empty string leaves the
// number out altogether.
std::string Wedge(const std::string& type, const std::string& number_attribute) {
  return "<direction><direction-type><wedge type=\"" + type + "\"" + number_attribute +
         "/></direction-type></direction>";
}

ScoreEventLog Replay(const std::string& document) {
  MusicXmlReader reader;
  dwtest::ScriptedInputStream in(document);
  // EXPECT rather than ASSERT, because the fatal GoogleTest macros can be used only in functions
  // that return void.
  EXPECT_TRUE(reader.ReadXml(in));
  ScoreEventLog log;
  log << reader;
  return log;
}

std::vector<unsigned long> Durations(const ScoreEventLog& log) {
  std::vector<unsigned long> durations;
  for (const ScoreNote& note : log.notes) durations.push_back(note.GetDuration());
  return durations;
}

// Every event but the encoding and the notes.
std::vector<std::string> Marks(const ScoreEventLog& log) {
  std::vector<std::string> marks;
  for (const std::string& event : log.events) {
    // With position 0, rfind can match only at the start of the string, which makes this a prefix
    // test.
    if (event.rfind("note", 0) != 0 && event.rfind("encoding", 0) != 0) marks.push_back(event);
  }
  return marks;
}

// Without a time signature a measure is 4/4. Its notes must add up to exactly the measure's
// length: an overlong note is cut at the bar line, later ones are dropped, the last of a short
// measure is stretched, and an empty measure becomes one rest.
TEST(MusicXmlReader, FitsEveryMeasureToItsTimeSignature) {
  struct Case {
    const char* name;
    std::string measures;
    std::vector<unsigned long> expected;
  };
  // In the cut case 960 + 1920 leaves 960 of the third note's 1920 ticks. In the pickup case 2/4
  // allows 1920, so the single quarter grows from 960 to 1920. At 1/4096 a measure is shorter than
  // one tick, so its length comes to 0 and even its note is left out.
  const Case cases[] = {
      {"empty measure in 4/4", Measure(""), {3840}},
      {"empty measure in 3/4", Measure(Time("3", "4")), {2880}},
      {"last note cut at the bar line", Measure(Divisions(1) + Note(1) + Note(2) + Note(2)), {960, 1920, 960}},
      {"short measure lengthens its last note", Measure(Divisions(1) + Note(1) + Note(1)), {960, 2880}},
      {"note after a full measure is dropped", Measure(Divisions(1) + Note(2) + Note(2) + Note(1)), {1920, 1920}},
      {"divisions 480", Measure(Divisions(480) + Note(240) + Note(1680)), {480, 3360}},
      {"divisions 3 truncates", Measure(Divisions(3) + Note(1) + Note(11)), {320, 3520}},
      {"grace note without duration", Measure(Divisions(1) + Note(2) + "<note><grace/><rest/></note>" + Note(2)),
       {1920, 1920}},
      {"divisions carry into later measures", Measure(Divisions(2) + Note(8)) + Measure(Note(2) + Note(6)),
       {3840, 960, 2880}},
      {"pickup in 2/4", Measure(Divisions(1) + Time("2", "4") + Note(1)), {1920}},
      {"measure of 0 ticks delivers nothing", Measure(Time("1", "4096") + Note(1)), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Durations(Replay(Score(c.measures))), c.expected);
  }
}

TEST(MusicXmlReader, ReadsPitchRestAndMarksOfANote) {
  const std::string notes =
      "<note><pitch><step>B</step><alter>-1</alter><octave>3</octave></pitch><duration>1</duration>"
      "<notations><articulations><accent/><staccato/><breath-mark/></articulations></notations></note>"
      "<note><pitch><step>F</step><alter>0.5</alter></pitch><duration>1</duration>"
      "<notations><technical><up-bow/></technical></notations></note>"
      "<note><unpitched><display-step>E</display-step></unpitched><duration>1</duration></note>"
      "<note><rest/><duration>1</duration></note>";
  // Four quarters fill the 4/4 measure exactly, so no note is cut or stretched.
  const ScoreEventLog log = Replay(Score(Measure(Divisions(1) + notes)));
  ASSERT_EQ(log.notes.size(), 4u);
  const ScoreNote& flat = log.notes[0];
  EXPECT_FALSE(flat.IsRest());
  EXPECT_EQ(flat.GetPitch(), ScorePitch("B", 3, -1));
  EXPECT_TRUE(flat.HasAccent());
  EXPECT_TRUE(flat.HasStaccato());
  EXPECT_TRUE(flat.HasBreathToNext());
  // This note has no octave element, and 4 is filled in.
  EXPECT_EQ(log.notes[1].GetPitch(), ScorePitch("F", 4, 0));  // a fractional alter reads as 0
  // An up-bow counts as a breath, just as the breath-mark of the first note does.
  EXPECT_TRUE(log.notes[1].HasBreathToNext());
  EXPECT_TRUE(log.notes[2].IsRest());  // unpitched
  EXPECT_TRUE(log.notes[3].IsRest());
  EXPECT_EQ(log.notes[0].GetType(), "");  // the written form is never read
}

// A tie is recognised both as tie directly in the note and as tied inside notations; a slur is
// accepted in either place too. The slur number is kept, so that a start can be paired with its
// stop.
TEST(MusicXmlReader, ReadsTiesAndSlursInNotesAndNotations) {
  const std::string notes =
      Note(1, "<tie type=\"start\"/><notations><slur type=\"start\" number=\"2\"/></notations>") +
      Note(1, "<notations><tied type=\"stop\"/><slur type=\"continue\" number=\"2\"/></notations>") +
      Note(2, "<slur type=\"stop\" number=\"2\"/>");
  const ScoreEventLog log = Replay(Score(Measure(Divisions(1) + notes)));
  ASSERT_EQ(log.notes.size(), 3u);
  EXPECT_TRUE(log.notes[0].IsTieStart());
  EXPECT_TRUE(log.notes[0].IsSlurStart());
  EXPECT_EQ(log.notes[0].GetSlur().GetStartNumberList(), std::vector<std::int32_t>{2});
  EXPECT_TRUE(log.notes[1].IsTieStop());
  // A slur of type "continue" is accepted but records neither a start nor a stop.
  EXPECT_TRUE(log.notes[1].GetSlur().NoSlur());
  EXPECT_TRUE(log.notes[2].IsSlurStop());
  EXPECT_EQ(log.notes[2].GetSlur().GetStopNumberList(), std::vector<std::int32_t>{2});
}

// Tempos are sent in quarter notes per minute: a half at 60 becomes 120, an eighth at 120 becomes
// 60. A tempo equal to the last one sent is suppressed, so a metronome and a sound element that
// agree give one event.
TEST(MusicXmlReader, ConvertsMetronomesAndSendsEachTempoOnce) {
  auto metronome = [](const std::string& unit, const std::string& per_minute) {
    return "<direction><direction-type><metronome><beat-unit>" + unit + "</beat-unit><per-minute>" + per_minute +
           "</per-minute></metronome></direction-type></direction>";
  };
  struct Case {
    const char* name;
    std::string content;
    std::vector<std::string> expected;
  };
  // Zero is treated differently by source: a metronome of 0 sends nothing, while a sound tempo of
  // 0 is passed on.
  const Case cases[] = {
      {"half at 60", metronome("half", "60"), {"tempo 120"}},
      {"eighth at 120", metronome("eighth", "120"), {"tempo 60"}},
      {"capitalised unit", metronome("Half", "60"), {"tempo 120"}},
      {"dotted unit reads undotted",
       "<direction><direction-type><metronome><beat-unit>quarter</beat-unit><beat-unit-dot/>"
       "<per-minute>72.5</per-minute></metronome></direction-type></direction>",
       {"tempo 72.5"}},
      {"unknown unit counts as quarter", metronome("semibreve", "90"), {"tempo 90"}},
      {"per-minute 0 sends nothing", metronome("quarter", "0"), {}},
      {"metronome and sound of one direction",
       "<direction><direction-type><metronome><beat-unit>half</beat-unit><per-minute>60</per-minute></metronome>"
       "</direction-type><sound tempo=\"120\"/></direction>",
       {"tempo 120"}},
      {"repeated sound tempo", "<sound tempo=\"100\"/><sound tempo=\"100\"/><sound tempo=\"80\"/>",
       {"tempo 100", "tempo 80"}},
      {"tempo 0 after 120", "<sound tempo=\"120\"/><sound tempo=\"0\"/>", {"tempo 120", "tempo 0"}},
      {"sound inside attributes", "<attributes><sound tempo=\"96\"/></attributes>", {"tempo 96"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Marks(Replay(Score(Measure(c.content)))), c.expected);
  }
}

TEST(MusicXmlReader, MetronomeAloneGivesTempoThenWholeMeasureRest) {
  // The tempo has to come before the rest, since a receiver handles events in order and would
  // otherwise apply it too late.
  const ScoreEventLog log = Replay(Score(Measure(
      "<direction><direction-type><metronome><beat-unit>quarter</beat-unit><per-minute>96</per-minute>"
      "</metronome></direction-type></direction>")));
  // The rest counts here as well, because the log records a note both in events and in notes.
  ASSERT_EQ(log.events.size(), 3u);
  EXPECT_EQ(log.events[0], "encoding utf-8");
  EXPECT_EQ(log.events[1], "tempo 96");
  ASSERT_EQ(log.notes.size(), 1u);
  EXPECT_TRUE(log.notes[0].IsRest());
  EXPECT_EQ(log.notes[0].GetDuration(), 3840u);
}

TEST(MusicXmlReader, InterruptedWedgeResumesWhenTheNewerStops) {
  const std::string content = Wedge("crescendo", " number=\"1\"") + Wedge("diminuendo", " number=\"2\"") +
                              Wedge("stop", " number=\"2\"") + Wedge("continue", " number=\"1\"");
  // One wedge sounds at a time. Starting wedge 2 stops the crescendo first; stopping wedge 2
  // starts the crescendo again, since wedge 1 is still open. The "continue" that follows adds no
  // event.
  const std::vector<std::string> expected = {"crescendo start", "crescendo stop", "diminuendo start",
                                             "diminuendo stop", "crescendo start", "crescendo stop"};
  // The final stop of wedge 1 comes in the next measure: states live across measures.
  EXPECT_EQ(Marks(Replay(Score(Measure(content) + Measure(Wedge("stop", " number=\"1\""))))), expected);
}

// Numbers are clamped to 1 to 16 and a missing or unreadable one counts as 1, so a start and a
// stop written differently can still meet in the same state.
TEST(MusicXmlReader, WedgeNumbersOutsideOneToSixteenShareAState) {
  struct Case {
    const char* name;
    std::string content;
    std::vector<std::string> expected;
  };
  // 4000000000 does not fit a signed 32-bit integer. Wrapped, it would turn negative and clamp to
  // 1, and the stop for number 16 would find no open wedge.
  const Case cases[] = {
      {"no number is 1", Wedge("diminuendo", "") + Wedge("stop", " number=\"1\""),
       {"diminuendo start", "diminuendo stop"}},
      {"0 is 1", Wedge("crescendo", " number=\"0\"") + Wedge("stop", ""), {"crescendo start", "crescendo stop"}},
      {"not a number is 1", Wedge("crescendo", " number=\"x\"") + Wedge("stop", " number=\"1\""),
       {"crescendo start", "crescendo stop"}},
      {"huge number is 16", Wedge("crescendo", " number=\"4000000000\"") + Wedge("stop", " number=\"16\""),
       {"crescendo start", "crescendo stop"}},
      {"stop without a wedge", Wedge("stop", " number=\"3\""), {}},
      {"no type", Wedge("", " number=\"1\""), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Marks(Replay(Score(Measure(c.content)))), c.expected);
  }
}

TEST(MusicXmlReader, ReadsKeysTimesAndDynamics) {
  // The second measure names neither mode nor time, so minor and 3/8 carry over from the first. Of
  // the four dynamics, only p and mf produce events.
  const std::string measures =
      Measure("<attributes><key><fifths>-3</fifths><mode>minor</mode></key><time><beats>3+2</beats>"
              "<beat-type>8</beat-type></time></attributes>"
              "<direction><direction-type><dynamics><p/><sfz/><mf/><fp/></dynamics></direction-type></direction>") +
      Measure("<attributes><key><fifths>2</fifths></key></attributes>");
  // The fifths are brought into the range from 0 up by adding 12, so -3 becomes 9, with the
  // written value reported beside it.
  const std::vector<std::string> expected = {"key mode:minor, fifths:9 given -3", "beat 3/8", "dynamics p1",
                                             "dynamics mf", "key mode:minor, fifths:2 given 2"};
  const ScoreEventLog log = Replay(Score(measures));
  EXPECT_EQ(Marks(log), expected);
  // Of "3+2" only the leading 3 is read. An eighth is 480 ticks, so each measure lasts 3 * 480 =
  // 1440.
  EXPECT_EQ(Durations(log), (std::vector<unsigned long>{1440, 1440}));
}

// Each document is well-formed XML, so ReadXml succeeds and the refusal comes from Write. The
// exact messages are part of what is checked, so rewording one in the reader breaks this test.
TEST(MusicXmlReader, RefusesWhatItCannotConvert) {
  struct Case {
    const char* name;
    std::string document;
    const char* message;
  };
  // Shared by two cases, because a bad type on tied is reported under the name of tie.
  const char* const TIE_MESSAGE = "<tie> tag has unexpected attribute(type)";
  const Case cases[] = {
      {"tie continue", Score(Measure(Note(1, "<tie type=\"continue\"/>"))), TIE_MESSAGE},
      {"tied let-ring", Score(Measure(Note(1, "<notations><tied type=\"let-ring\"/></notations>"))), TIE_MESSAGE},
      {"slur sideways", Score(Measure(Note(1, "<notations><slur type=\"sideways\"/></notations>"))),
       "<slur> tag has unexpected attribute(type)"},
      {"timewise root", "<score-timewise><measure/></score-timewise>",
       "First tag of XML file is not equal to <score_partwise>"},
      {"divisions 0", Score(Measure(Divisions(0))), "<divisions> tag has unexpected value(0)"},
      {"divisions empty", Score(Measure("<attributes><divisions/></attributes>")),
       "<divisions> tag has unexpected value()"},
      {"divisions not a number", Score(Measure("<attributes><divisions>many</divisions></attributes>")),
       "<divisions> tag has unexpected value(many)"},
      {"beats 0", Score(Measure(Time("0", "4"))), "ScoreBeat::SetBeats() invalid value"},
      {"beats not a number", Score(Measure(Time("x", "4"))), "ScoreBeat::SetBeats() invalid value"},
      {"beat type 0", Score(Measure(Time("4", "0"))), "ScoreBeat::SetBeatType() invalid value"},
      {"unknown mode", Score(Measure("<attributes><key><mode>bluesy</mode></key></attributes>")),
       "ScoreMode::Set() invalid argument"},
      {"unknown step", Score(Measure("<note><pitch><step>H</step></pitch><duration>1</duration></note>")),
       "ScorePitch::Set() invalid argument"},
      {"unknown syllabic", Score(Measure(Note(1, Lyric("first", "la")))), "ScoreSyllabic::Set() invalid argument"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MusicXmlReader reader;
    dwtest::ScriptedInputStream in(c.document);
    ASSERT_TRUE(reader.ReadXml(in));
    ScoreEventLog log;
    try {
      reader.Write(log);
      ADD_FAILURE() << "no exception";
    } catch (const std::exception& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
    // Fatal on purpose: the next check reads the first event, which must exist.
    ASSERT_FALSE(log.events.empty());
    EXPECT_EQ(log.events[0].rfind("encoding", 0), 0u);  // sent before anything is converted
  }
}

// Notes are held back until their measure is finished. The second measure has a note ahead of the
// faulty divisions, yet only the first measure's 3840 ticks arrive. A caller that catches the
// exception is left with a partly delivered score.
TEST(MusicXmlReader, DeliversTheMeasuresBeforeAFault) {
  MusicXmlReader reader;
  dwtest::ScriptedInputStream in(Score(Measure(Note(1)) + Measure(Note(1) + Divisions(0))));
  ASSERT_TRUE(reader.ReadXml(in));
  ScoreEventLog log;
  EXPECT_THROW(reader.Write(log), std::runtime_error);
  EXPECT_EQ(Durations(log), std::vector<unsigned long>{3840});
}

// A note without a syllabic takes one from its surroundings: "middle" while a word is open after
// "begin", "single" once "end" has closed it. A rest inside an open word is "middle" too.
TEST(MusicXmlReader, CarriesTheSyllabicThroughLyriclessNotes) {
  const std::string notes = Note(1, Lyric("begin", "sing")) + Note(1) + Note(1, Lyric("end", "ing")) + Note(1) +
                            Note(1, Lyric("begin", "a")) + "<note><rest/><duration>1</duration></note>" +
                            "<note><grace/><pitch><step>D</step></pitch>" + Lyric("end", "men") + "</note>" +
                            Note(1);
  const ScoreEventLog log =
      Replay(Score(Measure(Divisions(1) + Time("7", "4") + notes)));
  std::vector<std::string> syllabics;
  for (const ScoreNote& note : log.notes) syllabics.push_back(note.GetSyllabic().Get());
  // The grace note is not delivered, but its "end" closes the word.
  EXPECT_EQ(syllabics, (std::vector<std::string>{"begin", "middle", "end", "single", "begin", "middle", "single"}));
  EXPECT_EQ(log.notes[0].GetLyric(), "sing");
}

// A bare language code such as "en" is enough, and a region may follow. An unknown or empty code
// gives UNKNOWN instead of an exception.
TEST(MusicXmlReader, ReadsTheLanguageOfALyricText) {
  auto lyric = [](const std::string& lang) {
    return Note(1, "<lyric><text xml:lang=\"" + lang + "\">la</text></lyric>");
  };
  const ScoreEventLog log =
      Replay(Score(Measure(Divisions(1) + lyric("ja-JP") + lyric("en") + lyric("xx-YY") + lyric(""))));
  ASSERT_EQ(log.notes.size(), 4u);
  EXPECT_EQ(log.notes[0].GetLanguage(), AnalysisLanguage::JAPANESE);
  EXPECT_EQ(log.notes[1].GetLanguage(), AnalysisLanguage::ENGLISH);
  EXPECT_EQ(log.notes[2].GetLanguage(), AnalysisLanguage::UNKNOWN);
  EXPECT_EQ(log.notes[3].GetLanguage(), AnalysisLanguage::UNKNOWN);
}

// The second lyric replaces both the text and the syllabic of the first, so "begin" gives way to
// single. The bracketed part is delivered as written; the reader does not interpret it.
TEST(MusicXmlReader, LastLyricWinsAndMarkupStaysInIt) {
  const ScoreEventLog log = Replay(Score(Measure(Note(
      1, Lyric("begin", "one") + "<lyric number=\"2\"><syllabic>single</syllabic><text>two[t,u]</text></lyric>"))));
  ASSERT_EQ(log.notes.size(), 1u);
  EXPECT_EQ(log.notes[0].GetLyric(), "two[t,u]");
  EXPECT_EQ(log.notes[0].GetSyllabic(), ScoreSyllabic::SINGLE);
}

// Parts are played one after another, not on top of each other. Elements between parts or
// measures, here identification and print, are passed over. The third 3840 is a half note
// stretched to its 4/4 measure, and the 2880 is the rest of an empty 3/4 measure.
TEST(MusicXmlReader, ReadsEveryPartIntoOneSequence) {
  const std::string document =
      "<score-partwise><part-list/>"
      "<part id=\"P1\"><measure>" + Divisions(1) + Note(4) + "</measure><measure>" + Note(4) + "</measure></part>"
      "<identification/>"
      "<part id=\"P2\"><measure>" + Note(2) + "</measure><print/><measure>" + Time("3", "4") + "</measure></part>"
      "</score-partwise>";
  EXPECT_EQ(Durations(Replay(document)), (std::vector<unsigned long>{3840, 3840, 3840, 2880}));
}

// XML itself distinguishes case, but element and attribute names are accepted here in either. The
// step "g", the syllabic "Single" and the language "FR-FR" are also read regardless of case, while
// the lyric text keeps its own.
TEST(MusicXmlReader, ReadsUpperCaseElementNames) {
  const ScoreEventLog log = Replay(
      "<SCORE-PARTWISE><PART ID=\"P1\"><MEASURE><ATTRIBUTES><DIVISIONS>1</DIVISIONS></ATTRIBUTES>"
      "<NOTE><PITCH><STEP>g</STEP><OCTAVE>5</OCTAVE></PITCH><DURATION>4</DURATION>"
      "<LYRIC><SYLLABIC>Single</SYLLABIC><TEXT XML:LANG=\"FR-FR\">Oui</TEXT></LYRIC></NOTE>"
      "</MEASURE></PART></SCORE-PARTWISE>");
  ASSERT_EQ(log.notes.size(), 1u);
  EXPECT_EQ(log.notes[0].GetPitch(), ScorePitch("G", 5, 0));
  EXPECT_EQ(log.notes[0].GetLyric(), "Oui");
  EXPECT_EQ(log.notes[0].GetLanguage(), AnalysisLanguage::FRENCH);
}

// The declaration may use single quotes. With no parts in the score, the encoding is the only
// event.
TEST(MusicXmlReader, ReportsTheDeclaredEncodingLowerCased) {
  EXPECT_EQ(Replay("<?xml version='1.0' encoding='Shift_JIS'?><score-partwise/>").events,
            std::vector<std::string>{"encoding shift_jis"});
}

// A new or cleared reader holds a small score-partwise tree that can be written without yielding
// any notes. A failed read drops the previous document instead of keeping it, so GetXmlData may
// return null after ReadXml returns false.
TEST(MusicXmlReader, HoldsASkeletonUntilReadAndNothingAfterAFailedRead) {
  MusicXmlReader reader;
  ASSERT_NE(reader.GetXmlData(), nullptr);
  EXPECT_EQ(reader.GetXmlData()->GetTag(), "score-partwise");
  ScoreEventLog skeleton;
  reader.Write(skeleton);
  EXPECT_EQ(skeleton.events, std::vector<std::string>{"encoding "});

  dwtest::ScriptedInputStream good(Score(Measure("")));
  ASSERT_TRUE(reader.ReadXml(good));
  dwtest::ScriptedInputStream broken("<score-partwise><part></score-partwise>");
  EXPECT_FALSE(reader.ReadXml(broken));
  EXPECT_EQ(reader.GetXmlData(), nullptr);
  ScoreEventLog after_failure;
  // Writing with no document must not fail. The broken text declared no encoding, so the one from
  // the good document is still reported.
  reader.Write(after_failure);
  EXPECT_EQ(after_failure.events, std::vector<std::string>{"encoding utf-8"});  // the last declared encoding

  reader.Clear();
  ASSERT_NE(reader.GetXmlData(), nullptr);
  EXPECT_EQ(reader.GetXmlData()->GetChildren().size(), 2u);
}

TEST(MusicXmlReader, DecodesEntitiesInLyrics) {
  // Lyric inserts its text without escaping, so the entities reach the parser as written. The
  // named &apos; and the numeric &#39; both decode to an apostrophe.
  const ScoreEventLog log = Replay(Score(Measure(Note(1, Lyric("single", "rock &amp; roll &lt;3 &apos;n&#39;")))));
  ASSERT_EQ(log.notes.size(), 1u);
  EXPECT_EQ(log.notes[0].GetLyric(), "rock & roll <3 'n'");
}

}  // namespace
}  // namespace dwsinger2
