/*
 * Turns a parsed MusicXML tree into score events, one measure at a time. Write walks the parts in
 * document order and hands their measures to a single XmlContainer, whose fields carry divisions,
 * key, time signature, tempo, open wedges and word state from one element to the next. Events are
 * first collected in a MeasureScore instead of going straight to the sink, because the final note
 * lengths are known only at the end of the measure. EndMeasure then trims or stretches the notes,
 * sends the block and empties the buffer. Element order matters: a divisions value applies only to
 * the notes after it.
 */
#include "engine/score/dw_music_xml_reader.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <sstream>
#include <stdexcept>
#include <utility>
#include <vector>

#include "engine/foundation/dw_string_utils.h"
#include "engine/score/dw_music_xml_tags.h"
#include "engine/score/dw_temporal_score.h"
#include "engine/text/dw_language.h"

namespace dwsinger2 {
namespace {

// The writer in dw_music_xml_writer.cpp declares 960 divisions per quarter as well, so its
// durations come back unchanged: 720 * 960 / 960 = 720.
constexpr unsigned long TICKS_PER_QUARTER = 960;

// MusicXML numbers wedges from 1; larger numbers share the state of the last one.
constexpr unsigned long MAX_WEDGE_NUMBER = 16;

// Note-type names and their lengths in whole notes.
const std::array<std::pair<const char*, double>, 14> BEAT_UNIT = {{
    {"quarter", 0.25},
    {"eighth", 0.125},
    {"half", 0.5},
    {"whole", 1.0},
    {"16th", 1.0 / 16},
    {"32nd", 1.0 / 32},
    {"64th", 1.0 / 64},
    {"128th", 1.0 / 128},
    {"256th", 1.0 / 256},
    {"512th", 1.0 / 512},
    {"1024th", 1.0 / 1024},
    {"breve", 2.0},
    {"long", 4.0},
    {"maxima", 8.0},
}};

// The number at the start of `text`; 0 when it does not start with one. Reading stops at the
// first character that does not belong to the number ("3+2" gives 3, "1.5" as unsigned gives 1).
template <typename T>
T To(const std::string& text) {
  std::istringstream in(text);
  // The initial 0 is needed for empty text: extraction then fails before it reaches the number and
  // leaves the variable untouched.
  T value = 0;
  in >> value;
  return value;
}

// A note inside a chain of ties has both a stop and a start, so a call sets one flag and leaves
// the other alone. The same tie may arrive twice, as a child of the note and again inside its
// notations; setting the flag again does no harm. An empty type is passed over.
void SetTie(ScoreNote& note, const XmlData* element) {
  const std::string& type = element->GetAttribute(TAG_TYPE);
  if (type == "start") {
    note.SetTieStart(true);
  } else if (type == "stop") {
    note.SetTieStop(true);
  } else if (!type.empty()) {
    throw std::runtime_error("<tie> tag has unexpected attribute(type)");
  }
}

// The number tells overlapping slurs apart, while the flag only says that some slur starts or
// stops here. An empty number counts as 0. "continue" is accepted without effect, since it neither
// opens nor closes a slur.
void SetSlur(ScoreNote& note, const XmlData* element) {
  const int number = To<int>(element->GetAttribute("number"));
  const std::string& type = element->GetAttribute(TAG_TYPE);
  if (type == "start") {
    note.GetSlur().AddStart(number);
    note.SetSlurStart(true);
  } else if (type == "stop") {
    note.GetSlur().AddStop(number);
    note.SetSlurStop(true);
  } else if (!type.empty() && type != "continue") {
    throw std::runtime_error("<slur> tag has unexpected attribute(type)");
  }
}

std::unique_ptr<XmlData> MakeElement(const std::string& tag, const std::string& text,
                                     std::initializer_list<std::pair<const char*, const char*>> attributes) {
  auto element = std::make_unique<XmlData>(tag, text);
  for (const auto& [name, value] : attributes) element->AddAttribute(name, value);
  return element;
}

// A partwise score with one empty part.
std::unique_ptr<XmlData> MakeSkeleton() {
  auto root = MakeElement(TAG_SCORE_PARTWISE, "", {{"version", "2.0"}});
  auto part_list = MakeElement("part-list", "", {});
  auto score_part = MakeElement("score-part", "", {{"id", "P1"}});
  // An element gets its children before release() hands it to its parent, because its unique_ptr
  // is null from then on.
  score_part->AddChild(MakeElement("part-name", "MusicXML Part", {}).release());
  part_list->AddChild(score_part.release());
  root->AddChild(part_list.release());
  // The id has to match the score-part above, which is how MusicXML links a part to its entry in
  // the part list. With no measure inside, replaying the skeleton sends nothing but the encoding.
  root->AddChild(MakeElement(TAG_PART, "", {{"id", "P1"}}).release());
  return root;
}

// The events of one measure, kept until the measure's notes have been fitted to its length.
class MeasureScore : public TemporalScore {
 public:
  // A recorded note that is delivered only when it has a length.
  class XmlNoteAdder : public ITempData {
   public:
    explicit XmlNoteAdder(const ScoreNote& note) : note_(note) {}
    void Write(IScoreWritable& sink) const override {
      // Notes that EndMeasure cut to 0 stay in the event list and are dropped only here, so the
      // list needs no erasing.
      if (note_.GetDuration() != 0) sink.AddNote(note_);
    }
    ScoreNote& GetNote() { return note_; }

   private:
    // Held by value: the note built in ConvertNote is a local, and EndMeasure still changes the
    // length of this copy later.
    ScoreNote note_;
  };

  void AddNote(const ScoreNote& note) override { note_list_.push_back(&Record<XmlNoteAdder>(note).GetNote()); }
  // Both lists must go together, because note_list_ points into the recorded events and would
  // otherwise dangle.
  void Clear() override {
    TemporalScore::Clear();
    note_list_.clear();
  }
  // The recorded notes in order; they belong to the event list.
  const std::vector<ScoreNote*>& GetNoteList() const { return note_list_; }

 private:
  std::vector<ScoreNote*> note_list_;
};

// The running values of one replay of a document.
class XmlContainer {
 public:
  explicit XmlContainer(IScoreWritable& sink) : sink_(sink) {}

  void ConvertMeasure(const XmlData& measure);

 private:
  // At most one wedge sounds after a new one starts; the others wait in an interrupted state that
  // remembers their direction, so that they can be resumed.
  enum WedgeState : std::uint64_t {
    WEDGE_NONE = 0,
    WEDGE_CRESCENDO = 1,
    WEDGE_DIMINUENDO = 2,
    WEDGE_CRESCENDO_INTERRUPTED = 3,
    WEDGE_DIMINUENDO_INTERRUPTED = 4,
  };

  void ConvertNote(const XmlData& element);
  void ConvertPitch(ScoreNote& note, const XmlData& element) const;
  void ConvertLyric(ScoreNote& note, const XmlData& element) const;
  void ConvertNotations(ScoreNote& note, const XmlData& element) const;
  void ConvertAttributes(const XmlData& element);
  void ConvertDivisions(const XmlData& element);
  void ConvertKey(const XmlData& element);
  void ConvertTime(const XmlData& element);
  void ConvertDirection(const XmlData& element);
  void ConvertSound(const XmlData& element);
  void ConvertMetronome(const XmlData& element);
  void ConvertDynamics(const XmlData& element);
  void ConvertWedge(const XmlData& element);
  void InterruptWedges();
  void SendTempo(double tempo);
  void EndMeasure();

  IScoreWritable& sink_;
  ScoreKey key_;
  ScoreBeat beat_;
  // Until the document declares divisions, a duration counts in quarters: 2 becomes 2 * 960 / 1 =
  // 1920 ticks.
  std::uint64_t divisions_ = 1;
  MeasureScore measure_;
  // Index = wedge number - 1.
  std::vector<std::uint64_t> wedge_states_;
  // The tempo sent last; SendTempo compares against it to drop repeats.
  double last_tempo_ = 0.0;
  // True between a note that begins or continues a word and the note that ends it, also across bar
  // lines.
  bool in_word_ = false;
};

void XmlContainer::ConvertMeasure(const XmlData& measure) {
  if (measure.GetTag() != TAG_MEASURE) return;
  for (const auto& child : measure.GetChildren()) {
    const std::string& tag = child->GetTag();
    if (tag == TAG_NOTE) {
      ConvertNote(*child);
    } else if (tag == TAG_ATTRIBUTES) {
      ConvertAttributes(*child);
    } else if (tag == TAG_SOUND) {
      ConvertSound(*child);
    } else if (tag == TAG_DIRECTION) {
      ConvertDirection(*child);
    }
  }
  // Runs for a measure without notes too, so that its marks are delivered and its time is filled.
  EndMeasure();
}

void XmlContainer::ConvertNote(const XmlData& element) {
  ScoreNote note;
  // A starting value for notes without a syllabic of their own. The sequence begin, nothing, end
  // gives BEGIN, MIDDLE, END, so a word is not broken by a note that lacks one.
  note.SetSyllabic(in_word_ ? ScoreSyllabic::MIDDLE : ScoreSyllabic::SINGLE);
  for (const auto& child : element.GetChildren()) {
    const std::string& tag = child->GetTag();
    if (tag == TAG_DURATION) {
      note.SetDuration(To<unsigned long>(child->GetText()));
    } else if (tag == TAG_PITCH) {
      ConvertPitch(note, *child);
    } else if (tag == TAG_REST) {
      note.SetRest(true);
    } else if (tag == TAG_LYRIC) {
      ConvertLyric(note, *child);
    } else if (tag == TAG_TIE) {
      SetTie(note, child.get());
    } else if (tag == TAG_SLUR) {
      SetSlur(note, child.get());
    } else if (tag == TAG_NOTATIONS) {
      ConvertNotations(note, *child);
    }
  }
  // Read after all children, since a lyric may have replaced the starting value.
  in_word_ = note.GetSyllabic() == ScoreSyllabic::BEGIN || note.GetSyllabic() == ScoreSyllabic::MIDDLE;
  // Multiplying first keeps the precision. With 4 divisions a duration of 6 gives 6 * 960 / 4 =
  // 1440 ticks. Inexact results are cut: with 7 divisions a duration of 1 gives 137, and
  // EndMeasure makes up the lost ticks on the last note.
  note.SetDuration(note.GetDuration() * TICKS_PER_QUARTER / divisions_);
  measure_.AddNote(note);
}

void XmlContainer::ConvertPitch(ScoreNote& note, const XmlData& element) const {
  note.SetRest(false);
  // Missing parts of the pitch fall back to an unaltered C in octave 4.
  std::string step = "C";
  int octave = 4;
  int alter = 0;
  for (const auto& child : element.GetChildren()) {
    const std::string& tag = child->GetTag();
    if (tag == TAG_STEP) {
      step = child->GetText();
    } else if (tag == TAG_ALTER && !child->GetText().empty()) {
      alter = To<int>(child->GetText());
    } else if (tag == TAG_OCTAVE && !child->GetText().empty()) {
      octave = To<int>(child->GetText());
    }
  }
  note.SetPitch(ScorePitch(step, octave, alter));
}

void XmlContainer::ConvertLyric(ScoreNote& note, const XmlData& element) const {
  for (const auto& child : element.GetChildren()) {
    if (child->GetTag() == TAG_SYLLABIC) {
      note.SetSyllabic(ScoreSyllabic(child->GetText()));
    } else if (child->GetTag() == TAG_TEXT) {
      note.SetLyric(child->GetText());
      const AnalysisLanguage language = ConvertFromLanguageStr(child->GetAttribute("xml:lang"));
      // An unrecognised language leaves the note's own setting as it is.
      if (language != AnalysisLanguage::UNKNOWN) note.SetLanguage(language);
    }
  }
}

void XmlContainer::ConvertNotations(ScoreNote& note, const XmlData& element) const {
  for (const auto& child : element.GetChildren()) {
    const std::string& tag = child->GetTag();
    if (tag == TAG_TIE || tag == TAG_TIED) {
      SetTie(note, child.get());
    } else if (tag == TAG_SLUR) {
      SetSlur(note, child.get());
    } else if (tag == TAG_ARTICULATIONS) {
      for (const auto& mark : child->GetChildren()) {
        if (mark->GetTag() == TAG_BREATH_MARK) note.SetBreathToNext(true);
        if (mark->GetTag() == TAG_ACCENT) note.SetAccent(true);
        if (mark->GetTag() == TAG_STACCATO) note.SetStaccato(true);
      }
    } else if (tag == TAG_TECHNICAL) {
      for (const auto& mark : child->GetChildren()) {
        // The writer stores a breath as an up-bow, so it is read back as one, just like a breath
        // mark above.
        if (mark->GetTag() == TAG_UP_BOW) note.SetBreathToNext(true);
      }
    }
  }
}

void XmlContainer::ConvertAttributes(const XmlData& element) {
  for (const auto& child : element.GetChildren()) {
    const std::string& tag = child->GetTag();
    if (tag == TAG_DIVISIONS) {
      ConvertDivisions(*child);
    } else if (tag == TAG_KEY) {
      ConvertKey(*child);
    } else if (tag == TAG_TIME) {
      ConvertTime(*child);
    } else if (tag == TAG_SOUND) {
      ConvertSound(*child);
    }
  }
}

void XmlContainer::ConvertDivisions(const XmlData& element) {
  const std::uint64_t divisions = To<unsigned long>(element.GetText());
  // Divisions divide every duration that follows.
  if (divisions == 0) throw std::runtime_error("<divisions> tag has unexpected value(" + element.GetText() + ")");
  divisions_ = divisions;
}

// Works on the running key, so an element that gives only fifths keeps the mode set earlier. An
// element with neither child adds no mark.
void XmlContainer::ConvertKey(const XmlData& element) {
  bool found = false;
  for (const auto& child : element.GetChildren()) {
    if (child->GetTag() == TAG_FIFTHS) {
      key_.SetFifths(To<int>(child->GetText()));
      found = true;
    } else if (child->GetTag() == TAG_MODE) {
      key_.SetMode(ScoreMode(child->GetText()));
      found = true;
    }
  }
  if (found) measure_.AddKeyMark(key_);
}

// Updates the running time signature, which EndMeasure reads at the end of the measure: a change
// anywhere in a measure sets the length of that whole measure. A lone beats value keeps the
// earlier beat type.
void XmlContainer::ConvertTime(const XmlData& element) {
  bool found = false;
  for (const auto& child : element.GetChildren()) {
    if (child->GetTag() == TAG_BEATS) {
      beat_.SetBeats(To<unsigned long>(child->GetText()));
      found = true;
    } else if (child->GetTag() == TAG_BEAT_TYPE) {
      beat_.SetBeatType(To<unsigned long>(child->GetText()));
      found = true;
    }
  }
  if (found) measure_.AddBeatMark(beat_);
}

void XmlContainer::ConvertDirection(const XmlData& element) {
  for (const auto& child : element.GetChildren()) {
    if (child->GetTag() == TAG_SOUND) {
      ConvertSound(*child);
    } else if (child->GetTag() == TAG_DIRECTION_TYPE) {
      for (const auto& mark : child->GetChildren()) {
        const std::string& tag = mark->GetTag();
        if (tag == TAG_WEDGE) {
          ConvertWedge(*mark);
        } else if (tag == TAG_DYNAMICS) {
          ConvertDynamics(*mark);
        } else if (tag == TAG_METRONOME) {
          ConvertMetronome(*mark);
        }
      }
    }
  }
}

void XmlContainer::ConvertSound(const XmlData& element) {
  const std::string& tempo = element.GetAttribute("tempo");
  if (!tempo.empty()) SendTempo(To<double>(tempo));
}

// Converts to quarters per minute: a half note at 60 gives 60 * 4 * 0.5 = 120. An unknown unit
// counts as a quarter, and a rate that does not start with a positive number sends no tempo.
void XmlContainer::ConvertMetronome(const XmlData& element) {
  double factor = 0.25;
  double per_minute = 0.0;
  for (const auto& child : element.GetChildren()) {
    std::string text = child->GetText();
    ToLower(text);
    if (text.empty()) continue;
    if (child->GetTag() == TAG_BEAT_UNIT) {
      for (const auto& [name, length] : BEAT_UNIT) {
        if (text == name) factor = length;
      }
    } else if (child->GetTag() == TAG_PER_MINUTE) {
      const double value = To<double>(text);
      if (value > 0) per_minute = value;
    }
  }
  if (per_minute > 0) SendTempo(per_minute * 4 * factor);
}

// One tempo is often stated several times; the writer, for one, puts it in a sound, a metronome
// and a second sound. Only the first of equal values in a row becomes a mark.
void XmlContainer::SendTempo(double tempo) {
  if (tempo == last_tempo_) return;
  measure_.AddTempoMark(tempo);
  last_tempo_ = tempo;
}

// Dynamics the score cannot hold (sfz, fp, rf ...) are valid MusicXML and are passed over, so that
// such a file still loads; the eleven known words become marks.
void XmlContainer::ConvertDynamics(const XmlData& element) {
  for (const auto& child : element.GetChildren()) {
    const auto& tags = ScoreDynamics::DYNAMICS_TAGS;
    if (std::find(tags.begin(), tags.end(), child->GetTag()) == tags.end()) continue;
    measure_.AddDynamicsMark(ScoreDynamics(child->GetTag()));
  }
}

void XmlContainer::ConvertWedge(const XmlData& element) {
  const std::string& type = element.GetAttribute(TAG_TYPE);
  if (type.empty()) return;
  const std::string& number_text = element.GetAttribute("number");
  std::uint64_t number = number_text.empty() ? 1 : To<unsigned long>(number_text);
  if (number == 0) number = 1;
  if (number > MAX_WEDGE_NUMBER) number = MAX_WEDGE_NUMBER;
  // Growing has to come before the reference below is taken, as a later resize could leave it
  // dangling. InterruptWedges changes values only, so the reference survives it.
  if (wedge_states_.size() < number) wedge_states_.resize(number, WEDGE_NONE);
  std::uint64_t& state = wedge_states_[number - 1];

  if (type == "crescendo") {
    // Must run before this wedge's state is set, or the new wedge would be interrupted at once. If
    // crescendo 1 is open when diminuendo 2 starts, the score gets a crescendo stop, then a
    // diminuendo start; when 2 stops, crescendo 1 starts again.
    InterruptWedges();
    measure_.StartCrescendo();
    state = WEDGE_CRESCENDO;
  } else if (type == "diminuendo") {
    InterruptWedges();
    measure_.StartDiminuendo();
    state = WEDGE_DIMINUENDO;
  } else if (type == "stop") {
    // An interrupted wedge already had its stop event, so ending it only clears its state.
    if (state == WEDGE_DIMINUENDO) measure_.StopDiminuendo();
    if (state == WEDGE_CRESCENDO) measure_.StopCrescendo();
    state = WEDGE_NONE;
    // The most recently numbered interrupted wedge resumes.
    for (auto it = wedge_states_.rbegin(); it != wedge_states_.rend(); ++it) {
      if (*it == WEDGE_DIMINUENDO_INTERRUPTED) {
        measure_.StartDiminuendo();
        *it = WEDGE_DIMINUENDO;
        break;
      }
      if (*it == WEDGE_CRESCENDO_INTERRUPTED) {
        measure_.StartCrescendo();
        *it = WEDGE_CRESCENDO;
        break;
      }
    }
  }
}

// Closes the sounding wedges in the score but remembers their direction for the stop branch of
// ConvertWedge.
void XmlContainer::InterruptWedges() {
  for (std::uint64_t& state : wedge_states_) {
    if (state == WEDGE_DIMINUENDO) {
      measure_.StopDiminuendo();
      state = WEDGE_DIMINUENDO_INTERRUPTED;
    } else if (state == WEDGE_CRESCENDO) {
      measure_.StopCrescendo();
      state = WEDGE_CRESCENDO_INTERRUPTED;
    }
  }
}

// Fits the notes to the measure length, then delivers the measure.
void XmlContainer::EndMeasure() {
  const std::uint64_t length = GetMeasureDuration(beat_);
  const std::vector<ScoreNote*>& notes = measure_.GetNoteList();
  if (notes.empty()) {
    // A time signature that gives no ticks gets no filler.
    if (length != 0) {
      ScoreNote rest;
      rest.SetDuration(length);
      measure_.AddNote(rest);
    }
  } else {
    std::uint64_t position = 0;
    for (ScoreNote* note : notes) {
      // The position never passes the length, so the subtractions below cannot wrap around. In a
      // measure of 3840 ticks, notes of 1920, 2880 and 960 become 1920, 1920 and 0.
      if (position == length) {
        note->SetDuration(0);
      } else if (note->GetDuration() >= length - position) {
        note->SetDuration(length - position);
        position = length;
      } else {
        position += note->GetDuration();
      }
    }
    // The last note absorbs what is missing: 960 and 960 in a measure of 3840 become 960 and 2880.
    if (position < length) notes.back()->SetDuration(notes.back()->GetDuration() + (length - position));
  }
  sink_ << measure_;
  // Only after delivery, as the events and the notes they own are gone afterwards.
  measure_.Clear();
}

}  // namespace

MusicXmlReader::MusicXmlReader() : xml_data_(MakeSkeleton()) {}

MusicXmlReader::~MusicXmlReader() = default;

bool MusicXmlReader::ReadXml(IInputStream& stream) {
  // Dropping the old document first is what leaves the reader empty when parsing fails.
  xml_data_.reset();
  try {
    xml_data_ = parser_.Read(stream, encoding_, true);
  } catch (const StreamException&) {
    return false;
  }
  return true;
}

void MusicXmlReader::Write(IScoreWritable& sink) const {
  sink.SetEncoding(encoding_);
  if (!xml_data_) return;
  if (xml_data_->GetTag() != TAG_SCORE_PARTWISE) {
    throw std::runtime_error("First tag of XML file is not equal to <score_partwise>");
  }
  // One container for the whole replay, since divisions, key and time signature stay in force in
  // later measures that do not repeat them. If an element throws, the measures before it have
  // already reached the sink.
  XmlContainer container(sink);
  for (const auto& part : xml_data_->GetChildren()) {
    if (part->GetTag() != TAG_PART) continue;
    for (const auto& measure : part->GetChildren()) container.ConvertMeasure(*measure);
  }
}

void MusicXmlReader::Clear() { xml_data_ = MakeSkeleton(); }

}  // namespace dwsinger2
