#pragma once

// Links, outlines and named destinations a converter hands over beside the
// print job in the shared map data (platform/filemap/map_data_format.h). The
// data is read by its own counts and refused whole when any record disagrees
// with them; the job then prints the ordinary way.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/core/CFX_ByteString.h"
#include "engine/core/CFX_WideString.h"
#include "platform/filemap/map_data_format.h"

class CFXC_Dictionary;
class CFXC_JobContext;

// The converter's progress window the driver looks for.
inline constexpr char16_t FXC_CONVERTER_WINDOW_CLASS[] = u"#32770";
inline constexpr char16_t FXC_CONVERTER_WINDOW_TITLE[] = u"Quillon Creator - converting status.";

using FXC_MapDest = platform::MapDest;
using FXC_MapOutline = platform::MapOutline;
using FXC_MapLink = platform::MapLink;
using FXC_MapData = platform::MapData;
inline constexpr const char16_t* FXC_MAP_DATA_NAME = platform::kMapDataName;
enum FXC_MapLinkKind { FXC_LINK_DEST = 0, FXC_LINK_LAUNCH = 1, FXC_LINK_URI = 2, FXC_LINK_NAMED = 3 };

// 1 when map data was taken and the output file created (the output path,
// progress window and page total then come from it), else 0.
int ReadMapData(CFXC_JobContext* job);
// Empties the tables, closes the mapping and leaves map mode.
void ReleaseMapData(CFXC_JobContext* job);
// Adds the page's link annotations to its dictionary.
void WriteLinkAnnotations(CFXC_JobContext* job, CFXC_Dictionary* page);
// The name tree and the outline root; 0 for what the document lacks.
void WriteNamesAndOutlines(CFXC_JobContext* job, int* namesNum, int* outlinesNum);

// The PDF string of a URI: characters outside printable ASCII as
// percent-encoded UTF-8, then escaped as a literal string.
CFX_ByteString FXC_ToPdfUriString(const std::u16string& uri);
// Whether a link of the map data may be written (URIs of http, https,
// mailto and ftp; files that are documents, not programs; the four page
// turning named actions; destinations with a name).
bool FXC_IsAllowedLink(int kind, const std::u16string& target);
