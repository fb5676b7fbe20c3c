#pragma once

// The engine's own background threads (render workers recording and
// drawing pages, the thread that gives freed heap back to the system).

// Stops them: queued work is dropped, running work is asked to stop and
// waited for. A program calls it before it exits, once its documents are
// closed, so that nothing draws while static destruction takes the
// backend's state away. Work asked for later starts them again.
void FX_StopBackgroundWork();
