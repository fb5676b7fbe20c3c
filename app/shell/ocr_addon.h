#pragma once

// The OCR add-on: whether it is installed, and the download of its package
// ("tessalocr.zip" in the user's add-on folder) with resumption of an
// interrupted transfer. The download state lives under the add-on's key so
// that a later run resumes where this one stopped.
//
// The download and the worker run on a worker thread. They reach the user
// interface only through an OcrDownloadSink, whose callbacks must post to the
// user-interface thread; they never block on it.

#include <atomic>
#include <functional>
#include <string>

#include "engine/core/CFX_WideString.h"
#include "engine/core/fx_system.h"

// HKEY_CURRENT_USER key of the add-on's state.
constexpr const char16_t* kOcrAddonRegKey = u"Software\\Corvalis\\Folivane\\Addons\\OCR";
// Below the user's application-data folder.
constexpr const char* kOcrAddonFolder = "Corvalis/Folivane/Addons";
constexpr const char* kOcrPackageName = "tessalocr.zip";
// The package's download address and the SHA-256 it must have, as shipped.
// Both are settings ("Url", "PackageSha256") under the add-on's key. On
// Linux the add-on (the adapter and its engine) is part of the package, so
// no address is set by default: without one the install dialog names the
// package to install.
constexpr const char* kOcrShippedUrl = "";
// Two lines of the dialog's status line: a longer text is cut off.
constexpr const char16_t* kOcrFromPackageText =
    u"The OCR add-on of the package folivane is missing: sudo apt-get install --reinstall folivane";
constexpr const char* kOcrShippedSha256 = "5c1f0d3b6f0e4d7fa2b84f6a1a3cb7e0e9f7a6f4d3f0e2b1c0a9d8e7f6a5b4c3";

// Result codes of gDownloadFile.
enum : int {
  kOcrDownloadAlreadyComplete = 1,
  kOcrDownloadOk = 0,
  kOcrDownloadBadUrl = -1,
  kOcrDownloadNoConnection = -2,
  kOcrDownloadNoRequest = -3,
  kOcrDownloadBadStatus = -4,
  kOcrDownloadEmptyUrl = -5,
  kOcrDownloadEmptyPath = -6,
  kOcrDownloadFileError = -7,
  kOcrDownloadIncomplete = -8,
};

// What the download tells the install dialog. Every callback is called on
// the worker thread and must only post; unset callbacks are skipped.
struct OcrDownloadSink {
  std::function<void(const CFX_WideString&)> status;   // the status line
  std::function<void(const CFX_WideString&)> caption;  // "Downloading: "
  std::function<void(int nLow, int nHigh)> range;
  std::function<void(int nPos)> pos;
  std::function<void()> complete;  // progress to its maximum
  // The dialog ends: 1 after a completed, verified download.
  std::function<void(int bSucceeded)> finish;
  // The package is ready: the main frame starts the unpacking copy.
  std::function<void()> packageReady;
  std::function<void(const CFX_WideString&)> messageBox;
};

struct OcrDownloadOptions {
  // Bytes per chunk: each chunk moves the progress and is recorded.
  size_t chunkSize = 1024;
  // Only https with certificate checks, unless a caller (the tests against
  // a local server) allows plain http.
  bool allowPlainHttp = false;
  // An extra CA bundle to trust (empty: the system's).
  std::string caFile;
  // The Accept-Language value (empty: the user's ISO 639 language).
  std::string language;
  // Set by the main frame to stop the transfer between chunks.
  const std::atomic<bool>* stop = nullptr;
  // Seconds without a connection before giving up.
  long connectTimeoutSeconds = 30;
};

// The state values under the add-on's key ("IsInstalled", "CurDownloadSize",
// "CurPos", "IsDownloadFinsh"): a missing value reads 0.
DWORD ReadOcrAddonValue(const char16_t* name);
void WriteOcrAddonValue(const char16_t* name, DWORD value);
// The "Url" and "PackageSha256" settings, with the shipped values when unset.
std::string ReadOcrDownloadUrl();
std::string ReadOcrPackageSha256();

// Non-zero when the add-on is installed; logs which.
BOOL CheckOCRAddons();

// The package's path; the folder is made (0700) when `create` is set. Empty
// when the application-data folder cannot be had or made.
std::string GetOcrPackagePath(bool create);

// Lower-case hexadecimal SHA-256 of a file; empty when it cannot be read.
std::string OcrFileSha256(const std::string& path);

// Downloads url to path (see the result codes), resuming from the file's
// length when `resume` is set and the server honours the range.
int gDownloadFile(const OcrDownloadSink& sink, const std::string& url, const std::string& path,
                  int resume, const OcrDownloadOptions& options = OcrDownloadOptions());

// The worker: downloads the package into the add-on folder (resuming when the
// recorded state says so), checks the whole file against the pinned SHA-256
// (a mismatch deletes it and says so), then ends the dialog and asks for the
// unpacking start. Returns the download's result, or -9 when the package was
// refused, -10 when the folder could not be had.
int gDoOCRDownloandAndInstallThreadProc(const OcrDownloadSink& sink, const std::string& url,
                                        const OcrDownloadOptions& options = OcrDownloadOptions());
