/*
 * Defines the settings of the four lanes as constants, with values listed in the order of the
 * struct's members.
 */
#include "app/symbols/sub_music_symbol_setting.h"

#include "app/document/musical_symbol_utilities.h"
#include "app/symbols/mark_choosers.h"

// Without a chooser, tempo marks are edited as text.
const SubMusicSymbolSetting tempo_setting{MusicalSymbolUtilities::GetTempoText, 10, false, false, true,
                                          MusicalSymbolUtilities::UpdateTempoMark, {}};
const SubMusicSymbolSetting beat_setting{MusicalSymbolUtilities::GetTimeSignatureText, 12, true, true, false,
                                         MusicalSymbolUtilities::UpdateTimeSignatureMark, AddTimeSignatureItem};
// New key marks snap to measure starts, but moving them is not tied to whole measures, unlike time
// signatures.
const SubMusicSymbolSetting key_setting{MusicalSymbolUtilities::GetKeySignatureText, 11, true, false, true,
                                        MusicalSymbolUtilities::UpdateKeySingnatureMark, AddKeySignatureItem};
const SubMusicSymbolSetting dynamics_setting{MusicalSymbolUtilities::GetDynamicsText, 13, false, false, true,
                                             MusicalSymbolUtilities::UpdateDynamicsMark, AddDynamicsItem};
