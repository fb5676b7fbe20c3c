/*
 * Converts PDF values both ways between MuPDF's objects and the engine's own tree. Both directions
 * recurse through arrays and dictionaries with a depth count, and both leave an indirect reference
 * as a reference, so a conversion copies one object and never follows links to others. Small
 * values (integers, reals, booleans, names) can travel inside a slot's word; other values get an
 * object of their own. Errors differ by direction: reading turns a backend error into a null
 * object, while writing passes it on to the caller.
 */
#include <algorithm>

#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Boolean.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Name.h"
#include "engine/pdf/CPDF_Null.h"
#include "engine/pdf/CPDF_Number.h"
#include "engine/pdf/CPDF_Reference.h"
#include "engine/pdf/CPDF_Stream.h"
#include "engine/pdf/CPDF_String.h"
#include "engine/pdf/fx_mupdf_document.h"
#include "engine/pdf/pdf_fresh_objects.h"
#include "engine/pdf/pdf_shared_names.h"
#include "engine/pdf/pdf_wide_numbers.h"

namespace engine::detail {
namespace {

// The top object is at depth 0, so nesting down to depth 256 is converted and whatever lies at 257
// becomes null. This bounds the recursion in both directions.
constexpr int kMaxDepth = 256;

// A name of the backend as a shared string: its static names straight from
// their place in the table, others looked up by their text.
CFX_ByteString NameOf(fz_context* ctx, pdf_obj* name) {
  // MuPDF's built-in names are small integers cast to pointers, not addresses, so they are
  // compared as numbers and never dereferenced. The names follow PDF_ENUM_FALSE: the value
  // PDF_ENUM_FALSE + 1 is table index 0.
  const intptr_t value = reinterpret_cast<intptr_t>(name);
  if (value > PDF_ENUM_FALSE && value < PDF_ENUM_LIMIT)
    return PDF_SharedTableName(static_cast<size_t>(value - PDF_ENUM_FALSE - 1));
  return PDF_SharedName(pdf_to_name(ctx, name));
}

}  // namespace

// The slots are moved out: the caller's vector keeps its length, but its values are spent.
CPDF_Array* FreshObjects::NewArray(std::vector<CPDF_ValueSlot>* pValues) {
  auto* a = new CPDF_Array;
  a->ReserveElements(pValues->size());
  for (CPDF_ValueSlot& value : *pValues) a->AppendFresh(std::move(value));
  return a;
}

// Keys are appended without a lookup, so pEntries must hold each key once; FromMuPDF does that
// check itself before it appends.
CPDF_Dictionary* FreshObjects::NewDictionary(std::vector<std::pair<CFX_ByteString, CPDF_ValueSlot>>* pEntries) {
  auto* d = new CPDF_Dictionary;
  d->ReserveEntries(pEntries->size());
  for (auto& [key, value] : *pEntries) d->AppendFresh(std::move(key), std::move(value));
  return d;
}

CPDF_ValueSlot FreshObjects::ValueFromMuPDF(fz_context* ctx, pdf_obj* obj, CPDF_Document* pDoc, int depth) {
  // References are kept out of the tests below because MuPDF's type tests resolve them: a
  // reference to an integer would pass pdf_is_int and be stored as the number, losing the link.
  if (obj && !pdf_is_indirect(ctx, obj)) {
    const intptr_t value = reinterpret_cast<intptr_t>(obj);
    if (value > PDF_ENUM_FALSE && value < PDF_ENUM_LIMIT) {
      const int number = PDF_SharedTableNameNumber(static_cast<size_t>(value - PDF_ENUM_FALSE - 1));
      // A negative number means no slot form for this name; it falls through and becomes a
      // CPDF_Name below.
      if (number >= 0) return CPDF_ValueSlot::SharedName(number);
    }
    if (pdf_is_int(ctx, obj)) return CPDF_ValueSlot::Integer(static_cast<int64_t>(pdf_to_int64(ctx, obj)));
    if (pdf_is_real(ctx, obj)) return CPDF_ValueSlot::Real(pdf_to_real(ctx, obj));
    if (pdf_is_bool(ctx, obj)) return CPDF_ValueSlot::Boolean(pdf_to_bool(ctx, obj) != 0);
  }
  // The depth goes on unchanged, as the container that holds this value has already added one.
  return CPDF_ValueSlot(FromMuPDF(ctx, obj, pDoc, depth));
}

CPDF_Object* FreshObjects::FromMuPDF(fz_context* ctx, pdf_obj* obj, CPDF_Document* pDoc, int depth) {
  if (!obj || depth > kMaxDepth) return new CPDF_Null;
  // Tested before the other types for the same reason as in ValueFromMuPDF. Only the object number
  // is kept; GenerationOf finds the generation again on the way back.
  if (pdf_is_indirect(ctx, obj)) return new CPDF_Reference(pDoc, static_cast<DWORD>(pdf_to_num(ctx, obj)));
  if (pdf_is_bool(ctx, obj)) return new CPDF_Boolean(pdf_to_bool(ctx, obj));
  if (pdf_is_int(ctx, obj)) return new CPDF_Number(static_cast<int64_t>(pdf_to_int64(ctx, obj)));
  if (pdf_is_real(ctx, obj)) return new CPDF_Number(pdf_to_real(ctx, obj));
  // The length is passed along because PDF strings may hold zero bytes.
  if (pdf_is_string(ctx, obj))
    return new CPDF_String(CFX_ByteString(pdf_to_str_buf(ctx, obj), static_cast<FX_STRSIZE>(pdf_to_str_len(ctx, obj))));
  if (pdf_is_name(ctx, obj)) return new CPDF_Name(NameOf(ctx, obj));
  if (pdf_is_array(ctx, obj)) {
    auto* a = new CPDF_Array;
    const int n = pdf_array_len(ctx, obj);
    a->ReserveElements(static_cast<size_t>(std::max(n, 0)));
    for (int i = 0; i < n; ++i) a->AppendFresh(ValueFromMuPDF(ctx, pdf_array_get(ctx, obj, i), pDoc, depth + 1));
    return a;
  }
  if (pdf_is_dict(ctx, obj)) {
    auto* d = new CPDF_Dictionary;
    const int n = pdf_dict_len(ctx, obj);
    d->ReserveEntries(static_cast<size_t>(std::max(n, 0)));
    for (int i = 0; i < n; ++i) {
      pdf_obj* key = pdf_dict_get_key(ctx, obj, i);
      if (!pdf_is_name(ctx, key)) continue;
      CFX_ByteString name = NameOf(ctx, key);
      CPDF_ValueSlot value = ValueFromMuPDF(ctx, pdf_dict_get_val(ctx, obj, i), pDoc, depth + 1);
      // The backend holds each key once; a second one replaces the first.
      if (d->Find(name.AsStringView()) >= 0)
        d->SetSlot(name.AsStringView(), std::move(value));
      else
        d->AppendFresh(std::move(name), std::move(value));
    }
    return d;
  }
  return new CPDF_Null;
}

namespace {

// Gives 0 for a number outside the xref table, for an entry that is not type 'n', and on a backend
// error. For an object kept in an object stream, MuPDF's gen field holds its index there, not a
// generation, hence the type test.
int GenerationOf(fz_context* ctx, pdf_document* doc, int num) {
  int gen = 0;
  fz_var(gen);
  fz_try(ctx) {
    if (num > 0 && num < pdf_xref_len(ctx, doc)) {
      pdf_xref_entry* entry = pdf_get_xref_entry(ctx, doc, num);
      if (entry && entry->type == 'n') gen = entry->gen;
    }
  }
  fz_catch(ctx) { gen = 0; }
  return gen;
}

pdf_obj* ToMuPDF(fz_context* ctx, pdf_document* doc, const CPDF_Object* obj, int depth);

// A value of an array or dictionary; one held in the word is written from
// it, with nothing to free should the backend throw.
pdf_obj* ValueToMuPDF(fz_context* ctx, pdf_document* doc, const CPDF_ValueSlot& slot, int depth) {
  const uintptr_t bits = slot.GetBits();
  switch (bits & CPDF_ValueSlot::kKindMask) {
    case CPDF_ValueSlot::kObject:
      return ToMuPDF(ctx, doc, reinterpret_cast<const CPDF_Object*>(bits), depth);
    case CPDF_ValueSlot::kInteger: {
      const int64_t value = CPDF_ValueSlot::IntegerOf(bits);
      // 2147483647 passes unnoted, 3000000000 is noted; either way the full 64-bit value goes into
      // the object.
      if (value > INT32_MAX || value < INT32_MIN) NoteWideIntegers(doc);
      return pdf_new_int(ctx, value);
    }
    case CPDF_ValueSlot::kReal:
      return pdf_new_real(ctx, CPDF_ValueSlot::RealOf(bits));
    case CPDF_ValueSlot::kName:
      return pdf_new_name(ctx, CPDF_ValueSlot::NameOf(bits).c_str());
    default:
      return CPDF_ValueSlot::BooleanOf(bits) ? PDF_TRUE : PDF_FALSE;
  }
}

// The caller owns the reference returned and drops it. PDF_NULL, PDF_TRUE and PDF_FALSE are
// constants that need no counting, so dropping them is harmless.
pdf_obj* ToMuPDF(fz_context* ctx, pdf_document* doc, const CPDF_Object* obj, int depth) {
  if (!obj || depth > kMaxDepth) return PDF_NULL;
  switch (obj->GetType()) {
    case PDFOBJ_BOOLEAN:
      return static_cast<const CPDF_Boolean*>(obj)->GetValue() ? PDF_TRUE : PDF_FALSE;
    case PDFOBJ_NUMBER: {
      auto* n = static_cast<const CPDF_Number*>(obj);
      if (!n->IsInteger()) return pdf_new_real(ctx, n->GetNumber());
      // The backend's writer cuts these to 32 bits; the writer is told.
      if (n->GetInteger64() > INT32_MAX || n->GetInteger64() < INT32_MIN) NoteWideIntegers(doc);
      return pdf_new_int(ctx, n->GetInteger64());
    }
    case PDFOBJ_STRING: {
      const CFX_ByteString& s = static_cast<const CPDF_String*>(obj)->GetString();
      return pdf_new_string(ctx, s.c_str(), static_cast<size_t>(s.GetLength()));
    }
    case PDFOBJ_NAME:
      return pdf_new_name(ctx, static_cast<const CPDF_Name*>(obj)->GetString().c_str());
    case PDFOBJ_REFERENCE: {
      int num = static_cast<int>(obj->AsReference()->GetRefObjNum());
      return pdf_new_indirect(ctx, doc, num, GenerationOf(ctx, doc, num));
    }
    case PDFOBJ_ARRAY: {
      const CPDF_Array* a = obj->AsArray();
      pdf_obj* out = pdf_new_array(ctx, doc, static_cast<int>(a->GetCount()) + 1);
      fz_try(ctx) {
        a->ForEachSlot([&](const CPDF_ValueSlot& slot) {
          // The push takes over the child's reference even when it fails, so the handler below has
          // only the array to drop.
          pdf_array_push_drop(ctx, out, ValueToMuPDF(ctx, doc, slot, depth + 1));
        });
      }
      fz_catch(ctx) {
        pdf_drop_obj(ctx, out);
        // Each level drops its own half-built container and throws again, so a fault deep inside
        // frees the whole chain.
        fz_rethrow(ctx);
      }
      return out;
    }
    case PDFOBJ_DICTIONARY:
    // A stream yields its dictionary only; its bytes must be added separately, as
    // DecodeImageStream does with pdf_add_stream.
    case PDFOBJ_STREAM: {
      const CPDF_Dictionary* d = obj->GetDict();
      pdf_obj* out = pdf_new_dict(ctx, doc, static_cast<int>(d->GetCount()) + 1);
      fz_try(ctx) {
        d->ForEachEntry([&](const CFX_ByteString& key, const CPDF_ValueSlot& slot) {
          // The key is made and released inside the call; only the value is handed over.
          pdf_dict_puts_drop(ctx, out, key.c_str(), ValueToMuPDF(ctx, doc, slot, depth + 1));
        });
      }
      fz_catch(ctx) {
        pdf_drop_obj(ctx, out);
        fz_rethrow(ctx);
      }
      return out;
    }
    default:
      return PDF_NULL;
  }
}

}  // namespace

// Never returns null: a backend error gives a CPDF_Null, which the caller cannot tell from a real
// null value.
CPDF_Object* ObjectFromMuPDF(fz_context* ctx, pdf_obj* obj, CPDF_Document* pDoc) {
  CPDF_Object* result = nullptr;
  // fz_try is built on setjmp, so a local changed inside it needs fz_var to hold a reliable value
  // after a throw.
  fz_var(result);
  fz_try(ctx) { result = FreshObjects::FromMuPDF(ctx, obj, pDoc, 0); }
  fz_catch(ctx) { result = nullptr; }
  return result ? result : new CPDF_Null;
}

// Backend errors are thrown on, so call it inside an fz_try and drop the result in fz_always, as
// FromContent does.
pdf_obj* ObjectToMuPDF(fz_context* ctx, pdf_document* doc, const CPDF_Object* obj) {
  return ToMuPDF(ctx, doc, obj, 0);
}

}  // namespace engine::detail
