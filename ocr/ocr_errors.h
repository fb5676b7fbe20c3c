#pragma once

// The result check every engine call goes through, and the exception log.

#include <string>
#include <string_view>

#include "ocr/CAbbyyException.h"

// Longest error text, in UTF-16 units.
constexpr size_t kMaxErrorText = 2047;

// Returns for a result that is not negative; otherwise throws
// CAbbyyException with the error text "File: ...\nLine: ...\nLine
// Description: <callText>\nAbbyy Description: <what the engine said>".
void CheckAbbyyResult(std::u16string_view callText, const char* sourceFile, int line, HRESULT result);

// The error text for a failed call (also used by the check).
std::u16string FormatAbbyyError(std::u16string_view callText, const char* sourceFile, int line, HRESULT result);

// Appends an entry (asterisk line, time stamp, the text) to
// "<local app data>/QuillonOCR/OCR_Exception.log"; drops it silently when the
// folder or file cannot be written.
void WriteOCRExceptionLog(std::u16string_view text);

// The path of the exception log (its folder may not exist yet).
std::string OCRExceptionLogPath();

// Checks an engine call: the call's text as the error names it, then the call.
#define CHECK_ABBYY(callText, call) CheckAbbyyResult(callText, __FILE__, __LINE__, (call))
