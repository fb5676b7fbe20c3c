#pragma once

// The script object "Annotation": one annotation of a page, reached through
// the Document object that handed it out (getAnnot, addAnnot). Reads come
// from the annotation dictionary; writes go through the value writers and,
// in delay mode, wait in the Document object's queue until delay ends.
// Every member first checks that the annotation is still on its page: after
// destroy, the user's deletion or a removed page the object refuses.

#include <functional>

#include "engine/core/CFX_WideString.h"
#include "js/binding/js_binding.h"
#include "js/document/annot_values.h"
#include "js/runtime/CJS_EmbedObj.h"
#include "js/runtime/CJS_Object.h"

class CPDF_Dictionary;
class CReader_Annot;
class Document;
class IPDE_PEDocument;

class CJS_Annotation : public CJS_Object {
 public:
  using CJS_Object::CJS_Object;
  static const JSClassDefinition& GetClass();
  // The two tables of the class with their row counts.
  static void GetPropertySpecs(const JSPropertyEntry*& table, int& count);
  static void GetMethodSpecs(const JSMethodEntry*& table, int& count);
  // Defines the class and makes the runtime's unbound "Annotation" object.
  static int Init(CJS_Runtime* pRuntime);
};

class Annotation : public CJS_EmbedObj {
 public:
  explicit Annotation(CJS_Object* pWrapper) : CJS_EmbedObj(pWrapper) {}

  // Binds the object; the modify right is taken now (annotate, else modify
  // contents).
  void Attach(Document* pDocument, CReader_Annot* pAnnot);
  void SetDelay(bool bDelay);
  // The type code of the bound annotation, -1 for other kinds.
  int GetTypeCode();

#define ANNOT_PROPERTY(n) bool n(CJS_Value& vp, CFX_WideString& error, bool bPut);
  ANNOT_PROPERTY(alignment)
  ANNOT_PROPERTY(AP)
  ANNOT_PROPERTY(arrowBegin)
  ANNOT_PROPERTY(arrowEnd)
  ANNOT_PROPERTY(attachIcon)
  ANNOT_PROPERTY(author)
  ANNOT_PROPERTY(borderEffectIntensity)
  ANNOT_PROPERTY(borderEffectStyle)
  ANNOT_PROPERTY(callout)
  ANNOT_PROPERTY(caretSymbol)
  ANNOT_PROPERTY(contents)
  ANNOT_PROPERTY(creationDate)
  ANNOT_PROPERTY(dash)
  ANNOT_PROPERTY(delay)
  ANNOT_PROPERTY(doc)
  ANNOT_PROPERTY(doCaption)
  ANNOT_PROPERTY(fillColor)
  ANNOT_PROPERTY(gestures)
  ANNOT_PROPERTY(hidden)
  ANNOT_PROPERTY(inReplyTo)
  ANNOT_PROPERTY(intent)
  ANNOT_PROPERTY(leaderExtend)
  ANNOT_PROPERTY(leaderLength)
  ANNOT_PROPERTY(lineEnding)
  ANNOT_PROPERTY(modDate)
  ANNOT_PROPERTY(name)
  ANNOT_PROPERTY(noteIcon)
  ANNOT_PROPERTY(noView)
  ANNOT_PROPERTY(opacity)
  ANNOT_PROPERTY(page)
  ANNOT_PROPERTY(point)
  ANNOT_PROPERTY(points)
  ANNOT_PROPERTY(popupOpen)
  ANNOT_PROPERTY(popupRect)
  ANNOT_PROPERTY(print)
  ANNOT_PROPERTY(quads)
  ANNOT_PROPERTY(readOnly)
  ANNOT_PROPERTY(rect)
  ANNOT_PROPERTY(refType)
  ANNOT_PROPERTY(soundIcon)
  ANNOT_PROPERTY(strokeColor)
  ANNOT_PROPERTY(style)
  ANNOT_PROPERTY(subject)
  ANNOT_PROPERTY(textFont)
  ANNOT_PROPERTY(textSize)
  ANNOT_PROPERTY(type)
  ANNOT_PROPERTY(vertices)
  ANNOT_PROPERTY(width)
  // lock, richContents, richDefaults (free text), rotate (free text),
  // seqNum, state and stateModel (sticky notes), toggleNoView.
  ANNOT_PROPERTY(lock)
  ANNOT_PROPERTY(richContents)
  ANNOT_PROPERTY(richDefaults)
  ANNOT_PROPERTY(rotate)
  ANNOT_PROPERTY(seqNum)
  ANNOT_PROPERTY(state)
  ANNOT_PROPERTY(stateModel)
  ANNOT_PROPERTY(toggleNoView)
#undef ANNOT_PROPERTY

  bool destroy(JSCallArguments& args, CFX_WideString& error);

 private:
  IPDE_PEDocument* GetReaderDoc() const;
  // A bound annotation that is still on its page, of a type in the mask
  // (bit n for code n; kAnyType takes every annotation).
  bool Usable(unsigned typeMask);
  // A write: with delay a queued record, else the record applied now and,
  // when asked, the annotation refreshed. The record's value members are
  // already filled.
  bool Write(CJS_AnnotDelayData& data, bool bRefresh, CReader_Annot* pTarget = nullptr);
  // A write of one queued property: the modify right, then `fill` puts
  // the converted value into the record.
  bool WriteOne(int code, bool bRefresh, const std::function<void(CJS_AnnotDelayData&)>& fill);
  bool IgnoredMember(CJS_Value& vp, bool bPut, unsigned typeMask);
  // A text entry; an absent or empty one reads as `fallback` when given.
  bool TextEntry(CJS_Value& vp, bool bPut, const char* key, int code,
                 CFX_WideString CJS_AnnotDelayData::*member, bool bRefresh, unsigned typeMask,
                 const char16_t* fallback = nullptr);
  bool FlagEntry(CJS_Value& vp, bool bPut, int bit, int code, bool CJS_AnnotDelayData::*member);
  bool ColorEntry(CJS_Value& vp, bool bPut, const char* key, int code, unsigned typeMask);
  bool ArrowEntry(CJS_Value& vp, bool bPut, int index);
  bool DateEntry(CJS_Value& vp, bool bPut, const char* key);
  // The annotation that "IRT" names on the same page, when "RT" is "R".
  CReader_Annot* FindParent();

  Document* m_pDocument = nullptr;
  CReader_Annot* m_pAnnot = nullptr;
  CPDF_Dictionary* m_pAnnotDict = nullptr;
  bool m_bCanModify = true;
  bool m_bDelay = false;
};

constexpr unsigned kAnyType = 0xFFFFFFFFu;

// A written annotation colour as 0x00BBGGRR: a colour array that names its
// space (["RGB", 1, 0, 0], what the color object gives) converted to RGB,
// -1 for a transparent one; a plain list gives red, green and blue from 0
// to 1, other elements counting 0. Components are rounded to bytes, or
// truncated (addAnnot's reading). Read as a plain list, the color object's
// arrays would shift by one place (color.red would be written green, and
// color.transparent black).
int AnnotColorOfValue(const CJS_Value& value, bool bTruncate = false);
