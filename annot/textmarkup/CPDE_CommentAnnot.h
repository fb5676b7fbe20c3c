#pragma once

// The editor object of the text markup comments: "Highlight", "Underline",
// "Squiggly", "StrikeOut" and "Caret" annotations, the area highlight (a
// "Highlight" holding "AreaHi") and the two halves of a replace edit (a
// "StrikeOut" with intent "StrikeOutTextEdit" grouped with a "Caret" with
// intent "Replace"). It draws the normal appearance from the
// quadrilaterals (P0 upper left, P1 upper right, P2 lower left, P3 lower
// right of each line), the colour and the opacity, and reads and writes the
// text-markup attributes of XFDF.

#include "annot/markup/CPDE_MarkupAnnot.h"

class CPDE_CommentAnnot : public CPDE_MarkupAnnot {
 public:
  CPDE_CommentAnnot(CPDF_Annot* pPDFAnnot, IPDE_PEPage* pPage) : CPDE_MarkupAnnot(pPDFAnnot, pPage) {}

  // The "Subtype", letter case as written.
  CFX_ByteString GetType() override { return GetSubtype(); }
  // The markup attributes, then "coords" (and a caret's "fringe" and
  // "symbol"); the import reads them before the markup attributes.
  void ExportXFDF(CXML_Element* pElement) override;
  void ImportXFDF(CXML_Element* pElement) override;
  void ResetAppearance() override;
  int GetAppearancePageMask() override { return 0x880; }
  int GetGeneralPageMask() override { return 0x43; }
  bool HasHistoryPage() override { return true; }
  bool CanEdit() override { return false; }
  // An area highlight's defaults under "AreaHighlight..."; the others also
  // under the names their tool reads.
  void SaveTypeDefaults(IReader_RegistryManager* pRegistry, const CFX_WideString& flag) override;

  // Creates the popup when missing and opens or closes it; bFocus gives the
  // note in the page view the keyboard focus.
  virtual void ShowPopup(int bOpen, IPDE_PageView* pPageView, int bFocus);
  // Takes the array.
  virtual void SetQuadPoints(CPDF_Array* pQuads);
  virtual void SetRD(const CFX_FloatRect& rd);
  // (RD[0], RD[1], RD[2], RD[3]) in the rectangle's left, bottom, right, top.
  virtual CFX_FloatRect GetRD();
  // The caret matrix: signs of a, b, c, d, then RD[2], RD[3].
  virtual void SetCaretDirection(float a, float b, float c, float d);
  // The normal appearance becomes a transparency group with the blend mode.
  virtual void SetBlendMode(const CFX_ByteString& mode);
  // The content by kind; 0 when the kind draws nothing.
  virtual int BuildAppearanceContent(CFX_ByteString& content);
  virtual int AppendQuadPath(CFX_ByteString& content, CPDF_Array* pQuads, int nQuad);
  virtual int AppendQuadPaths(CFX_ByteString& content);
  virtual void AppendSquigglyPath(const float x[4], const float y[4], CFX_ByteString& content);

  bool IsAreaHighlight();
  const CFX_Matrix& GetCaretMatrix() const { return m_CaretMatrix; }

 private:
  CFX_Matrix m_CaretMatrix;
};

// A new comment of the subtype on the page with both dates now.
CPDE_CommentAnnot* CreateCommentAnnot(const CFX_ByteString& subtype, IPDE_PEPage* pPage, const CFX_FloatRect& rect);
// "Underline", "Highlight", "Squiggly", "StrikeOut" or "Caret".
bool IsTextMarkupAnnot(CReader_Annot* pAnnot);
