#pragma once

// Where a speaker's picture lives in the voice folders, and the picture shown while it is missing.

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/services/voice_catalogue.h"

// The file name a picture address is saved under: the last segment of its path, without query or fragment; an
// address without "/" is the name itself. Empty when the address has no path.
juce::String GetSpeakerPictureName(const juce::String& address);

// root / (the speaker's last voice file name without extension) / (picture name); an empty File without a
// root, when the speaker has no voices, or when either name is not one plain path component.
juce::File GetSpeakerPictureFile(const juce::File& root, const SpeakerInformation_V2& speaker);

// The picture file read as a drawable: a PNG or JPEG picture through DecodePicture, or an SVG document through
// ParseCheckedXml; none when it is neither, or damaged.
std::unique_ptr<juce::Drawable> LoadSpeakerPicture(const juce::File& file);

// The 200 by 114 picture built into the program, drawn wherever a speaker's picture is missing.
juce::Image MakeSpeakerPlaceholderImage();
