#pragma once

// The pass over the finished file at the end of a job: when a plug-in has a
// step switched on, the file is parsed, every plug-in applies its step to
// the document (in registration order), and the document is written again
// over the output file, encrypted when the job asks for it. The companion
// program runs after a pass that is done.

#include "engine/core/CFX_WideString.h"

class CFXC_JobContext;

enum FXC_POST_RESULT {
  // Nothing to do, or done: the companion program runs.
  FXC_POST_DONE = 0,
  // The pass could not run; the file stays as the driver wrote it and the
  // companion program does not run.
  FXC_POST_STOPPED,
  // The job asked for encryption that could not be applied: the job fails
  // and the unencrypted file must not stay.
  FXC_POST_FAILED,
};

struct FXC_POST_OUTCOME {
  FXC_POST_RESULT result = FXC_POST_DONE;
  CFX_WideString reason;  // for FXC_POST_FAILED
};

FXC_POST_OUTCOME FXC_RunPluginSteps(CFXC_JobContext* job);

// The encryption the job settings ask for now: 1 passwords, 2 certificates,
// else 0.
int FXC_GetRequestedEncryption();
