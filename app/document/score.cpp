/*
 * Moves songs between the song tree, the tracks of a Score and the engine's score interface.
 * LoadScore fills the tracks from a tree and CopyToDWScore streams them to an engine score through
 * EngineScoreWriter. The two IDWScore implementations at the end take such a stream and write it
 * back into tracks. A stream carries lengths rather than positions, so the writer and both readers
 * each keep a running clock, and the order of calls decides where a mark or note lands.
 * GetLastClock and GetClosedEnd define where a song ends, both for the writer and for callers.
 */
#include "app/document/score.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <set>

#include "app/document/common_utilities.h"
#include "app/document/singer_tags.h"
#include "app/document/song_limits.h"

namespace {

// The tick unit of the clocks and durations here: a quarter note is 960 ticks, an eighth 480.
constexpr int TICKS_PER_WHOLE_NOTE = 3840;
constexpr unsigned long SUCCESS = 0;
constexpr unsigned long INVALID_INPUT = 5;
constexpr double MIN_TEMPO = 20.0;
constexpr double MAX_TEMPO = 400.0;
constexpr unsigned long MAX_BEATS = 99;
constexpr unsigned long MAX_BEAT_TYPE = 32;
constexpr int MAX_FIFTHS = 7;

// Orders elements by "Clock".
struct ElementComparator {
  // Equal clocks have to compare as 0, because the sort needs a consistent ordering; comparing
  // instead of subtracting also avoids int overflow.
  static int compareElements(const juce::ValueTree& a, const juce::ValueTree& b) {
    const int first = ClockOf(a);
    const int second = ClockOf(b);
    return first < second ? -1 : (first > second ? 1 : 0);
  }
};

// A ValueTree is a handle to shared data, so the by-value parameter still reorders the caller's
// own list. The sort is not undoable, and elements with the same Clock end up in no guaranteed
// order.
void SortByClock(juce::ValueTree list) {
  ElementComparator comparator;
  list.sort(comparator, nullptr, false);
}

// Strict on type: a flag stored as the number 1 or as text counts as unset, and so does a missing
// property.
bool IsTrue(const juce::var& value) { return value.isBool() && static_cast<bool>(value); }

int MeasureLengthAt(const TimeSignatureTrack& track, int clock) {
  int beats = 0;
  int beatType = 0;
  track.GetTimeSignature(clock, beats, beatType);
  // A damaged stored mark must not divide by zero.
  if (beats < 1 || beatType < 1) beats = beatType = 4;
  // Multiplies before dividing so that the integer division loses nothing for common signatures:
  // 3/4 gives 3 * 3840 / 4 = 2880 ticks, 6/8 gives 6 * 3840 / 8 = 2880.
  return beats * TICKS_PER_WHOLE_NOTE / beatType;
}

// A "[" before a "]" with at least one character between them.
bool HasNonEmptyPhonemePart(const juce::String& text) {
  // "[a]" passes with a distance of 2 between the brackets; "[]" fails with 1, and a missing
  // bracket fails because indexOfChar answers -1.
  const int open = text.indexOfChar('[');
  const int close = text.indexOfChar(']');
  return open >= 0 && close > 0 && close - open > 1;
}

// Moves a writer's clock on by `length`; false, with the clock unchanged, past the latest clock of a song.
bool Advance(std::int64_t& clock, unsigned long length) {
  // The length is bounded before it is cast, since a huge unsigned value could turn negative as a
  // signed one and slip past the sum test. A clock kept within this limit also fits an int, which
  // the casts in the mark and note writers depend on.
  if (length > static_cast<unsigned long>(MAX_SONG_CLOCK) ||
      clock + static_cast<std::int64_t>(length) > MAX_SONG_CLOCK) {
    return false;
  }
  clock += static_cast<std::int64_t>(length);
  return true;
}

unsigned long StatusOf(bool accepted) { return accepted ? SUCCESS : INVALID_INPUT; }

unsigned long AddTempoMarkAt(Score& score, std::int64_t clock, double tempo, juce::UndoManager* um) {
  // Written as a negated range test so that NaN, for which both comparisons are false, is refused
  // too.
  if (!(tempo >= MIN_TEMPO && tempo <= MAX_TEMPO)) return INVALID_INPUT;
  return StatusOf(score.tempo_track_->AddEvent(TempoTrack::CreateTempoMark(static_cast<int>(clock), tempo), um));
}

unsigned long AddBeatMarkAt(Score& score, std::int64_t clock, unsigned long beats, unsigned long beatType,
                            juce::UndoManager* um) {
  // Checked while the values are still unsigned long, so that an oversized number is refused
  // before a mark is made from it.
  if (beats < 1 || beats > MAX_BEATS || beatType < 1 || beatType > MAX_BEAT_TYPE) return INVALID_INPUT;
  return StatusOf(score.time_signature_track_->AddEvent(
      TimeSignatureTrack::CreateBeatMark(static_cast<int>(clock), beats, beatType), um));
}

unsigned long AddKeyMarkAt(Score& score, std::int64_t clock, unsigned long mode, int fifths, juce::UndoManager* um) {
  // Into -7 .. 7 by whole turns of twelve fifths.
  std::int64_t folded = fifths;
  // Adding 11 before dividing by 12 rounds the number of turns up, so one step lands in range. For
  // fifths = -8 the turn count is (-7 + 8 + 11) / 12 = 1 and the result 4; for -20 it is 24 / 12 =
  // 2, again giving 4. The 64-bit variable keeps the negation and the sums from overflowing at the
  // ends of int.
  if (folded < -MAX_FIFTHS) folded += 12 * ((-MAX_FIFTHS - folded + 11) / 12);
  if (folded > MAX_FIFTHS) folded -= 12 * ((folded - MAX_FIFTHS + 11) / 12);
  return StatusOf(
      score.key_track_->AddEvent(KeyTrack::CreateKeyMark(static_cast<int>(clock), mode, static_cast<int>(folded)), um));
}

// Sends a song to an engine score; pos_ is the clock written so far.
class EngineScoreWriter {
 public:
  // Collects the clocks of the marks in the four mark tracks. The set sorts them and merges equal
  // ones, so a tempo and a key change at the same tick make one stop, where EmitMarksAt sends
  // both. Marks whose Clock is not an int are left out.
  EngineScoreWriter(const Score& song, dwsinger2::IDWScore& score, int leastEnd)
      : song_(song), score_(score), least_end_(std::clamp(leastEnd, -1, MAX_SONG_CLOCK)) {
    const EventTrack* const markTracks[] = {song.key_track_, song.tempo_track_, song.time_signature_track_,
                                            &song.dynamics_track_};
    for (const EventTrack* track : markTracks) {
      for (const juce::ValueTree& mark : track->events_) {
        if (mark[ATTRIBUTE_CLOCK].isInt()) pending_.insert(ClockOf(mark));
      }
    }
  }

  bool HasMarks() const { return !pending_.empty(); }

  // Every pending clock not after `clock`, in order: a rest up to it, then its marks.
  bool EmitMarksUpTo(int clock) {
    // EmitMarksAt takes the clock out of pending_, which is what brings this loop to its end.
    while (!pending_.empty() && *pending_.begin() <= clock) {
      const int mark = *pending_.begin();
      RestUpTo(mark);
      if (!EmitMarksAt(mark)) return false;
    }
    return true;
  }

  // A rest from pos_ to `clock`, whose status does not count.
  void RestUpTo(int clock) {
    // The comparison comes first because Length converts to unsigned: a clock behind pos_ would
    // become an enormous rest. Taking the maximum afterwards keeps pos_ from moving backwards.
    if (clock > pos_) score_.AddRest(Length(clock));
    pos_ = std::max<std::int64_t>(pos_, clock);
  }

  // The note, split at every pending clock inside it; the pieces after the first carry no lyric.
  bool SendNote(const juce::ValueTree& note, const std::string& lyric, unsigned long syllabic) {
    // In 64 bits: a note may end past the int clocks.
    const std::int64_t end = static_cast<std::int64_t>(ClockOf(note)) + static_cast<int>(note[ATTRIBUTE_DURATION]);
    const auto noteNumber = static_cast<unsigned long>(static_cast<int>(note[ATTRIBUTE_PITCH_STEP]) +
                                                       static_cast<int>(note[ATTRIBUTE_PITCH_OCTAVE]) * 12);
    const bool accent = IsTrue(note[ATTRIBUTE_ACCENT]);
    const bool staccato = IsTrue(note[ATTRIBUTE_STACCATO]);
    const bool breath = IsTrue(note[ATTRIBUTE_BREATH]);
    const bool slurStart = IsTrue(note[ATTRIBUTE_SLUR_START]);
    const bool slurStop = IsTrue(note[ATTRIBUTE_SLUR_STOP]);
    // A note that both starts and stops a slur is sent like one with neither, as 0.
    const unsigned long slur = slurStart == slurStop ? 0 : (slurStart ? 1 : 2);

    // A mark exactly at the note's end does not split it; it stays pending and goes out before
    // whatever follows.
    if (pending_.empty() || *pending_.begin() >= end) {
      if (score_.AddNote(Length(end), lyric, noteNumber, accent, staccato, 0, slur, syllabic, breath, 0) != SUCCESS) {
        return false;
      }
      pos_ = end;
      return true;
    }
    std::int64_t mark = *pending_.begin();
    // Tie 1 opens the chain. Lyric and slur go with this piece alone, so that they are not
    // repeated, while accent, staccato, syllabic and breath are sent with every piece.
    if (score_.AddNote(Length(mark), lyric, noteNumber, accent, staccato, 1, slur, syllabic, breath, 0) != SUCCESS) {
      return false;
    }
    while (true) {
      pos_ = mark;
      // The marks go out between two pieces, when the engine score stands exactly at their clock.
      // This also removes that clock from pending_, so the next line finds the following one.
      if (!EmitMarksAt(static_cast<int>(mark))) return false;
      const std::int64_t next = !pending_.empty() && *pending_.begin() < end ? *pending_.begin() : end;
      // The last piece closes the chain with 2 and middle pieces carry 0, so three pieces read 1,
      // 0, 2. ScoreForDWScore::AddNote joins them again by remembering the open tie.
      const unsigned long tie = next == end ? 2 : 0;
      if (score_.AddNote(Length(next), "", noteNumber, accent, staccato, tie, 0, syllabic, breath, 0) != SUCCESS) {
        return false;
      }
      pos_ = next;
      if (next == end) return true;
      mark = next;
    }
  }

  // Rests to the end of the song, to the next measure start and over one more whole measure; then on to the
  // least end when that is later. The song so ends at the least end itself, and a curve drawn to the end of the
  // song sung does not lengthen it the next time.
  bool Close() {
    const int last = song_.GetLastClock();
    // Needed when the song's last event is a note starting in the first measure: CopyToDWScore
    // skips it, so pos_ can lie before its end.
    if (last > pos_ && score_.AddRest(Length(last)) != SUCCESS) return false;
    const TimeSignatureTrack& measures = *song_.time_signature_track_;
    const int boundary = measures.GetMeasureClock(static_cast<int>(std::ceil(measures.GetMeasureIndex(last))));
    // A song ending exactly on a measure start has boundary equal to last and needs no filler. The
    // length is taken from last, not from pos_, which is no longer updated here.
    if (boundary > last && score_.AddRest(static_cast<unsigned long>(boundary - last)) != SUCCESS) return false;
    if (score_.AddRest(static_cast<unsigned long>(MeasureLengthAt(measures, boundary))) != SUCCESS) return false;
    const std::int64_t closed = song_.GetClosedEnd();
    return least_end_ <= closed || score_.AddRest(static_cast<unsigned long>(least_end_ - closed)) == SUCCESS;
  }

 private:
  // The target must not lie before pos_, as the result is unsigned.
  unsigned long Length(std::int64_t to) const { return static_cast<unsigned long>(to - pos_); }

  // The marks at `clock`, tempo, time signature, key and dynamics in this order.
  bool EmitMarksAt(int clock) {
    // Erased first, so the clock counts as handled even when a mark is refused. A tempo or time
    // signature with values of the wrong type is passed over without failing the whole song.
    pending_.erase(clock);
    const juce::ValueTree tempo = song_.tempo_track_->events_.getChildWithProperty(ATTRIBUTE_CLOCK, clock);
    if (tempo.isValid() && tempo[ATTRIBUTE_TEMPO].isDouble() &&
        score_.AddTempoMark(tempo[ATTRIBUTE_TEMPO]) != SUCCESS) {
      return false;
    }
    const juce::ValueTree beat = song_.time_signature_track_->events_.getChildWithProperty(ATTRIBUTE_CLOCK, clock);
    if (beat.isValid() && beat[ATTRIBUTE_BEATS].isInt() && beat[ATTRIBUTE_BEAT_TYPE].isInt() &&
        score_.AddBeatMark(static_cast<unsigned long>(static_cast<int>(beat[ATTRIBUTE_BEATS])),
                           static_cast<unsigned long>(static_cast<int>(beat[ATTRIBUTE_BEAT_TYPE]))) != SUCCESS) {
      return false;
    }
    const juce::ValueTree key = song_.key_track_->events_.getChildWithProperty(ATTRIBUTE_CLOCK, clock);
    if (key.isValid() && score_.AddKeyMark(static_cast<unsigned long>(static_cast<int>(key[ATTRIBUTE_MODE])),
                                           key[ATTRIBUTE_FIFTHS]) != SUCCESS) {
      return false;
    }
    const juce::ValueTree dynamics = song_.dynamics_track_.events_.getChildWithProperty(ATTRIBUTE_CLOCK, clock);
    return !dynamics.isValid() ||
           score_.AddSuddenDynamicsMark(static_cast<unsigned long>(static_cast<int>(dynamics[ATTRIBUTE_VALUE]))) ==
               SUCCESS;
  }

  const Score& song_;
  dwsinger2::IDWScore& score_;
  const int least_end_;
  // Clocks whose marks have not been sent yet.
  std::set<int> pending_;
  std::int64_t pos_ = 0;
};

// The lyric text of a note as the engine is to read it, before the hyphen of a continued word is taken off.
juce::String EngineLyric(const juce::ValueTree& note, const juce::ValueTree& specialSymbols, bool normaliseCharacters,
                         bool lyricOnly) {
  // The order of steps matters: the phoneme part is settled first, then the endings are joined to
  // the lyric, and characters are normalised last so that the replacement also reaches text added
  // before it.
  juce::String text = note[ATTRIBUTE_LYRIC].toString();
  if (lyricOnly) {
    text = CommonUtilities::ExtractLyric(text);
  } else {
    const juce::String past = note[ATTRIBUTE_PAST_ANALYZED_PHONEME].toString();
    // Earlier analysed phonemes serve when the lyric brings none of its own: "la" with "l,a"
    // becomes "la[l,a]", while "la[x]" stays as it is.
    if (past.isNotEmpty() && !HasNonEmptyPhonemePart(text)) text << "[" << past << "]";
  }
  for (int i = 0; i < specialSymbols.getNumProperties(); ++i) {
    const juce::Identifier name = specialSymbols.getPropertyName(i);
    const juce::var& endings = specialSymbols[name];
    // The table's property names double as the names of the note's flags. Each ending goes onto
    // the result of the one before, so with several flags set the table's order decides the order
    // of the endings.
    if (!IsTrue(note[name]) || !endings.isArray()) continue;
    const juce::String ending = endings.size() > 0 ? endings[0].toString() : juce::String();
    text = CommonUtilities::ReplaceLyric(text, CommonUtilities::ExtractLyric(text) + ending);
  }
  if (normaliseCharacters) {
    // The two character lists are matched by index and must stay the same length and order.
    for (int i = 0; i < CommonUtilities::FULL_WIDTH_SPECIAL_CHARS.size(); ++i) {
      text = text.replace(CommonUtilities::FULL_WIDTH_SPECIAL_CHARS[i], CommonUtilities::HALF_WIDTH_SPECIAL_CHARS[i]);
    }
  }
  return text;
}

}  // namespace

// Shared tracks are held as plain pointers and not owned, so they must outlive the Score. The own
// tracks are declared after the pointers to them, which is fine here because just their addresses
// are taken.
Score::Score(TempoTrack* tempoTrack, TimeSignatureTrack* timeSignatureTrack, KeyTrack* keyTrack, TrackVariant variant)
    : tempo_track_(tempoTrack != nullptr && variant == TrackVariant::STANDALONE ? tempoTrack : &own_tempo_track_),
      time_signature_track_(timeSignatureTrack != nullptr && variant == TrackVariant::STANDALONE
                                ? timeSignatureTrack
                                : &own_time_signature_track_),
      key_track_(keyTrack != nullptr && variant == TrackVariant::STANDALONE ? keyTrack : &own_key_track_),
      variant_(variant) {}

Score::~Score() = default;

int Score::FirstMeasureEnd() const { return MeasureLengthAt(*time_signature_track_, 0); }

juce::StringArray Score::LoadScore(const juce::ValueTree& song, juce::UndoManager* um, bool skipTempo,
                                   bool skipBeatAndKey) {
  juce::StringArray problems;
  if (!song.isValid() || !song.hasType(TAG_SONG)) return problems;
  if (IsPluginTrack()) skipBeatAndKey = false;

  // A missing list returns before Clear, which is what leaves that track's contents alone.
  const auto reload = [um](const juce::ValueTree& list, EventTrack& track) {
    if (!list.isValid()) return;
    SortByClock(list);
    track.Clear(um);
    for (const juce::ValueTree& mark : list) track.AddEvent(mark, um);
  };
  if (!skipTempo) reload(song.getChildWithName(TAG_TEMPO), *tempo_track_);
  if (!skipBeatAndKey) reload(song.getChildWithName(TAG_BEAT), *time_signature_track_);

  const juce::ValueTree list = song.getChildWithName(TAG_SCORE);
  if (list.isValid()) {
    SortByClock(list);
    // Keys sit in the same list as notes and dynamics, so unlike tempo and time signature they are
    // replaced only when the tree has that list.
    if (!skipBeatAndKey) key_track_->Clear(um);
    dynamics_track_.Clear(um);
    // Runs from the back so that a removal does not shift the indices still to be visited.
    for (int i = note_track_.events_.getNumChildren() - 1; i >= 0; --i) note_track_.events_.removeChild(i, um);
    for (const juce::ValueTree& element : list) {
      if (element.hasType(TAG_KEY)) {
        if (!skipBeatAndKey) key_track_->AddEvent(element, um);
      } else if (element.hasType(TAG_DYNAMICS)) {
        dynamics_track_.AddEvent(element, um);
      } else if (element.hasType(TAG_NOTE)) {
        // The insertion bypasses AddEvent, which would mark the track.
        note_track_.MarkEdited();
        if (note_track_.IsValidEvent(element)) {
          // The notes arrive in clock order and each insertion makes room for itself, so where two
          // notes of the tree overlap, the later one stays whole and the earlier one is trimmed or
          // removed.
          ChangeOrInsertNote(note_track_.events_, element, nullptr, {}, um);
          continue;
        }
        // A note past the longest song the engine sings, which the track refuses, is named to the caller.
        const juce::String problem = NoteTrack::DescribeClockProblem(element);
        if (problem.isNotEmpty()) problems.add(problem);
      }
    }
  }
  // Sent even when the song held none of the parts. JUCE delivers it asynchronously, so listeners
  // run after this method has returned.
  sendChangeMessage();
  return problems;
}

bool Score::CopyToDWScore(dwsinger2::DWScore& score, const juce::ValueTree& specialSymbols, bool normaliseCharacters,
                          bool lyricOnly, int leastEnd) const {
  EngineScoreWriter writer(*this, score, leastEnd);
  // Without a single mark nothing is written and the answer is still true, even if there are
  // notes.
  if (!writer.HasMarks()) return true;
  const int firstMeasureEnd = FirstMeasureEnd();
  const juce::ValueTree& notes = note_track_.events_;
  for (int i = 0; i < notes.getNumChildren(); ++i) {
    const juce::ValueTree note = notes.getChild(i);
    const int clock = ClockOf(note);
    // Judged by the start alone: a note that begins in the first measure is left out even if it
    // lasts into the second. SetPhoneme must skip by the same test, or the phonemes would shift to
    // the wrong notes.
    if (clock < firstMeasureEnd) continue;
    if (!writer.EmitMarksUpTo(clock)) return false;
    writer.RestUpTo(clock);

    std::string lyric = EngineLyric(note, specialSymbols, normaliseCharacters, lyricOnly).toStdString();
    // Past the last note getChild answers an invalid tree, so the last note counts as not followed
    // by a hyphen.
    const juce::ValueTree next = notes.getChild(i + 1);
    const bool nextHyphenated = next.isValid() && next[ATTRIBUTE_LYRIC].toString().startsWith("-");
    // The position in a word comes from the leading hyphens: 0 alone, 1 first, 2 middle, 3 last.
    // The lyrics "a", "-b", "-c" give 1, 2 and 3, and the engine gets "a", "b" and "c".
    unsigned long syllabic = nextHyphenated ? 1 : 0;
    if (!lyric.empty() && lyric.front() == '-') {
      lyric.erase(0, 1);
      syllabic = nextHyphenated ? 2 : 3;
    }
    if (!writer.SendNote(note, lyric, syllabic)) return false;
  }
  return writer.EmitMarksUpTo(INT_MAX) && writer.Close();
}

void Score::SetPhoneme(const std::vector<std::string>& phonemes, const std::vector<unsigned long>& boundaries,
                       bool asDefault) {
  if (phonemes.size() != boundaries.size()) return;
  const juce::Identifier& property = asDefault ? ATTRIBUTE_DEFAULT_PHONEME : ATTRIBUTE_PHONEME;
  const int firstMeasureEnd = FirstMeasureEnd();
  // Runs on across the notes, so each one takes up the phonemes where the previous one stopped.
  // For sil, k, o, n with boundaries 0, 1, 2, 3 the first note gets "k,o" and the second "n".
  size_t j = 0;
  for (juce::ValueTree note : note_track_.events_) {
    if (ClockOf(note) < firstMeasureEnd) continue;
    juce::StringArray gathered;
    while (j < phonemes.size()) {
      const std::string& name = phonemes[j];
      const unsigned long boundary = boundaries[j];
      ++j;
      // Silences are dropped together with their boundary, so they cannot end a note. A "br" is
      // left out of the text as well, but its boundary still counts.
      if (name == "sil" || name == "pau") continue;
      if (name != "br") gathered.add(juce::String::fromUTF8(name.c_str()));
      // Boundary 3 is start and end together, a note of a single phoneme.
      if (boundary == 2 || boundary == 3) break;
    }
    // Written without undo. Once the phonemes have run out, the remaining notes get an empty text,
    // which clears results of an earlier analysis.
    note.setProperty(property, gathered.joinIntoString(","), nullptr);
  }
}

int Score::GetLastClock() const {
  std::int64_t last = -1;
  // Looks at the last child alone, which relies on the tracks being kept in clock order. For notes
  // the last one also ends last, since they do not overlap.
  const auto lastMarkClock = [](const EventTrack& track) -> std::int64_t {
    const int count = track.events_.getNumChildren();
    return count == 0 ? -1 : ClockOf(track.events_.getChild(count - 1));
  };
  last = std::max(last, std::max<std::int64_t>(lastMarkClock(*tempo_track_), -1));
  last = std::max(last, lastMarkClock(*time_signature_track_));
  last = std::max(last, lastMarkClock(*key_track_));
  last = std::max(last, lastMarkClock(dynamics_track_));
  const int notes = note_track_.events_.getNumChildren();
  if (notes > 0) {
    const juce::ValueTree note = note_track_.events_.getChild(notes - 1);
    last = std::max<std::int64_t>(last, static_cast<std::int64_t>(ClockOf(note)) +
                                            static_cast<int>(note[ATTRIBUTE_DURATION]));
  }
  return static_cast<int>(std::min<std::int64_t>(last, INT_MAX));
}

// Must follow the same steps as EngineScoreWriter::Close, which subtracts this value from the
// least end to size its final rest; if the two differ, the song ends at the wrong clock.
std::int64_t Score::GetClosedEnd() const {
  const int last = GetLastClock();
  const TimeSignatureTrack& measures = *time_signature_track_;
  const int boundary = measures.GetMeasureClock(static_cast<int>(std::ceil(measures.GetMeasureIndex(last))));
  return static_cast<std::int64_t>(std::max(boundary, last)) + MeasureLengthAt(measures, boundary);
}

Score::ScoreForDWScore::ScoreForDWScore(Score& score, juce::UndoManager* um, bool skipTempo, bool skipBeatAndKey)
    : score_(score), um_(um), skip_tempo_(skipTempo), skip_beat_and_key_(skipBeatAndKey) {}

unsigned long Score::ScoreForDWScore::AddKeyMark(unsigned long mode, int fifths) {
  // A skipped mark answers success so that the sender carries on with the rest of the song.
  return skip_beat_and_key_ ? SUCCESS : AddKeyMarkAt(score_, clock_, mode, fifths, um_);
}

unsigned long Score::ScoreForDWScore::AddBeatMark(unsigned long beats, unsigned long beatType) {
  return skip_beat_and_key_ ? SUCCESS : AddBeatMarkAt(score_, clock_, beats, beatType, um_);
}

unsigned long Score::ScoreForDWScore::AddTempoMark(double tempo) {
  return skip_tempo_ ? SUCCESS : AddTempoMarkAt(score_, clock_, tempo, um_);
}

unsigned long Score::ScoreForDWScore::AddSuddenDynamicsMark(unsigned long index) {
  return StatusOf(score_.dynamics_track_.AddEvent(
      DynamicsTrack::CreateSuddenDynamicsMark(static_cast<int>(clock_), index), um_));
}

unsigned long Score::ScoreForDWScore::AddGradualDynamicsMark(unsigned long) { return SUCCESS; }

unsigned long Score::ScoreForDWScore::AddNote(unsigned long length, const std::string& lyric,
                                              unsigned long noteNumber, bool accent, bool staccato, unsigned long tie,
                                              unsigned long slur, unsigned long syllabic, bool breath, unsigned long) {
  if (length == 0) return INVALID_INPUT;
  std::int64_t next = clock_;
  // Tried on a copy: clock_ moves only at the end, once the track has accepted the note. The limit
  // also makes the int casts of clock and length below lossless.
  if (!Advance(next, length)) return INVALID_INPUT;
  NoteTrack& notes = score_.note_track_;

  if (tie == 2 || tie_) {
    if (notes.events_.getNumChildren() == 0) return INVALID_INPUT;
    // The continuation works on a copy of the last note, lengthened and added again at the same
    // clock, where it takes the place of the shorter one. Pieces of 480, 240 and 480 ticks with
    // ties 1, 0 and 2 grow a single note to 480, 720 and then 1200.
    juce::ValueTree note = notes.CreateCopyOfLastEvent();
    if (tie == 2) tie_ = false;
    const std::int64_t duration = static_cast<int>(note[ATTRIBUTE_DURATION]) + static_cast<std::int64_t>(length);
    if (duration > INT_MAX) return INVALID_INPUT;
    note.setProperty(ATTRIBUTE_DURATION, static_cast<int>(duration), nullptr);
    note.setProperty(ATTRIBUTE_LYRIC, note[ATTRIBUTE_LYRIC].toString() + juce::String::fromUTF8(lyric.c_str()),
                     nullptr);
    // Flags gather over the pieces: a later piece can switch one on, but never off.
    if (slur == 1 && !note.hasProperty(ATTRIBUTE_SLUR_START)) note.setProperty(ATTRIBUTE_SLUR_START, true, nullptr);
    if (slur == 2 && !note.hasProperty(ATTRIBUTE_SLUR_STOP)) note.setProperty(ATTRIBUTE_SLUR_STOP, true, nullptr);
    if (accent) note.setProperty(ATTRIBUTE_ACCENT, true, nullptr);
    if (staccato) note.setProperty(ATTRIBUTE_STACCATO, true, nullptr);
    if (breath) note.setProperty(ATTRIBUTE_BREATH, true, nullptr);
    if (!notes.AddEvent(note, um_)) return INVALID_INPUT;
  } else {
    if (tie == 1) tie_ = true;
    const juce::ValueTree note = NoteTrack::CreateNote(static_cast<int>(clock_), static_cast<int>(length), lyric,
                                                       noteNumber, slur, syllabic, accent, staccato, breath, false);
    if (!notes.AddEvent(note, um_)) return INVALID_INPUT;
  }
  clock_ = next;
  return SUCCESS;
}

unsigned long Score::ScoreForDWScore::AddRest(unsigned long length) {
  // Unlike a note, a rest of length 0 is accepted and moves nothing.
  return StatusOf(Advance(clock_, length));
}

Score::ScoreForMusicalSymbol::ScoreForMusicalSymbol(Score& score, juce::UndoManager* um) : score_(score), um_(um) {}

unsigned long Score::ScoreForMusicalSymbol::AddKeyMark(unsigned long mode, int fifths) {
  return AddKeyMarkAt(score_, clock_, mode, fifths, um_);
}

unsigned long Score::ScoreForMusicalSymbol::AddBeatMark(unsigned long beats, unsigned long beatType) {
  return AddBeatMarkAt(score_, clock_, beats, beatType, um_);
}

unsigned long Score::ScoreForMusicalSymbol::AddTempoMark(double tempo) {
  return AddTempoMarkAt(score_, clock_, tempo, um_);
}

// Dynamics are accepted and dropped, so a sender that stops at the first error still gets through
// the whole song.
unsigned long Score::ScoreForMusicalSymbol::AddSuddenDynamicsMark(unsigned long) { return SUCCESS; }

unsigned long Score::ScoreForMusicalSymbol::AddGradualDynamicsMark(unsigned long) { return SUCCESS; }

unsigned long Score::ScoreForMusicalSymbol::AddNote(unsigned long length, const std::string&, unsigned long, bool,
                                                    bool, unsigned long, unsigned long, unsigned long, bool,
                                                    unsigned long) {
  if (length == 0) return INVALID_INPUT;
  // The note itself is not stored, but its length has to be counted, or the marks after it would
  // land too early.
  return StatusOf(Advance(clock_, length));
}

unsigned long Score::ScoreForMusicalSymbol::AddRest(unsigned long length) { return StatusOf(Advance(clock_, length)); }
