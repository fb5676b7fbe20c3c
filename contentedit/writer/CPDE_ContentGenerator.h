#pragma once

// The page content writer of content editing: writes the page objects of a
// page or form XObject back as a content stream. Text objects of one text
// CTM share one "q ... BT ... ET Q" block; before each object only the state
// values that differ from the ones the stream already set are written
// (records compared by identity first, then field by field). Resources the
// operators name are realised in the holder's resources and the new ones
// renamed "FVE%c%d"; graphics-state differences go into ExtGState
// dictionaries named "TESSALE%d", found again when a later run needs the
// same ones.
//
// Callers construct it on the stack over the page or form they edited, call
// GenerateContent once and destroy it.

#include "engine/core/CFX_ByteString.h"
#include "engine/core/CFX_ByteTextBuf.h"
#include "engine/graphics/CFX_Matrix.h"
#include "engine/pdf/CPDF_ContentGenerator.h"

class CFX_PathData;
class CPDF_Color;
class CPDF_Dictionary;
class CPDF_Form;
class CPDF_Object;
class CPDF_Page;
struct CPDF_GeneralStateData;

class CPDE_ContentGenerator : public CPDF_ContentGenerator {
 public:
  // A generator for a page (null: nothing is generated).
  explicit CPDE_ContentGenerator(CPDF_Page* pPage);
  // A generator that InitForForm prepares.
  CPDE_ContentGenerator();
  ~CPDE_ContentGenerator() override;

  // Prepares the generator for a form XObject.
  void InitForForm(CPDF_Form* pForm);

  // Writes all objects and stores them as the page's content stream (or the
  // form's own stream), plain. The page's recorded content is dropped so
  // that the next drawing shows the new stream.
  void GenerateContent() override;
  // Writes all objects into buf without storing anything.
  void WritePageObjects(CFX_ByteTextBuf& buf) override;

  // Rewrites the key of a resource the engine named "FX..." into
  // "FVE<first letter of type><number>" (the next free number from number
  // when that key is taken: an existing entry is never overwritten). Returns
  // whether the key changed; name becomes the key to write.
  BOOL RenameResource(const CFX_ByteString& type, CFX_ByteString& name, int number);
  // The ExtGState name that takes the stream from the old general state to
  // the new one: empty when blend mode, soft mask, alphas and alpha source
  // agree or the holder has no resources; an existing dictionary that says
  // the same is used again, else a new one is added as "TESSALE<n>".
  CFX_ByteString RealizeExtGState(const CPDF_GeneralStateData* pOld, const CPDF_GeneralStateData* pNew);
  // Whether an ExtGState dictionary expresses the change from old to new.
  BOOL IsSameExtGState(CPDF_Dictionary* pDict, const CPDF_GeneralStateData* pOld,
                       const CPDF_GeneralStateData* pNew);
  // The value of the ExtGState key at index (see kExtGStateKeys) for the
  // state; null for keys that are not written.
  static CPDF_Object* CreateExtGStateValue(const CPDF_GeneralStateData* pState, int index);

  // The rename counter (the number the next renamed resource gets).
  int GetRenameCounter() const { return m_RenameCounter; }

 protected:
  void ResetStates();
  void ForgetStates();
  void BeginText(CFX_ByteTextBuf& buf);
  void WriteClipPath(CFX_ByteTextBuf& buf, const CPDF_ClipPath& clip);
  void WritePageObject(CFX_ByteTextBuf& buf, const CPDF_PageObject* pObj, BOOL bClip);
  void WriteColorState(CFX_ByteTextBuf& buf, const CPDF_ColorState& state);
  void WriteGraphState(CFX_ByteTextBuf& buf, const CPDF_GraphState& state);
  void WriteTextState(CFX_ByteTextBuf& buf, const CPDF_PageObject* pObj, BOOL bClip);
  void WriteGeneralState(CFX_ByteTextBuf& buf, const CPDF_GeneralState& state);
  void WriteContentMarks(CFX_ByteTextBuf& buf, const CPDF_ContentMark& mark);
  void WriteTextObject(CFX_ByteTextBuf& buf, const CPDF_TextObject* pText);
  void WritePathObject(CFX_ByteTextBuf& buf, const CPDF_PathObject* pPath);
  void WriteImageObject(CFX_ByteTextBuf& buf, const CPDF_ImageObject* pImage);
  void WriteShadingObject(CFX_ByteTextBuf& buf, const CPDF_ShadingObject* pShading);
  void WriteFormObject(CFX_ByteTextBuf& buf, const CPDF_FormObject* pForm);
  void WriteInlineImage(CFX_ByteTextBuf& buf, const CPDF_ImageObject* pImage);
  CFX_ByteString GetColorOperator(const CPDF_Color* pColor, BOOL bStroke, int number);
  // Realises pObj as a resource of the type and, when that made a new
  // entry, renames it with the number.
  CFX_ByteString RealizeNamed(CPDF_Object* pObj, const CFX_ByteString& type, int number);

  static void WriteMatrix(CFX_ByteTextBuf& buf, const CFX_Matrix& matrix);
  static void WritePathData(CFX_ByteTextBuf& buf, const CFX_PathData* pPath);

 private:
  int CountHolderObjects() const;
  // Ends the marked-content sequences begun inside the open text block, so
  // that none crosses its "ET".
  void CloseBlockMarks(CFX_ByteTextBuf& buf);

  int m_TextBlock = 0;
  float m_TextPosX = 0;
  float m_TextPosY = 0;
  BOOL m_bStatesInitialised = FALSE;
  // The text state in force when the open text block's "q" was written.
  CPDF_TextState m_BlockOpenTextState;
  // Whether the open text block began with its text CTM as "cm".
  BOOL m_bBlockCTM = FALSE;
  // The marked-content sequences open when the text block began.
  int m_BlockMarkDepth = 0;
  int m_RenameCounter = 1;
  int m_NextExtGStateNumber = 1;
};

// The ExtGState keys the writer knows, in the order they are looked at and
// written; the first kExtGStateHandledKeys are compared and written, the
// others may stand in a dictionary that is used again.
extern const char* const kExtGStateKeys[17];
constexpr int kExtGStateHandledKeys = 5;

// Whether the ExtGState key at index differs between the two general states
// (a missing old state differs in every key); keys past the handled ones
// never differ.
BOOL CompareGeneralStateField(const CPDF_GeneralStateData* pOld, int index, const CPDF_GeneralStateData* pNew);
