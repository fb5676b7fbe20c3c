#pragma once

// Factories for the engine's byte streams. Every factory returns null when the
// stream cannot be had (a missing file, no permission, a folder, no memory);
// the caller releases what it gets with Release().

#include <cstddef>
#include <string>
#include <vector>

#include "engine/core/IFX_FileRead.h"
#include "engine/core/IFX_FileStream.h"
#include "engine/core/IFX_FileWrite.h"
#include "engine/core/IFX_MemoryStream.h"
#include "engine/core/IFX_Pause.h"
#include "engine/core/IFX_StreamRead.h"
#include "engine/core/IFX_StreamWrite.h"

// Modes of FX_CreateFileStream. 0 opens for reading and writing, creating the
// file when it is missing and keeping its bytes when it exists.
#define FX_FILEMODE_ReadOnly 1
#define FX_FILEMODE_Truncate 2

// File names are UTF-8 (char) or UTF-16 (FX_WCHAR), as the file system sees
// them after conversion to UTF-8.
IFX_FileRead* FX_CreateFileRead(const char* filename);
IFX_FileRead* FX_CreateFileRead(const FX_WCHAR* filename);
// Creates the file or empties an existing one.
IFX_FileWrite* FX_CreateFileWrite(const char* filename);
IFX_FileWrite* FX_CreateFileWrite(const FX_WCHAR* filename);
IFX_FileStream* FX_CreateFileStream(const char* filename, DWORD modes);
IFX_FileStream* FX_CreateFileStream(const FX_WCHAR* filename, DWORD modes);

// A growable memory stream, empty at first. Its bytes always lie in one block
// (`consecutive` is accepted for callers that ask for it).
IFX_MemoryStream* FX_CreateMemoryStream(BOOL consecutive = FALSE);
// A memory stream over the caller's `size` bytes. Without `takeOver` the
// stream reads and writes those bytes in place and never grows past them;
// with it the stream owns the block (allocated with malloc) and may grow it.
IFX_MemoryStream* FX_CreateMemoryStream(BYTE* buffer, size_t size, BOOL takeOver = FALSE);
// A read-only view of the caller's bytes, which must outlive the stream.
IFX_FileRead* FX_CreateMemoryFileRead(const BYTE* buffer, size_t size);

// Reads a whole regular file. FALSE, with the reason in *reason when given,
// for a file that cannot be opened, is no regular file (a folder, a device,
// a pipe), holds more than maxSize bytes or fails while it is read. Never
// throws and never waits for a writer.
BOOL FX_ReadWholeFile(const char* path, std::vector<BYTE>* bytes, std::string* reason = nullptr,
                      size_t maxSize = SIZE_MAX);
