#pragma once

// Parses a content stream into page objects of a holder: all operators,
// inline images, marked content and nested form XObjects (depth-limited and
// cycle-guarded). Damaged or hostile content ends the parse quietly with the
// objects found so far.

#include <memory>
#include <set>
#include <vector>

#include "engine/core/CFX_ByteString.h"
#include "engine/core/IFX_Pause.h"
#include "engine/graphics/CFX_Matrix.h"
#include "engine/graphics/CFX_PathData.h"
#include "engine/pdf/CPDF_ClipPath.h"
#include "engine/pdf/CPDF_ColorState.h"
#include "engine/pdf/CPDF_ContentLexer.h"
#include "engine/pdf/CPDF_ContentMark.h"
#include "engine/pdf/CPDF_GeneralState.h"
#include "engine/pdf/CPDF_GraphState.h"
#include "engine/pdf/CPDF_Object.h"
#include "engine/pdf/CPDF_TextState.h"

class CPDF_Dictionary;
class CPDF_PageObject;
class CPDF_PageObjectHolder;
class CPDF_Stream;
class CPDF_TextObject;

// The graphics state while parsing (saved by "q", restored by "Q").
struct CPDF_AllStates {
  CFX_Matrix m_CTM;
  CPDF_ClipPath m_ClipPath;
  CPDF_GraphState m_GraphState;
  CPDF_ColorState m_ColorState;
  CPDF_TextState m_TextState;
  CPDF_GeneralState m_GeneralState;
  CFX_Matrix m_TextMatrix;
  CFX_Matrix m_TextLineMatrix;
  float m_TextLeading = 0;
};

class CPDF_StreamContentParser {
 public:
  // Deepest nesting of form XObjects, saved states and operand objects.
  static constexpr int kMaxFormLevel = 12;
  static constexpr int kMaxStateDepth = 512;
  static constexpr int kMaxObjectDepth = CPDF_ContentLexer::kMaxObjectDepth;

  CPDF_StreamContentParser(CPDF_PageObjectHolder* pHolder, const CFX_Matrix& initialCTM,
                           const CPDF_AllStates* pStates, int level, std::set<const CPDF_Stream*>* pChain);
  ~CPDF_StreamContentParser();

  void SetData(std::vector<BYTE> data) { m_Lexer.SetData(std::move(data)); }
  // Parses further; TRUE when the content has been parsed to its end.
  BOOL Continue(IFX_Pause* pPause);
  int EstimateProgress() const;
  BOOL HasTransparency() const { return m_bTransparency; }

  // The byte count of an inline image's data when its dictionary tells it
  // (not filtered, with a size): 0 when the data end at "EI", UINT64_MAX
  // when the size cannot be. pColorSpace is the image's colour space with
  // a resource name already looked up.
  static uint64_t InlineImageDataLength(const CPDF_Dictionary* pImageDict, CPDF_Object* pColorSpace);

 private:
  void OnOperator(const CFX_ByteString& op);
  void ClearOperands();
  float GetNumber(int fromEnd) const;  // 0 is the last operand
  CFX_ByteString GetName(int fromEnd) const;
  CPDF_Object* GetOperand(int fromEnd) const;
  int OperandCount() const { return static_cast<int>(m_Operands.size()); }
  CPDF_Object* FindResource(const char* type, const CFX_ByteString& name) const;

  void SetColorSpace(bool bStroke);
  void SetColor(bool bStroke, bool bNamed);
  void SetDeviceColor(bool bStroke, int family);
  void ApplyExtGState(CPDF_Dictionary* pGS);
  void PaintPath(int fillType, bool bStroke);
  void ShowText(const std::vector<CFX_ByteString>& strs, const std::vector<float>& kerning);
  void OnBeginImage();
  void OnDo();
  void OnShading();
  void OnMarkedContent(bool bWithProps);
  void AddObject(CPDF_PageObject* pObj);
  void SaveState();
  void RestoreState();

  CPDF_PageObjectHolder* m_pHolder;
  CPDF_Document* m_pDocument;
  CPDF_Dictionary* m_pResources;
  CPDF_Dictionary* m_pPageResources;
  int m_Level;
  std::set<const CPDF_Stream*>* m_pChain;
  CPDF_ContentLexer m_Lexer;
  std::vector<std::unique_ptr<CPDF_Object, CPDF_ObjectDeleter>> m_Operands;
  CPDF_AllStates m_States;
  std::vector<CPDF_AllStates> m_StateStack;
  int m_IgnoredSaves = 0;
  CPDF_ContentMark m_CurContentMark;
  CFX_PathData m_PathData;
  float m_PathStartX = 0, m_PathStartY = 0, m_PathCurX = 0, m_PathCurY = 0;
  int m_PathClipType = 0;
  std::vector<std::unique_ptr<CPDF_TextObject>> m_ClipTextList;
  bool m_bInText = false;
  bool m_bTransparency = false;
  bool m_bDone = false;
};
