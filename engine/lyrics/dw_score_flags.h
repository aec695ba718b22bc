#pragma once

#include <string>
#include <vector>

namespace dwsinger2 {

class ICharRange;

// The score-flag byte of a phoneme: one bit per marker character written in the lyric.
// Index k holds 0x80 shifted right by k; the built-in markers of indexes 0 to 7 are the zero byte,
// "=", "_", "#", "$", "@", "^" and "%".
inline constexpr unsigned char SCORE_FLAGS[8] = {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01};

// Removes every built-in marker from `lyric` and returns their bits OR-ed. `range` gives character
// lengths so that bytes inside a multibyte character are never taken for markers; null means one
// byte per character.
unsigned char AnalyzeScoreFlags(std::string& lyric, const ICharRange* range);

// The same with the spellings of `table` (row k spells SCORE_FLAGS[k]) instead of the built-in markers.
unsigned char AnalyzeScoreFlags(std::string& lyric, const ICharRange* range,
                                const std::vector<std::vector<std::string>>& table);

// The score-mark table written in a configuration value: one row per ","-separated entry, in order.
// Each entry is trimmed; "UNDEFINED" leaves its row empty, any other entry is cut into characters
// with `range`, each character one spelling of the row.
std::vector<std::vector<std::string>> ReadScoreMarks(const std::string& value, const ICharRange* range);

// The bit of the first row of `table` holding a spelling equal to the `size` bytes at `text`; 0 when
// none does. Rows beyond the eighth stand for no bit and are never matched.
unsigned char MatchScoreFlag(const char* text, unsigned long size, const std::vector<std::vector<std::string>>& table);

// The built-in markers of the set bits, from 0x80 down to 0x01.
std::string RestoreScoreFlag(unsigned char flags);

// Exactly two lower-case hexadecimal digits, "00" to "ff".
std::string GetScoreFlagStr(unsigned char flags);

inline bool IsEnableFlag(unsigned char flags) { return (flags & 0x10) == 0; }
inline void SetDisableFlag(unsigned char& flags) { flags |= 0x10; }
inline void UnsetDisableFlag(unsigned char& flags) { flags &= 0xEF; }
inline void SetFalsettoFlag(unsigned char& flags) { flags |= 0x08; }
inline void SetShortDurationFlag(unsigned char& flags) { flags |= 0x80; }

}  // namespace dwsinger2
