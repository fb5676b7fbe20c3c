#pragma once

// Writes the page objects of a page or form XObject back as a content
// stream. Each object is written inside its own "q ... Q" with its complete
// states; clip paths and marked content are written around runs of objects
// that share them. Resources the operators name are entered in the holder's
// resource dictionary under existing keys or new "FX%c%d" names. Subclasses
// may replace the writing and use the remembered states and the buffer.

#include <map>
#include <string>

#include "engine/core/CFX_ByteString.h"
#include "engine/core/CFX_ByteTextBuf.h"
#include "engine/graphics/CFX_Matrix.h"
#include "engine/graphics/CFX_PathData.h"
#include "engine/pdf/CPDF_ClipPath.h"
#include "engine/pdf/CPDF_ColorState.h"
#include "engine/pdf/CPDF_ContentMark.h"
#include "engine/pdf/CPDF_GeneralState.h"
#include "engine/pdf/CPDF_GraphState.h"
#include "engine/pdf/CPDF_TextState.h"

class CPDF_Color;
class CPDF_Document;
class CPDF_FormObject;
class CPDF_ImageObject;
class CPDF_Object;
class CPDF_PageObject;
class CPDF_PageObjectHolder;
class CPDF_PathObject;
class CPDF_ShadingObject;
class CPDF_Stream;
class CPDF_TextObject;

class CPDF_ContentGenerator {
 public:
  // A generator for a page or a form (null: nothing is generated).
  explicit CPDF_ContentGenerator(CPDF_PageObjectHolder* pHolder);
  virtual ~CPDF_ContentGenerator();
  CPDF_ContentGenerator(const CPDF_ContentGenerator&) = delete;
  CPDF_ContentGenerator& operator=(const CPDF_ContentGenerator&) = delete;

  // Writes every object and stores the result: for a form its own stream,
  // for a page the stream GetContentStreamForWrite gives. Stored plain.
  virtual void GenerateContent();
  // Whether the holder's objects are all of its content: a parse cut at the
  // engine's cap holds only the first part, and writing that would drop the
  // rest from the file, so such content is kept as it is.
  bool HoldsWholeContent() const;
  // Writes every object into buf without storing anything.
  virtual void WritePageObjects(CFX_ByteTextBuf& buf);

  // The resource name for pObj in the holder's resources of that type
  // ("Font", "XObject", ...): an existing entry for the same object when
  // bSearch, else a new entry under the lowest free "FX" + first letter of
  // the type + number. The holder gets a resource dictionary when it has
  // none; a direct object is first made an indirect object of the document.
  CFX_ByteString RealizeResource(CPDF_Object* pObj, const CFX_ByteString& type, BOOL bSearch = TRUE);
  // The page's content stream to write: "Contents" made to refer to one
  // stream. Later streams of an array that no other page uses are emptied;
  // a stream other pages also use is left alone and a new stream is made.
  CPDF_Stream* GetContentStreamForWrite();

  // Writes a matrix as six numbers and " cm\n".
  static void WriteMatrix(CFX_ByteTextBuf& buf, const CFX_Matrix& matrix);
  // Writes a path's construction operators (rectangles as "re").
  static void WritePathData(CFX_ByteTextBuf& buf, const CFX_PathData& path);

 protected:
  void WriteObject(CFX_ByteTextBuf& buf, const CPDF_PageObject* pObj);
  void WriteClipPath(CFX_ByteTextBuf& buf, const CPDF_ClipPath& clip);
  void WriteContentMarks(CFX_ByteTextBuf& buf, const CPDF_ContentMark& mark);
  void WriteStates(CFX_ByteTextBuf& buf, const CPDF_PageObject* pObj);
  void WriteColor(CFX_ByteTextBuf& buf, const CPDF_Color* pColor, BOOL bStroke);
  void WriteText(CFX_ByteTextBuf& buf, const CPDF_TextObject* pText, BOOL bClip);
  void WritePath(CFX_ByteTextBuf& buf, const CPDF_PathObject* pPath);
  void WriteImage(CFX_ByteTextBuf& buf, const CPDF_ImageObject* pImage);
  void WriteInlineImage(CFX_ByteTextBuf& buf, const CPDF_Stream* pStream);
  void WriteShading(CFX_ByteTextBuf& buf, const CPDF_ShadingObject* pShading);
  void WriteForm(CFX_ByteTextBuf& buf, const CPDF_FormObject* pForm);
  CFX_ByteString RealizeExtGState(const CPDF_GeneralStateData& state);
  CPDF_Dictionary* GetResourcesForWrite();

  CPDF_PageObjectHolder* m_pObjectHolder;
  CPDF_Document* m_pDocument;
  BOOL m_bIsForm;
  // The states last established in the stream.
  CPDF_ClipPath m_CurClipPath;
  CPDF_GraphState m_CurGraphState;
  CPDF_ColorState m_CurColorState;
  CPDF_TextState m_CurTextState;
  CPDF_GeneralState m_CurGeneralState;
  CPDF_ContentMark m_CurContentMark;
  CFX_ByteTextBuf m_Buf;

 private:
  // Per resource type, the number the search for a free name starts at;
  // names are only ever added while a generator runs, so no lower one frees up.
  std::map<std::string, int> m_NextNameNumber;
};
