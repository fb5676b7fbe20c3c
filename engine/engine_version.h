#pragma once

namespace engine {

// Version text of the engine library, the same for every deliverable.
const char* GetEngineVersion();

}  // namespace engine
