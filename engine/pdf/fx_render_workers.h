#pragma once

// Private to engine/pdf: a few threads shared by the process that record
// and draw pages for renderers working in the background. Jobs run in the
// order they came; each owns (through shared pointers) what it works on, so
// its requester may go away while it runs.
//
// A job names the document it reads (null: none). The document's jobs are
// stopped and waited for before it is freed (CancelRenderJobs), and every
// job is before the process exits (StopRenderWorkers, through
// FX_StopBackgroundWork): the drawing reads backend state (fonts, images,
// colour tables) that static destruction takes away.
//
// `cancel` (may be empty) makes the job's run end soon: called from another
// thread while the job runs, or before it ran; a job stopped before it
// started is still run once, after its cancel, so that it ends the way a
// stopped job ends (whoever waits for it learns it ended). A job without a
// cancel is dropped instead.

#include <functional>

class CPDF_Document;

namespace engine::detail {

void SubmitRenderJob(std::function<void()> job, const CPDF_Document* pOwner = nullptr,
                     std::function<void()> cancel = {});

// Stops the jobs of the document: those waiting end at once (on this
// thread), those running are cancelled and waited for. A thread holding the
// document's lock lets go of it meanwhile (a recording unwinds under it).
void CancelRenderJobs(CPDF_Document* pOwner);

// Stops every job as CancelRenderJobs does and joins the workers; a later
// job starts them again. Not from a render job.
void StopRenderWorkers();

// Whether the calling thread is one of the render workers.
bool IsRenderWorkerThread();

}  // namespace engine::detail
