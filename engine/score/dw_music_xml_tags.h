/*
 * Gives the MusicXML reader and writer one shared spelling, so a changed value alters both what is
 * recognised and what is produced. The reader compares these names exactly with tags that were
 * lower-cased on parsing, so an upper-case letter here would never match. The constants are
 * character arrays: comparing one with a std::string compares text, but comparing two of them with
 * == compares addresses.
 */
#pragma once

namespace dwsinger2 {

// MusicXML element names read and written by the MusicXML reader and writer.
// Each constant is the element name in upper case, hyphens as underscores.
inline constexpr const char TAG_ACCENT[] = "accent";
inline constexpr const char TAG_ACTUAL_NOTES[] = "actual-notes";
inline constexpr const char TAG_ARTICULATIONS[] = "articulations";
inline constexpr const char TAG_ALTER[] = "alter";
inline constexpr const char TAG_ATTRIBUTES[] = "attributes";
inline constexpr const char TAG_BEAT_TYPE[] = "beat-type";
inline constexpr const char TAG_BEAT_UNIT[] = "beat-unit";
inline constexpr const char TAG_BEATS[] = "beats";
// Read as a breath; the writer marks breaths with TAG_UP_BOW instead and erases this element when
// it updates a document that was read.
inline constexpr const char TAG_BREATH_MARK[] = "breath-mark";
inline constexpr const char TAG_CLEF[] = "clef";
inline constexpr const char TAG_DIVISIONS[] = "divisions";
inline constexpr const char TAG_DIRECTION[] = "direction";
inline constexpr const char TAG_DIRECTION_TYPE[] = "direction-type";
inline constexpr const char TAG_DOT[] = "dot";
inline constexpr const char TAG_DURATION[] = "duration";
inline constexpr const char TAG_DYNAMICS[] = "dynamics";
inline constexpr const char TAG_ENCODING[] = "encoding";
inline constexpr const char TAG_FIFTHS[] = "fifths";
inline constexpr const char TAG_IDENTIFICATION[] = "identification";
inline constexpr const char TAG_KEY[] = "key";
inline constexpr const char TAG_LINE[] = "line";
inline constexpr const char TAG_LYRIC[] = "lyric";
inline constexpr const char TAG_MEASURE[] = "measure";
inline constexpr const char TAG_MEASURE_STYLE[] = "measure-style";
inline constexpr const char TAG_METRONOME[] = "metronome";
inline constexpr const char TAG_MODE[] = "mode";
inline constexpr const char TAG_MULTIPLE_REST[] = "multiple-rest";
inline constexpr const char TAG_NORMAL_NOTES[] = "normal-notes";
inline constexpr const char TAG_NOTATIONS[] = "notations";
inline constexpr const char TAG_NOTE[] = "note";
inline constexpr const char TAG_OCTAVE[] = "octave";
inline constexpr const char TAG_PART[] = "part";
inline constexpr const char TAG_PER_MINUTE[] = "per-minute";
inline constexpr const char TAG_PITCH[] = "pitch";
inline constexpr const char TAG_REST[] = "rest";
// The root element; the reader refuses to replay a document with any other root.
inline constexpr const char TAG_SCORE_PARTWISE[] = "score-partwise";
inline constexpr const char TAG_SIGN[] = "sign";
inline constexpr const char TAG_SLUR[] = "slur";
inline constexpr const char TAG_SOUND[] = "sound";
inline constexpr const char TAG_STACCATO[] = "staccato";
inline constexpr const char TAG_STEP[] = "step";
inline constexpr const char TAG_SUPPORTS[] = "supports";
inline constexpr const char TAG_SYLLABIC[] = "syllabic";
inline constexpr const char TAG_TECHNICAL[] = "technical";
// A direct child of the note, whereas TAG_TIED is its counterpart inside the notations; the writer
// emits both.
inline constexpr const char TAG_TIE[] = "tie";
inline constexpr const char TAG_TIED[] = "tied";
inline constexpr const char TAG_TEXT[] = "text";
inline constexpr const char TAG_TIME[] = "time";
inline constexpr const char TAG_TIME_MODIFICATION[] = "time-modification";
// Serves both as the element for a note's written value and as the attribute name on ties, slurs
// and wedges.
inline constexpr const char TAG_TYPE[] = "type";
inline constexpr const char TAG_UP_BOW[] = "up-bow";
inline constexpr const char TAG_WEDGE[] = "wedge";

}  // namespace dwsinger2
