#include "app/wrapper/music_xml_voices.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <map>
#include <set>
#include <utility>

namespace MusicXmlVoices {

namespace {

using dwsinger2::XmlData;

// More lines than any part of a real score holds (four voices on each of three staves); a file with more offers
// the first ones, so that a hostile file cannot ask for thousands of tracks.
constexpr std::size_t MAX_VOICES = 16;
constexpr std::uint64_t NO_STAFF_NUMBER = std::numeric_limits<std::uint64_t>::max();

std::string Trimmed(const std::string& text) {
  const std::size_t from = text.find_first_not_of(" \t\r\n");
  if (from == std::string::npos) return {};
  return text.substr(from, text.find_last_not_of(" \t\r\n") + 1 - from);
}

// The text of `tag` in `element`, trimmed; `fallback` without one.
std::string TextOf(const XmlData& element, const std::string& tag, const std::string& fallback) {
  const XmlData* child = ChildOf(element, tag);
  const std::string text = child == nullptr ? std::string() : Trimmed(child->GetText());
  return text.empty() ? fallback : text;
}

// The length that a note, <backup> or <forward> takes, in divisions: the digits its <duration> starts with, as the
// engine's reader takes them, at most MAX_COUNT; 0 without one and for a grace note, which takes no time.
std::uint64_t DurationOf(const XmlData& element) {
  if (ChildOf(element, "grace") != nullptr) return 0;
  const XmlData* duration = ChildOf(element, "duration");
  if (duration == nullptr) return 0;
  const std::string text = Trimmed(duration->GetText());
  std::uint64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') break;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
    if (value >= MAX_COUNT) return MAX_COUNT;
  }
  return value;
}

// The pitch of a note in semitones (C4 = 48), or empty for a rest, an unpitched note or a pitch the reader refuses.
std::optional<int> SemitoneOf(const XmlData& note) {
  static constexpr char STEPS[] = "CDEFGAB";
  static constexpr int SEMITONES[] = {0, 2, 4, 5, 7, 9, 11};
  const XmlData* pitch = ChildOf(note, "pitch");
  if (pitch == nullptr) return std::nullopt;
  const std::string step = TextOf(*pitch, "step", "C");
  const char* found = step.size() == 1 ? std::strchr(STEPS, step[0]) : nullptr;
  if (found == nullptr || *found == '\0') return std::nullopt;
  const std::optional<int> octave = ChildOf(*pitch, "octave") == nullptr ? 4 : IntegerOf(ChildOf(*pitch, "octave"));
  const std::optional<int> alter = ChildOf(*pitch, "alter") == nullptr ? 0 : IntegerOf(ChildOf(*pitch, "alter"));
  if (!octave || !alter) return std::nullopt;
  return 12 * *octave + SEMITONES[found - STEPS] + *alter;
}

// Whether a note starts or ends a tie, by its <tie> or its notations' <tied>; "continue" does both.
struct TieMarks {
  bool start = false;
  bool stop = false;
};
TieMarks TiesOf(const XmlData& note) {
  TieMarks marks;
  const auto take = [&marks](const XmlData& tie) {
    std::string type = tie.GetAttribute("type");
    if (type == "start" || type == "continue") marks.start = true;
    if (type == "stop" || type == "continue") marks.stop = true;
  };
  for (const auto& child : note.GetChildren()) {
    if (child->GetTag() == "tie") take(*child);
    if (child->GetTag() != "notations") continue;
    for (const auto& mark : child->GetChildren()) {
      if (mark->GetTag() == "tied") take(*mark);
    }
  }
  return marks;
}

// A note with its chord tones, at its time in the measure.
struct Chord {
  std::uint64_t start = 0;
  std::uint64_t length = 0;
  std::string staff;
  std::string voice;
  std::vector<const XmlData*> notes;  // the note that opens the chord first
};

// A measure's attributes, directions or sound, at its time in the measure.
struct Mark {
  std::uint64_t start = 0;
  const XmlData* element = nullptr;
};

// A measure laid out in time: each voice's notes where <backup> and <forward> put them.
struct MeasureLayout {
  std::vector<Chord> chords;
  std::vector<Mark> marks;
  std::uint64_t end = 0;  // where the longest voice ends
};

MeasureLayout Lay(const XmlData& measure) {
  MeasureLayout layout;
  std::uint64_t time = 0;
  bool chordOpen = false;
  for (const auto& child : measure.GetChildren()) {
    const std::string& tag = child->GetTag();
    if (tag == "note") {
      // A chord tone sounds with the note before it and takes no time of its own.
      if (chordOpen && ChildOf(*child, "chord") != nullptr) {
        layout.chords.back().notes.push_back(child.get());
        continue;
      }
      Chord chord;
      chord.start = time;
      chord.length = DurationOf(*child);
      chord.staff = TextOf(*child, "staff", "1");
      chord.voice = TextOf(*child, "voice", "1");
      chord.notes.push_back(child.get());
      layout.chords.push_back(std::move(chord));
      chordOpen = true;
      time += layout.chords.back().length;
    } else if (tag == "backup") {
      time -= std::min(time, DurationOf(*child));
      chordOpen = false;
    } else if (tag == "forward") {
      time += DurationOf(*child);
      chordOpen = false;
    } else if (tag == "attributes" || tag == "direction" || tag == "sound") {
      layout.marks.push_back({time, child.get()});
    }
    layout.end = std::max(layout.end, time);
  }
  return layout;
}

// A chord as the one note a singer sings: the opening note with the top tone's pitch and ties, its length in the
// layout's divisions, and the lyric of the first tone that has one.
std::unique_ptr<XmlData> SungNote(const Chord& chord, const XmlData*& top) {
  const XmlData& base = *chord.notes.front();
  top = &base;
  std::optional<int> highest = SemitoneOf(base);
  for (const XmlData* tone : chord.notes) {
    const std::optional<int> pitch = SemitoneOf(*tone);
    if (highest && pitch && *pitch > *highest) {
      highest = pitch;
      top = tone;
    }
  }
  auto note = std::make_unique<XmlData>(base.GetTag(), base.GetText());
  for (const auto& [name, value] : base.GetAttributes()) note->AddAttribute(name, value);
  for (const auto& child : base.GetChildren()) {
    const std::string& tag = child->GetTag();
    if (tag == "chord" || tag == "tie") continue;
    if (tag == "pitch") {
      note->AddChild(new XmlData(*ChildOf(*top, "pitch")));
    } else if (tag == "duration") {
      note->AddChild(new XmlData("duration", std::to_string(chord.length)));
    } else if (tag == "notations") {
      auto notations = std::make_unique<XmlData>(child->GetTag(), child->GetText());
      for (const auto& [name, value] : child->GetAttributes()) notations->AddAttribute(name, value);
      for (const auto& mark : child->GetChildren()) {
        if (mark->GetTag() != "tied") notations->AddChild(new XmlData(*mark));
      }
      note->AddChild(notations.release());
    } else {
      note->AddChild(new XmlData(*child));
    }
  }
  if (ChildOf(base, "lyric") == nullptr) {
    for (const XmlData* tone : chord.notes) {
      if (ChildOf(*tone, "lyric") == nullptr) continue;
      for (const auto& child : tone->GetChildren()) {
        if (child->GetTag() == "lyric") note->AddChild(new XmlData(*child));
      }
      break;
    }
  }
  return note;
}

std::unique_ptr<XmlData> Rest(std::uint64_t length) {
  auto rest = std::make_unique<XmlData>("note", "");
  rest->AddChild(new XmlData("rest", ""));
  rest->AddChild(new XmlData("duration", std::to_string(length)));
  return rest;
}

// A sung note or rest of a line, with the tie marks its written note had.
struct Sung {
  XmlData* element = nullptr;
  std::optional<int> pitch;
  TieMarks ties;
};

// The order of staves: by number, others after them by their text.
bool StaffBefore(const std::string& a, const std::string& b) {
  const auto number = [](const std::string& staff) {
    const XmlData text("staff", staff);
    return CountOf(&text).value_or(NO_STAFF_NUMBER);
  };
  const std::uint64_t na = number(a);
  const std::uint64_t nb = number(b);
  if (na != nb) return na < nb;
  return na == NO_STAFF_NUMBER && a < b;
}

}  // namespace

const XmlData* ChildOf(const XmlData& element, const std::string& tag) {
  for (const auto& child : element.GetChildren()) {
    if (child->GetTag() == tag) return child.get();
  }
  return nullptr;
}

std::optional<std::uint64_t> CountOf(const XmlData* element) {
  if (element == nullptr) return std::nullopt;
  const std::string text = Trimmed(element->GetText());
  if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos) {
    return std::nullopt;
  }
  const auto value = static_cast<std::uint64_t>(std::stoull(text));
  if (value > MAX_COUNT) return std::nullopt;
  return value;
}

std::optional<int> IntegerOf(const XmlData* element) {
  if (element == nullptr) return std::nullopt;
  const std::string text = Trimmed(element->GetText());
  const std::string digits = !text.empty() && text[0] == '-' ? text.substr(1) : text;
  if (digits.empty() || digits.size() > 4 || digits.find_first_not_of("0123456789") != std::string::npos) {
    return std::nullopt;
  }
  return std::stoi(text);
}

std::vector<Voice> VoicesOf(const XmlData& part) {
  // The voice numbers that two staves write at the same time: the notes of a voice follow each other.
  std::set<std::string> perStaff;
  for (const auto& measure : part.GetChildren()) {
    if (measure->GetTag() != "measure") continue;
    std::map<std::string, std::pair<std::uint64_t, std::string>> lastEnd;  // voice: end and staff of its last note
    for (const Chord& chord : Lay(*measure).chords) {
      if (chord.length == 0) continue;
      const auto last = lastEnd.find(chord.voice);
      if (last != lastEnd.end() && chord.start < last->second.first && chord.staff != last->second.second) {
        perStaff.insert(chord.voice);
      }
      lastEnd[chord.voice] = {chord.start + chord.length, chord.staff};
    }
  }
  struct Found {
    Voice voice;
    bool pitched = false;
  };
  std::vector<Found> found;
  std::map<std::pair<std::string, std::string>, std::size_t> index;
  for (const auto& measure : part.GetChildren()) {
    if (measure->GetTag() != "measure") continue;
    for (const Chord& chord : Lay(*measure).chords) {
      const bool byStaff = perStaff.count(chord.voice) != 0;
      const auto [it, added] =
          index.emplace(std::make_pair(chord.voice, byStaff ? chord.staff : std::string()), found.size());
      if (added) found.push_back({{chord.voice, chord.staff, byStaff, 0, 0}, false});
      Found& line = found[it->second];
      for (const XmlData* note : chord.notes) line.pitched = line.pitched || ChildOf(*note, "pitch") != nullptr;
    }
  }
  if (found.empty()) return {Voice{"1", "1", false, 0, 0}};
  std::stable_sort(found.begin(), found.end(),
                   [](const Found& a, const Found& b) { return StaffBefore(a.voice.staff, b.voice.staff); });
  std::vector<Voice> voices;
  for (std::size_t i = 0; i < found.size() && voices.size() < MAX_VOICES; ++i) {
    if (i > 0 && !found[i].pitched) continue;
    Voice voice = found[i].voice;
    if (!voices.empty()) {
      const Voice& last = voices.back();
      const bool sameStaff = last.staff == voice.staff;
      voice.staff_index = sameStaff ? last.staff_index : last.staff_index + 1;
      voice.voice_index = sameStaff ? last.voice_index + 1 : 0;
    }
    voices.push_back(voice);
  }
  return voices;
}

std::unique_ptr<XmlData> LineOf(const XmlData& part, const Voice& voice) {
  auto line = std::make_unique<XmlData>(part.GetTag(), part.GetText());
  for (const auto& [name, value] : part.GetAttributes()) line->AddAttribute(name, value);
  std::vector<Sung> sung;
  for (const auto& child : part.GetChildren()) {
    if (child->GetTag() != "measure") {
      line->AddChild(new XmlData(*child));
      continue;
    }
    MeasureLayout layout = Lay(*child);
    std::vector<const Chord*> chords;
    for (const Chord& chord : layout.chords) {
      if (chord.voice == voice.voice && (!voice.by_staff || chord.staff == voice.staff)) chords.push_back(&chord);
    }
    std::stable_sort(chords.begin(), chords.end(), [](const Chord* a, const Chord* b) { return a->start < b->start; });
    std::stable_sort(layout.marks.begin(), layout.marks.end(),
                     [](const Mark& a, const Mark& b) { return a.start < b.start; });

    XmlData* measure = line->AddChild(new XmlData(child->GetTag(), child->GetText()))->get();
    for (const auto& [name, value] : child->GetAttributes()) measure->AddAttribute(name, value);
    std::uint64_t position = 0;
    std::size_t nextMark = 0;
    const auto restTo = [&](std::uint64_t time) {
      if (time <= position) return;
      sung.push_back({measure->AddChild(Rest(time - position).release())->get(), std::nullopt, {}});
      position = time;
    };
    // Marks come where they stand in time, before a note that starts with them; a mark that falls inside a note
    // follows that note.
    const auto marksTo = [&](std::uint64_t time) {
      for (; nextMark < layout.marks.size() && layout.marks[nextMark].start <= time; ++nextMark) {
        restTo(layout.marks[nextMark].start);
        measure->AddChild(new XmlData(*layout.marks[nextMark].element));
      }
    };
    for (const Chord* chord : chords) {
      // A note that starts inside the one before it cannot be sung by the same singer.
      if (chord->start < position) continue;
      marksTo(chord->start);
      restTo(chord->start);
      const XmlData* top = nullptr;
      XmlData* note = measure->AddChild(SungNote(*chord, top).release())->get();
      if (chord->length > 0) sung.push_back({note, SemitoneOf(*top), TiesOf(*top)});
      position = chord->start + chord->length;
    }
    marksTo(std::numeric_limits<std::uint64_t>::max());
    restTo(layout.end);
  }
  // A tie joins a note to the next one of the line only when that one ends the tie at the same pitch.
  for (std::size_t i = 0; i + 1 < sung.size(); ++i) {
    if (!sung[i].ties.start || !sung[i + 1].ties.stop || !sung[i].pitch || sung[i].pitch != sung[i + 1].pitch) continue;
    sung[i].element->AddChild(new XmlData("tie", ""))->get()->AddAttribute("type", "start");
    sung[i + 1].element->AddChild(new XmlData("tie", ""))->get()->AddAttribute("type", "stop");
  }
  return line;
}

}  // namespace MusicXmlVoices
