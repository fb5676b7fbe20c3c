#pragma once

// An annotation of a page, drawing side: its appearance streams (normal,
// rollover, down; an appearance state picks among several) drawn onto a
// device, and a plain border when it has no appearance. Modules attach
// their own data to it as private data, freed with the annotation.

#include <cstdint>
#include <map>
#include <memory>

#include "engine/core/CFX_ByteString.h"
#include "engine/core/CFX_PrivateData.h"
#include "engine/core/fx_system.h"
#include "engine/graphics/CFX_FloatRect.h"
#include "engine/graphics/CFX_Matrix.h"

class CFX_RenderDevice;
class CPDF_Dictionary;
class CPDF_Document;
class CPDF_Page;
class CPDF_RenderOptions;
class CPDF_Stream;

namespace engine::detail {
class RecordedContent;
}

// Annotation flags (F).
#define ANNOTFLAG_INVISIBLE 0x01
#define ANNOTFLAG_HIDDEN 0x02
#define ANNOTFLAG_PRINT 0x04
#define ANNOTFLAG_NOZOOM 0x08
#define ANNOTFLAG_NOROTATE 0x10
#define ANNOTFLAG_NOVIEW 0x20
#define ANNOTFLAG_READONLY 0x40

class CPDF_Annot : public CFX_PrivateData {
 public:
  enum AppearanceMode { Normal = 0, Rollover = 1, Down = 2 };

  // pDict is observed (held by the page's Annots).
  CPDF_Annot(CPDF_Dictionary* pDict, CPDF_Document* pDoc);
  ~CPDF_Annot();
  CPDF_Annot(const CPDF_Annot&) = delete;
  CPDF_Annot& operator=(const CPDF_Annot&) = delete;

  CPDF_Dictionary* GetAnnotDict() const { return m_pAnnotDict; }
  CPDF_Document* GetDocument() const { return m_pDocument; }
  CFX_ByteString GetSubType() const;
  // F and the normalised Rect. Both are kept from the last read while the
  // document that holds the dictionary counts no edit (of any object) since:
  // a page of many annotations is drawn and hit-tested without reading each
  // dictionary again. A dictionary no document holds is read every time.
  DWORD GetFlags() const;
  CFX_FloatRect GetRect() const;

  // The appearance stream of the mode (rollover and down fall back to
  // normal), choosing by "AS" among states; null when none.
  CPDF_Stream* GetAPStream(AppearanceMode mode) const;
  // Matrix from the appearance's form space to user space: the form's
  // Matrix, then its box mapped onto the annotation rectangle.
  CFX_Matrix GetAPMatrix(CPDF_Stream* pStream) const;
  // Only the second step: the matrix a content stream sets before drawing
  // the appearance with "Do", which applies the form's Matrix itself.
  CFX_Matrix GetAPPlacementMatrix(CPDF_Stream* pStream) const;

  // Draws the appearance through pUser2Device; FALSE when there is none or
  // it cannot be drawn.
  BOOL DrawAppearance(const CPDF_Page* pPage, CFX_RenderDevice* pDevice, const CFX_Matrix* pUser2Device,
                      AppearanceMode mode, const CPDF_RenderOptions* pOptions);
  // Draws the border from "BS" / "Border" and "C": nothing for width 0,
  // hidden annotations or a missing colour.
  void DrawBorder(CFX_RenderDevice* pDevice, const CFX_Matrix* pUser2Device, const CPDF_RenderOptions* pOptions);
  // Forgets recorded appearances (after the appearance streams changed).
  void ClearCachedAP();

 private:
  // Brings the kept F and Rect up to the holder's edit count.
  void Refresh() const;

  CPDF_Dictionary* m_pAnnotDict;
  CPDF_Document* m_pDocument;
  // The kept values, and the holder and its edit count they were read at
  // (no holder: none kept).
  mutable const CPDF_Document* m_pReadHolder = nullptr;
  mutable uint64_t m_ReadEdits = 0;
  mutable DWORD m_Flags = 0;
  mutable CFX_FloatRect m_Rect;
  // Recorded appearance per stream, with the stream data version it had.
  struct Cached {
    DWORD version = 0;
    std::unique_ptr<engine::detail::RecordedContent> content;
  };
  std::map<const CPDF_Stream*, Cached> m_APCache;
};
