#include "app/wrapper/music_xml_parts.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <sstream>
#include <string>

#include "app/services/checked_text.h"
#include "app/wrapper/music_xml_voices.h"
#include "app/wrapper/song_lead_in.h"
#include "engine/foundation/dw_memory_stream.h"
#include "engine/foundation/dw_xml_data.h"
#include "engine/foundation/dw_xml_parser.h"

namespace MusicXmlParts {

namespace {

using dwsinger2::XmlData;
using MusicXmlVoices::ChildOf;
using MusicXmlVoices::CountOf;
using MusicXmlVoices::IntegerOf;

// Far above any score a notation program writes; a larger file is refused before it is read.
constexpr juce::int64 MAX_FILE_BYTES = 64 * 1024 * 1024;
// The level an accented dynamic settles to, or the tag itself.
std::string SettledDynamic(const std::string& tag) {
  if (tag == "fp" || tag == "sfp") return "p";
  if (tag == "sfpp") return "pp";
  return tag;
}

// The running transposition of a part: its written notes sound `chromatic` semitones and `diatonic` steps away,
// octave-change included.
struct Transposition {
  int diatonic = 0;
  int chromatic = 0;

  void Take(const XmlData& transpose) {
    const int octaves = IntegerOf(ChildOf(transpose, "octave-change")).value_or(0);
    const int semitones = IntegerOf(ChildOf(transpose, "chromatic")).value_or(0);
    // Without a diatonic count the nearest step is spelt.
    const int steps = IntegerOf(ChildOf(transpose, "diatonic"))
                          .value_or(static_cast<int>(std::lround(semitones * 7.0 / 12.0)));
    chromatic = semitones + 12 * octaves;
    diatonic = steps + 7 * octaves;
  }
  bool Any() const { return chromatic != 0 || diatonic != 0; }
};

int FloorDiv(int value, int divisor) { return value >= 0 ? value / divisor : -((-value + divisor - 1) / divisor); }

// The sounding pitch of a written <pitch>; empty when the pitch is not one the reader takes as it stands.
std::unique_ptr<XmlData> Sounding(const XmlData& pitch, const Transposition& transposition) {
  static constexpr char STEPS[] = "CDEFGAB";
  static constexpr int SEMITONES[] = {0, 2, 4, 5, 7, 9, 11};
  const XmlData* stepElement = ChildOf(pitch, "step");
  const std::optional<int> octave = IntegerOf(ChildOf(pitch, "octave"));
  const XmlData* alterElement = ChildOf(pitch, "alter");
  const std::optional<int> alter = alterElement == nullptr ? 0 : IntegerOf(alterElement);
  if (stepElement == nullptr || stepElement->GetText().size() != 1 || !octave || !alter) return nullptr;
  const char* found = std::strchr(STEPS, stepElement->GetText()[0]);
  if (found == nullptr || *found == '\0') return nullptr;
  const int step = static_cast<int>(found - STEPS);
  const int absoluteStep = 7 * *octave + step + transposition.diatonic;
  const int newOctave = FloorDiv(absoluteStep, 7);
  const int newStep = absoluteStep - 7 * newOctave;
  const int semitone = 12 * *octave + SEMITONES[step] + *alter + transposition.chromatic;
  const int newAlter = semitone - 12 * newOctave - SEMITONES[newStep];
  auto sounding = std::make_unique<XmlData>(pitch.GetTag(), pitch.GetText());
  sounding->AddChild(new XmlData("step", std::string(1, STEPS[newStep])));
  if (newAlter != 0) sounding->AddChild(new XmlData("alter", std::to_string(newAlter)));
  sounding->AddChild(new XmlData("octave", std::to_string(newOctave)));
  return sounding;
}

// The sounding key of a written <key>: its fifths move by the transposition's semitones, within seven.
std::unique_ptr<XmlData> SoundingKey(const XmlData& key, const Transposition& transposition) {
  const std::optional<int> fifths = IntegerOf(ChildOf(key, "fifths"));
  if (!fifths || *fifths < -7 || *fifths > 7) return nullptr;
  int moved = *fifths + ((7 * transposition.chromatic) % 12 + 12) % 12;
  while (moved > 7) moved -= 12;
  auto sounding = std::make_unique<XmlData>(key.GetTag(), key.GetText());
  for (const auto& [name, value] : key.GetAttributes()) sounding->AddAttribute(name, value);
  for (const auto& child : key.GetChildren()) {
    sounding->AddChild(child->GetTag() == "fifths" ? new XmlData("fifths", std::to_string(moved))
                                                   : new XmlData(child->GetTag(), child->GetText()));
  }
  return sounding;
}

// A deep copy with the accented dynamics settled and, where `transposition` is given, the written pitches and keys
// of a transposing part at the pitch they sound; a <transpose> in an <attributes> sets it from there on.
std::unique_ptr<XmlData> Copy(const XmlData& element, bool inDynamics, Transposition* transposition = nullptr) {
  auto copy = std::make_unique<XmlData>(inDynamics ? SettledDynamic(element.GetTag()) : element.GetTag(),
                                        element.GetText());
  for (const auto& [name, value] : element.GetAttributes()) copy->AddAttribute(name, value);
  const bool dynamics = element.GetTag() == "dynamics";
  if (transposition != nullptr && element.GetTag() == "attributes") {
    if (const XmlData* transpose = ChildOf(element, "transpose")) transposition->Take(*transpose);
  }
  for (const auto& child : element.GetChildren()) {
    std::unique_ptr<XmlData> sounding;
    if (transposition != nullptr && transposition->Any()) {
      if (element.GetTag() == "note" && child->GetTag() == "pitch") sounding = Sounding(*child, *transposition);
      if (element.GetTag() == "attributes" && child->GetTag() == "key") sounding = SoundingKey(*child, *transposition);
    }
    copy->AddChild(sounding != nullptr ? sounding.release() : Copy(*child, dynamics, transposition).release());
  }
  return copy;
}

// The running divisions and time signature of a part, as its measures set them.
struct MeasureUnits {
  std::uint64_t divisions = 1;
  std::uint64_t beats = 4;
  std::uint64_t beat_type = 4;

  void Take(const XmlData& attributes) {
    if (const auto divisions_value = CountOf(ChildOf(attributes, "divisions"))) divisions = *divisions_value;
    if (const XmlData* time = ChildOf(attributes, "time")) {
      if (const auto value = CountOf(ChildOf(*time, "beats"))) beats = *value;
      if (const auto value = CountOf(ChildOf(*time, "beat-type"))) beat_type = *value;
    }
  }
  // The bar's length in divisions; 0 when it has none.
  std::uint64_t BarLength() const { return beat_type == 0 ? 0 : beats * divisions * 4 / beat_type; }
};

// A pickup measure with a rest in front of its notes, after its attributes, so that the notes end where the bar
// ends. Any other measure is copied as it is.
std::unique_ptr<XmlData> Measure(const XmlData& measure, MeasureUnits& units, Transposition& transposition,
                                 bool first) {
  std::uint64_t content = 0;
  std::size_t notesFrom = measure.GetChildren().size();
  for (std::size_t i = 0; i < measure.GetChildren().size(); ++i) {
    const XmlData& child = *measure.GetChildren()[i];
    if (child.GetTag() == "attributes" && notesFrom == measure.GetChildren().size()) units.Take(child);
    if (child.GetTag() != "note") continue;
    if (notesFrom == measure.GetChildren().size()) notesFrom = i;
    content += CountOf(ChildOf(child, "duration")).value_or(0);
  }
  const std::uint64_t bar = units.BarLength();
  if (!first || measure.GetAttribute("implicit") != "yes" || content == 0 || content >= bar) {
    return Copy(measure, false, &transposition);
  }
  auto padded = std::make_unique<XmlData>(measure.GetTag(), measure.GetText());
  for (const auto& [name, value] : measure.GetAttributes()) padded->AddAttribute(name, value);
  for (std::size_t i = 0; i < measure.GetChildren().size(); ++i) {
    if (i == notesFrom) {
      auto rest = std::make_unique<XmlData>("note", "");
      rest->AddChild(new XmlData("rest", ""));
      rest->AddChild(new XmlData("duration", std::to_string(bar - content)));
      padded->AddChild(rest.release());
    }
    padded->AddChild(Copy(*measure.GetChildren()[i], false, &transposition).release());
  }
  return padded;
}

// The document with `line`, one line of `part`, in place of `part` as its one part.
std::string OnePartDocument(const XmlData& root, const XmlData& part, const XmlData& line,
                            const std::string& encoding) {
  XmlData document(root.GetTag(), root.GetText());
  for (const auto& [name, value] : root.GetAttributes()) document.AddAttribute(name, value);
  for (const auto& child : root.GetChildren()) {
    if (child->GetTag() != "part") {
      document.AddChild(Copy(*child, false).release());
      continue;
    }
    if (child.get() != &part) continue;
    auto copy = std::make_unique<XmlData>(line.GetTag(), line.GetText());
    for (const auto& [name, value] : line.GetAttributes()) copy->AddAttribute(name, value);
    MeasureUnits units;
    Transposition transposition;
    bool first = true;
    for (const auto& measure : line.GetChildren()) {
      copy->AddChild(measure->GetTag() == "measure" ? Measure(*measure, units, transposition, first).release()
                                                    : Copy(*measure, false).release());
      if (measure->GetTag() == "measure") first = false;
    }
    document.AddChild(copy.release());
  }
  std::ostringstream out;
  if (!encoding.empty()) out << "<?xml version=\"1.0\" encoding=\"" << encoding << "\"?>\n";
  document.ToAsciiStream(out);
  return out.str();
}

// The text of a name's bytes, which the parser passes through as the file has them: a name that is no clean UTF-8
// keeps its ASCII characters and shows U+FFFD for every other byte.
juce::String Utf8Text(const std::string& bytes) {
  if (IsCheckedUtf8(bytes)) return juce::String::fromUTF8(bytes.data(), static_cast<int>(bytes.size()));
  juce::String text;
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    text += byte > 0 && byte < 0x80 ? juce::String::charToString(static_cast<juce::juce_wchar>(byte))
                                    : juce::String::charToString(static_cast<juce::juce_wchar>(0xfffd));
  }
  return text;
}

// The part-list's name for each part id.
juce::String PartName(const XmlData& root, const std::string& id) {
  if (const XmlData* list = ChildOf(root, "part-list")) {
    for (const auto& entry : list->GetChildren()) {
      if (entry->GetTag() != "score-part" || entry->GetAttribute("id") != id) continue;
      if (const XmlData* name = ChildOf(*entry, "part-name")) {
        const juce::String text = Utf8Text(name->GetText()).trim();
        if (text.isNotEmpty()) return text;
      }
    }
  }
  return Utf8Text(id);
}

// The name of a line of the part `part`: the part's own for its first line, with its staff and voice for others.
juce::String LineName(const juce::String& part, const MusicXmlVoices::Voice& voice) {
  const juce::String staff(voice.staff_index + 1);
  const juce::String number(voice.voice_index + 1);
  juce::String name = "XXX";
  if (voice.staff_index > 0 && voice.voice_index > 0) {
    name = TRANS("XXX (staff YYY, voice ZZZ)");
  } else if (voice.staff_index > 0) {
    name = TRANS("XXX (staff YYY)");
  } else if (voice.voice_index > 0) {
    name = TRANS("XXX (voice ZZZ)");
  }
  return name.replace("YYY", staff).replace("ZZZ", number).replace("XXX", part);
}

}  // namespace

juce::String Read(const juce::String& path, std::vector<Part>& parts) {
  parts.clear();
  const juce::File file(path);
  if (!file.existsAsFile()) return TRANS("Failed to open MusicXML file.");
  if (file.getSize() > MAX_FILE_BYTES) return TRANS("The MusicXML file is too large.");
  juce::MemoryBlock bytes;
  if (!file.loadFileAsData(bytes)) return TRANS("Failed to open MusicXML file.");
  return ReadBytes(bytes, parts);
}

juce::String ReadBytes(const juce::MemoryBlock& bytes, std::vector<Part>& parts) {
  parts.clear();
  if (static_cast<juce::int64>(bytes.getSize()) > MAX_FILE_BYTES) return TRANS("The MusicXML file is too large.");
  dwsinger2::MemoryStream stream;
  stream << dwsinger2::ByteArrayWriter(static_cast<const unsigned char*>(bytes.getData()),
                                       static_cast<unsigned long>(bytes.getSize()));
  stream.ResetPointer();
  std::unique_ptr<XmlData> root;
  std::string encoding;
  try {
    root = dwsinger2::XmlParser().Read(stream, encoding, true);
  } catch (const std::exception&) {
    root.reset();
  }
  if (root == nullptr) return TRANS("This file is not an XML file, or it is cut short.");
  if (root->GetTag() != "score-partwise") return TRANS("This file is not a MusicXML score.");

  std::vector<Part> read;
  for (const auto& child : root->GetChildren()) {
    if (child->GetTag() != "part") continue;
    const juce::String partName = PartName(*root, child->GetAttribute("id"));
    for (const MusicXmlVoices::Voice& voice : MusicXmlVoices::VoicesOf(*child)) {
      const std::string text = OnePartDocument(*root, *child, *MusicXmlVoices::LineOf(*child, voice), encoding);
      const juce::String name = LineName(partName, voice);
      auto score = std::make_shared<dwsinger2::DWScore>();
      if (score->LoadFromMusicXML(std::vector<unsigned char>(text.begin(), text.end())) != 0) {
        return TRANS("The MusicXML file has a value that no score can hold.") + " (" + name + ")";
      }
      read.push_back({name, std::move(score)});
    }
  }
  if (read.empty()) return TRANS("The MusicXML file has no part.");
  // The parts sound together, so they all move when any of them would start in the first bar.
  std::vector<SongLeadIn::Opening> openings(read.size());
  bool leadIn = false;
  for (std::size_t i = 0; i < read.size(); ++i) {
    read[i].score->CopyTo(openings[i]);
    leadIn = leadIn || openings[i].NoteInFirstBar();
  }
  if (leadIn) {
    for (std::size_t i = 0; i < read.size(); ++i) {
      auto moved = std::make_shared<dwsinger2::DWScore>();
      if (SongLeadIn::MoveLater(*read[i].score, openings[i].Bar(), *moved) != 0) {
        return TRANS("The MusicXML file has a value that no score can hold.") + " (" + read[i].name + ")";
      }
      read[i].score = std::move(moved);
    }
  }
  parts = std::move(read);
  return {};
}

}  // namespace MusicXmlParts
