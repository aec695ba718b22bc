#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/foundation/dw_xml_data.h"

// The lines of one MusicXML part. A part may hold several voices on several staves, written one after another in
// each measure with <backup> and <forward> between them and chord tones marked <chord/>; a singer sings one line.
// A line is one voice of one staff, its notes at the times the part gives them, each chord by its top note, rests
// where the voice is silent and each measure as long as its longest voice. Ties join only notes of one pitch that
// follow each other in the line. Message thread only.
namespace MusicXmlVoices {

// Far above any measure a notation program writes: durations past it count as this.
constexpr std::uint64_t MAX_COUNT = 1u << 24;

// One line of a part.
// A voice is the part's: its notes may cross to another staff. Only a part that writes one voice number on two
// staves at once (a voice 1 on each) has a line for each staff of that voice.
struct Voice {
  std::string voice;  // the notes' <voice>; "1" without one
  std::string staff;  // the <staff> of the voice's first note; "1" without one
  bool by_staff = false;  // the line holds only the voice's notes on `staff`
  // The staff's place among the part's staves, and the line's place among the lines of its staff, from 0.
  int staff_index = 0;
  int voice_index = 0;
};

// The lines of `part`: staff by staff in staff order, each staff's voices in the order the part first writes them.
// The first line is always there (it is the part's own, rests only when the part has no note); every other one
// holds a pitched note.
std::vector<Voice> VoicesOf(const dwsinger2::XmlData& part);

// `part` with only `voice`'s line: each measure its marks (attributes, directions, sounds) and the line's notes in
// time order, rests filling the gaps, no <backup>, <forward> or <chord/>.
std::unique_ptr<dwsinger2::XmlData> LineOf(const dwsinger2::XmlData& part, const Voice& voice);

// The first child of `element` with `tag`, or null.
const dwsinger2::XmlData* ChildOf(const dwsinger2::XmlData& element, const std::string& tag);
// A whole decimal number, at most MAX_COUNT; empty for anything else.
std::optional<std::uint64_t> CountOf(const dwsinger2::XmlData* element);
// A whole number with an optional minus sign and at most four digits; empty for anything else.
std::optional<int> IntegerOf(const dwsinger2::XmlData* element);

}  // namespace MusicXmlVoices
