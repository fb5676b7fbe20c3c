#pragma once

// The header/footer stamp: on every page, each non-empty position becomes
// its own form XObject in the "Headers/Footers" layer (page-element subtype
// /HF), with a HeaderFooterSettings document, registered in the page's
// resources and painted by a content stream appended to the page. The font,
// the layer and the membership are made once per run.

#include <ctime>

#include "engine/core/CFX_ByteString.h"
#include "engine/core/CFX_WideString.h"
#include "engine/core/fx_system.h"
#include "printer/core/HeadFootStampSettings.h"

class CPDF_Dictionary;
class CPDF_Document;
class CPDF_EmbeddedFont;

class HeadFootStamper {
 public:
  // Both are observed; the settings' page-index counter runs on.
  HeadFootStamper(CPDF_Document* pDoc, HeadFootStampSettings* pSettings);

  // Finds the document's "Headers/Footers" group or makes one with its
  // membership dictionary. FALSE when the catalog cannot take it.
  BOOL SetupLayer();
  // The layer, then every page. FALSE without a layer.
  BOOL StampDocument();

  // The text of a template on page `pageNumber` (1-based) at `now`: every
  // "<<CompanyName>>" becomes "Quillon", every "<<page 1>>" "page N", and
  // every "<<mm/dd/yyyy>>" the local date.
  static CFX_WideString ExpandTemplate(const CFX_WideString& text, int pageNumber, time_t now);
  // The HeaderFooterSettings document of a record, with the record's
  // page-index format. `psName` is the font's PostScript name as written
  // (UTF-8, escaped).
  static CFX_ByteString BuildSettingsXml(const HeadFootStampSettings& settings,
                                         const CFX_ByteString& psName);

  DWORD GetMembershipObjNum() const { return m_dwMembershipObjNum; }
  CPDF_Dictionary* GetLayerGroup() const { return m_pGroup; }

 private:
  void StampPage(int index);
  // The form of one element laid out on the media box; its object number,
  // 0 when the element is dropped.
  DWORD BuildElement(const CFX_WideString& text, int position, const float box[4]);
  // The page's own resource dictionary, made from the inherited one when
  // the page has none.
  CPDF_Dictionary* GetPageResources(CPDF_Dictionary* pageDict);
  // Registers the form and the page's graphics state and paints them after
  // the page's content. FALSE when the page cannot take them.
  BOOL PaintElement(CPDF_Dictionary* pageDict, CPDF_Dictionary* resources, DWORD formObjNum,
                    DWORD* stateObjNum, BOOL* firstOnPage);

  CPDF_Document* m_pDocument;
  HeadFootStampSettings* m_pSettings;
  CPDF_EmbeddedFont* m_pFont = nullptr;
  CPDF_Dictionary* m_pGroup = nullptr;
  DWORD m_dwMembershipObjNum = 0;
  BOOL m_bLayerReady = FALSE;
  time_t m_Now;
};
