#pragma once

namespace dwsinger2 {

// Label formats as wildcard templates: every "*" is one field, the text between two "*" the
// delimiter that separates them.
struct LabelFormat {
  // The singing label: 118 fields.
  static const char* const SINGER;
  // Talker labels: 53, 50 and 144 fields.
  static const char* const TALKER;
  static const char* const TALKER_ja_JP_old;
  static const char* const TALKER_ja_JP;
};

// The delimiters around the current phoneme, the same in every format.
struct LabelDelimiter {
  static const char* const LEFT_OF_CURRENT_PHONEME;
  static const char* const RIGHT_OF_CURRENT_PHONEME;
};

// Names of the kinds of label; RAPPER and NONE have no format.
struct LabelType {
  static const char* const SINGER;
  static const char* const TALKER;
  static const char* const TALKER_ja_JP;
  static const char* const TALKER_ja_JP_old;
  static const char* const RAPPER;
  static const char* const NONE;
};

}  // namespace dwsinger2
