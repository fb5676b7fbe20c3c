/*
 * Returns FV_VERSION as the version text of the engine library.
 */
#include "engine/engine_version.h"

namespace engine {

const char* GetEngineVersion() { return FV_VERSION; }

}  // namespace engine
