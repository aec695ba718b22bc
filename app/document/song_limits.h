#pragma once

// The latest clock, in ticks (3840 a whole note), that a note's end, a mark or a curve point may reach: over
// 4,000 measures of 4/4, hours of music at any tempo a song uses, yet small enough that a clock plus a duration
// never overflows an int and a song's per-tick curve lists stay far below what would exhaust memory.
inline constexpr int MAX_SONG_CLOCK = 1 << 24;
