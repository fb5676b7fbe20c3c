#pragma once

// The document-to-PDF creator behind libdocforge.so: one `Creator` per
// conversion, the converter chosen by the source's extension, and the
// converters themselves (Office documents through the automation objects,
// text and rich text laid out here and printed to the virtual printer,
// images placed on a PDF page directly).

#include <cstdint>
#include <memory>
#include <string>

#include "platform/filemap/user_lock.h"

class CPDF_Document;

// Results of `Create`.
constexpr int kCreateDone = 0;
constexpr int kCreateBadSource = -1;    // empty path, unknown extension or kind
constexpr int kCreateNoExtension = -2;  // no '.' in the source path
constexpr int kCreateNoWord = -4;
constexpr int kCreateNoExcel = -5;
constexpr int kCreateNoPowerPoint = -6;
constexpr int kCreateFailed = -7;       // no PDF with a page came out

// The converter kinds of the extension table.
enum ExtensionKind {
  kKindUnknown = 0,
  kKindText = 1,
  kKindRichText = 2,
  kKindWord = 3,
  kKindExcel = 4,
  kKindPowerPoint = 5,
  kKindImage = 6,
};

// The lock that keeps one user's conversions apart: "FileName" is one value
// per user, so it is held from writing it to the end of the job.
inline constexpr const char16_t* kCreatorLockName = platform::kCreatorHandOffLock;

struct Creator {
  std::u16string source;
  std::u16string output;
  uint8_t flag1 = 0, flag2 = 0, flag3 = 0;
  std::u16string printer;
  platform::UserLock lock;
};

// The kind of an extension (without its dot), ignoring case; kKindUnknown
// when the table lacks it.
int ExtensionKindOf(const std::u16string& extension);

// HKCU "Software\Tessal\Docweaver" "FileName" = the path (REG_SZ, without
// its terminating NUL). False when the registry cannot be written.
bool WriteCreatorFileName(const std::u16string& path);

// The conversion of `Create`.
int RunCreate(Creator* creator);

// The converters; each answers a result of `Create`.
int ConvertByShellPrint(Creator* creator, int kind);
int ConvertWithWord(Creator* creator);
int ConvertWithExcel(Creator* creator);
int ConvertWithPowerPoint(Creator* creator);
int ConvertImage(Creator* creator);

// The image page's pieces: the document information and page tree of a
// new document, and the image placed as its first page. False when the
// document lacks what they need or the image cannot be read.
bool InitImageDocument(CPDF_Document* doc);
bool PlaceImagePage(CPDF_Document* doc, const std::u16string& source);
