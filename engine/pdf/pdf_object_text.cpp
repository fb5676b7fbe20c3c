#include "engine/pdf/pdf_object_text.h"

#include <cmath>
#include <cstring>
#include <string_view>
#include <vector>

#include "engine/core/fx_number_text.h"
#include "engine/core/fx_pdf_string.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Boolean.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Name.h"
#include "engine/pdf/CPDF_Number.h"
#include "engine/pdf/CPDF_Reference.h"
#include "engine/pdf/CPDF_Stream.h"
#include "engine/pdf/CPDF_String.h"

namespace {

constexpr int kMaxDepth = 512;

// The short form when it reads back as the same float, else as many
// decimals as that takes, fewest first (tiny factors such as 0.0000123 keep
// their digits).
std::string RealText(float value) {
  std::string text = FX_FloatToText(value);
  if (static_cast<float>(FX_atof(text)) == value || !std::isfinite(value)) return text;
  for (int decimals = 1; decimals <= 12; ++decimals) {
    std::string longer = FX_FormatF(value, decimals);
    while (!longer.empty() && longer.back() == '0') longer.pop_back();
    if (!longer.empty() && longer.back() == '.') longer.pop_back();
    if (static_cast<float>(FX_atof(longer)) == value) return longer;
  }
  return text;
}

void AppendName(const CFX_ByteString& name, std::string* out) {
  out->push_back('/');
  out->append(PDF_NameEncode(name.AsStringView()).AsStringView());
}

void Append(const CPDF_Object* obj, std::string* out, BOOL bData, int depth) {
  if (!obj || depth > kMaxDepth) {
    out->append("null");
    return;
  }
  switch (obj->GetType()) {
    case PDFOBJ_BOOLEAN:
      out->append(static_cast<const CPDF_Boolean*>(obj)->GetValue() ? "true" : "false");
      break;
    case PDFOBJ_NUMBER: {
      auto* n = static_cast<const CPDF_Number*>(obj);
      // The change check needs every bit of a real; files get the short form.
      if (n->IsInteger())
        out->append(n->GetText().AsStringView());
      else if (!bData)
        out->append(FX_FormatG(n->GetNumber(), 9));
      else
        out->append(RealText(n->GetNumber()));
      break;
    }
    case PDFOBJ_STRING: {
      auto* s = static_cast<const CPDF_String*>(obj);
      out->append(PDF_EncodeString(s->GetString().AsStringView(), s->IsHex()).AsStringView());
      break;
    }
    case PDFOBJ_NAME:
      AppendName(obj->GetString(), out);
      break;
    case PDFOBJ_REFERENCE: {
      // Files need the target's generation; the change check must not load
      // objects, and a change of target is seen by number alone.
      const CPDF_Reference* ref = obj->AsReference();
      DWORD gen = 0;
      if (bData) {
        if (CPDF_Object* target = ref->GetTarget()) gen = target->GetGenNum();
      }
      out->append(std::to_string(ref->GetRefObjNum()));
      out->push_back(' ');
      out->append(std::to_string(gen));
      out->append(" R");
      break;
    }
    case PDFOBJ_ARRAY: {
      const CPDF_Array* a = obj->AsArray();
      out->push_back('[');
      bool first = true;
      a->ForEachSlot([&](const CPDF_ValueSlot& slot) {
        if (!first) out->push_back(' ');
        first = false;
        slot.Visit([&](const CPDF_Object* p) { Append(p, out, bData, depth + 1); });
      });
      out->push_back(']');
      break;
    }
    case PDFOBJ_DICTIONARY:
    case PDFOBJ_STREAM: {
      const CPDF_Dictionary* d = obj->GetDict();
      out->append("<<");
      d->ForEachEntry([&](const CFX_ByteString& key, const CPDF_ValueSlot& slot) {
        AppendName(key, out);
        out->push_back(' ');
        slot.Visit([&](const CPDF_Object* p) { Append(p, out, bData, depth + 1); });
      });
      out->append(">>");
      if (obj->IsStream()) {
        const CPDF_Stream* s = obj->AsStream();
        if (bData) {
          std::vector<BYTE> raw;
          s->GetRawData(&raw);
          out->append("stream\r\n");
          out->append(reinterpret_cast<const char*>(raw.data()), raw.size());
          out->append("\r\nendstream");
        } else if (s->HasMemoryData()) {
          out->append("stream#");
          out->append(std::to_string(s->GetDataVersion()));
          out->push_back('#');
          out->append(reinterpret_cast<const char*>(s->GetMemoryData().data()), s->GetMemoryData().size());
        } else {
          out->append("stream#file");
        }
      }
      break;
    }
    default:
      out->append("null");
      break;
  }
}

}  // namespace

void PDF_AppendObjectText(const CPDF_Object* pObj, std::string* pOut, BOOL bStreamData) {
  if (pOut) Append(pObj, pOut, bStreamData, 0);
}

namespace {

// A hash over the object's parts, each behind a tag (and byte runs behind
// their length), so that no two different objects give the same stream of
// words. Taken for every object as it loads: the object is walked as it
// stands instead of being written out as text first. Each step takes a
// whole word (bytes go eight at a time) and is a bijection of the state, so
// two streams that differ in a single word always hash apart.
struct ObjectHasher {
  uint64_t h = 1469598103934665603ull;

  void Word(uint64_t v) {
    h = (h ^ v) * 0x9E3779B97F4A7C15ull;
    h ^= h >> 29;
  }
  void Byte(unsigned char c) { Word(c); }
  void Bytes(const void* data, size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (; size >= 8; p += 8, size -= 8) {
      uint64_t v = 0;
      std::memcpy(&v, p, 8);
      Word(v);
    }
    if (size) {
      // The length went before the run, so the zeros after its end are
      // no part of it.
      uint64_t v = 0;
      std::memcpy(&v, p, size);
      Word(v);
    }
  }
  void Run(std::string_view bytes) {
    Word(bytes.size());
    Bytes(bytes.data(), bytes.size());
  }

  // A value of an array or dictionary, as Object would hash it as an object.
  void Value(const CPDF_ValueSlot& slot, int depth) {
    const uintptr_t bits = slot.GetBits();
    switch (bits & CPDF_ValueSlot::kKindMask) {
      case CPDF_ValueSlot::kObject:
        Object(reinterpret_cast<const CPDF_Object*>(bits), depth);
        break;
      case CPDF_ValueSlot::kInteger:
        Byte('i');
        Word(static_cast<uint64_t>(CPDF_ValueSlot::IntegerOf(bits)));
        break;
      case CPDF_ValueSlot::kReal:
        Byte('f');
        Word(static_cast<uint32_t>(bits >> 32));
        break;
      case CPDF_ValueSlot::kName:
        Byte('n');
        Run(CPDF_ValueSlot::NameOf(bits).AsStringView());
        break;
      default:
        Byte(CPDF_ValueSlot::BooleanOf(bits) ? 'T' : 'F');
        break;
    }
  }

  void Object(const CPDF_Object* obj, int depth) {
    if (!obj || depth > kMaxDepth) {
      Byte('z');
      return;
    }
    switch (obj->GetType()) {
      case PDFOBJ_BOOLEAN:
        Byte(static_cast<const CPDF_Boolean*>(obj)->GetValue() ? 'T' : 'F');
        break;
      case PDFOBJ_NUMBER: {
        auto* n = static_cast<const CPDF_Number*>(obj);
        if (n->IsInteger()) {
          Byte('i');
          Word(static_cast<uint64_t>(n->GetInteger64()));
        } else {
          // Every bit of the real counts.
          const float value = n->GetNumber();
          uint32_t bits = 0;
          static_assert(sizeof(bits) == sizeof(value));
          std::memcpy(&bits, &value, sizeof(bits));
          Byte('f');
          Word(bits);
        }
        break;
      }
      case PDFOBJ_STRING: {
        auto* str = static_cast<const CPDF_String*>(obj);
        Byte(str->IsHex() ? 'x' : 's');
        Run(str->GetString().AsStringView());
        break;
      }
      case PDFOBJ_NAME:
        Byte('n');
        Run(static_cast<const CPDF_Name*>(obj)->GetString().AsStringView());
        break;
      case PDFOBJ_REFERENCE:
        // The change check must not load objects; a change of target is seen
        // by number alone.
        Byte('r');
        Word(obj->AsReference()->GetRefObjNum());
        break;
      case PDFOBJ_ARRAY: {
        const CPDF_Array* a = obj->AsArray();
        Byte('[');
        Word(a->GetCount());
        a->ForEachSlot([&](const CPDF_ValueSlot& slot) { Value(slot, depth + 1); });
        break;
      }
      case PDFOBJ_DICTIONARY:
      case PDFOBJ_STREAM: {
        const CPDF_Dictionary* d = obj->GetDict();
        Byte('<');
        d->ForEachEntry([&](const CFX_ByteString& key, const CPDF_ValueSlot& slot) {
          Byte('k');
          Run(key.AsStringView());
          Value(slot, depth + 1);
        });
        Byte('>');
        if (obj->IsStream()) {
          const CPDF_Stream* s = obj->AsStream();
          if (s->HasMemoryData()) {
            Byte('m');
            Word(s->GetDataVersion());
            const std::vector<BYTE>& data = s->GetMemoryData();
            Word(data.size());
            Bytes(data.data(), data.size());
          } else {
            Byte('d');
          }
        }
        break;
      }
      default:
        Byte('z');
        break;
    }
  }
};

}  // namespace

uint64_t PDF_ObjectHash(const CPDF_Object* pObj) {
  ObjectHasher hasher;
  hasher.Object(pObj, 0);
  return hasher.h;
}

BOOL PDF_IsPlainText(std::string_view bytes) {
  for (unsigned char c : bytes) {
    if (c < 0x20 || c > 0x7E || c == '(' || c == ')' || c == '\\') return FALSE;
  }
  return TRUE;
}
