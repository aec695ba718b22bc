#pragma once

#include <juce_core/juce_core.h>

// The maker's folder inside the system's temporary folder, shared by every product's crash reports and
// audio copies.
inline constexpr const char* MAKER_TEMPORARY_FOLDER_NAME = "Duskwell, inc.";

// A folder under `temporaryRoot` that only this user can enter: `temporaryRoot` / `name` when it is a real
// folder (not a symbolic link) owned by this user with no access for others, creating it so when absent;
// otherwise a new folder of this process (`name`, "-" and six random characters, mode 0700), since another
// user may have made the shared one to read or plant files. An invalid File when neither can be had.
juce::File GetPrivateTemporaryFolder(const juce::File& temporaryRoot,
                                     const juce::String& name = MAKER_TEMPORARY_FOLDER_NAME);
