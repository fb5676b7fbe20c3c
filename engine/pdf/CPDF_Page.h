#pragma once

// A page: loaded from its dictionary without parsing; its content is parsed
// into page objects on request (at once or in steps with a pause).

#include <memory>

#include "engine/graphics/CFX_FloatRect.h"
#include "engine/graphics/CFX_Matrix.h"
#include "engine/pdf/CPDF_PageObjectHolder.h"

class CPDF_Object;
class CPDF_ParseOptions;

namespace engine::detail {
class RecordedContent;
}

class CPDF_Page : public CPDF_PageObjectHolder {
 public:
  CPDF_Page();
  ~CPDF_Page() override;

  // Reads boxes, rotation and resources; nothing is parsed. bPageCache is
  // accepted for the engine's signature. FALSE without document or dictionary.
  BOOL Load(CPDF_Document* pDocument, CPDF_Dictionary* pPageDict, BOOL bPageCache = TRUE);

  // Parses the content (again with bReParse); pOptions is not used.
  void ParseContent(CPDF_ParseOptions* pOptions = nullptr, BOOL bReParse = FALSE);
  // Starts a parse in steps; ContinueParse(pause) does the steps.
  void StartParse(CPDF_ParseOptions* pOptions = nullptr, BOOL bReParse = FALSE);

  // A page attribute, inherited through the page tree.
  CPDF_Object* GetPageAttr(std::string_view name) const;
  // Crop box cut by the media box; the media box when there is no usable
  // crop box; 612 x 792 when there is no usable media box.
  CFX_FloatRect GetPageBBox() const { return m_BBox; }
  CFX_FloatRect GetMediaBox() const { return m_MediaBox; }
  // Size after rotation.
  float GetPageWidth() const { return m_PageWidth; }
  float GetPageHeight() const { return m_PageHeight; }
  // Rotate / 90 normalised to 0..3.
  int GetPageRotation() const { return m_Rotation; }
  float GetUserUnit() const { return m_UserUnit; }
  // Maps the page box into the device rectangle (xPos, yPos, xSize, ySize),
  // y downwards, turned clockwise by (page rotation + iRotate) quarter turns.
  void GetDisplayMatrix(CFX_Matrix& matrix, int xPos, int yPos, int xSize, int ySize, int iRotate) const;
  CFX_Matrix GetPageMatrix() const { return m_PageMatrix; }

  // Engine-side render cache: the page's recorded content, shared by every
  // render context, tile and viewer that draws this page, so the content is
  // run once and then only replayed. ClearRenderCache drops it (the page
  // left the view, or its content changed outside the content generator).
  void ClearRenderCache();
  DWORD GetRenderCacheGeneration() const { return m_RenderCacheGeneration; }
  // The recorded content for viewing or printing, made on first request and
  // kept until the render cache is cleared; null when the page cannot be
  // recorded (also remembered until then).
  std::shared_ptr<engine::detail::RecordedContent> GetRecordedContent(BOOL bPrinting);

 private:
  CFX_FloatRect m_BBox;
  CFX_FloatRect m_MediaBox;
  float m_PageWidth = 612;
  float m_PageHeight = 792;
  int m_Rotation = 0;
  float m_UserUnit = 1.0f;
  CFX_Matrix m_PageMatrix;
  DWORD m_RenderCacheGeneration = 0;
  std::shared_ptr<engine::detail::RecordedContent> m_pRecorded[2];
  bool m_bRecordFailed[2] = {false, false};
};
