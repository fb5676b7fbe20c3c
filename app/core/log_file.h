#pragma once

// The application's trace sink: one time-stamped line per call appended to
// <application data>/Corvalis/Folivane/log/Folivane_LogFile.log. The file is
// opened and closed for every line. The "log" folder is made (0700) on first
// use; every failure drops the line silently.
//
// Values that look like secrets (passwords, tokens, keys after "=" or ":",
// the password part of a URL) are masked before they reach the file. When the
// file has reached 4 MiB it is moved aside to "Folivane_LogFile.log.1" (the
// earlier one replaced) and a new file is started, so what was logged stays
// readable.

#include <string>

#include "engine/core/CFX_WideString.h"

constexpr long long kLogFileSizeLimit = 4194304;

// The log file's path (POSIX form); empty when the application-data folder is
// unknown.
std::string GetLogFilePath();

void WriteLogLine(const CFX_WideString& text);

// The text with its secret values replaced by "****".
CFX_WideString MaskLogSecrets(const CFX_WideString& text);
