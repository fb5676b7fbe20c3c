/*
 * Turns the objects of a page or form back into PDF content operators and stores them as its
 * stream. GenerateContent prepares the buffer and WritePageObjects walks the objects: for each one
 * the clip comes first, then the state writers, then the writer for its type. The m_Cur members
 * mirror what the output has set so far, so the state writers put out differences, and a null
 * state mirror forces a full write. Code that writes Q or BT must therefore adjust the mirrors in
 * step. Resources are entered under names in the holder's dictionary on the way.
 */
#include "contentedit/writer/CPDE_ContentGenerator.h"

#include <cstring>
#include <limits>
#include <set>
#include <string>

#include "contentedit/writer/content_number_format.h"
#include "engine/core/fx_pdf_string.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Boolean.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Font.h"
#include "engine/pdf/CPDF_Form.h"
#include "engine/pdf/CPDF_FormObject.h"
#include "engine/pdf/CPDF_ImageObject.h"
#include "engine/pdf/CPDF_Name.h"
#include "engine/pdf/CPDF_Number.h"
#include "engine/pdf/CPDF_Page.h"
#include "engine/pdf/CPDF_PageObjectHolder.h"
#include "engine/pdf/CPDF_PathObject.h"
#include "engine/pdf/CPDF_Reference.h"
#include "engine/pdf/CPDF_ShadingObject.h"
#include "engine/pdf/CPDF_Stream.h"
#include "engine/pdf/CPDF_String.h"
#include "engine/pdf/CPDF_TextObject.h"
#include "engine/pdf/pdf_object_text.h"
#include "engine/pdf/pdf_text_codes.h"

// The position of a key is its field index in CompareGeneralStateField, CreateExtGStateValue and
// IsSameExtGState, so the order here and the cases there must change together. Index 3, for
// example, is "ca", the fill alpha.
const char* const kExtGStateKeys[17] = {"BM", "SMask", "CA",  "ca",   "AIS", "SA",  "TK",  "OP", "op",
                                        "OPM", "BG",   "BG2", "UCR", "UCR2", "TR", "TR2", "HT"};

namespace {

// Above this many objects on the holder, resources and ExtGState
// dictionaries are not searched for one to use again (the search is linear).
constexpr int kSearchObjectLimit = 4096;
// Nesting that an inline image's dictionary may have when written out.
constexpr int kMaxInlineDepth = 32;

void Num(CFX_ByteTextBuf& buf, float value) {
  AppendContentNumber(buf, value);
}

// Writes no blank on either side; callers add the separators. The slash ends a preceding token by
// itself, but a number or operator that follows needs a blank.
void Name(CFX_ByteTextBuf& buf, const CFX_ByteString& name) {
  buf << "/" << PDF_NameEncode(std::string_view(name.c_str(), name.GetLength()));
}

BOOL HasScale(const float* ctm) {
  return ctm[0] != 1 || ctm[3] != 1;
}

const float kIdentity2x2[4] = {1, 0, 0, 1};

const float* TextCTM(const CPDF_PageObject* pObj) {
  const CPDF_TextStateData* ts = pObj->m_TextState.GetObject();
  return ts ? ts->m_CTM : kIdentity2x2;
}

// The text matrix the stream has to set for a text object: the object's 2x2
// text matrix with the horizontal scale folded in, so that no "Tz" is needed
// (the advances the viewer computes scale alike).
CFX_Matrix FoldedTextMatrix(const CPDF_TextStateData* ts) {
  // The scale multiplies only the first two entries, which carry the horizontal direction: a
  // matrix of 12 0 0 12 with a scale of 0.5 gives 6 0 0 12. Positions are converted with the
  // inverse of this same folded matrix, so both uses must stay alike.
  if (!ts) return CFX_Matrix();
  return CFX_Matrix(ts->m_Matrix[0] * ts->m_HorzScale, ts->m_Matrix[1] * ts->m_HorzScale, ts->m_Matrix[2],
                    ts->m_Matrix[3], 0, 0);
}

// Writes the four numbers of a 2x2 matrix separated by blanks.
void Write2x2(CFX_ByteTextBuf& buf, float a, float b, float c, float d) {
  Num(buf, a);
  buf << " ";
  Num(buf, b);
  buf << " ";
  Num(buf, c);
  buf << " ";
  Num(buf, d);
}

// Short forms that PDF allows for the keys and names of inline images.
const char* const kInlineKeys[][2] = {{"BitsPerComponent", "BPC"}, {"ColorSpace", "CS"}, {"Decode", "D"},
                                      {"DecodeParms", "DP"},      {"Filter", "F"},      {"Height", "H"},
                                      {"ImageMask", "IM"},        {"Interpolate", "I"}, {"Width", "W"}};
const char* const kInlineNames[][2] = {{"DeviceGray", "G"},      {"DeviceRGB", "RGB"},     {"DeviceCMYK", "CMYK"},
                                       {"Indexed", "I"},         {"ASCIIHexDecode", "AHx"}, {"ASCII85Decode", "A85"},
                                       {"LZWDecode", "LZW"},     {"FlateDecode", "Fl"},    {"RunLengthDecode", "RL"},
                                       {"CCITTFaxDecode", "CCF"}, {"DCTDecode", "DCT"}};

// Text without an entry in the table comes back unchanged, so keys and names that have no short
// form pass through.
template <size_t N>
CFX_ByteString Abbreviate(const char* const (&table)[N][2], const CFX_ByteString& text) {
  for (const auto& entry : table)
    if (text == entry[0]) return entry[1];
  return text;
}

// Changes names in place, so it has to be given a copy and not the document's own object. Array
// elements are followed, as in a list of filters, but dictionaries are not entered.
void AbbreviateNames(CPDF_Object* pObj, int depth) {
  if (!pObj || depth > kMaxInlineDepth) return;
  if (pObj->IsName()) {
    pObj->AsName()->SetString(Abbreviate(kInlineNames, pObj->AsName()->GetString()));
  } else if (pObj->IsArray()) {
    for (DWORD i = 0; i < pObj->AsArray()->GetCount(); ++i) AbbreviateNames(pObj->AsArray()->GetElement(i), depth + 1);
  }
}

// Writes a value in content syntax. Numbers, names, booleans and references bring their own
// leading blank, while strings, arrays and dictionaries begin with a delimiter and need none.
void WriteInlineObject(CFX_ByteTextBuf& buf, const CPDF_Object* pObj, int depth) {
  if (!pObj) return;
  if (depth > kMaxInlineDepth) {
    // A null stands in for what is nested too deeply, so that an array keeps its element count and
    // a dictionary key keeps a value after it.
    buf << " null";
    return;
  }
  switch (pObj->GetType()) {
    case PDFOBJ_BOOLEAN:
      buf << (pObj->GetInteger() ? " true" : " false");
      return;
    case PDFOBJ_NUMBER: {
      auto* n = static_cast<const CPDF_Number*>(pObj);
      buf << " ";
      if (n->IsInteger())
        buf << n->GetInteger();
      else
        Num(buf, n->GetNumber());
      return;
    }
    case PDFOBJ_STRING: {
      auto* s = static_cast<const CPDF_String*>(pObj);
      const CFX_ByteString& bytes = s->GetString();
      buf << PDF_EncodeString(std::string_view(bytes.c_str(), bytes.GetLength()), s->IsHex());
      return;
    }
    case PDFOBJ_NAME:
      buf << " ";
      Name(buf, pObj->GetString());
      return;
    case PDFOBJ_ARRAY: {
      const CPDF_Array* pArray = pObj->AsArray();
      buf << "[";
      for (DWORD i = 0; i < pArray->GetCount(); ++i) {
        const CPDF_Object* e = pArray->GetElement(i);
        // An element with an object number is written as a reference to that object instead of
        // being spelled out in place.
        if (e && e->GetObjNum())
          buf << " " << static_cast<unsigned>(e->GetObjNum()) << " 0 R";
        else
          WriteInlineObject(buf, e, depth + 1);
      }
      buf << "]";
      return;
    }
    case PDFOBJ_DICTIONARY: {
      const CPDF_Dictionary* pDict = pObj->AsDictionary();
      buf << "<<";
      for (const CFX_ByteString& key : pDict->GetKeys()) {
        Name(buf, key);
        const CPDF_Object* v = pDict->GetElement(key.c_str());
        if (v && v->GetObjNum())
          buf << " " << static_cast<unsigned>(v->GetObjNum()) << " 0 R ";
        else
          WriteInlineObject(buf, v, depth + 1);
      }
      buf << ">>";
      return;
    }
    case PDFOBJ_NULL:
      buf << " null";
      return;
    case PDFOBJ_REFERENCE:
      buf << " " << static_cast<unsigned>(pObj->AsReference()->GetRefObjNum()) << " 0 R";
      return;
    default:
      return;  // streams cannot stand in content
  }
}

// Streams held directly inside a new dictionary, or inside the objects it
// reaches through references, become indirect objects of the document,
// referred to from their place (a stream cannot be direct in a file).
// Objects reached by reference are walked once.
void MakeStreamsIndirect(CPDF_Document* pDoc, CPDF_Object* pObj, int depth, std::set<DWORD>& visited) {
  if (!pObj || depth > kMaxInlineDepth) return;
  if (pObj->IsReference()) {
    CPDF_Object* pTarget = pObj->GetDirect();
    // The insertion fails for an object number already met, which ends cycles such as two
    // dictionaries that refer to each other and spares a second walk of shared objects.
    if (pTarget && visited.insert(pObj->AsReference()->GetRefObjNum()).second)
      MakeStreamsIndirect(pDoc, pTarget, depth + 1, visited);
    return;
  }
  // A direct stream gives a reference to its indirect copy; null otherwise.
  auto indirect = [pDoc](CPDF_Object* v) -> CPDF_Reference* {
    // An object number of 0 marks a direct object; a stream that already has a number needs no new
    // reference.
    if (!v || !v->IsStream() || v->GetObjNum()) return nullptr;
    // The container still holds the stream at this point, so a clone becomes the indirect object
    // and the caller then puts the reference in the stream's place.
    return new CPDF_Reference(pDoc, pDoc->AddIndirectObject(v->Clone()));
  };
  if (pObj->IsStream()) {
    // An indirect stream's dictionary may hold direct streams too.
    MakeStreamsIndirect(pDoc, pObj->AsStream()->GetDict(), depth + 1, visited);
  } else if (pObj->IsDictionary()) {
    CPDF_Dictionary* pDict = pObj->AsDictionary();
    for (const CFX_ByteString& key : pDict->GetKeys()) {
      CPDF_Object* v = pDict->GetElement(key.c_str());
      if (CPDF_Reference* ref = indirect(v))
        pDict->SetAt(key.c_str(), ref);
      else
        MakeStreamsIndirect(pDoc, v, depth + 1, visited);
    }
  } else if (pObj->IsArray()) {
    CPDF_Array* pArray = pObj->AsArray();
    for (DWORD i = 0; i < pArray->GetCount(); ++i) {
      CPDF_Object* v = pArray->GetElement(i);
      if (CPDF_Reference* ref = indirect(v))
        pArray->SetAt(i, ref);
      else
        MakeStreamsIndirect(pDoc, v, depth + 1, visited);
    }
  }
}

}  // namespace

// TRUE means that the field has to be written. Without an old state each handled field counts as
// changed, which yields a complete dictionary after the mirror was forgotten. Soft masks are
// compared by pointer, so two equal masks held as separate objects count as a change. An index
// without a case counts as unchanged.
BOOL CompareGeneralStateField(const CPDF_GeneralStateData* pOld, int index, const CPDF_GeneralStateData* pNew) {
  if (!pOld) return TRUE;
  if (!pNew) return FALSE;
  switch (index) {
    case 0: return std::strcmp(pOld->m_BlendMode, pNew->m_BlendMode) != 0;
    case 1: return pOld->m_pSoftMask != pNew->m_pSoftMask;
    case 2: return pOld->m_StrokeAlpha != pNew->m_StrokeAlpha;
    case 3: return pOld->m_FillAlpha != pNew->m_FillAlpha;
    case 4: return pOld->m_AlphaSource != pNew->m_AlphaSource;
    default: return FALSE;
  }
}

CPDE_ContentGenerator::CPDE_ContentGenerator(CPDF_Page* pPage) : CPDF_ContentGenerator(pPage) {}

CPDE_ContentGenerator::CPDE_ContentGenerator() : CPDF_ContentGenerator(nullptr) {}

CPDE_ContentGenerator::~CPDE_ContentGenerator() = default;

// Switches the generator to a form. The flag makes GenerateContent write to the form's own stream
// and cancel its matrix, and it keeps the casts to CPDF_Page from being reached.
void CPDE_ContentGenerator::InitForForm(CPDF_Form* pForm) {
  m_pObjectHolder = pForm;
  m_pDocument = pForm ? pForm->GetDocument() : nullptr;
  m_bIsForm = TRUE;
  m_RenameCounter = 1;
}

int CPDE_ContentGenerator::CountHolderObjects() const {
  return m_pObjectHolder ? m_pObjectHolder->CountObjects() : 0;
}

// Gives the mirrors fresh default data instead of null, so the first object writes just what
// departs from the defaults. The clip mirror is not touched.
void CPDE_ContentGenerator::ResetStates() {
  m_CurGraphState.New();
  m_CurTextState.New();
  m_CurGeneralState.New();
  m_CurColorState.New();
  m_bStatesInitialised = TRUE;
}

// Used where a Q has put back values that the mirrors no longer describe. With null mirrors the
// next object writes its full state, which may repeat a value but cannot rely on a stale one.
void CPDE_ContentGenerator::ForgetStates() {
  m_CurClipPath.SetNull();
  m_CurGraphState.SetNull();
  m_CurColorState.SetNull();
  m_CurTextState.SetNull();
  m_CurGeneralState.SetNull();
}

void CPDE_ContentGenerator::GenerateContent() {
  if (!HoldsWholeContent()) return;
  if (!m_bStatesInitialised) ResetStates();
  m_Buf.Clear();
  m_Buf.EstimateSize(0, 10240);
  if (m_bIsForm) {
    CPDF_Dictionary* pDict = m_pObjectHolder->GetFormDict();
    CFX_Matrix matrix = pDict && pDict->KeyExist("Matrix") ? pDict->GetMatrix("Matrix") : CFX_Matrix();
    // A viewer applies the form's Matrix before its content, so the inverse is written first to
    // cancel it and the objects can keep the coordinates they are held in. A Matrix of 2 0 0 2 0 0
    // is cancelled by scaling with 0.5. A matrix without an inverse is not cancelled.
    if (matrix.IsInvertible()) WriteMatrix(m_Buf, matrix.GetInverse());
  }
  WritePageObjects(m_Buf);
  CPDF_Stream* pStream =
      m_bIsForm ? static_cast<CPDF_Form*>(m_pObjectHolder)->GetFormStream() : GetContentStreamForWrite();
  if (!pStream) return;
  pStream->SetData(m_Buf.GetBuffer(), static_cast<DWORD>(m_Buf.GetSize()), FALSE);
  // The page's recorded drawing is of the old stream; the next drawing syncs
  // the document and records the new one.
  if (!m_bIsForm) static_cast<CPDF_Page*>(m_pObjectHolder)->ClearRenderCache();
}

namespace {
// How many sequences, from the outermost, the two marks share.
int CommonMarkCount(const CPDF_ContentMark& a, const CPDF_ContentMark& b) {
  // Counting stops at the first difference, because sequences nest: with Sect, P, Span against
  // Sect, Div, Span the result is 1, although the third items agree.
  int n = 0;
  while (n < a.CountItems() && n < b.CountItems() && a.GetItem(n).IsSame(b.GetItem(n))) ++n;
  return n;
}
}  // namespace

// Writes the objects in list order and groups neighbouring text objects into one q BT ... ET Q
// block. m_TextBlock holds the type of the last object written, and the comparisons with 1 rely on
// that being the value of PDFPAGE_TEXT. A block stays open while text follows with the same CTM
// and the same outer marked content.
void CPDE_ContentGenerator::WritePageObjects(CFX_ByteTextBuf& buf) {
  if (!m_pObjectHolder) return;
  if (!m_bStatesInitialised) ResetStates();
  FX_POSITION pos = m_pObjectHolder->GetFirstObjectPosition();
  CFX_ByteTextBuf objectBuf;
  while (pos) {
    const CPDF_PageObject* pObj = m_pObjectHolder->GetNextObject(pos);
    if (!pObj) continue;
    // The clip goes first because its q and Q have to lie outside a text block; the call may end
    // the open block, so m_TextBlock is tested only afterwards.
    WriteClipPath(buf, pObj->m_ClipPath);
    const BOOL isText = pObj->GetType() == PDFPAGE_TEXT;
    if (m_TextBlock == 1) {
      const CPDF_TextStateData* cur = m_CurTextState.GetObject();
      // The block's "cm" was written from one CTM, so text with another needs a new block. The
      // comparison is by bytes: 0 against -0 counts as different, which costs no more than an
      // extra block.
      const BOOL sameCTM = cur && std::memcmp(cur->m_CTM, TextCTM(pObj), sizeof(cur->m_CTM)) == 0;
      // A text object that leaves a sequence begun before the block needs
      // a block of its own.
      const BOOL keepsMarks = CommonMarkCount(pObj->m_ContentMark, m_CurContentMark) >= m_BlockMarkDepth;
      if (!isText || !sameCTM || !keepsMarks) {
        // Sequences begun inside the block have to end inside it, so their EMC operators come
        // before ET.
        CloseBlockMarks(buf);
        buf << "ET\nQ\n";
        // Q undoes whatever the block set, so these mirrors no longer hold and the next object
        // writes its values in full.
        m_CurGraphState.SetNull();
        m_CurColorState.SetNull();
        m_CurGeneralState.SetNull();
        // "Q" gives back the text state in force at the block's "q" (text
        // state written outside blocks, by other objects, stays in force).
        m_CurTextState = m_BlockOpenTextState;
        m_BlockOpenTextState.SetNull();
        m_TextBlock = 0;
        m_bBlockCTM = FALSE;
      }
    }
    if (m_TextBlock != 1 && isText) {
      // Sequences the text object leaves end before its block begins.
      m_BlockMarkDepth = CommonMarkCount(pObj->m_ContentMark, m_CurContentMark);
      CloseBlockMarks(buf);
      buf << "q\n";
      // Saved before BeginText changes the mirror, so that the closing Q can be matched with the
      // text state in force here.
      m_BlockOpenTextState = m_CurTextState;
      const float* ctm = TextCTM(pObj);
      // Later steps multiply by the inverse of this matrix, so a CTM without one is not written as
      // "cm" and the block works with a plain text matrix.
      if (HasScale(ctm) && CFX_Matrix(ctm[0], ctm[1], ctm[2], ctm[3], 0, 0).IsInvertible()) {
        Write2x2(buf, ctm[0], ctm[1], ctm[2], ctm[3]);
        buf << " 0 0 cm\n";
        m_bBlockCTM = TRUE;
      }
      BeginText(buf);
    }
    m_TextBlock = pObj->GetType();
    objectBuf.Clear();
    WritePageObject(objectBuf, pObj, FALSE);
    buf << objectBuf;
  }
  for (int i = 0; i < m_CurContentMark.CountItems(); ++i) buf << "EMC ";
  m_CurContentMark.SetNull();
  if (m_TextBlock == 1) {
    buf << "ET\nQ\n";
    m_TextBlock = 0;
    m_bBlockCTM = FALSE;
  }
  // The clip was written after a q of its own, which is still open when the last object is done.
  if (m_CurClipPath.NotNull()) {
    buf << "Q ";
    m_CurClipPath.SetNull();
  }
}

// Ends the sequences begun since the block opened, innermost first, and cuts the mirror down to
// the outer ones. With a block depth of 1 and three sequences open, two EMC are written and the
// first mark stays. At depth 0 the mirror becomes null.
void CPDE_ContentGenerator::CloseBlockMarks(CFX_ByteTextBuf& buf) {
  const int open = m_CurContentMark.CountItems();
  if (open <= m_BlockMarkDepth) return;
  for (int i = m_BlockMarkDepth; i < open; ++i) buf << "EMC ";
  CPDF_ContentMark outer;
  if (m_BlockMarkDepth > 0) {
    CPDF_ContentMarkData* pData = outer.New();
    for (int i = 0; i < m_BlockMarkDepth; ++i) pData->m_Marks.push_back(m_CurContentMark.GetItem(i));
  }
  m_CurContentMark = outer;
}

void CPDE_ContentGenerator::BeginText(CFX_ByteTextBuf& buf) {
  buf << "BT\n";
  // BT starts with an identity text matrix at the origin, so the remembered position and the
  // matrix below are reset to match. Otherwise the first TD would be an offset from a place in the
  // previous block.
  m_TextPosX = m_TextPosY = 0;
  if (m_CurTextState.IsNull()) {
    // The text state in force is not known here (a clip bracket was left):
    // values no object has make the next object write spacing and mode.
    CPDF_TextStateData* unknown = m_CurTextState.New();
    // NaN differs from any number, itself included, so the comparisons in WriteTextState find a
    // change whatever the next object holds; -1 does the same for the mode.
    unknown->m_CharSpace = unknown->m_WordSpace = std::numeric_limits<float>::quiet_NaN();
    unknown->m_TextMode = -1;
  }
  CPDF_TextStateData* ts = m_CurTextState.GetModify();
  // Clearing the font makes the first object with a known font write Tf again in each block.
  ts->m_pFont = nullptr;
  ts->m_pFontDict = nullptr;
  ts->m_FontName = CFX_ByteString();
  ts->m_FontSize = 0;
  std::memcpy(ts->m_Matrix, kIdentity2x2, sizeof(ts->m_Matrix));
}

// Keeps at most one clip bracket open, q followed by the clip, around the objects that share it. A
// change writes Q to drop the old clip and q to start the new one, since a clip can only be
// narrowed within a bracket and not widened. Going to no clip writes just the Q. An open text
// block is ended first.
void CPDE_ContentGenerator::WriteClipPath(CFX_ByteTextBuf& buf, const CPDF_ClipPath& clip) {
  if (clip == m_CurClipPath) return;
  const BOOL hadClip = m_CurClipPath.NotNull();
  BOOL forgot = FALSE;
  if (m_TextBlock == 1) {
    CloseBlockMarks(buf);
    buf << "ET\nQ\n";
    m_TextBlock = 0;
    m_bBlockCTM = FALSE;
    ForgetStates();
    m_BlockOpenTextState.SetNull();
    forgot = TRUE;
  }
  if (clip.IsNull()) {
    if (hadClip) buf << "Q ";
    ForgetStates();
    return;
  }
  CFX_ByteTextBuf text;
  if (hadClip) {
    text << "Q q ";
    // The Q returns the graphics state to what it was before the old bracket, so the mirrors go;
    // if ending a text block has already cleared them, this is skipped.
    if (!forgot) ForgetStates();
  } else {
    text << "q ";
  }
  for (int i = 0; i < clip.GetPathCount(); ++i) {
    const CFX_PathData* pPath = clip.GetPath(i);
    if (pPath && pPath->GetPointCount() > 0) {
      // W clips by the nonzero winding rule and W* by the even-odd rule; n ends the path without
      // painting it.
      WritePathData(text, pPath);
      text << (clip.GetClipType(i) == 2 ? "W n\n" : "W* n\n");
    } else {
      // A path without points still takes part in the clip: a lone move encloses no area, so
      // nothing shows through. Leaving it out would show the objects instead.
      text << "0 0 m W n ";
    }
  }
  const int texts = clip.GetTextCount();
  if (texts > 0) {
    const int savedBlock = m_TextBlock;
    BeginText(text);
    // Set while the clip glyphs are written, because WriteTextState puts out a text matrix only
    // when a text block is marked as open. The former value comes back after the loop.
    m_TextBlock = 1;
    text << "7 Tr ";
    for (int i = 0; i < texts; ++i) {
      const CPDF_TextObject* pText = clip.GetText(i);
      if (pText) {
        WritePageObject(text, pText, TRUE);
        continue;
      }
      // A null entry separates groups of glyphs. ET applies the group gathered so far to the clip,
      // and a new group begins only if entries follow, so a null at the end opens nothing.
      text << "ET\n";
      if (i + 1 < texts) BeginText(text);
    }
    m_TextBlock = savedBlock;
    // The glyphs' own states went into the mirror, but the output was left in mode 7. Recording
    // that makes the next painted text write its Tr instead of vanishing into the clip.
    m_CurTextState.GetModify()->m_TextMode = PDFTEXT_CLIP;
  }
  buf << text;
  // Stored last, because ForgetStates may have nulled this mirror on the way.
  m_CurClipPath = clip;
}

// Writes the states, then the marks, then the object itself. The text state has to precede the
// general state, which reads the CTM of the current text state to place a soft mask.
void CPDE_ContentGenerator::WritePageObject(CFX_ByteTextBuf& buf, const CPDF_PageObject* pObj, BOOL bClip) {
  WriteColorState(buf, pObj->m_ColorState);
  WriteGraphState(buf, pObj->m_GraphState);
  WriteTextState(buf, pObj, bClip);
  WriteGeneralState(buf, pObj->m_GeneralState);
  // Glyphs that only clip carry no marked content of their own.
  if (!bClip) WriteContentMarks(buf, pObj->m_ContentMark);
  switch (pObj->GetType()) {
    case PDFPAGE_TEXT: WriteTextObject(buf, static_cast<const CPDF_TextObject*>(pObj)); break;
    case PDFPAGE_PATH: WritePathObject(buf, static_cast<const CPDF_PathObject*>(pObj)); break;
    case PDFPAGE_IMAGE: WriteImageObject(buf, static_cast<const CPDF_ImageObject*>(pObj)); break;
    case PDFPAGE_SHADING: WriteShadingObject(buf, static_cast<const CPDF_ShadingObject*>(pObj)); break;
    case PDFPAGE_FORM: WriteFormObject(buf, static_cast<const CPDF_FormObject*>(pObj)); break;
    default: break;
  }
}

// Enters an object into the resources and gives the name to use for it. Comparing the entry count
// before and after tells a new key from a reused one: 3 before and 4 after means new and renamed,
// 3 and 3 means that the existing key stays.
CFX_ByteString CPDE_ContentGenerator::RealizeNamed(CPDF_Object* pObj, const CFX_ByteString& type, int number) {
  if (!pObj || !m_pObjectHolder) return CFX_ByteString();
  auto entries = [this, &type]() -> DWORD {
    CPDF_Dictionary* pRes = m_pObjectHolder->GetResources();
    CPDF_Dictionary* pSub = pRes ? pRes->GetDict(type.c_str()) : nullptr;
    return pSub ? pSub->GetCount() : 0;
  };
  const DWORD before = entries();
  CFX_ByteString name = RealizeResource(pObj, type, TRUE);
  // Only an entry this run added is renamed: a key the document already had
  // may be used by other content streams that share these resources.
  if (!name.IsEmpty() && entries() > before) RenameResource(type, name, number);
  return name;
}

// Changes a generated key and passes the new one back through name. Only keys beginning with FX
// are touched. Type Font with number 4 gives FVEF4, or FVEF5 if that is taken. Pattern and
// Properties share the letter P, but their keys lie in separate dictionaries. On FALSE the name is
// unchanged and remains valid.
BOOL CPDE_ContentGenerator::RenameResource(const CFX_ByteString& type, CFX_ByteString& name, int number) {
  if (!m_pObjectHolder || type.IsEmpty()) return FALSE;
  CPDF_Dictionary* pRes = m_pObjectHolder->GetResources();
  CPDF_Dictionary* pSub = pRes ? pRes->GetDict(type.c_str()) : nullptr;
  if (!pSub || !pSub->KeyExist(name.c_str())) return FALSE;
  if (name.GetLength() < 2 || name[0] != 'F' || name[1] != 'X') return FALSE;
  // A key made by an earlier run (the counter starts at 1 in every run) or
  // one of the document's own may already hold the number: move on to the
  // next free one rather than replace that entry.
  CFX_ByteString newName;
  for (int n = number;; ++n) {
    newName.Format("FVE%c%d", type[0], n);
    if (!pSub->KeyExist(newName.c_str())) break;
  }
  pSub->ReplaceKey(name.c_str(), newName.c_str());
  name = newName;
  return TRUE;
}

// Builds the operators that select a colour space and set a colour in it, for instance /DeviceRGB
// cs, three components and scn. An empty result means that the colour cannot be expressed, and the
// caller then writes nothing, so the colour in force stays.
CFX_ByteString CPDE_ContentGenerator::GetColorOperator(const CPDF_Color* pColor, BOOL bStroke, int number) {
  if (!pColor || pColor->IsNull()) return CFX_ByteString();
  const BOOL isPattern = pColor->IsPattern();
  if (!isPattern && pColor->GetComps().empty()) return CFX_ByteString();
  CFX_ByteString csName;
  CPDF_Object* pCS = pColor->GetColorSpaceObject();
  // The three device spaces are written by their PDF names and need no resource entry; other
  // spaces are entered unless they are plain names.
  switch (pColor->GetFamily()) {
    case PDFCS_DEVICEGRAY: csName = "DeviceGray"; break;
    case PDFCS_DEVICERGB: csName = "DeviceRGB"; break;
    case PDFCS_DEVICECMYK: csName = "DeviceCMYK"; break;
    default:
      if (!pCS)
        csName = isPattern ? CFX_ByteString("Pattern") : CFX_ByteString();
      else if (pCS->IsName())
        csName = pCS->GetString();
      else
        csName = RealizeNamed(pCS, "ColorSpace", number);
  }
  if (csName.IsEmpty()) return CFX_ByteString();
  CFX_ByteTextBuf text;
  Name(text, csName);
  text << (bStroke ? " CS " : " cs ");
  if (isPattern) {
    CPDF_Object* pPattern = pColor->GetPattern();
    if (!pPattern) return CFX_ByteString(text.GetBuffer(), text.GetSize());
    CFX_ByteString patternName = RealizeNamed(pPattern, "Pattern", number);
    const CPDF_Object* pDirectCS = pCS ? pCS->GetDirect() : nullptr;
    // An array such as [/Pattern /DeviceRGB] names an underlying space: the pattern carries no
    // colour of its own, and the components have to stand before its name.
    if (pDirectCS && pDirectCS->IsArray() && pDirectCS->AsArray()->GetCount() > 1) {
      for (float v : pColor->GetComps()) {
        Num(text, v);
        text << " ";
      }
    }
    Name(text, patternName);
    text << " ";
  } else {
    for (float v : pColor->GetComps()) {
      Num(text, v);
      text << " ";
    }
  }
  text << (bStroke ? "SCN " : "scn ");
  return CFX_ByteString(text.GetBuffer(), text.GetSize());
}

namespace {

// Same colour space and values. A device space is the same space whichever
// object named it.
bool SameColor(const CPDF_Color& a, const CPDF_Color& b) {
  // Patterns are compared by pointer. Equal patterns held as separate objects count as different,
  // which only repeats an operator.
  if (a.GetFamily() != b.GetFamily() || a.GetComps() != b.GetComps() || a.GetPattern() != b.GetPattern()) return false;
  const int family = a.GetFamily();
  if (family == PDFCS_DEVICEGRAY || family == PDFCS_DEVICERGB || family == PDFCS_DEVICECMYK) return true;
  return a.GetColorSpaceObject() == b.GetColorSpaceObject();
}

}  // namespace

void CPDE_ContentGenerator::WriteColorState(CFX_ByteTextBuf& buf, const CPDF_ColorState& state) {
  // An object without a colour state writes nothing and leaves the mirror as it is. The other
  // state writers treat a null state the same way.
  if (state.IsNull() || state == m_CurColorState) return;
  const CPDF_ColorStateData* cur = m_CurColorState.GetObject();
  const CPDF_ColorStateData* next = state.GetObject();
  if (!cur || !SameColor(cur->m_FillColor, next->m_FillColor)) {
    buf << GetColorOperator(&next->m_FillColor, FALSE, m_RenameCounter);
    // Counts on whether or not a name was needed. Gaps do no harm, as RenameResource takes the
    // number as a starting point for its search.
    ++m_RenameCounter;
  }
  if (!cur || !SameColor(cur->m_StrokeColor, next->m_StrokeColor)) {
    buf << GetColorOperator(&next->m_StrokeColor, TRUE, m_RenameCounter);
    ++m_RenameCounter;
  }
  m_CurColorState = state;
}

void CPDE_ContentGenerator::WriteGraphState(CFX_ByteTextBuf& buf, const CPDF_GraphState& state) {
  if (state.IsNull() || state == m_CurGraphState) return;
  const CFX_GraphStateData* cur = m_CurGraphState.GetObject();
  const CFX_GraphStateData* next = state.GetObject();
  if (!cur || cur->m_LineCap != next->m_LineCap) buf << static_cast<int>(next->m_LineCap) << " J ";
  // Array and phase belong to one operator, so a change in either writes both. A solid line comes
  // out as an empty array.
  if (!cur || cur->m_DashCount != next->m_DashCount || cur->m_DashArray != next->m_DashArray ||
      cur->m_DashPhase != next->m_DashPhase) {
    buf << "[";
    // Bounded by the vector as well as by the count, so a count of 4 with 2 stored lengths writes
    // 2.
    for (int i = 0; i < next->m_DashCount && i < static_cast<int>(next->m_DashArray.size()); ++i) {
      Num(buf, next->m_DashArray[i]);
      buf << " ";
    }
    buf << "] ";
    Num(buf, next->m_DashPhase);
    buf << " d ";
  }
  if (!cur || cur->m_LineJoin != next->m_LineJoin) buf << static_cast<int>(next->m_LineJoin) << " j ";
  if (!cur || cur->m_LineWidth != next->m_LineWidth) {
    Num(buf, next->m_LineWidth);
    buf << " w ";
  }
  if (!cur || cur->m_MiterLimit != next->m_MiterLimit) {
    Num(buf, next->m_MiterLimit);
    buf << " M ";
  }
  m_CurGraphState = state;
}

// Writes font, spacing, matrix and rendering mode where they differ from the mirror. Horizontal
// scale is folded into the matrix and rise into the position, so neither gets an operator. Inside
// a block with its own "cm" the matrix is left to WriteTextObject.
void CPDE_ContentGenerator::WriteTextState(CFX_ByteTextBuf& buf, const CPDF_PageObject* pObj, BOOL bClip) {
  const CPDF_TextState& state = pObj->m_TextState;
  if (state.IsNull() || state == m_CurTextState) return;
  const CPDF_TextStateData* cur = m_CurTextState.GetObject();
  const CPDF_TextStateData* next = state.GetObject();
  CPDF_Dictionary* pFontDict = next->m_pFontDict ? next->m_pFontDict
                               : next->m_pFont   ? next->m_pFont->GetFontDict()
                                                 : nullptr;
  const BOOL hasFont = pFontDict || !next->m_FontName.IsEmpty();
  if (hasFont && (!cur || cur->m_pFontDict != next->m_pFontDict || cur->m_pFont != next->m_pFont ||
                  cur->m_FontName != next->m_FontName || cur->m_FontSize != next->m_FontSize)) {
    // A font the resources do not hold keeps the name the content used.
    CFX_ByteString name = pFontDict ? RealizeNamed(pFontDict, "Font", m_RenameCounter) : next->m_FontName;
    ++m_RenameCounter;
    if (name.IsEmpty()) name = next->m_FontName;
    // With no name at all Tf is left out, since an operator without its operand would break the
    // stream.
    if (!name.IsEmpty()) {
      Name(buf, name);
      buf << " ";
      Num(buf, next->m_FontSize);
      buf << " Tf ";
    }
  }
  if (!cur || cur->m_CharSpace != next->m_CharSpace) {
    Num(buf, next->m_CharSpace);
    buf << " Tc ";
  }
  if (!cur || cur->m_WordSpace != next->m_WordSpace) {
    Num(buf, next->m_WordSpace);
    buf << " Tw ";
  }
  // Tm may stand only between BT and ET, so objects of other types do not get here. It also sets
  // the line origin back to 0 0, and the remembered position has to follow, or the next TD would
  // be off by the old position.
  if (m_TextBlock == 1 && !m_bBlockCTM) {
    const CFX_Matrix tm = FoldedTextMatrix(next);
    Write2x2(buf, tm.a, tm.b, tm.c, tm.d);
    buf << " 0 0 Tm ";
    m_TextPosX = m_TextPosY = 0;
  }
  // Modes 4-6 are written as 0-2 (their clip lives in the clip path); the
  // mode in force is compared, so that a parsed result writes the same. A
  // remembered 7 is the clip text's own, which is in force as it is.
  auto written = [](int mode) { return mode > 3 && mode < 7 ? mode - 4 : mode; };
  // In clip text the mode stays at the 7 written by WriteClipPath. For painted text, going from
  // mode 2 to 6 writes nothing, since both come out as 2, while going from 0 to 5 writes 1.
  if (!bClip && (!cur || written(cur->m_TextMode) != written(next->m_TextMode))) {
    buf << (next->m_TextMode > 3 ? next->m_TextMode - 4 : next->m_TextMode) << " Tr ";
  }
  m_CurTextState = state;
}

// Intent and flatness have operators of their own; blend mode, soft mask, alphas and alpha source
// go through an ExtGState dictionary and gs.
void CPDE_ContentGenerator::WriteGeneralState(CFX_ByteTextBuf& buf, const CPDF_GeneralState& state) {
  if (state.IsNull() || state == m_CurGeneralState) return;
  const CPDF_GeneralStateData* cur = m_CurGeneralState.GetObject();
  const CPDF_GeneralStateData* next = state.GetObject();
  if (!cur || cur->m_RenderIntent != next->m_RenderIntent) {
    buf << "/" << CPDF_GeneralState::GetRenderIntentName(next->m_RenderIntent) << " ri ";
  }
  if (!cur || cur->m_Flatness != next->m_Flatness) {
    Num(buf, next->m_Flatness);
    buf << " i ";
  }
  CFX_ByteString name = RealizeExtGState(cur, next);
  if (!name.IsEmpty()) {
    // The soft mask lies in the space in force when it was set: that
    // space is set around "gs" (relative to a text block's "cm"). Without a
    // soft mask the matrix means nothing and is not written.
    CFX_Matrix sm = next->m_SMaskMatrix;
    if (m_bBlockCTM) {
      if (const CPDF_TextStateData* ts = m_CurTextState.GetObject())
        sm.Concat(CFX_Matrix(ts->m_CTM[0], ts->m_CTM[1], ts->m_CTM[2], ts->m_CTM[3], 0, 0).GetInverse());
    }
    const BOOL shift = next->m_pSoftMask && !sm.IsIdentity() && sm.IsInvertible();
    auto writeSix = [&buf](const CFX_Matrix& m) {
      for (float v : {m.a, m.b, m.c, m.d, m.e, m.f}) {
        buf << " ";
        Num(buf, v);
      }
      buf << " cm ";
    };
    if (shift) writeSix(sm);
    Name(buf, name);
    buf << " gs ";
    // The matrix is undone by its inverse and not by q and Q, because a Q would also discard what
    // gs has just set. That is why a matrix without an inverse is not written at all.
    if (shift) writeSix(sm.GetInverse());
  }
  m_CurGeneralState = state;
}

// Moves from the open sequences to those of the object and keeps the shared outer ones open. From
// Sect, P to Sect, Span it writes one EMC and then begins Span; beginning Sect anew would split
// one sequence into two.
void CPDE_ContentGenerator::WriteContentMarks(CFX_ByteTextBuf& buf, const CPDF_ContentMark& mark) {
  if (mark == m_CurContentMark) return;
  const int curCount = m_CurContentMark.CountItems();
  const int newCount = mark.CountItems();
  int common = 0;
  while (common < curCount && common < newCount && mark.GetItem(common).IsSame(m_CurContentMark.GetItem(common)))
    ++common;
  for (int i = common; i < curCount; ++i) buf << "EMC ";
  for (int i = common; i < newCount; ++i) {
    const CPDF_ContentMarkItem& item = mark.GetItem(i);
    Name(buf, item.GetName());
    buf << " ";
    switch (item.GetParamType()) {
      case CPDF_ContentMarkItem::None:
        buf << "BMC ";
        break;
      case CPDF_ContentMarkItem::PropertiesDict: {
        // A property list held as an object is entered into the resources; without one the name
        // the mark carries is used again.
        CFX_ByteString name = item.GetParam() ? RealizeNamed(item.GetParam(), "Properties", m_RenameCounter)
                                              : item.GetPropertyName();
        ++m_RenameCounter;
        buf << "/" << name << " BDC ";
        break;
      }
      case CPDF_ContentMarkItem::DirectDict: {
        std::string text;
        PDF_AppendObjectText(item.GetParam(), &text, FALSE);
        buf << text << " BDC ";
        break;
      }
      case CPDF_ContentMarkItem::MCID:
        buf << "<</MCID " << item.GetMCID() << ">> BDC ";
        break;
    }
  }
  m_CurContentMark = mark;
}

// Places a run of glyphs with TD and shows it with Tj, or with TJ when it has kerning. The state
// writers have to run first, because the position is an offset within the text matrix they left in
// force.
void CPDE_ContentGenerator::WriteTextObject(CFX_ByteTextBuf& buf, const CPDF_TextObject* pText) {
  if (pText->CountChars() == 0) return;
  const CPDF_TextStateData* ts = pText->m_TextState.GetObject();
  CPDF_TextStateData defaults;
  if (!ts) ts = &defaults;
  const CFX_Matrix tm = FoldedTextMatrix(ts);
  if (!tm.IsInvertible()) return;  // glyphs of no size: nothing to place
  if (m_bBlockCTM) {
    // The block's "cm" already maps by the text CTM: the stream's text
    // matrix is the object's relative to it.
    CFX_Matrix relative = tm;
    // The viewer multiplies this matrix by the block's "cm", which gives the object's matrix
    // again: 24 0 0 24 under a CTM that scales by 2 is written as 12 0 0 12.
    relative.Concat(CFX_Matrix(ts->m_CTM[0], ts->m_CTM[1], ts->m_CTM[2], ts->m_CTM[3], 0, 0).GetInverse());
    Write2x2(buf, relative.a, relative.b, relative.c, relative.d);
    buf << " 0 0 Tm \r\n";
    m_TextPosX = m_TextPosY = 0;
  }
  // The origin in text space; a rise moves it along the text's vertical.
  float ox = pText->m_PosX + ts->m_Rise * ts->m_Matrix[2];
  float oy = pText->m_PosY + ts->m_Rise * ts->m_Matrix[3];
  float x = 0, y = 0;
  // The full text matrix is inverted even inside a block with a "cm", because "cm" and the
  // relative matrix together amount to it.
  tm.GetInverse().Transform(ox, oy, x, y);
  // TD moves from the start of the previous line, so the difference is written. With a matrix of 2
  // 0 0 2 the origin 100 50 becomes 50 25; after a line at 50 40 the operands are 0 and -15.
  Num(buf, x - m_TextPosX);
  buf << " ";
  Num(buf, y - m_TextPosY);
  buf << " TD\r\n";
  m_TextPosX = x;
  m_TextPosY = y;

  const BOOL kerned = pText->HasKerning();
  if (kerned) buf << "[";
  CPDF_Dictionary* pFontDict = ts->m_pFontDict ? ts->m_pFontDict : ts->m_pFont ? ts->m_pFont->GetFontDict() : nullptr;
  const std::vector<DWORD>& codes = pText->GetCharCodes();
  const std::vector<float>& amounts = pText->GetCharPositions();
  CFX_ByteString run;
  BOOL lastWasNumber = FALSE;
  for (size_t i = 0; i < codes.size(); ++i) {
    // Codes gather in one string until a kerning entry interrupts them; the amount for that entry
    // lies at the same index in the positions. Code A, amounts -50 and 20, then code B give the
    // array (A)-50 20(B).
    if (codes[i] != PDF_TEXT_KERNING) {
      PDF_AppendCharCode(ts->m_pFont, pFontDict, codes[i], &run);
      continue;
    }
    if (!run.IsEmpty()) {
      buf << PDF_EncodeString(std::string_view(run.c_str(), run.GetLength()));
      run = CFX_ByteString();
    } else if (lastWasNumber) {
      buf << " ";  // two amounts in a row must not run together
    }
    Num(buf, amounts[i]);
    // Never cleared: it is consulted only while the run is empty, and once an amount has been
    // written an empty run means that the previous element was an amount too.
    lastWasNumber = TRUE;
  }
  if (!run.IsEmpty()) buf << PDF_EncodeString(std::string_view(run.c_str(), run.GetLength()));
  buf << (kerned ? "]TJ\n" : "Tj\n");
}

void CPDE_ContentGenerator::WriteMatrix(CFX_ByteTextBuf& buf, const CFX_Matrix& m) {
  Num(buf, m.a);
  buf << " ";
  Num(buf, m.b);
  buf << " ";
  Num(buf, m.c);
  buf << " ";
  Num(buf, m.d);
  buf << " ";
  Num(buf, m.e);
  buf << " ";
  Num(buf, m.f);
  buf << " cm ";
}

// Writes only the construction of the path, with no painting or clipping operator, so that path
// objects and clips can share it.
void CPDE_ContentGenerator::WritePathData(CFX_ByteTextBuf& buf, const CFX_PathData* pPath) {
  if (!pPath) return;
  const int n = pPath->GetPointCount();
  const FX_PATHPOINT* pts = pPath->GetPoints();
  if (n == 0) return;
  auto point = [&buf](const FX_PATHPOINT& p) {
    Num(buf, p.m_PointX);
    buf << " ";
    Num(buf, p.m_PointY);
  };
  // Points 0 and 2 are opposite corners: 10 20 and 110 70 give 10 20 100 50 re. Width and height
  // are negative when the second corner lies left of or below the first, which re permits.
  if (pPath->IsRect()) {
    point(pts[0]);
    buf << " ";
    Num(buf, pts[2].m_PointX - pts[0].m_PointX);
    buf << " ";
    Num(buf, pts[2].m_PointY - pts[0].m_PointY);
    buf << " re\n";
    return;
  }
  for (int i = 0; i < n; ++i) {
    const int type = pts[i].m_Flag & FXPT_TYPE;
    point(pts[i]);
    if (type == FXPT_MOVETO) {
      buf << " m\n";
    } else if (type == FXPT_BEZIERTO && i + 2 < n) {
      buf << " ";
      point(pts[i + 1]);
      buf << " ";
      point(pts[i + 2]);
      i += 2;
      buf << ((pts[i].m_Flag & FXPT_CLOSEFIGURE) ? " c h\n" : " c\n");
    } else {
      buf << ((pts[i].m_Flag & FXPT_CLOSEFIGURE) ? " l h\n" : " l\n");
    }
  }
}

void CPDE_ContentGenerator::WritePathObject(CFX_ByteTextBuf& buf, const CPDF_PathObject* pPath) {
  const BOOL identity = pPath->m_Matrix.IsIdentity();
  // The bracket keeps the path's matrix from reaching later objects. An identity matrix changes
  // nothing, so it needs none.
  if (!identity) buf << "q ";
  WriteMatrix(buf, pPath->m_Matrix);
  WritePathData(buf, &pPath->m_Path);
  if (pPath->m_bStroke)
    buf << (pPath->m_FillType == PDFFILL_ALTERNATE ? "B*\n" : pPath->m_FillType == PDFFILL_WINDING ? "B\n" : "S\n");
  else
    buf << (pPath->m_FillType == PDFFILL_ALTERNATE ? "f*\n" : pPath->m_FillType == PDFFILL_WINDING ? "f\n" : "n\n");
  if (!identity) buf << "Q ";
}

void CPDE_ContentGenerator::WriteImageObject(CFX_ByteTextBuf& buf, const CPDF_ImageObject* pImage) {
  const CFX_Matrix& m = pImage->m_Matrix;
  // An image whose width or height vector is zero covers no area, so it is left out.
  if ((m.a == 0 && m.b == 0) || (m.c == 0 && m.d == 0)) return;
  CPDF_Stream* pStream = pImage->GetStream();
  if (!pStream) return;
  if (pImage->m_ColorState.NotNull()) {
    buf << GetColorOperator(pImage->m_ColorState.GetFillColor(), FALSE, m_RenameCounter);
    ++m_RenameCounter;
  }
  buf << "q ";
  WriteMatrix(buf, m);
  if (pImage->IsInline()) {
    buf << "\n";
    WriteInlineImage(buf, pImage);
    buf << " Q\n";
    return;
  }
  // Taken before RealizeNamed, so that the test sees the stream as it came in; the page's recorded
  // drawing is dropped when the stream was still a direct one.
  const BOOL wasNew = pStream->GetObjNum() == 0;
  CFX_ByteString name = RealizeNamed(pStream, "XObject", m_RenameCounter);
  ++m_RenameCounter;
  if (wasNew && !m_bIsForm) static_cast<CPDF_Page*>(m_pObjectHolder)->ClearRenderCache();
  Name(buf, name);
  buf << " Do Q\n";
}

// Writes the image's dictionary and data straight into the content, between BI, ID and EI, without
// a resource entry.
void CPDE_ContentGenerator::WriteInlineImage(CFX_ByteTextBuf& buf, const CPDF_ImageObject* pImage) {
  const CPDF_Stream* pStream = pImage->GetStream();
  buf << "BI";
  const CPDF_Dictionary* pDict = pStream->GetDict();
  if (pDict) {
    for (const CFX_ByteString& key : pDict->GetKeys()) {
      // These entries describe a stream object and are not needed inside BI.
      if (key == "Type" || key == "Subtype" || key == "Length") continue;
      const CPDF_Object* pValue = pDict->GetElement(key.c_str());
      if (!pValue) continue;
      // Shortening the names alters the object, so it is done on a copy that is released after
      // each entry; the image's own dictionary keeps its long names.
      std::unique_ptr<CPDF_Object, CPDF_ObjectDeleter> copy(pValue->Clone());
      AbbreviateNames(copy.get(), 0);
      buf << " ";
      Name(buf, Abbreviate(kInlineKeys, key));
      WriteInlineObject(buf, copy.get(), 0);
    }
  }
  // Exactly one white-space character follows ID; a further one would count as the first byte of
  // the data.
  buf << " ID\n";
  std::vector<BYTE> raw;
  // The data goes out in its stored form, which is what the filter entries written above describe.
  pStream->GetRawData(&raw);
  if (!raw.empty()) buf.AppendBlock(raw.data(), static_cast<FX_STRSIZE>(raw.size()));
  buf << "\nEI ";
}

void CPDE_ContentGenerator::WriteShadingObject(CFX_ByteTextBuf& buf, const CPDF_ShadingObject* pShading) {
  if (!pShading->m_pShading) return;
  // sh fills the current clip and takes no path, so the bracket has only the matrix to contain.
  buf << "q ";
  WriteMatrix(buf, pShading->m_Matrix);
  CFX_ByteString name = RealizeNamed(pShading->m_pShading, "Shading", m_RenameCounter);
  ++m_RenameCounter;
  Name(buf, name);
  buf << " sh Q\n";
}

void CPDE_ContentGenerator::WriteFormObject(CFX_ByteTextBuf& buf, const CPDF_FormObject* pForm) {
  CPDF_Stream* pStream = pForm->m_pForm ? pForm->m_pForm->GetFormStream() : nullptr;
  if (!pStream) return;
  // A new form's stream becomes the document's (a copy would part from the
  // form object's own content).
  if (!pStream->GetObjNum() && m_pDocument) m_pDocument->AddIndirectObject(pStream);
  buf << "q ";
  WriteMatrix(buf, pForm->m_FormMatrix);
  CFX_ByteString name = RealizeNamed(pStream, "XObject", m_RenameCounter);
  ++m_RenameCounter;
  Name(buf, name);
  buf << " Do Q\n";
}

// Tells whether an existing dictionary can serve for the change from pOld to pNew. Each handled
// key it holds must carry the new value, and each changed field must be among its keys. If only
// the fill alpha goes from 1 to 0.5, a dictionary with ca 0.5 fits; one that also has CA 0.5 does
// not, as it would change the stroke alpha too.
BOOL CPDE_ContentGenerator::IsSameExtGState(CPDF_Dictionary* pDict, const CPDF_GeneralStateData* pOld,
                                            const CPDF_GeneralStateData* pNew) {
  if (!pDict || !pNew) return FALSE;
  for (const CFX_ByteString& key : pDict->GetKeys()) {
    if (key == "Type") continue;
    int index = -1;
    for (int i = 0; i < 17; ++i) {
      if (key == kExtGStateKeys[i]) {
        index = i;
        break;
      }
    }
    // The effect of a key outside the table is not known here, so the dictionary is not used
    // again.
    if (index < 0) return FALSE;
    if (index >= kExtGStateHandledKeys) continue;
    CPDF_Object* v = pDict->GetElementValue(key.c_str());
    switch (index) {
      case 0:
        if (!v || v->GetString() != CFX_ByteString(pNew->m_BlendMode)) return FALSE;
        break;
      case 1: {
        CPDF_Object* sm = pNew->m_pSoftMask;
        const BOOL vNone = v && v->IsName() && v->GetString() == "None";
        const BOOL smNone = sm && sm->IsName() && sm->GetString() == "None";
        // An absent mask and the name None mean the same thing, so either may stand against the
        // other.
        const BOOL same = v == sm || (v && sm && v->IsIdentical(sm)) || (!sm && vNone) || (!v && smNone);
        if (!same) return FALSE;
        break;
      }
      case 2:
        if (!v || v->GetNumber() != pNew->m_StrokeAlpha) return FALSE;
        break;
      case 3:
        if (!v || v->GetNumber() != pNew->m_FillAlpha) return FALSE;
        break;
      case 4:
        if (!v || v->GetInteger() != pNew->m_AlphaSource) return FALSE;
        break;
    }
  }
  for (int i = 0; i < kExtGStateHandledKeys; ++i) {
    if (CompareGeneralStateField(pOld, i, pNew) && !pDict->KeyExist(kExtGStateKeys[i])) return FALSE;
  }
  return TRUE;
}

CPDF_Object* CPDE_ContentGenerator::CreateExtGStateValue(const CPDF_GeneralStateData* pState, int index) {
  if (!pState) return nullptr;
  switch (index) {
    case 0: return new CPDF_Name(CFX_ByteString(pState->m_BlendMode));
    // Without a mask the name None is written, because leaving the key out would keep an earlier
    // mask in force.
    case 1: return pState->m_pSoftMask ? pState->m_pSoftMask->Clone() : new CPDF_Name(CFX_ByteString("None"));
    case 2: return new CPDF_Number(pState->m_StrokeAlpha);
    case 3: return new CPDF_Number(pState->m_FillAlpha);
    case 4: return new CPDF_Boolean(pState->m_AlphaSource != 0);
    default: return nullptr;
  }
}

// Gives the name of an ExtGState entry that brings about the change, reusing a fitting one or
// adding a new one. An empty name means that no gs is needed or that none can be made.
CFX_ByteString CPDE_ContentGenerator::RealizeExtGState(const CPDF_GeneralStateData* pOld,
                                                       const CPDF_GeneralStateData* pNew) {
  if (!pNew || !m_pObjectHolder || !m_pDocument) return CFX_ByteString();
  BOOL differs = FALSE;
  for (int i = 0; i < kExtGStateHandledKeys && !differs; ++i) differs = CompareGeneralStateField(pOld, i, pNew);
  if (!differs) return CFX_ByteString();
  if (!m_pObjectHolder->GetResources()) return CFX_ByteString();
  CPDF_Dictionary* pRes = GetResourcesForWrite();
  if (!pRes) return CFX_ByteString();
  CPDF_Dictionary* pSub = pRes->GetDict("ExtGState");
  if (!pSub) {
    pSub = new CPDF_Dictionary;
    pRes->SetAt("ExtGState", pSub);
  }
  const BOOL search = CountHolderObjects() <= kSearchObjectLimit;
  if (search) {
    for (const CFX_ByteString& key : pSub->GetKeys()) {
      CPDF_Object* v = pSub->GetElementValue(key.c_str());
      if (v && v->IsDictionary() && IsSameExtGState(v->AsDictionary(), pOld, pNew)) return key;
    }
  }
  CFX_ByteString name;
  // Without the search the count goes on from the last number used, so that a holder with
  // thousands of objects does not try the names from 1 again for each new entry. A name already
  // taken is still passed over.
  for (int n = search ? 1 : m_NextExtGStateNumber;; ++n) {
    name.Format("TESSAL%c%d", 'E', n);
    if (!pSub->KeyExist(name.c_str())) {
      m_NextExtGStateNumber = n + 1;
      break;
    }
  }
  auto* pDict = new CPDF_Dictionary;
  for (int i = 0; i < kExtGStateHandledKeys; ++i) {
    // gs changes just the parameters its dictionary names, so unchanged fields are left out and
    // stay as they are.
    if (!CompareGeneralStateField(pOld, i, pNew)) continue;
    if (CPDF_Object* v = CreateExtGStateValue(pNew, i)) pDict->SetAt(kExtGStateKeys[i], v);
  }
  const DWORD objnum = m_pDocument->AddIndirectObject(pDict);
  // Starts with the dictionary's own number, so that a reference leading back to it is not
  // followed.
  std::set<DWORD> visited{objnum};
  MakeStreamsIndirect(m_pDocument, pDict, 0, visited);
  pSub->SetAtReference(name.c_str(), m_pDocument, objnum);
  return name;
}
