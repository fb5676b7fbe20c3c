#include "printer/driver/map_data.h"

#include <algorithm>
#include <cstring>

#include "platform/ddi/driver_ui.h"
#include "platform/filemap/NamedFileMapping.h"
#include "platform/paths/path_names.h"
#include "platform/paths/utf16_conversion.h"
#include "platform/sysinfo/code_page.h"
#include "printer/driver/CFXC_JobContext.h"
#include "printer/driver/CFXC_Object.h"
#include "printer/driver/pdf_encoders.h"

namespace {

void LogMapData(const std::u16string& text) {
  platform::ddi::GetDriverUiSink()->ReportStatus(text);
}

std::u16string Lower(std::u16string text) {
  for (char16_t& c : text)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  return text;
}

bool StartsWith(const std::u16string& text, const std::u16string& prefix) {
  return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

// Height in points of the n-th page written (from 1); 0 when there is none.
int PageHeight(const CFXC_JobContext* job, int page) {
  if (page < 1 || page > static_cast<int>(job->m_PageHeightsPt.size())) return 0;
  return job->m_PageHeightsPt[page - 1];
}

std::string Utf8(const std::u16string& text) { return platform::Utf16ToUtf8(text); }

// The bytes a reader compares name-tree keys by: the code page's bytes, or
// FE FF and UTF-16BE when the code page lacks a character (as ToPdfString).
std::string KeyBytes(const std::u16string& name) {
  bool lossy = false;
  std::string bytes = platform::WideToCodePage(name, platform::kCodePageAnsi, &lossy);
  if (!lossy) return bytes;
  bytes = "\xFE\xFF";
  for (char16_t unit : name) {
    bytes.push_back(static_cast<char>(unit >> 8));
    bytes.push_back(static_cast<char>(unit & 0xFF));
  }
  return bytes;
}

}  // namespace

CFX_ByteString FXC_ToPdfUriString(const std::u16string& uri) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string encoded;
  for (unsigned char b : platform::Utf16ToUtf8(uri)) {
    if (b <= 0x20 || b >= 0x7F) {
      encoded += '%';
      encoded += kHex[b >> 4];
      encoded += kHex[b & 15];
    } else {
      encoded += static_cast<char>(b);
    }
  }
  // Pure ASCII now: ToPdfString escapes the delimiters.
  return ToPdfString(CFX_WideString(std::u16string_view(platform::Utf8ToUtf16(encoded))));
}

bool FXC_IsAllowedLink(int kind, const std::u16string& target) {
  if (target.empty()) return false;
  const std::u16string lower = Lower(target);
  switch (kind) {
    case FXC_LINK_DEST:
      return true;
    case FXC_LINK_URI:
      return StartsWith(lower, u"http://") || StartsWith(lower, u"https://") ||
             StartsWith(lower, u"mailto:") || StartsWith(lower, u"ftp://");
    case FXC_LINK_NAMED:
      return target == u"NextPage" || target == u"PrevPage" || target == u"FirstPage" ||
             target == u"LastPage";
    default: {
      // A document to open: no scheme, no program, nothing run.
      if (lower.find(u':') != std::u16string::npos &&
          !(lower.size() >= 3 && lower[1] == u':' && (lower[2] == u'\\' || lower[2] == u'/')))
        return false;
      for (char16_t c : target)
        if (c < 0x20) return false;
      const size_t slash = lower.find_last_of(u"/\\");
      const std::u16string name = slash == std::u16string::npos ? lower : lower.substr(slash + 1);
      const size_t dot = name.rfind(u'.');
      if (dot == std::u16string::npos || dot + 1 == name.size()) return false;
      static const char16_t* const kPrograms[] = {
          u"exe", u"com", u"bat", u"cmd", u"scr", u"pif", u"msi", u"msp", u"cpl", u"lnk",
          u"vbs", u"vbe", u"js",  u"jse", u"wsf", u"wsh", u"ps1", u"psm1", u"hta", u"jar",
          u"sh",  u"bash", u"csh", u"ksh", u"zsh", u"py", u"pl",  u"rb",  u"php", u"run",
          u"bin", u"app", u"appimage", u"desktop", u"command", u"reg", u"inf", u"dll", u"so",
          u"url", u"scf", u"application", u"gadget", u"msc", u"elf"};
      const std::u16string ext = name.substr(dot + 1);
      for (const char16_t* program : kPrograms)
        if (ext == program) return false;
      return true;
    }
  }
}

int ReadMapData(CFXC_JobContext* job) {
  auto mapping = std::make_shared<platform::NamedFileMapping>();
  if (!mapping->Open(FXC_MAP_DATA_NAME, platform::NamedFileMapping::Access::ReadWrite)) return 0;
  std::unique_ptr<platform::MappedView> view =
      mapping->MapView(platform::NamedFileMapping::Access::ReadWrite);
  if (!view) return 0;
  int busy = 0;
  if (!view->ReadInt32(12, &busy) || busy != 0) return 0;
  // Taken: no other job uses this data, even when it turns out unusable.
  view->WriteInt32(12, 1);

  auto data = std::make_shared<FXC_MapData>();
  std::string why;
  if (!platform::ParseMapData(view->GetData(), view->GetSize(), data.get(), &why)) {
    LogMapData(u"The converter's links and bookmarks were left out: " +
               platform::Utf8ToUtf16(why) + u".");
    return 0;
  }
  const std::u16string& path = data->outputPath;
  const std::string fsPath = platform::ToPosixPath(Utf8(path));
  if (fsPath.empty() || fsPath[0] != '/') {
    LogMapData(u"The converter's output path \"" + path + u"\" is not absolute; it is not used.");
    return 0;
  }
  if (!job->m_File.Create(fsPath)) {
    LogMapData(u"The converter's output file \"" + path + u"\" cannot be created: " +
               platform::Utf8ToUtf16(job->m_File.GetError()) + u".");
    return 0;
  }
  job->m_OutputPath = CFX_WideString(std::u16string_view(path));
  job->m_nTotalPages = data->totalPages;
  job->m_pMapData = std::move(data);
  job->m_pMapping = std::move(mapping);
  job->m_hProgress =
      platform::ddi::FindWindowW(FXC_CONVERTER_WINDOW_CLASS, FXC_CONVERTER_WINDOW_TITLE);
  return 1;
}

void ReleaseMapData(CFXC_JobContext* job) {
  job->m_bMapMode = FALSE;
  job->m_nTotalPages = 0;
  job->m_pMapData.reset();
  job->m_pMapping.reset();
  job->m_PageHeightsPt.clear();
}

void WriteLinkAnnotations(CFXC_JobContext* job, CFXC_Dictionary* page) {
  const FXC_MapData* data = job->m_pMapData.get();
  if (!job->m_bMapMode || !data || data->links.empty()) return;
  const int number = job->GetPageCount() + 1;
  const int height = job->m_nPageHeightPt;
  std::string annots = "[";
  auto range = data->links.equal_range(number);
  for (auto it = range.first; it != range.second; ++it) {
    const FXC_MapLink& link = it->second;
    if (!FXC_IsAllowedLink(link.kind, link.target)) {
      LogMapData(u"A link to \"" + link.target + u"\" on page " +
                 platform::Utf8ToUtf16(std::to_string(number)) + u" was left out.");
      continue;
    }
    const CFX_WideString target(std::u16string_view(link.target));
    CFXC_Dictionary annot;
    SetLiteral(&annot, "/Subtype", "/Link");
    if (link.kind == FXC_LINK_DEST) {
      SetLiteral(&annot, "/Dest", ToPdfString(target));
    } else {
      CFXC_Dictionary action;
      if (link.kind == FXC_LINK_URI) {
        SetLiteral(&action, "/URI", FXC_ToPdfUriString(link.target));
        SetLiteral(&action, "/S", "/URI");
      } else if (link.kind == FXC_LINK_NAMED) {
        SetLiteral(&action, "/N", CFX_ByteString("/" + Utf8(link.target)));
        SetLiteral(&action, "/S", "/Named");
      } else {
        SetLiteral(&action, "/F", ToPdfString(target));
        SetLiteral(&action, "/S", "/Launch");
      }
      const int actionNum = job->NextObjectNumber();
      job->WriteObject(actionNum, &action);
      SetReference(&annot, "/A", actionNum);
    }
    // Worked out in 64 bits: no value of the data can overflow.
    const long long h = height;
    SetLiteral(&annot, "/Rect",
               CFX_ByteString("[" + std::to_string(link.left) + " " +
                              std::to_string(h - link.bottom) + " " +
                              std::to_string(link.right) + " " +
                              std::to_string(h - link.top) + "]"));
    SetLiteral(&annot, "/Border", "[0 0 0]");
    const int annotNum = job->NextObjectNumber();
    job->WriteObject(annotNum, &annot);
    annots += std::to_string(annotNum) + " 0 R ";
  }
  annots += "]";
  SetLiteral(page, "/Annots", CFX_ByteString(annots));
}

void WriteNamesAndOutlines(CFXC_JobContext* job, int* namesNum, int* outlinesNum) {
  if (namesNum) *namesNum = 0;
  if (outlinesNum) *outlinesNum = 0;
  const FXC_MapData* data = job->m_pMapData.get();
  if (!job->m_bMapMode || !data) return;
  const int pages = job->GetPageCount();

  // Readers search the name tree by the keys' bytes: written in that order.
  std::vector<std::pair<std::string, const std::pair<const std::u16string, FXC_MapDest>*>> sorted;
  for (const auto& entry : data->dests) sorted.emplace_back(KeyBytes(entry.first), &entry);
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::string names;
  for (const auto& [key, entry] : sorted) {
    const std::u16string& name = entry->first;
    const FXC_MapDest& dest = entry->second;
    // A destination on a page that was never written would point at nothing.
    if (dest.page < 1 || dest.page > pages) {
      LogMapData(u"The destination \"" + name + u"\" names a page that was not printed; it "
                 u"was left out.");
      continue;
    }
    const int height = PageHeight(job, dest.page);
    const int top = (dest.y >= 0 && dest.y <= height) ? height - dest.y : 0;  // both in range
    const CFX_ByteString text = ToPdfString(CFX_WideString(std::u16string_view(name)));
    names += std::string(text.AsStringView()) + " [" +
             std::to_string(job->m_Pages[dest.page - 1]) + " 0 R /XYZ 0 " +
             std::to_string(top) + " null] ";
  }
  if (!names.empty() && namesNum) {
    CFXC_Literal array(CFX_ByteString("[" + names + "]"));
    const int arrayNum = job->NextObjectNumber();
    job->WriteObject(arrayNum, &array);
    CFXC_Dictionary tree;
    SetReference(&tree, "/Names", arrayNum);
    const int treeNum = job->NextObjectNumber();
    job->WriteObject(treeNum, &tree);
    CFXC_Dictionary dests;
    SetReference(&dests, "/Dests", treeNum);
    *namesNum = job->NextObjectNumber();
    job->WriteObject(*namesNum, &dests);
  }

  const std::vector<FXC_MapOutline>& items = data->outlines;
  if (items.empty() || !outlinesNum) return;
  const int count = static_cast<int>(items.size());
  auto valid = [count](int index) { return index >= 1 && index < count; };
  // Every link of the tree must name an item that is written.
  bool sound = valid(items[0].first) && valid(items[0].last);
  for (int i = 1; sound && i < count; ++i) {
    const FXC_MapOutline& item = items[i];
    sound = item.parent >= 0 && item.parent < count;
    for (int link : {item.prev, item.next, item.first, item.last})
      if (link >= 0 && !valid(link)) sound = false;
  }
  if (!sound) {
    LogMapData(u"The converter's bookmarks name items that do not exist; they were left out.");
    return;
  }
  const int root = job->NextObjectNumber();
  CFXC_Dictionary dict;
  SetLiteral(&dict, "/Type", "/Outlines");
  SetReference(&dict, "/First", items[0].first + root);
  SetReference(&dict, "/Last", items[0].last + root);
  job->WriteObject(root, &dict);
  for (int i = 1; i < count; ++i) {
    const FXC_MapOutline& item = items[i];
    ClearDictionary(&dict);
    SetText(&dict, "/Title", CFX_WideString(std::u16string_view(item.title)));
    if (!item.dest.empty())
      SetLiteral(&dict, "/Dest", ToPdfString(CFX_WideString(std::u16string_view(item.dest))));
    SetReference(&dict, "/Parent", item.parent + root);
    if (item.prev >= 0) SetReference(&dict, "/Prev", item.prev + root);
    if (item.next >= 0) SetReference(&dict, "/Next", item.next + root);
    if (item.first >= 0) SetReference(&dict, "/First", item.first + root);
    if (item.last >= 0) SetReference(&dict, "/Last", item.last + root);
    const int objnum = job->NextObjectNumber();
    job->WriteObject(objnum, &dict);
  }
  *outlinesNum = root;
}
