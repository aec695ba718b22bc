#pragma once

// Names of the editor state, the other-tracks notes element and the mobile project format. Stored names:
// kept byte for byte, misspellings included.

#include <juce_core/juce_core.h>

inline const juce::Identifier TAG_EDITOR{"SongEditor"};
inline const juce::Identifier TAG_SINGER_CONFIG{"SignerConfig"};
inline const juce::Identifier TAG_CONTROL_PANEL_STATUS{"ControlPanelStatus"};
inline const juce::Identifier TAG_PANEL_CONTROLLER_STATUS{"PanelControllerStatus"};
inline const juce::Identifier TAG_MAIN_PANEL_STATUS{"MainPanelStatus"};
inline const juce::Identifier TAG_OTHER_NOTES{"OtherNotes"};
inline const juce::Identifier ATTRIBUTE_RECORD_NOTE{"RecordNote"};
inline const juce::Identifier ATTRIBUTE_RECORD_TEMPO{"RecordTempo"};
inline const juce::Identifier TAG_MOBILE_EDITOR{"DezovoDedoDodivi"};
inline const juce::Identifier TAG_MOBILE_SINGER_TRACK{"MobileSinger"};
inline const juce::Identifier TAG_MOBILE_AUDIO_TRACK{"MobileAudio"};
inline const juce::Identifier ATTRIBUTE_MOBILE_OFFSET{"ModileOffset"};
inline const juce::Identifier ATTRIBUTE_MOBILE_VOLUME{"ModileVolume"};
inline const juce::Identifier ATTRIBUTE_MOBILE_AUDIO_DATA{"ModileAudioData"};
inline const juce::Identifier ATTRIBUTE_MOBILE_SINGER_DATA{"ModileSingerData"};

// Note names, indexed by note number modulo 12.
inline const juce::StringArray MUSICAL_SCALE_LIST{"C", "C#", "D", "Eb", "E", "F", "F#", "G", "G#", "A", "Bb", "B"};
