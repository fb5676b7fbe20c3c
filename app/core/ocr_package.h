#pragma once

// The OCR add-on package: a zip file that is unpacked per user only after
// its SHA-256 matches the pinned value, and only when none of its entries
// would land outside the target folder.

#include <string>
#include <vector>

// The add-on's key below HKEY_CURRENT_USER ("IsInstalled", the pinned
// "PackageSha256" as hexadecimal text, the download address "Url").
constexpr const char16_t* kOcrAddonKey = u"Software\\Corvalis\\Folivane\\Addons\\OCR";

// Lower-case hexadecimal SHA-256 of the file; empty when it cannot be read.
std::string FileSha256(const std::string& path);

// 1 when the entry name stays inside the folder it is unpacked into: not
// empty, not absolute, no "..", no backslash, no drive.
int IsSafeZipEntry(const std::string& name);

enum class OcrUnpackResult { kOk = 0, kNoPin, kHashMismatch, kUnsafeEntry, kUnreadable, kUnpackFailed };

// Checks and unpacks the package into the folder (made when missing).
OcrUnpackResult UnpackOcrPackage(const std::string& zipPath, const std::string& targetFolder,
                                 const std::string& pinnedSha256);

// The pinned value and the user's add-on folder.
std::string ReadPinnedOcrSha256();
std::string GetOcrAddonFolder();
// Marks the add-on installed ("IsInstalled" 1) or reads that mark.
void SetOcrInstalled(int bInstalled);
int IsOcrInstalled();
// 1 when the adapter and its engine are where the package installs them
// (libquillon_ocr.so and Component/TextRecognizer/Engine/libFREngine.so in
// the program's library folder): on Linux the add-on is part of the package.
int IsOcrAdapterInstalled();
