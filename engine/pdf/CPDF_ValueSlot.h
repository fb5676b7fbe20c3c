#pragma once

// One value of an array or a dictionary, in one word: an object the
// container owns, or a number, a boolean or a name of the shared table held
// in the word itself. A page of tens of thousands of annotations holds
// hundreds of thousands of such numbers and names; as objects each took a
// heap block of 48 or 64 bytes besides its word.
//
// A value held in the word becomes an object the first time anyone asks
// for its object (GetElement, GetNextElement): from then on the container
// owns that object and hands out the same pointer, as it always did. The
// typed readers (GetNumber, GetString, ... of arrays and dictionaries), the
// change hash, the writers and copies read the word without making one.
// Two threads that ask at once get the same object: the first to store its
// own wins and the other's goes.

#include <atomic>
#include <cstdint>
#include <cstring>
#include <utility>

#include "engine/pdf/CPDF_Boolean.h"
#include "engine/pdf/CPDF_Name.h"
#include "engine/pdf/CPDF_Number.h"
#include "engine/pdf/CPDF_Object.h"
#include "engine/pdf/pdf_shared_names.h"

class CPDF_ValueSlot {
 public:
  // The low three bits say what the word holds; objects are aligned to at
  // least eight bytes, so an object's pointer has them clear.
  enum Kind : uintptr_t { kObject = 0, kInteger = 1, kReal = 2, kName = 3, kBoolean = 4 };
  static constexpr uintptr_t kKindMask = 7;
  // Integers held in the word: 61 bits with their sign.
  static constexpr int64_t kLargestInline = (int64_t{1} << 60) - 1;
  static constexpr int64_t kSmallestInline = -(int64_t{1} << 60);

  CPDF_ValueSlot() = default;
  // Takes ownership of pObj (may be null).
  explicit CPDF_ValueSlot(CPDF_Object* pObj) : m_Bits(reinterpret_cast<uintptr_t>(pObj)) {}
  // Moves happen while the container is built or edited, which one thread
  // does at a time: plain loads and stores, no read-modify-write.
  CPDF_ValueSlot(CPDF_ValueSlot&& other) noexcept : m_Bits(other.m_Bits.load(std::memory_order_relaxed)) {
    other.m_Bits.store(0, std::memory_order_relaxed);
  }
  CPDF_ValueSlot& operator=(CPDF_ValueSlot&& other) noexcept {
    if (this != &other) {
      const uintptr_t bits = other.m_Bits.load(std::memory_order_relaxed);
      other.m_Bits.store(0, std::memory_order_relaxed);
      const uintptr_t old = m_Bits.load(std::memory_order_relaxed);
      m_Bits.store(bits, std::memory_order_release);
      Destroy(old);
    }
    return *this;
  }
  CPDF_ValueSlot(const CPDF_ValueSlot&) = delete;
  CPDF_ValueSlot& operator=(const CPDF_ValueSlot&) = delete;
  ~CPDF_ValueSlot() { Destroy(m_Bits.load(std::memory_order_relaxed)); }

  // An integer in the word when it fits, else an object.
  static CPDF_ValueSlot Integer(int64_t value) {
    if (value < kSmallestInline || value > kLargestInline) return CPDF_ValueSlot(new CPDF_Number(value));
    return CPDF_ValueSlot(Bits((static_cast<uintptr_t>(value) << 3) | kInteger));
  }
  static CPDF_ValueSlot Real(float value) {
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    return CPDF_ValueSlot(Bits((static_cast<uintptr_t>(bits) << 32) | kReal));
  }
  static CPDF_ValueSlot Boolean(bool value) { return CPDF_ValueSlot(Bits((uintptr_t{value} << 3) | kBoolean)); }
  // A name of the shared table by its number (PDF_SharedNameNumber).
  static CPDF_ValueSlot SharedName(int number) {
    return CPDF_ValueSlot(Bits((static_cast<uintptr_t>(number) << 3) | kName));
  }
  // A name: in the word when the shared table has it.
  static CPDF_ValueSlot Name(const CFX_ByteString& name) {
    const int number = PDF_SharedNameNumber(name.AsStringView());
    return number >= 0 ? SharedName(number) : CPDF_ValueSlot(new CPDF_Name(name));
  }

  // The object, made now when the word holds the value (its parent is
  // `pParent`). Null only for an empty slot.
  CPDF_Object* GetObject(const CPDF_Object* pParent) const {
    uintptr_t bits = m_Bits.load(std::memory_order_acquire);
    if ((bits & kKindMask) == kObject) return reinterpret_cast<CPDF_Object*>(bits);
    CPDF_Object* made = Make(bits);
    made->m_pParent = const_cast<CPDF_Object*>(pParent);
    if (m_Bits.compare_exchange_strong(bits, reinterpret_cast<uintptr_t>(made), std::memory_order_acq_rel,
                                       std::memory_order_acquire))
      return made;
    // Another thread made it first: `bits` is its object now.
    delete made;
    return reinterpret_cast<CPDF_Object*>(bits);
  }
  // The object when the slot holds one; null when the word holds the value.
  CPDF_Object* GetHeldObject() const {
    const uintptr_t bits = m_Bits.load(std::memory_order_acquire);
    return (bits & kKindMask) == kObject ? reinterpret_cast<CPDF_Object*>(bits) : nullptr;
  }
  bool IsInline() const { return (m_Bits.load(std::memory_order_acquire) & kKindMask) != kObject; }
  // The value's type (PDFOBJ_INVALID for an empty slot).
  int GetType() const {
    const uintptr_t bits = m_Bits.load(std::memory_order_acquire);
    switch (bits & kKindMask) {
      case kObject:
        return bits ? reinterpret_cast<const CPDF_Object*>(bits)->GetType() : PDFOBJ_INVALID;
      case kInteger:
      case kReal:
        return PDFOBJ_NUMBER;
      case kName:
        return PDFOBJ_NAME;
      default:
        return PDFOBJ_BOOLEAN;
    }
  }

  // Calls f with the value as an object: the held one, or for a value in
  // the word an object of the same type and value that lives for the call
  // only (f must not keep it). Makes nothing on the heap.
  template <typename F>
  decltype(auto) Visit(F&& f) const {
    const uintptr_t bits = m_Bits.load(std::memory_order_acquire);
    switch (bits & kKindMask) {
      case kObject:
        return f(static_cast<const CPDF_Object*>(reinterpret_cast<CPDF_Object*>(bits)));
      case kInteger: {
        const CPDF_Number value(IntegerOf(bits));
        return f(static_cast<const CPDF_Object*>(&value));
      }
      case kReal: {
        const CPDF_Number value(RealOf(bits));
        return f(static_cast<const CPDF_Object*>(&value));
      }
      case kName: {
        const CPDF_Name value(NameOf(bits));
        return f(static_cast<const CPDF_Object*>(&value));
      }
      default: {
        const CPDF_Boolean value(BooleanOf(bits));
        return f(static_cast<const CPDF_Object*>(&value));
      }
    }
  }

  // The word's own parts, for readers that take it apart themselves.
  uintptr_t GetBits() const { return m_Bits.load(std::memory_order_acquire); }
  static int64_t IntegerOf(uintptr_t bits) { return static_cast<int64_t>(bits) >> 3; }
  static float RealOf(uintptr_t bits) {
    const auto raw = static_cast<uint32_t>(bits >> 32);
    float value = 0;
    std::memcpy(&value, &raw, sizeof(value));
    return value;
  }
  static const CFX_ByteString& NameOf(uintptr_t bits) { return PDF_SharedNameOfNumber(static_cast<int>(bits >> 3)); }
  static bool BooleanOf(uintptr_t bits) { return (bits >> 3) != 0; }

  // A copy of a value held in the word (an empty slot for one held as an
  // object, which the caller copies itself).
  CPDF_ValueSlot CopyInline() const {
    const uintptr_t bits = m_Bits.load(std::memory_order_acquire);
    return (bits & kKindMask) == kObject ? CPDF_ValueSlot() : CPDF_ValueSlot(Bits(bits));
  }

  // Puts pObj (owned, may be null) in the slot and hands back what it held
  // as an object (the caller owns it), made now when the word held it.
  CPDF_Object* Exchange(CPDF_Object* pObj, const CPDF_Object* pParent) {
    CPDF_Object* old = GetObject(pParent);
    m_Bits.store(reinterpret_cast<uintptr_t>(pObj), std::memory_order_release);
    return old;
  }

 private:
  struct Bits {
    explicit Bits(uintptr_t v) : value(v) {}
    uintptr_t value;
  };
  explicit CPDF_ValueSlot(Bits bits) : m_Bits(bits.value) {}

  static CPDF_Object* Make(uintptr_t bits) {
    switch (bits & kKindMask) {
      case kInteger:
        return new CPDF_Number(IntegerOf(bits));
      case kReal:
        return new CPDF_Number(RealOf(bits));
      case kName:
        return new CPDF_Name(NameOf(bits));
      default:
        return new CPDF_Boolean(BooleanOf(bits));
    }
  }
  static void Destroy(uintptr_t bits) {
    if ((bits & kKindMask) == kObject) delete reinterpret_cast<CPDF_Object*>(bits);
  }

  mutable std::atomic<uintptr_t> m_Bits{0};
};
