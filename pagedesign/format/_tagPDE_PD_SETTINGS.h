#pragma once

// The settings record every page element is driven by, and the parts the
// records share: the page range, the alignment and the source file. Each
// record reads and writes its settings document, the XML stored with the
// element in the PDF.

#include <memory>

#include "engine/core/CFX_ByteString.h"
#include "engine/core/CFX_WideString.h"
#include "engine/core/fx_system.h"

class CFX_FloatRect;
class CFX_Matrix;
class CPDF_Page;
class IPDE_PD_FormatServices;

// Pages an element goes on: zero-based indices; -1 unsets a value (an unset
// parity flag includes its pages).
struct _tagPDE_PD_PAGERANGE {
  int end = -1;
  int start = -1;
  int even = -1;  // nonzero: pages with an even page number (odd index)
  int odd = -1;   // nonzero: pages with an odd page number (even index)

  void Reset() { end = start = even = odd = -1; }
  BOOL Contains(int index) const;
  BOOL SelectsAnyPage(int pageCount) const;
  // The page's position among the range's pages.
  int Ordinal(int index) const;
  bool operator==(const _tagPDE_PD_PAGERANGE& o) const {
    return end == o.end && start == o.start && even == o.even && odd == o.odd;
  }
};

// Placement against an edge of the target: the offsets are inward distances
// in points (fractions of the target with unit 10).
struct _tagPDE_PD_ALIGNMENT {
  int unit = 1;        // 0 points, 1 inches, 2 mm, 3 cm, 4 picas, 10 percent
  int horizalign = 1;  // 0 left, 1 centre, 2 right
  int vertalign = 1;   // 0 top, 1 centre, 2 bottom
  float horizvalue = 0;
  float vertvalue = 0;

  void Reset(IPDE_PD_FormatServices* pServices);
  // Appends the translation that puts the content box, as `matrix` places
  // it, at the aligned spot of the target box; an unknown alignment leaves
  // the matrix as it is.
  void ApplyToMatrix(CFX_Matrix& matrix, const CFX_FloatRect& content,
                     const CFX_FloatRect& target) const;
  bool operator==(const _tagPDE_PD_ALIGNMENT& o) const;
};

// An image or PDF used by an element. The password lives in memory only.
struct _tagPDE_PD_SOURCEFILE {
  CFX_WideString fileName;
  CFX_ByteString password;
  int pageIndex = 0;
  int fileKind = -1;  // -1 unknown, 1 image file, 2 PDF file

  bool operator==(const _tagPDE_PD_SOURCEFILE& o) const {
    return pageIndex == o.pageIndex && fileKind == o.fileKind && fileName == o.fileName &&
           password == o.password;
  }
};

class _tagPDE_PD_SETTINGS {
 public:
  _tagPDE_PD_SETTINGS() = default;
  virtual ~_tagPDE_PD_SETTINGS() = default;
  _tagPDE_PD_SETTINGS(const _tagPDE_PD_SETTINGS&) = delete;
  _tagPDE_PD_SETTINGS& operator=(const _tagPDE_PD_SETTINGS&) = delete;

  // The record's settings document.
  virtual void WriteXml(CFX_ByteString& out, IPDE_PD_FormatServices* pServices) = 0;
  // Makes the page range unset.
  virtual void Reset(IPDE_PD_FormatServices* pServices) { m_PageRange.Reset(); }
  // Sets what the document holds; the rest keeps its value. FALSE, with the
  // record unchanged, for a document that does not parse or whose version
  // is refused.
  virtual BOOL ReadXml(const BYTE* data, size_t size, IPDE_PD_FormatServices* pServices) = 0;
  virtual BOOL Equals(const _tagPDE_PD_SETTINGS& other) const = 0;
  virtual BOOL IsEmpty() const { return FALSE; }
  // Copies the page range only.
  virtual void CopyFrom(const _tagPDE_PD_SETTINGS& other) { m_PageRange = other.m_PageRange; }
  virtual std::unique_ptr<_tagPDE_PD_SETTINGS> Clone() const = 0;

  _tagPDE_PD_PAGERANGE m_PageRange;
};
