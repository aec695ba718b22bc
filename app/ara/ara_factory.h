#pragma once

// What a plug-in tells an ARA host about itself: the factory record, and the document controller
// specialisation through which the host stores and restores the plug-in's objects in its document archive.

#include <cstddef>
#include <memory>

#include <juce_core/juce_core.h>

#include "app/ara/ara_document_controller.h"

namespace dwara {

// The plug-in's description and entry points, as the host reads them before it makes a document controller.
struct ARAFactory {
  std::size_t structSize = 0;
  int lowestSupportedApiGeneration = 0;
  int highestSupportedApiGeneration = 0;
  const char* factoryID = nullptr;
  const char* plugInName = nullptr;
  const char* manufacturerName = nullptr;
  const char* informationURL = nullptr;
  const char* version = nullptr;
  const char* documentArchiveID = nullptr;
  std::size_t compatibleDocumentArchiveIDsCount = 0;
  const char* const* compatibleDocumentArchiveIDs = nullptr;
  std::size_t analyzeableContentTypesCount = 0;
  const int* analyzeableContentTypes = nullptr;
  unsigned supportedPlaybackTransformationFlags = 0;
  bool supportsStoringAudioFileChunks = false;
  void (*initializeARA)(int apiGeneration) = nullptr;
  void (*uninitializeARA)() = nullptr;
  std::unique_ptr<ARADocumentControllerSpecialisation> (*createDocumentController)() = nullptr;
};

// The size of the factory record this layer fills.
inline constexpr std::size_t ARA_FACTORY_STRUCT_SIZE = 128;

// The layer's own start and end for a host; it keeps no process-wide state, so both have nothing to do.
inline void InitializeARA(int) {}
inline void UninitializeARA() {}

// Makes a new document controller of the given specialisation for a host.
template <typename Specialisation>
std::unique_ptr<ARADocumentControllerSpecialisation> CreateDocumentController() {
  return std::make_unique<Specialisation>();
}

}  // namespace dwara
