#pragma once

#include <string>
#include <vector>

#include "engine/text/dw_structured_text.h"

namespace dwsinger2::detail {

// Ends the acoustic phrase of a pronounced French text at every word that the given phonemes follow
// with a pause, and clears the end where they do not; a pause next to a liaison consonant drops it or
// gives it back to the previous word. Enclosing silences are ignored. False when the phonemes do not
// occur in order among the text's phonemes, or are left over.
bool AlignFrenchPauses(StructuredText& text, const std::vector<std::string>& phonemes);

}  // namespace dwsinger2::detail
