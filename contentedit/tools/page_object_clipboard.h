#pragma once

// The bytes behind the image tool's clipboard records ("TC_IMAGE"): one
// page object as a one-page PDF that holds just that object (its content
// and the resources it names), written by the engine's writer into a file
// of the tool's private folder, and read back with the engine's parser into
// objects of another page, its resources copied into that page's document.
//
// The folder is "marlowenPDFEditor" in the user's local data folder, 0700
// and the user's own; files are made there exclusively (0600). Records come
// from the system clipboard, where any program may put one: a file is read
// only when it is a regular file directly inside that folder (no link),
// owned by the user, of exactly the recorded size and under a cap, and its
// contents are parsed as any outside PDF.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/fx_system.h"

class CPDF_Page;
class CPDF_PageObject;

namespace ce_clip {

// Record files above this size are not read.
constexpr size_t kMaxRecordBytes = 256u << 20;
// The file names' prefix.
constexpr const char* kFilePrefix = "marlowenPDFEditor";

// The private folder, made when missing; empty when it cannot be had, or
// when what stands there is not a folder of the user's.
std::string PrivateFolder();
// A new file of the folder holding the bytes; its path, empty on failure.
// The files this process made go with RemoveOwnFiles.
std::string WriteRecordFile(const std::vector<BYTE>& bytes);
// The bytes of a record file under the rules above; false otherwise.
bool ReadRecordFile(const std::string& path, size_t size, std::vector<BYTE>& out);
// Removes the files this process made (at exit).
void RemoveOwnFiles();
// Removes what earlier runs left in the folder (at start).
void RemoveStaleFiles();

// The one-page PDF of a copy of the object of the page; false when it
// cannot be written. The object's marked content stays behind.
bool WriteObjectPdf(CPDF_Page* pPage, const CPDF_PageObject* pObj, std::vector<BYTE>& out);
// The objects a one-page PDF paints, made for the target page's document
// in content order; images lose their optional-content entry "OC". Empty
// for bytes that do not parse.
std::vector<std::unique_ptr<CPDF_PageObject>> ReadObjectPdf(const std::vector<BYTE>& bytes, CPDF_Page* pTarget);

}  // namespace ce_clip
