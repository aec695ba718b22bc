/*
 * Tests TemporalScore as a recorder: calls made on it are stored in order and replayed into
 * another writable score by Write or the pouring operators. ScoreEventLog serves as the sink and
 * turns each call into a line of text. RecordEveryKind drives a score and a bare log alike, so the
 * expected list EVERY_KIND is checked against the log before it is used to judge a replay.
 */
#include "engine/score/dw_temporal_score.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "tests/engine/score/score_event_log.h"

namespace dwsinger2 {
namespace {

using Events = std::vector<std::string>;

// A fresh ScoreNote is a rest of duration 0, so both have to be set for a sung note. The pitch
// stays at the default C4.
ScoreNote Sung(const std::string& lyric) {
  ScoreNote note;
  note.SetRest(false);
  note.SetDuration(960);
  note.SetLyric(lyric);
  return note;
}

// One call of every kind, in an order no two runs of the same kind would hide.
void RecordEveryKind(IScoreWritable& score) {
  ScoreNote note = Sung("la");
  note.GetSlur().AddStart(3);
  note.SetTieStart(true);
  score.SetEncoding("UTF-8");
  score.AddTempoMark(90.5);
  score.AddBeatMark(ScoreBeat(6, 8));
  score.AddDynamicsMark(ScoreDynamics::PP);
  score.AddKeyMark(ScoreKey(ScoreMode::MINOR, -3));
  score.StartCrescendo();
  score.AddNote(note);
  score.StopCrescendo();
  score.StartDiminuendo();
  score.AddNote(ScoreNote());
  score.StopDiminuendo();
}

// Values appear as the log prints them: PP as p2, and -3 fifths as 9 with the given number behind
// it. The last note is a default one and shows an empty lyric.
const Events EVERY_KIND = {
    "encoding UTF-8",
    "tempo 90.5",
    "beat 6/8",
    "dynamics p2",
    "key mode:minor, fifths:9 given -3",
    "crescendo start",
    "note [pitch(960) C4 la (tie:Start) (slur:)] slur Start: 3, Stop: ",
    "crescendo stop",
    "diminuendo start",
    "note [rest(0)  (tie:) (slur:)] slur Start: , Stop: ",
    "diminuendo stop",
};

TEST(TemporalScore, ReplaysEveryEventInOrderAsOftenAsWritten) {
  TemporalScore score;
  RecordEveryKind(score);

  ScoreEventLog direct;
  RecordEveryKind(direct);
  // Fatal, because the comparisons below mean nothing if the log itself prints something else.
  ASSERT_EQ(direct.events, EVERY_KIND);

  ScoreEventLog log;
  score.Write(log);
  EXPECT_EQ(log.events, EVERY_KIND);
  score.Write(log);
  EXPECT_EQ(log.events.size(), 2 * EVERY_KIND.size());
  // The log has 11 events from the first pass, so the second pass is compared from there on.
  // Replaying must not use up what was recorded.
  EXPECT_EQ(Events(log.events.begin() + EVERY_KIND.size(), log.events.end()), EVERY_KIND);
}

TEST(TemporalScore, ReplaysIntoAnotherScore) {
  TemporalScore first;
  first.AddTempoMark(120);
  first.AddNote(Sung("a"));
  first.AddTempoMark(60);

  TemporalScore second;
  first.Write(second);
  first.Write(second);
  ScoreEventLog log;
  second.Write(log);
  const Events once = {"tempo 120", "note [pitch(960) C4 a (tie:) (slur:)] slur Start: , Stop: ", "tempo 60"};
  Events twice = once;
  twice.insert(twice.end(), once.begin(), once.end());
  EXPECT_EQ(log.events, twice);
}

TEST(TemporalScore, RecordsACopyOfEachNote) {
  TemporalScore score;
  ScoreNote note = Sung("ka");
  note.GetSlur().AddStart(1);
  score.AddNote(note);
  // Changes made after AddNote must not reach the recorded note, including those to the slur lists
  // inside it.
  note.SetLyric("ki");
  note.GetSlur().AddStop(1);
  note.SetPitch(ScorePitch(2, 5, 0));

  ScoreEventLog log;
  score.Write(log);
  ASSERT_EQ(log.notes.size(), 1u);
  EXPECT_EQ(log.notes[0].GetLyric(), "ka");
  EXPECT_EQ(log.notes[0].GetPitch(), ScorePitch(0, 4, 0));
  EXPECT_EQ(log.notes[0].GetSlur().GetStartNumberList(), std::vector<std::int32_t>{1});
}

TEST(TemporalScore, ClearForgetsEverythingRecorded) {
  TemporalScore score;
  RecordEveryKind(score);
  score.Clear();
  ScoreEventLog log;
  score.Write(log);
  EXPECT_TRUE(log.events.empty());

  // A cleared score can be recorded into again. The log is still empty here, so it can be reused.
  score.AddTempoMark(100);
  score.Write(log);
  EXPECT_EQ(log.events, Events{"tempo 100"});
}

TEST(TemporalScore, PouringOperatorsReplayLeftToRight) {
  TemporalScore a;
  a.AddTempoMark(1);
  TemporalScore b;
  b.AddTempoMark(2);
  b.StartCrescendo();

  ScoreEventLog poured;
  poured << a << b;
  ScoreEventLog extracted;
  b >> extracted;
  a >> extracted;
  EXPECT_EQ(poured.events, (Events{"tempo 1", "tempo 2", "crescendo start"}));
  EXPECT_EQ(extracted.events, (Events{"tempo 2", "crescendo start", "tempo 1"}));
  // The >> operator returns the score it reads from, not the sink, whereas << hands back the sink
  // so that sources can be chained.
  EXPECT_EQ(&(a >> extracted), &a);
}

// A sink that fails on the first note.
class RefusingSink : public ScoreEventLog {
 public:
  // Only notes are refused; the other events are still logged by the base class.
  void AddNote(const ScoreNote&) override { throw std::runtime_error("refused"); }
};

TEST(TemporalScore, SinkExceptionEndsTheReplayAtThatEvent) {
  TemporalScore score;
  RecordEveryKind(score);
  RefusingSink sink;
  EXPECT_THROW(score.Write(sink), std::runtime_error);
  // Six events come before the first note, from the encoding to the start of the crescendo. They
  // stay in the sink, and nothing after the throw is sent.
  EXPECT_EQ(sink.events, Events(EVERY_KIND.begin(), EVERY_KIND.begin() + 6));
}

}  // namespace
}  // namespace dwsinger2
