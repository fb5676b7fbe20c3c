#pragma once

// The pass over the finished file at the end of a job: the plug-ins' steps
// (stamps, security) when any is switched on, then the companion program.

class CFXC_JobContext;

// TRUE when the companion program may run: no plug-in step is switched on,
// or the steps could be applied.
bool FXC_RunPluginSteps(CFXC_JobContext* job);
