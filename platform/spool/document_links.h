#pragma once

// The converter's side of the printer's map data for a PDF that is printed
// page by page: the document's named destinations, its outline and its link
// annotations, in the printed pages' coordinates (points from each page's
// top-left corner), with the page total and the output path. An outline
// item or a link that goes to an explicit destination gets a named
// destination made for it. The mapping is published under the user's
// lock, so one converter at a time hands its data to the printer.

#include <memory>
#include <string>

#include "platform/filemap/NamedFileMapping.h"
#include "platform/filemap/map_data_format.h"
#include "platform/filemap/user_lock.h"

class CPDF_Document;

namespace platform {

// Builds the map data. Page i of the document is page i + 1 of the job.
MapData CollectDocumentLinks(CPDF_Document* doc, const std::u16string& outputPath);

// Holds published map data: the lock first, then the mapping; both go
// with the object.
class PublishedMapData {
 public:
  // False (nothing published, with a reason) when the mapping cannot be made.
  bool Publish(const MapData& data, std::string* error);
  bool IsPublished() const { return mapping_.IsOpen(); }
  // Whether the printer took the data (busy flag set).
  bool WasTaken() const;
  // Whether Publish failed because the lock file could not be used (one
  // that another user made, say), not for the data.
  bool WasLockRefused() const { return lockRefused_; }
  // Once the job's document has started, the driver has taken the data (or
  // never will): the mapping and the lock go, so that the job draws without
  // keeping the user's other jobs waiting.
  void EndHandOver();

 private:
  UserLock lock_;
  bool lockRefused_ = false;
  NamedFileMapping mapping_;
};

}  // namespace platform
