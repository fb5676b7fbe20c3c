#pragma once

// Private to engine/pdf: object numbers a file claims beyond what its length
// can hold. The backend makes its cross-reference table as long as the
// largest object number it meets (a sparse table section, an object header
// its repair finds) and clears it: a 400-byte file naming object 7999999
// made it clear hundreds of MB. Such a file is read from a copy whose far
// objects are renumbered into free low numbers (written with leading zeros,
// so every offset stays): a file whose sections read soundly keeps them
// (read apart from the backend, see pdf_listed_objects.h, and given to it
// as one table of the objects in use), any other has its tables left to
// the backend's repair, as other readers drop or repair numbers past their
// limit.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <thread>
#include <utility>
#include <vector>

#include "engine/core/fx_system.h"

namespace engine::detail {

// The largest table a file of `fileLength` bytes may claim: one entry a
// byte, and never fewer than 65536.
size_t ObjectNumberBound(size_t fileLength);

// When `file` claims a table past ObjectNumberBound (an object header or a
// table section beyond it): writes to *pOut the copy the backend reads
// instead and returns true. Object headers and references past the bound
// are renumbered (a reference to no such object becomes one to object 0,
// which reads as null). When the file's sections read soundly and list
// every far object something refers to, the objects of its object streams
// follow its bytes as plain objects, renumbered too, and a table of every
// object in use ends the copy. Otherwise (and always with `everyHeader`)
// the copy has the file's length, "startxref" is made unreadable so that
// the backend rebuilds its table from the objects. False (and *pOut
// untouched) for every other file. Comments and stream data are left as
// they are; strings too, except, in a rebuilt copy, where they hold the
// digits of a far header or reference (a rebuild may read a damaged string
// as tokens). Far claims inside strings alone make no copy, unless
// `everyHeader` (for a file the backend rebuilds anyway).
bool RenumberFarObjects(std::span<const BYTE> file, std::vector<BYTE>* pOut, bool everyHeader = false);

// Whether the last "startxref" of the file leads to a table stream (not
// read here), or to a table whose every entry in use gives the offset of
// its object's header: the backend reads that table, no rebuild.
bool StartxrefLeadsToSoundTable(std::span<const BYTE> file);

// What one pass over a file's bytes finds for the checks made when it
// opens, so that the file is read once, not once for each.
struct FileObjectScan {
  // The object headers "N G obj" (the numbers after white space, "obj"
  // standing alone), in the order of the file, as a repair finds them in
  // the body: N from 1 to 8388607, G up to 65535. Stream data and strings
  // are not skipped.
  std::vector<std::pair<uint32_t, uint32_t>> headers;
  // Whether the file may claim a table past ObjectNumberBound: false only
  // when RenumberFarObjects would return false.
  bool mayClaimFarNumbers = false;
  // Every run of ten digits or more (each [start, end), in order) whose
  // number is beyond 2147483647 and that may start a token (after white
  // space, one of "[<>]()", or a sign after those): where alone an integer
  // token beyond 32 bits can stand (RestoreWideIntegers).
  std::vector<std::pair<size_t, size_t>> wideDigitRuns;
  // Where the file's last "startxref" starts; npos (SIZE_MAX) when it has none.
  size_t lastStartxref = SIZE_MAX;
};
// Told each piece [begin, end) of the file once it is read (on the thread
// that read it): a caller whose bytes are a mapped file lets them go.
using ScanReadNotice = std::function<void(size_t begin, size_t end)>;
FileObjectScan ScanFileObjects(std::span<const BYTE> file, const ScanReadNotice& read = {});
// The same, the file read by `ranges` threads (the first the caller's),
// in as many parts or, in a large file, in more; ScanFileObjects splits
// large files.
FileObjectScan ScanFileObjectsInRanges(std::span<const BYTE> file, unsigned ranges,
                                       const ScanReadNotice& read = {});

// ScanFileObjects made on threads of their own while the caller goes on.
// `file` must stay as it is until Wait returns (or the object goes).
class FileObjectScanInBackground {
 public:
  explicit FileObjectScanInBackground(std::span<const BYTE> file, ScanReadNotice read = {});
  ~FileObjectScanInBackground();  // waits for the scan
  FileObjectScanInBackground(const FileObjectScanInBackground&) = delete;
  FileObjectScanInBackground& operator=(const FileObjectScanInBackground&) = delete;

  // Whether the scan runs meanwhile (else Wait makes it).
  bool IsRunning() const { return thread_.joinable(); }
  // The scan, once; made here when its thread could not.
  FileObjectScan Wait();

 private:
  std::span<const BYTE> file_;
  ScanReadNotice read_;
  FileObjectScan result_;
  bool done_ = false;
  std::thread thread_;
};

}  // namespace engine::detail
