#pragma once

// Private to engine/pdf: a few threads shared by the process that record
// and draw pages for renderers working in the background. Jobs run in the
// order they came; each owns (through shared pointers) what it works on, so
// its requester may go away while it runs.

#include <functional>

namespace engine::detail {

void SubmitRenderJob(std::function<void()> job);

}  // namespace engine::detail
