/*
 * Gives code that builds, checks and reads the stored trees one shared set of juce::Identifier
 * constants for element types and property names. Being inline, each constant is one object across
 * all translation units that include it. An Identifier pools its text and compares by pooled
 * address, so lookups are cheap and case-sensitive, and two constants with equal text are the same
 * name. Renaming a constant touches no data, but changing its text cuts the code off from existing
 * data without an error: a ValueTree answers a missing property with a void var.
 */
#pragma once

// Element and property names of the song tree, the saved track state, the voice records and the clip.
// The strings are the names of stored formats: they are kept byte for byte, misspellings included.

#include <juce_core/juce_core.h>

// Song tree.
inline const juce::Identifier TAG_SONG{"Song"};
inline const juce::Identifier TAG_SCORE{"Score"};
// Type of the list that TempoTrack keeps; its marks are Sound elements. The text equals that of
// ATTRIBUTE_TEMPO, so the two constants compare equal, and only the place of use tells the list
// from the property.
inline const juce::Identifier TAG_TEMPO{"Tempo"};
inline const juce::Identifier TAG_SOUND{"Sound"};
// Type of the list that TimeSignatureTrack keeps. It holds Time marks; the number of beats in a
// measure is the separate Beats property.
inline const juce::Identifier TAG_BEAT{"Beat"};
// A time signature rather than a time in seconds: TimeSignatureTrack accepts it when Clock, Beats
// and BeatType are all stored as ints.
inline const juce::Identifier TAG_TIME{"Time"};
inline const juce::Identifier TAG_KEY{"Key"};
inline const juce::Identifier TAG_DYNAMICS{"Dynamics"};
inline const juce::Identifier TAG_NOTE{"Note"};

// Track-state sections: per 5 ms frame, then per coarse tick (10 clock ticks).
inline const juce::Identifier TAG_PARAMETER{"Parameter"};
inline const juce::Identifier TAG_TIMING{"Timing"};
inline const juce::Identifier TAG_LOGF0{"LogF0"};
inline const juce::Identifier TAG_C0{"C0"};
inline const juce::Identifier TAG_VIBAMP{"VibAmp"};
inline const juce::Identifier TAG_VIBFRQ{"VibFrq"};
inline const juce::Identifier TAG_ALPHA{"Alpha"};
inline const juce::Identifier TAG_HUSKY{"Husky"};
// The CTick sections follow the score, while the frame sections above follow real time, so an
// index in one does not fit the other. A quarter note of 960 ticks spans 96 coarse ticks at every
// tempo, but at 120 quarter notes a minute it lasts 0.5 s, which is 100 frames, and at 60 it is
// 200 frames.
inline const juce::Identifier TAG_LOGF0_CTICK{"LogF0CTick"};
inline const juce::Identifier TAG_C0_CTICK{"C0CTick"};
inline const juce::Identifier TAG_VIBAMP_CTICK{"VibAmpCTick"};
inline const juce::Identifier TAG_VIBFRQ_CTICK{"VibFrqCTick"};
inline const juce::Identifier TAG_ALPHA_CTICK{"AlphaCTick"};
inline const juce::Identifier TAG_HUSKY_CTICK{"HuskyCTick"};
inline const juce::Identifier TAG_DATA{"Data"};

// Mark, note and sparse-list attributes.
inline const juce::Identifier ATTRIBUTE_CLOCK{"Clock"};
// Must be stored as a double: TempoTrack::IsValidEvent refuses an int var such as 120, as well as
// zero, negative and non-finite values.
inline const juce::Identifier ATTRIBUTE_TEMPO{"Tempo"};
// From 1 to 559240: the upper bound is INT_MAX / 3840, which keeps Beats times the ticks of a
// whole note within an int.
inline const juce::Identifier ATTRIBUTE_BEATS{"Beats"};
// Divisor of the measure length, Beats * 3840 / BeatType in whole ticks: 6 over 8 gives 2880, the
// same as 3 over 4. It must be at least 1, and so small that the length does not round down to 0
// ticks.
inline const juce::Identifier ATTRIBUTE_BEAT_TYPE{"BeatType"};
inline const juce::Identifier ATTRIBUTE_FIFTHS{"Fifths"};
inline const juce::Identifier ATTRIBUTE_MODE{"Mode"};
inline const juce::Identifier ATTRIBUTE_VALUE{"Value"};
inline const juce::Identifier ATTRIBUTE_PITCH_STEP{"PitchStep"};
inline const juce::Identifier ATTRIBUTE_PITCH_OCTAVE{"PitchOctave"};
inline const juce::Identifier ATTRIBUTE_DURATION{"Duration"};
inline const juce::Identifier ATTRIBUTE_LYRIC{"Lyric"};
inline const juce::Identifier ATTRIBUTE_SYLLABIC{"Syllabic"};
inline const juce::Identifier ATTRIBUTE_ACCENT{"Accent"};
inline const juce::Identifier ATTRIBUTE_STACCATO{"Staccato"};
inline const juce::Identifier ATTRIBUTE_BREATH{"Breath"};
inline const juce::Identifier ATTRIBUTE_SLUR_START{"SlurStart"};
inline const juce::Identifier ATTRIBUTE_SLUR_STOP{"SlurStop"};
inline const juce::Identifier ATTRIBUTE_DOREMI{"DoReMi"};
inline const juce::Identifier ATTRIBUTE_LENGTH{"Length"};
inline const juce::Identifier ATTRIBUTE_INDEX{"Index"};
inline const juce::Identifier ATTRIBUTE_REPEAT{"Repeat"};
inline const juce::Identifier ATTRIBUTE_PHONEME{"Phoneme"};
inline const juce::Identifier ATTRIBUTE_DEFAULT_PHONEME{"DefaultPhoneme"};
inline const juce::Identifier ATTRIBUTE_PAST_ANALYZED_PHONEME{"PastAnalyzedPhoneme"};

// Track state, voice and vocoder records.
inline const juce::Identifier TAG_PLUGIN_ROOT{"StateInformation"};
inline const juce::Identifier TAG_VOICE_INFORMATION{"VoiceInformation"};
inline const juce::Identifier TAG_NEURAL_VOCODER_LIST{"NeuralVocoderList"};
// The unusual spelling is in the constant only; the stored text is the regular
// NeuralVocoderInformation.
inline const juce::Identifier TAG_NEURAL_VOCOEDER_INFORMATION{"NeuralVocoderInformation"};
inline const juce::Identifier TAG_EMOTION_LIST{"EmotionList"};
inline const juce::Identifier TAG_EMOTION{"Emotion"};
inline const juce::Identifier TAG_GLOBAL_PARAMETERS{"GlobalParameters"};
inline const juce::Identifier TAG_CLIPBOARD{"Clipboard"};
inline const juce::Identifier TAG_CLIPBOARD_VALUE{"ClipboardValue"};
inline const juce::Identifier TAG_ADJUST_TOOLBAR_STATUS{"AdjustToolBarStatus"};
inline const juce::Identifier TAG_SPECIAL_SYMBOL{"SpecialSymbol"};
inline const juce::Identifier ATTRIBUTE_OFFSET{"Offset"};
inline const juce::Identifier ATTRIBUTE_LANGUAGE{"Language"};
inline const juce::Identifier ATTRIBUTE_CHARACTER_NAME{"CharacterName"};
inline const juce::Identifier ATTRIBUTE_VOICE_FILE_NAME{"VoiceFileName"};
inline const juce::Identifier ATTRIBUTE_VOICE_LIB_FILE_NAME{"VoiceLibFileName"};
inline const juce::Identifier ATTRIBUTE_VOICE_VERSION{"VoiceVersion"};
inline const juce::Identifier ATTRIBUTE_VOICE_ID{"VoiceID"};
inline const juce::Identifier ATTRIBUTE_VOICE_HASH{"VoiceHash"};
inline const juce::Identifier ATTRIBUTE_VOICE_LIB_HASH{"VoiceLibHash"};
inline const juce::Identifier ATTRIBUTE_NV_FILE_NAME{"NVFileName"};
inline const juce::Identifier ATTRIBUTE_NV_LIB_FILE_NAME{"NVLibFileName"};
inline const juce::Identifier ATTRIBUTE_NV_VERSION{"NVVersion"};
inline const juce::Identifier ATTRIBUTE_NV_HASH{"NVHash"};
inline const juce::Identifier ATTRIBUTE_NV_LIB_HASH{"NVLibHash"};
inline const juce::Identifier ATTRIBUTE_NV_LABEL{"NVLabel"};
inline const juce::Identifier ATTRIBUTE_LABEL{"Label"};
inline const juce::Identifier ATTRIBUTE_COLOR{"Color"};
inline const juce::Identifier ATTRIBUTE_ACTIVE_AFTER_THIS_VERSION{"ActiveAfterThisVersion"};
inline const juce::Identifier ATTRIBUTE_VERSION_OF_APP_FILE_SAVED{"VersionOfAppFileSaved"};

// Note special-symbol flags (singing expressions).
inline const juce::Identifier ATTRIBUTE_SPECIAL_SYMBOL_BREATHY{"SpecialSymbolBreathy"};
// Each expression is a property of its own, so several can stand side by side on one element. An
// absent one reads as a void var, which converts to false.
inline const juce::Identifier ATTRIBUTE_SPECIAL_SYMBOL_EDGE_VOICE{"SpecialSymbolEdgeVoice"};
inline const juce::Identifier ATTRIBUTE_SPECIAL_SYMBOL_EXHALE{"SpecialSymbolExhale"};
inline const juce::Identifier ATTRIBUTE_SPECIAL_SYMBOL_FALSETTO{"SpecialSymbolFalsetto"};
inline const juce::Identifier ATTRIBUTE_SPECIAL_SYMBOL_HEAD_FALL{"SpecialSymbolHeadFall"};
inline const juce::Identifier ATTRIBUTE_SPECIAL_SYMBOL_PITCH_FLIP_UP{"SpecialSymbolPitchFlipUp"};
inline const juce::Identifier ATTRIBUTE_SPECIAL_SYMBOL_RASPY{"SpecialSymbolRaspy"};
inline const juce::Identifier ATTRIBUTE_SPECIAL_SYMBOL_ROLLED_RS{"SpecialSymbolRolledRs"};
inline const juce::Identifier ATTRIBUTE_SPECIAL_SYMBOL_SHAKEY{"SpecialSymbolShakey"};
inline const juce::Identifier ATTRIBUTE_SPECIAL_SYMBOL_SOFT{"SpecialSymbolSoft"};
inline const juce::Identifier ATTRIBUTE_SPECIAL_SYMBOL_STRAINED{"SpecialSymbolStrained"};
inline const juce::Identifier ATTRIBUTE_SPECIAL_SYMBOL_TAIL_FALL{"SpecialSymbolTailFall"};
inline const juce::Identifier ATTRIBUTE_SPECIAL_SYMBOL_WEARY{"SpecialSymbolWeary"};
inline const juce::Identifier ATTRIBUTE_SPECIAL_SYMBOL_WHISPER{"SpecialSymbolWhisper"};

// Editor state, global parameters and the remaining track-state attributes.
inline const juce::Identifier ATTRIBUTE_QUANTIZATION{"Quantization"};
inline const juce::Identifier ATTRIBUTE_MAIN_PANEL{"MainPanel"};
// Here too the constant is spelled differently from its text, which is SubPanel in stored data.
inline const juce::Identifier ATTRIBUTE_SUB_PANRL{"SubPanel"};
inline const juce::Identifier ATTRIBUTE_GLOBAL_TUNE{"GlobalTune"};
inline const juce::Identifier ATTRIBUTE_GLOBAL_VIBAMP{"GlobalVibAmp"};
inline const juce::Identifier ATTRIBUTE_GLOBAL_VIBFRQ{"GlobalVibFrq"};
inline const juce::Identifier ATTRIBUTE_GLOBAL_ALPHA{"GlobalAlpha"};
inline const juce::Identifier ATTRIBUTE_GLOBAL_HUSKY{"GlobalHusky"};
inline const juce::Identifier ATTRIBUTE_RATIO{"Ratio"};
inline const juce::Identifier ATTRIBUTE_VOCODER_LOGF0{"VocoderLogF0"};
inline const juce::Identifier ATTRIBUTE_SCALE_X{"ScaleX"};
// A separate property from ScaleX: writing one leaves the other as it was, so an element can carry
// both values.
inline const juce::Identifier ATTRIBUTE_SCALE_X_V2{"ScaleX_V2"};
inline const juce::Identifier ATTRIBUTE_SCALE_Y{"ScaleY"};
inline const juce::Identifier ATTRIBUTE_SCROLL_X{"ScrollX"};
inline const juce::Identifier ATTRIBUTE_SCROLL_Y{"ScrollY"};
inline const juce::Identifier ATTRIBUTE_EDIT_TOOL{"EditTool"};
inline const juce::Identifier ATTRIBUTE_SNAPSHOT{"SnapShot"};
inline const juce::Identifier ATTRIBUTE_EXCITATION{"Excitation"};
inline const juce::Identifier ATTRIBUTE_TEMPO_SYNC{"TempoSync"};
inline const juce::Identifier ATTRIBUTE_TEMPO_PANEL{"TempoPanel"};
inline const juce::Identifier ATTRIBUTE_BEAT_PANEL{"BeatPanel"};
inline const juce::Identifier ATTRIBUTE_KEY_PANEL{"KeyPanel"};
inline const juce::Identifier ATTRIBUTE_DYNAMICS_PANEL{"DynamicsPanel"};
inline const juce::Identifier ATTRIBUTE_GLOBAL_PARAM_PANEL{"GlobalParamPanel"};
inline const juce::Identifier ATTRIBUTE_LYRIC_PANEL{"LyricPanel"};
inline const juce::Identifier ATTRIBUTE_PROPERTY_PANEL{"PropertyPanel"};
inline const juce::Identifier ATTRIBUTE_EDITOR_WIDTH{"EditorWidth"};
inline const juce::Identifier ATTRIBUTE_EDITOR_HEIGHT{"EditorHeight"};

namespace SingerConstants {
// The characters a phoneme text field accepts.
inline const juce::String PHONEME_ALLOWED_CHARACTORS{
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ1234567890|,*"};
}  // namespace SingerConstants
