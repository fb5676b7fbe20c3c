#pragma once

// File > Email: the desktop's mail composer (xdg-email) gets the document as
// an attachment. The composer is watched for a while without holding up the
// window: when it is missing or fails, the desktop's mail program is started
// empty (xdg-open "mailto:") and the user is told to attach the file; when
// that fails too, the user learns that no mail program could take the file,
// and where the file to attach is.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/CFX_WideString.h"

// Starts a program and reports how it went: done(its exit code) when it
// ends within `timeoutMs`, done(-1) at once when it cannot be started,
// done(kProgramStillRunning) when it still runs then (it is left to run on
// its own).
constexpr int kProgramStillRunning = 259;
using WatchedProgramStarter = std::function<void(const std::vector<std::string>& argv, int timeoutMs,
                                                 std::function<void(int exitCode)> done)>;
// The starter in use; tests put their own in its place.
WatchedProgramStarter& GetWatchedProgramStarter();

// Hands the file at `path` to the mail composer as described above.
void ComposeMailWithAttachment(const CFX_WideString& path);
