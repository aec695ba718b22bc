#include "engine/score/dw_music_xml_writer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <iterator>
#include <iomanip>
#include <limits>
#include <stack>
#include <stdexcept>
#include <utility>

#include "engine/foundation/dw_string_utils.h"
#include "engine/lyrics/dw_preset_pronunciation.h"
#include "engine/lyrics/dw_score_converter.h"
#include "engine/score/dw_music_xml_tags.h"

namespace dwsinger2 {
namespace {

// Index i names a note of 15 * 2^i ticks.
const std::array<std::string, 9> NOTE_TYPE = {"256th", "128th", "64th",    "32nd", "16th",
                                              "eighth", "quarter", "half", "whole"};
constexpr unsigned long BASE_DIVISIONS = 960;
const char* const DEFAULT_LINE = "0";
const std::array<const char*, 4> CLEF_SIGNS = {"", "G", "F", "C"};

// Appends a new element to `parent` and returns it.
XmlData& Append(XmlData& parent, const std::string& tag, const std::string& text = "") {
  auto child = std::make_unique<XmlData>(tag, text);
  XmlData& added = *child;
  parent.AddChild(child.release());
  return added;
}

XmlData& AppendWithAttribute(XmlData& parent, const std::string& tag, const std::string& name,
                             const std::string& value) {
  XmlData& child = Append(parent, tag);
  child.AddAttribute(name, value);
  return child;
}

// "<direction><direction-type>" appended to the measure; returns the direction-type.
XmlData& AppendDirectionType(XmlData& measure) { return Append(Append(measure, TAG_DIRECTION), TAG_DIRECTION_TYPE); }

// A whole number prints as an integer, anything else with 13 decimals.
std::string TempoText(double tempo) {
  const bool fits = tempo >= std::numeric_limits<int>::min() && tempo <= std::numeric_limits<int>::max();
  if (fits && tempo == static_cast<int>(tempo)) return std::to_string(static_cast<int>(tempo));
  std::ostringstream out;
  out << std::fixed << std::setprecision(13) << tempo;
  return out.str();
}

// position × new beats × old beat type / (old beats × new beat type), truncated, kept inside
// the new measure.
std::uint64_t RescalePosition(std::uint64_t position, const ScoreBeat& from, const ScoreBeat& to) {
  using Wide = unsigned __int128;
  const Wide scaled = Wide{position} * to.GetBeats() * from.GetBeatType() /
                      (Wide{from.GetBeats()} * to.GetBeatType());
  const std::uint64_t length = GetMeasureDuration(to);
  return scaled < length ? static_cast<std::uint64_t>(scaled) : length;
}

// Chooses the note type, dots and triplet marking nearest to `ticks`.
void SetNoteType(ScoreNote& note, std::uint64_t ticks) {
  const double x = static_cast<double>(ticks) / 960.0 * 64.0;  // in 256th notes
  const int last = static_cast<int>(NOTE_TYPE.size()) - 1;
  const int i = std::clamp(static_cast<int>(std::floor(std::log2(x))), 0, last);
  const double u = std::ldexp(1.0, i);
  enum Form { PLAIN, TRIPLET, DOTTED, DOUBLE_DOTTED, LONGER };
  const std::array<std::pair<Form, double>, 5> candidates = {{
      {PLAIN, u}, {TRIPLET, u * 4 / 3}, {DOTTED, u * 3 * 0.5}, {DOUBLE_DOTTED, u * 7 * 0.25}, {LONGER, u + u}}};
  Form best = PLAIN;
  double best_distance = std::numeric_limits<double>::infinity();
  for (const auto& [form, length] : candidates) {
    if (i == last && (form == TRIPLET || form == LONGER)) continue;
    const double distance = std::fabs(x - length);
    if (distance < best_distance) {
      best = form;
      best_distance = distance;
    }
  }
  switch (best) {
    case PLAIN: note.SetType(NOTE_TYPE[i]); note.SetDots(0); break;
    case TRIPLET:
      note.SetType(NOTE_TYPE[i + 1]);
      note.SetDots(0);
      note.SetActualNotes(3);
      note.SetNormalNotes(2);
      break;
    case DOTTED: note.SetType(NOTE_TYPE[i]); note.SetDots(1); break;
    case DOUBLE_DOTTED: note.SetType(NOTE_TYPE[i]); note.SetDots(2); break;
    case LONGER: note.SetType(NOTE_TYPE[i + 1]); note.SetDots(0); break;
  }
}

// Ties, slur ends and syllabics of one piece of a note split at bar lines.
void AdjustSplitPiece(ScoreNote& piece, bool first, bool last) {
  const ScoreSyllabic syllabic = piece.GetSyllabic();
  if (first) {
    piece.SetTieStart(true);
    piece.SetTieStop(false);
    piece.SetSlurStart(false);
    if (syllabic == ScoreSyllabic::SINGLE) piece.SetSyllabic(ScoreSyllabic::BEGIN);
    if (syllabic == ScoreSyllabic::END) piece.SetSyllabic(ScoreSyllabic::MIDDLE);
  } else if (!last) {
    piece.SetLyric("");
    piece.SetTieStart(true);
    piece.SetTieStop(true);
    piece.SetSlurStart(false);
    piece.SetSlurStop(false);
    piece.SetSyllabic(ScoreSyllabic::MIDDLE);
  } else {
    piece.SetLyric("");
    piece.SetTieStart(false);
    piece.SetTieStop(true);
    piece.SetSlurStop(false);
    if (syllabic == ScoreSyllabic::SINGLE) piece.SetSyllabic(ScoreSyllabic::END);
    if (syllabic == ScoreSyllabic::BEGIN) piece.SetSyllabic(ScoreSyllabic::MIDDLE);
  }
}

// The first child with the tag, appended empty when there is none.
XmlData& GetChildData(XmlData& parent, const std::string& tag) {
  for (const auto& child : parent.GetChildren()) {
    if (child->GetTag() == tag) return *child;
  }
  return Append(parent, tag);
}

void SetClefTexts(XmlData& clef_element, unsigned long clef) {
  for (const auto& child : clef_element.GetChildren()) {
    if (child->GetTag() == TAG_SIGN) child->SetText(CLEF_SIGNS[clef]);
    if (child->GetTag() == TAG_LINE) child->SetText(DEFAULT_LINE);
  }
}

// A tag path whose top is the first of `tags`.
std::stack<std::string> MakeTagPath(std::initializer_list<const char*> tags) {
  std::stack<std::string> path;
  for (auto it = std::rbegin(tags); it != std::rend(tags); ++it) path.push(*it);
  return path;
}

// Follows the tag path (top = tag of the next level) through every matching element and sets
// the sign and line of each clef at its end.
void ChangeClef(XmlData& element, std::stack<std::string> path, unsigned long clef) {
  const std::string tag = path.top();
  path.pop();
  for (const auto& child : element.GetChildren()) {
    if (child->GetTag() != tag) continue;
    if (path.empty()) {
      SetClefTexts(*child, clef);
    } else {
      ChangeClef(*child, path, clef);
    }
  }
}

// Gives the first measure a clef when it has none, then sets every clef of the document.
void ChangeClefTag(XmlData& document, unsigned long clef) {
  XmlData& clef_element =
      GetChildData(GetChildData(GetChildData(GetChildData(document, TAG_PART), TAG_MEASURE), TAG_ATTRIBUTES), TAG_CLEF);
  GetChildData(clef_element, TAG_SIGN).SetText(CLEF_SIGNS[clef]);
  GetChildData(clef_element, TAG_LINE).SetText(DEFAULT_LINE);
  ChangeClef(document, MakeTagPath({TAG_PART, TAG_MEASURE, TAG_ATTRIBUTES, TAG_CLEF}), clef);
}

// Prints the declaration, the document type and the document.
bool PrintXml(WritableStrStream& stream, const std::string& encoding, const XmlData& document) {
  // The text is never re-encoded to UTF-16, so a UTF-16 source is declared as UTF-8.
  std::string lowered = encoding;
  ToLower(lowered);
  const bool utf16 = lowered.rfind("utf-16", 0) == 0 || lowered.rfind("utf16", 0) == 0;
  stream << "<?xml version=\"1.0\" encoding=\"" << (utf16 ? std::string(MusicXmlWriter::DEFAULT_ENCODING) : encoding)
         << "\"?>\n";
  stream << "<!DOCTYPE score-partwise PUBLIC \"-//Recordare//DTD MusicXML 2.0 Partwise//EN\"\n";
  stream << "                                \"http://www.musicxml.org/dtds/partwise.dtd\">\n";
  stream << document;
  return stream.IsGood();
}

// The write-back of a writer's changes into a document that was read. A tag path names the tags
// of the levels below an element, the next level's tag on top; every walk takes the top off for
// the level below and puts it back before it returns.

const char* const STR_ATTRIBUTE = "attribute";
const char* const STR_NEW_SYSTEM = "new-system";

// Lays one element of the writer's document onto the matching element of the copy.
class ITagReflector {
 public:
  virtual ~ITagReflector() = default;
  virtual bool Reflect(const XmlData& source, XmlData& target) = 0;
};

// Changes one element of the copy.
class ITagModifier {
 public:
  virtual ~ITagModifier() = default;
  virtual bool Modify(XmlData& element) = 0;
};

bool HasChild(const XmlData& element, const std::string& tag) {
  for (const auto& child : element.GetChildren()) {
    if (child->GetTag() == tag) return true;
  }
  return false;
}

void EraseChildren(XmlData& element, const std::string& tag) {
  for (auto it = element.GetChildren().begin(); it != element.GetChildren().end();) {
    it = (*it)->GetTag() == tag ? element.EraseChild(it) : std::next(it);
  }
}

// Takes the writer's lyric text, pronunciation markup included, where it agrees with the copy's
// once the markup is stripped from both; false where they disagree.
class LyricReflector : public ITagReflector {
 public:
  explicit LyricReflector(const ICharRange* range) : range_(range) {}
  bool Reflect(const XmlData& source, XmlData& target) override {
    std::string source_text = source.GetText();
    std::string target_text = target.GetText();
    RemovePronunciation(source_text, range_);
    RemovePronunciation(target_text, range_);
    if (source_text != target_text) return false;
    target.SetText(source.GetText());
    return true;
  }

 private:
  const ICharRange* range_;  // not owned; null reads one byte per character
};

// Gives the copy's "technical" an up-bow exactly when the writer's has one.
class UpBowReflector : public ITagReflector {
 public:
  bool Reflect(const XmlData& source, XmlData& target) override {
    if (!HasChild(source, TAG_UP_BOW)) {
      EraseChildren(target, TAG_UP_BOW);
    } else if (!HasChild(target, TAG_UP_BOW)) {
      Append(target, TAG_UP_BOW);
    }
    return true;
  }
};

class BreathMarkEraser : public ITagModifier {
 public:
  bool Modify(XmlData& articulations) override {
    EraseChildren(articulations, TAG_BREATH_MARK);
    return true;
  }
};

class UpBowEraser : public ITagModifier {
 public:
  bool Modify(XmlData& technical) override {
    EraseChildren(technical, TAG_UP_BOW);
    return true;
  }
};

// Moves a note's first lyric behind all its other children.
class LyricTagMover : public ITagModifier {
 public:
  bool Modify(XmlData& note) override {
    XmlData::ChildList& children = note.GetChildren();
    for (auto it = children.begin(); it != children.end(); ++it) {
      if ((*it)->GetTag() != TAG_LYRIC) continue;
      std::unique_ptr<XmlData> lyric = std::move(*it);
      children.erase(it);
      children.push_back(std::move(lyric));
      break;
    }
    return true;
  }
};

// Removes every "supports" at the end of the path whose attribute is "new-system".
bool EraseNewSystem(XmlData& element, std::stack<std::string>& path) {
  if (path.empty()) return element.GetAttribute(STR_ATTRIBUTE) != STR_NEW_SYSTEM;
  const std::string tag = path.top();
  path.pop();
  for (auto it = element.GetChildren().begin(); it != element.GetChildren().end();) {
    it = (*it)->GetTag() == tag && !EraseNewSystem(**it, path) ? element.EraseChild(it) : std::next(it);
  }
  path.push(tag);
  return true;
}

// Applies the modifier to every element at the end of the path; the result of the last one.
bool ModifyXml(XmlData& element, std::stack<std::string>& path, ITagModifier& modifier) {
  if (path.empty()) return modifier.Modify(element);
  const std::string tag = path.top();
  path.pop();
  bool result = true;
  for (const auto& child : element.GetChildren()) {
    if (child->GetTag() == tag) result = ModifyXml(*child, path, modifier);
  }
  path.push(tag);
  return result;
}

// Pairs the children of each level by position among those of the path's tag and applies the
// reflector to the pairs at the end of the path; the result of the last pair. A source child
// without a partner is copied into the target, and that level ends after it.
bool ReflectXml(const XmlData& source, XmlData& target, std::stack<std::string>& path, ITagReflector& reflector) {
  if (path.empty()) return reflector.Reflect(source, target);
  if (source.GetChildren().empty() || target.GetChildren().empty()) return true;
  const std::string tag = path.top();
  path.pop();
  bool result = true;
  size_t t = 0;
  for (const auto& child : source.GetChildren()) {
    if (child->GetTag() != tag) continue;
    const XmlData::ChildList& targets = target.GetChildren();
    while (t < targets.size() && targets[t]->GetTag() != tag) ++t;
    if (t == targets.size()) {
      XmlData& copy = *target.AddChild(new XmlData(*child))->get();
      result = ReflectXml(*child, copy, path, reflector);
      break;
    }
    result = ReflectXml(*child, *targets[t], path, reflector);
    ++t;
  }
  path.push(tag);
  return result;
}

}  // namespace

WritableStrStream& WritableStrStream::operator<<(const char* text) {
  buffer_ << text;
  Flush();
  return *this;
}

WritableStrStream& WritableStrStream::operator<<(const std::string& text) {
  buffer_ << text;
  Flush();
  return *this;
}

WritableStrStream& WritableStrStream::operator<<(const XmlData& element) {
  buffer_ << element;
  Flush();
  return *this;
}

void WritableStrStream::Flush() {
  const std::string piece = buffer_.str();
  buffer_.str("");
  if (!good_) return;
  const auto* bytes = reinterpret_cast<const unsigned char*>(piece.data());
  std::uint64_t done = 0;
  while (done < piece.size()) {
    const unsigned long written = stream_.Write(bytes + done, piece.size() - done);
    if (written == 0 || written > piece.size() - done) {
      good_ = false;
      return;
    }
    done += written;
  }
}

MusicXmlWriter::MusicXmlWriter() { InitXmlData(); }

MusicXmlWriter::~MusicXmlWriter() = default;

void MusicXmlWriter::InitXmlData() {
  root_ = std::make_unique<XmlData>(TAG_SCORE_PARTWISE, "");
  root_->AddAttribute("version", "2.0");
  Append(Append(Append(*root_, TAG_IDENTIFICATION), TAG_ENCODING), "software", "Varnel");
  Append(AppendWithAttribute(Append(*root_, "part-list"), "score-part", "id", "P1"), "part-name", "MusicXML Part");
  part_ = &AppendWithAttribute(*root_, TAG_PART, "id", "P1");
  beat_ = ScoreBeat();
  measure_ = nullptr;
  measure_count_ = 0;
  prev_syllabic_ = ScoreSyllabic::SINGLE;
  position_ = 0;
}

void MusicXmlWriter::clear() { InitXmlData(); }

XmlData& MusicXmlWriter::GetLastMeasure() {
  if (measure_ != nullptr) return *measure_;
  auto measure = std::make_unique<XmlData>(TAG_MEASURE, "");
  if (measure_count_ == 0) SetHeadMeasureTag(*measure);
  ++measure_count_;
  measure->AddAttribute("number", std::to_string(measure_count_));
  measure_ = measure.get();
  part_->AddChild(measure.release());
  return *measure_;
}

void MusicXmlWriter::SetHeadMeasureTag(XmlData& measure) const {
  Append(Append(measure, TAG_ATTRIBUTES), TAG_DIVISIONS, std::to_string(BASE_DIVISIONS));
}

void MusicXmlWriter::FixMeasure() {
  measure_ = nullptr;
  position_ = 0;
}

void MusicXmlWriter::AddXmlData(std::unique_ptr<XmlData> element) { GetLastMeasure().AddChild(element.release()); }

void MusicXmlWriter::SetEncoding(const std::string& encoding) { encoding_ = encoding; }

void MusicXmlWriter::AddTempoMark(double tempo) {
  const std::string text = TempoText(tempo);
  XmlData& measure = GetLastMeasure();
  AppendWithAttribute(measure, TAG_SOUND, "tempo", text);
  XmlData& direction = Append(measure, TAG_DIRECTION);
  XmlData& metronome = Append(Append(direction, TAG_DIRECTION_TYPE), TAG_METRONOME);
  Append(metronome, TAG_BEAT_UNIT, "quarter");
  Append(metronome, TAG_PER_MINUTE, text);
  AppendWithAttribute(direction, TAG_SOUND, "tempo", text);
}

void MusicXmlWriter::AddBeatMark(const ScoreBeat& beat) {
  // No note piece fits into an empty measure.
  if (GetMeasureDuration(beat) == 0) {
    std::ostringstream message;
    message << "MusicXmlWriter::AddBeatMark() time signature " << beat << " gives a measure of 0 ticks";
    throw std::invalid_argument(message.str());
  }
  XmlData& time = Append(Append(GetLastMeasure(), TAG_ATTRIBUTES), TAG_TIME);
  Append(time, TAG_BEATS, std::to_string(beat.GetBeats()));
  Append(time, TAG_BEAT_TYPE, std::to_string(beat.GetBeatType()));
  position_ = RescalePosition(position_, beat_, beat);
  beat_ = beat;
}

void MusicXmlWriter::AddKeyMark(const ScoreKey& key) {
  XmlData& element = Append(Append(GetLastMeasure(), TAG_ATTRIBUTES), TAG_KEY);
  Append(element, TAG_FIFTHS, std::to_string(key.GetOrigFifths()));
  Append(element, TAG_MODE, key.GetMode().Get());
  key_ = key;
}

void MusicXmlWriter::AddDynamicsMark(const ScoreDynamics& dynamics) {
  Append(Append(AppendDirectionType(GetLastMeasure()), TAG_DYNAMICS), dynamics.GetTagStr());
}

void MusicXmlWriter::SetWedgeTag(const std::string& type) {
  AppendWithAttribute(AppendDirectionType(GetLastMeasure()), TAG_WEDGE, TAG_TYPE, type);
}

void MusicXmlWriter::StartCrescendo() { SetWedgeTag("crescendo"); }

void MusicXmlWriter::StartDiminuendo() { SetWedgeTag("diminuendo"); }

void MusicXmlWriter::StopCrescendo() { SetWedgeTag("stop"); }

void MusicXmlWriter::StopDiminuendo() { SetWedgeTag("stop"); }

void MusicXmlWriter::AddNote(const ScoreNote& note) {
  const std::uint64_t length = GetMeasureDuration(beat_);
  std::uint64_t remaining = note.GetDuration();
  bool first = true;
  while (remaining > 0) {
    ScoreNote piece = note;
    const std::uint64_t room = position_ < length ? length - position_ : 0;
    const std::uint64_t piece_length = remaining > room ? room : remaining;
    if (piece_length > 0) {
      position_ += piece_length;
      remaining -= piece_length;
      if (!first || remaining > 0) AdjustSplitPiece(piece, first, remaining == 0);
      if (piece.GetSyllabic() == ScoreSyllabic::SINGLE &&
          (prev_syllabic_ == ScoreSyllabic::BEGIN || prev_syllabic_ == ScoreSyllabic::MIDDLE)) {
        piece.SetSyllabic(ScoreSyllabic::MIDDLE);
      }
      prev_syllabic_ = piece.GetSyllabic();
      piece.SetDuration(piece_length);
      if (!(piece.IsRest() && piece_length == length)) SetNoteType(piece, piece_length);
      SetNoteTag(piece);
      first = false;
    }
    if (position_ >= length) FixMeasure();
  }
}

void MusicXmlWriter::SetNoteTag(const ScoreNote& note) {
  XmlData& element = Append(GetLastMeasure(), TAG_NOTE);
  if (note.IsRest()) {
    Append(element, TAG_REST);
  } else {
    // Black keys are sharps in C major and sharp keys, flats in flat keys.
    ScorePitch pitch = note.GetPitch();
    int alter = 0;
    if (pitch.GetStepStr().size() == 2 && pitch.GetStepStr()[1] == 'b') {
      ++pitch;
      alter = -1;
    }
    if (key_.GetOrigFifths() >= 0 && alter == -1) {
      pitch -= 2;
      alter = 1;
    }
    XmlData& pitch_element = Append(element, TAG_PITCH);
    Append(pitch_element, TAG_STEP, pitch.GetStepStr());
    if (alter != 0) Append(pitch_element, TAG_ALTER, std::to_string(alter));
    Append(pitch_element, TAG_OCTAVE, std::to_string(note.GetPitch().GetOctave()));
  }
  Append(element, TAG_DURATION, std::to_string(note.GetDuration()));
  if (!note.IsRest()) {
    if (note.IsTieStop()) AppendWithAttribute(element, TAG_TIE, TAG_TYPE, "stop");
    if (note.IsTieStart()) AppendWithAttribute(element, TAG_TIE, TAG_TYPE, "start");
  }
  if (!note.GetType().empty()) Append(element, TAG_TYPE, note.GetType());
  for (unsigned long dot = 0; dot < note.GetDots(); ++dot) Append(element, TAG_DOT);
  if (note.GetActualNotes() != 0 && note.GetNormalNotes() != 0) {
    XmlData& modification = Append(element, TAG_TIME_MODIFICATION);
    Append(modification, TAG_ACTUAL_NOTES, std::to_string(note.GetActualNotes()));
    Append(modification, TAG_NORMAL_NOTES, std::to_string(note.GetNormalNotes()));
  }

  XmlData* notations = nullptr;
  auto get_notations = [&]() -> XmlData& {
    if (notations == nullptr) notations = &Append(element, TAG_NOTATIONS);
    return *notations;
  };
  if (!note.IsRest()) {
    if (note.IsTieStop()) AppendWithAttribute(get_notations(), TAG_TIED, TAG_TYPE, "stop");
    if (note.IsTieStart()) AppendWithAttribute(get_notations(), TAG_TIED, TAG_TYPE, "start");
  }
  if (note.IsSlurStart() != note.IsSlurStop()) {
    AppendWithAttribute(get_notations(), TAG_SLUR, TAG_TYPE, note.IsSlurStart() ? "start" : "stop");
  }
  if (note.HasBreathToNext() && !note.IsTieStart()) Append(Append(get_notations(), TAG_TECHNICAL), TAG_UP_BOW);
  if (note.HasAccent() || note.HasStaccato()) {
    XmlData& articulations = Append(get_notations(), TAG_ARTICULATIONS);
    if (note.HasAccent()) Append(articulations, TAG_ACCENT);
    if (note.HasStaccato()) Append(articulations, TAG_STACCATO);
  }

  // The lyric's language goes on sung notes and rests alike, so a song of several languages reads back whole.
  auto set_language = [&note](XmlData& text_element) {
    if (note.GetLanguage() != AnalysisLanguage::UNKNOWN) {
      text_element.AddAttribute("xml:lang", ConvertToXmlLanguageStr(note.GetLanguage()));
    }
  };
  if (!note.IsRest()) {
    XmlData& lyric = Append(element, TAG_LYRIC);
    Append(lyric, TAG_SYLLABIC, note.GetSyllabic().Get());
    set_language(Append(lyric, TAG_TEXT, note.GetLyric()));
    return;
  }
  std::string text = note.GetLyric();
  RemovePronunciation(text, nullptr);
  if (text.empty()) return;
  set_language(Append(Append(element, TAG_LYRIC), TAG_TEXT, text));
}

void MusicXmlWriter::SetClef(unsigned long clef) {
  if (clef >= CLEF_SIGNS.size()) throw std::runtime_error("Invalid clef");
  clef_ = clef;
}

bool MusicXmlWriter::WriteXml(WritableStrStream& stream) const {
  if (clef_ != 0) ChangeClefTag(*root_, clef_);
  return PrintXml(stream, encoding_, *root_);
}

bool MusicXmlWriter::WriteXml(WritableStrStream& stream, const XmlData& read_document,
                              const ScoreConverter& converter) const {
  XmlData copy(read_document);
  auto supports = MakeTagPath({TAG_IDENTIFICATION, TAG_ENCODING, TAG_SUPPORTS});
  if (!EraseNewSystem(copy, supports)) return false;
  auto texts = MakeTagPath({TAG_PART, TAG_MEASURE, TAG_NOTE, TAG_LYRIC, TAG_TEXT});
  LyricReflector lyrics(converter.GetCharRange(encoding_));
  if (!ReflectXml(*root_, copy, texts, lyrics)) return false;
  auto articulations = MakeTagPath({TAG_PART, TAG_MEASURE, TAG_NOTE, TAG_NOTATIONS, TAG_ARTICULATIONS});
  BreathMarkEraser breath_marks;
  if (!ModifyXml(copy, articulations, breath_marks)) return false;
  auto technical = MakeTagPath({TAG_PART, TAG_MEASURE, TAG_NOTE, TAG_NOTATIONS, TAG_TECHNICAL});
  UpBowEraser up_bows;
  if (!ModifyXml(copy, technical, up_bows)) return false;
  UpBowReflector writer_up_bows;
  if (!ReflectXml(*root_, copy, technical, writer_up_bows)) return false;
  auto notes = MakeTagPath({TAG_PART, TAG_MEASURE, TAG_NOTE});
  LyricTagMover lyric_mover;
  if (!ModifyXml(copy, notes, lyric_mover)) return false;
  if (clef_ != 0) ChangeClefTag(copy, clef_);
  return PrintXml(stream, encoding_, copy);
}

}  // namespace dwsinger2
