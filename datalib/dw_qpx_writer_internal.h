#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "datalib/dw_synthesis_data_manager_internal.h"
#include "engine/foundation/dw_xml_data.h"

namespace dwsynthesisdata::detail {

// The identification value every written project carries on its root.
inline constexpr const char* PROJECT_CODE = "7A3F0C5E91B24D68A0E3C7F1596B2D84";

// Builders of the elements of a document; each fills an element the caller made. 5 for a null
// element, 1 when an attribute cannot be added, else 0.
unsigned long MakeGroupXml(dwsinger2::XmlData* group, const DWSynthesisDataManagerImpl::_TrackData& track);
// 6 for a song track without song data.
unsigned long MakeSongUnitXml(dwsinger2::XmlData* unit, const DWSynthesisDataManagerImpl::_TrackData& track);
// 4 for a clip index past the track's clips.
unsigned long MakeAudioUnitXml(dwsinger2::XmlData* unit, const DWSynthesisDataManagerImpl::_TrackData& track,
                               std::size_t clip);
// The Data and NoData runs of a lane; 5 also for no values.
unsigned long MakeDataXmlFromParameters(dwsinger2::XmlData* lane, const std::vector<double>& values);

// Seconds as "hh:mm:s": whole hours and minutes of at least two digits, then the remaining seconds
// with at most six significant digits. A start that is not finite or outside [0, 10^9] is clamped first.
std::string SecToTimeString(double seconds);

}  // namespace dwsynthesisdata::detail
