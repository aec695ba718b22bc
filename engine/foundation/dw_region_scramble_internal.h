#pragma once

#include <ios>

#include "engine/foundation/dw_stream.h"

namespace dwsinger2::detail {

// The keyless scramble of a region of known length, shared by StreamEncryptor and StreamDecryptor.
// It hides plain bytes from casual view and nothing more: anyone with this code can undo it.
// Every scrambled voice and dictionary depends on these choices; a golden-vector test freezes them.

// The region offset at which the byte of logical position `position` is stored in a region of
// `length` bytes (position < length). The region is rotated, so a run of logical positions is
// stored in at most two runs of offsets.
unsigned long ScrambledOffset(unsigned long position, unsigned long length);

// The stored form of a plain byte at logical position `position`, and back.
unsigned char ScrambleByte(unsigned char plain, unsigned long position);
unsigned char UnscrambleByte(unsigned char stored, unsigned long position);

// The logical position a view's Seek aims at, in unsigned 64-bit arithmetic (a negative result wraps to a
// huge value, which the caller rejects). A base other than beg, cur or end is a std::logic_error.
unsigned long RegionSeekTarget(int offset, std::ios_base::seekdir base, unsigned long position, unsigned long length);

// origin + offset as the int offset of an absolute Seek of the underlying stream; a place beyond the
// reach of an int is a StreamException naming `where`.
int UnderlyingSeekOffset(unsigned long origin, unsigned long offset, const char* where);

}  // namespace dwsinger2::detail
