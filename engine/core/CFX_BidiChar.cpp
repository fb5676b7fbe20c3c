#include "engine/core/CFX_BidiChar.h"

#include <unicode/ubidi.h>
#include <unicode/utf16.h>

#include <memory>

namespace {

struct BidiFree {
  void operator()(UBiDi* bidi) const { ubidi_close(bidi); }
};

}  // namespace

CFX_BidiChar::CFX_BidiChar() = default;
CFX_BidiChar::~CFX_BidiChar() = default;

void CFX_BidiChar::Clear() {
  m_Levels.clear();
  m_LogicalToVisual.clear();
  m_VisualToLogical.clear();
}

BOOL CFX_BidiChar::Reorder(const FX_WCHAR* text, int length, int paragraphLevel) {
  Clear();
  if ((paragraphLevel != 0 && paragraphLevel != 1) || length < 0 || (length > 0 && !text))
    return FALSE;
  if (length == 0) return TRUE;

  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<UBiDi, BidiFree> bidi(ubidi_openSized(length, 0, &status));
  if (U_FAILURE(status) || !bidi) return FALSE;
  // ICU keeps a pointer to the text while the object lives; it lives here only.
  ubidi_setPara(bidi.get(), reinterpret_cast<const UChar*>(text), length,
                static_cast<UBiDiLevel>(paragraphLevel), nullptr, &status);
  if (U_FAILURE(status)) return FALSE;

  std::vector<int> levels(length);
  std::vector<int> logicalToVisual(length);
  std::vector<int> visualToLogical(length);
  for (int i = 0; i < length; ++i) levels[i] = ubidi_getLevelAt(bidi.get(), i);
  ubidi_getLogicalMap(bidi.get(), logicalToVisual.data(), &status);
  ubidi_getVisualMap(bidi.get(), visualToLogical.data(), &status);
  if (U_FAILURE(status)) return FALSE;

  // Without insertion or removal options ICU maps every unit, but keep the
  // maps whole even if an index were ever reported as removed.
  for (int i = 0; i < length; ++i) {
    if (logicalToVisual[i] < 0 || logicalToVisual[i] >= length) return FALSE;
    if (visualToLogical[i] < 0 || visualToLogical[i] >= length) return FALSE;
  }
  // ICU reverses right-to-left runs unit by unit; put each surrogate pair
  // back in its own order so the visual text stays well-formed UTF-16.
  for (int v = 0; v + 1 < length; ++v) {
    int low = visualToLogical[v];
    int high = visualToLogical[v + 1];
    if (high + 1 == low && U16_IS_LEAD(text[high]) && U16_IS_TRAIL(text[low])) {
      visualToLogical[v] = high;
      visualToLogical[v + 1] = low;
      logicalToVisual[high] = v;
      logicalToVisual[low] = v + 1;
      ++v;
    }
  }
  m_Levels = std::move(levels);
  m_LogicalToVisual = std::move(logicalToVisual);
  m_VisualToLogical = std::move(visualToLogical);
  return TRUE;
}

int CFX_BidiChar::GetLevel(int logicalIndex) const {
  if (logicalIndex < 0 || logicalIndex >= CountChars()) return -1;
  return m_Levels[logicalIndex];
}

int CFX_BidiChar::GetVisualIndex(int logicalIndex) const {
  if (logicalIndex < 0 || logicalIndex >= CountChars()) return -1;
  return m_LogicalToVisual[logicalIndex];
}

int CFX_BidiChar::GetLogicalIndex(int visualIndex) const {
  if (visualIndex < 0 || visualIndex >= CountChars()) return -1;
  return m_VisualToLogical[visualIndex];
}

BOOL CFX_BidiChar::IsReordered() const {
  for (int i = 0; i < CountChars(); ++i)
    if (m_LogicalToVisual[i] != i) return TRUE;
  return FALSE;
}
