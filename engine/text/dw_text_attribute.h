#pragma once

namespace dwsinger2 {

// Names of the attributes that words, syllables and phrases of a StructuredText carry.
struct Attribute {
  static constexpr const char* PRONUNCIATION = "pronunciation";
  static constexpr const char* POS = "pos";
  static constexpr const char* PHONEME = "phoneme";
  static constexpr const char* WORD_CLASS = "_word_class";
  static constexpr const char* CONNECTABLE_TO_NEXT = "_connectable_to_next";
  static constexpr const char* LANG_DEPENDENT_FLAG = "_lang_dependent_flag";
  static constexpr const char* LANG_DEPENDENT_ATTR1 = "_lang_dependent_attr1";
  static constexpr const char* LANG_DEPENDENT_ATTR2 = "_lang_dependent_attr2";
};

struct Attribute_en_US {
  static constexpr const char* DETAILED_POS = "_detailed_pos";
  static constexpr const char* TOBI = "_tobi";
  static constexpr const char* STRESS_ACCENT = "_stress_accent";
};

struct Attribute_fr_FR {
  static constexpr const char* CONTINUING_FROM_PREV = "_continuing_from_prev";
};

// Values written into flag attributes; readers test them with IsOnFlag/IsOffFlag.
struct AttributeValue {
  static constexpr const char* FLAG_TRUE = "1";
  static constexpr const char* FLAG_FALSE = "0";
};

}  // namespace dwsinger2
