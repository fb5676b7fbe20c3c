#pragma once

// The working arrays of one paragraph of a paragraph edit run: its text
// objects with their boxes and lines, the render modes the run hid them
// from, its content and plate rectangles and its caret window. Owned by the
// paragraph rich edit, which destroys the caret window itself.

#include <map>
#include <vector>

#include "engine/core/fx_system.h"
#include "engine/graphics/CFX_FloatRect.h"

class CPDF_TextObject;
class CPWL_Wnd;

class ParaRichEditArrs {
 public:
  ParaRichEditArrs() = default;
  virtual ~ParaRichEditArrs() {
    textObjects.clear();
    readingOrder.clear();
    listPositions.clear();
    glyphBoxes.clear();
    baselineBoxes.clear();
    ascents.clear();
    lines.clear();
    renderModes.clear();
  }
  ParaRichEditArrs(const ParaRichEditArrs&) = delete;
  ParaRichEditArrs& operator=(const ParaRichEditArrs&) = delete;

  // The objects at the paragraph's list positions, in list-position order;
  // an object's place here is its object index below.
  std::vector<CPDF_TextObject*> textObjects;
  std::vector<int> readingOrder;
  FX_POSITION insertPosition = nullptr;
  std::vector<FX_POSITION> listPositions;
  // Object index to rectangle: the union of the boxes of the characters
  // with Unicode text; the baseline box has the lowest baseline as bottom.
  std::map<int, CFX_FloatRect> glyphBoxes;
  std::map<int, CFX_FloatRect> baselineBoxes;
  std::map<int, float> ascents;
  std::vector<std::vector<int>> lines;
  // The text render mode each object had before the run hid it.
  std::map<CPDF_TextObject*, int> renderModes;
  CFX_FloatRect contentRect;
  CFX_FloatRect plateRect;
  CPWL_Wnd* caretWindow = nullptr;
};
