#include "contentedit/paragraphs/PageTextLineBuilder.h"

#include <algorithm>
#include <cmath>

#include "engine/pdf/CPDF_Form.h"
#include "engine/pdf/CPDF_FormObject.h"
#include "engine/pdf/CPDF_PageObject.h"
#include "engine/pdf/CPDF_PageObjectHolder.h"
#include "engine/pdf/CPDF_TextObject.h"

namespace {

constexpr float kAlignTolerance = 4;
// Gaps within a line written as separate objects stay below this many box
// heights; a wider one is a gutter between columns.
constexpr float kGutterFactor = 2.5f;

// The horizontal gap between two boxes (negative when they overlap).
float Gutter(const CFX_FloatRect& a, const CFX_FloatRect& b) { return std::max(a.left - b.right, b.left - a.right); }
// Forms nested deeper than this are not entered (documents may nest them
// without end through copies).
constexpr int kMaxFormDepth = 32;

void Grow(CFX_FloatRect& box, const CFX_FloatRect& add, bool first) {
  if (first) {
    box = add;
    return;
  }
  box.left = std::min(box.left, add.left);
  box.right = std::max(box.right, add.right);
  box.bottom = std::min(box.bottom, add.bottom);
  box.top = std::max(box.top, add.top);
}

// The last item that accepts, searched from the end; -1 when none.
template <class T, class Accepts>
int FindLastAccepting(const std::vector<T>& items, Accepts accepts) {
  for (int i = static_cast<int>(items.size()) - 1; i >= 0; --i)
    if (accepts(items[i])) return i;
  return -1;
}

}  // namespace

PageTextLineBuilder::PageTextLineBuilder(CPDF_PageObjectHolder* pHolder) : m_pHolder(pHolder) {}

const PageTextLineBuilder::Block* PageTextLineBuilder::GetBlock(int index) const {
  return index >= 0 && index < CountBlocks() ? &m_Blocks[index] : nullptr;
}

void PageTextLineBuilder::Collect(CPDF_PageObjectHolder* pHolder, const CFX_Matrix& matrix, int depth) {
  FX_POSITION pos = pHolder->GetFirstObjectPosition();
  while (pos) {
    const CPDF_PageObject* pObj = pHolder->GetNextObject(pos);
    if (!pObj) continue;
    if (pObj->GetType() == PDFPAGE_FORM) {
      auto* pForm = static_cast<const CPDF_FormObject*>(pObj);
      if (pForm->m_pForm && depth < kMaxFormDepth) {
        CFX_Matrix inner = pForm->m_FormMatrix;
        inner.Concat(matrix);
        Collect(pForm->m_pForm.get(), inner, depth + 1);
      }
      continue;
    }
    if (pObj->GetType() != PDFPAGE_TEXT) {
      m_Others.push_back(pObj);
      continue;
    }
    auto* pText = static_cast<const CPDF_TextObject*>(pObj);
    Node node;
    node.text = pText;
    node.id = static_cast<int>(m_Nodes.size());
    node.box = pObj->GetRect();
    matrix.TransformRect(node.box);
    matrix.Transform(pText->m_PosX, pText->m_PosY, node.originX, node.originY);
    node.vertical = pText->IsVertical();
    const float* m = pText->m_TextState.GetMatrix();
    node.rotated = m && (m[1] != 0 || m[2] != 0);
    m_Nodes.push_back(node);
  }
}

bool PageTextLineBuilder::Overlaps(const Node& node, const Line& line) const {
  const float bottom = std::max(node.box.bottom, line.box.bottom);
  const float top = std::min(node.box.top, line.box.top);
  if (top > bottom) return true;
  if (node.vertical) {
    const float left = std::max(node.box.left, line.box.left);
    const float right = std::min(node.box.right, line.box.right);
    if (right > left) return true;
  }
  return false;
}

bool PageTextLineBuilder::LineAccepts(const Line& line, const Node& node) const {
  if (line.closed) return false;
  if (line.nodes.empty()) return true;
  // Text across a column gutter stays out of the line (and lines out of the
  // block beyond it): a horizontal gap of more than kGutterFactor times the
  // taller box's height.
  if (!node.vertical && !line.vertical) {
    const float height = std::max(node.box.top - node.box.bottom, line.box.top - line.box.bottom);
    if (Gutter(node.box, line.box) > kGutterFactor * height) return false;
  }
  const Node& last = m_Nodes[line.nodes.back()];
  if (last.id == node.id - 1 && (last.originX == node.originX || last.originY == node.originY)) return true;
  return Overlaps(node, line);
}

int PageTextLineBuilder::Relation(const Line& next, const Line& previous) {
  if (next.vertical || previous.vertical) return kNone;
  const bool left = std::fabs(next.box.left - previous.box.left) <= kAlignTolerance;
  const bool right = std::fabs(next.box.right - previous.box.right) <= kAlignTolerance;
  if (left && right) return kJustified;
  if (left) return kLeft;
  if (right) return kRight;
  const float c1 = (next.box.left + next.box.right) / 2, c2 = (previous.box.left + previous.box.right) / 2;
  return std::fabs(c1 - c2) <= kAlignTolerance ? kCentred : kNone;
}

bool PageTextLineBuilder::BlockAccepts(const Block& block, const Line& line) const {
  if (block.closed) return false;
  if (block.lines.empty()) return true;
  const Line& last = m_Lines[block.lines.back()];
  const float h1 = last.box.top - last.box.bottom, h2 = line.box.top - line.box.bottom;
  if (!line.vertical && !last.vertical && Gutter(last.box, line.box) > kGutterFactor * std::max(h1, h2)) return false;
  const float distance = std::fabs((last.box.top + last.box.bottom) / 2 - (line.box.top + line.box.bottom) / 2);
  if (!(distance < 2 * std::max(h1, h2))) return false;
  const int c = Relation(line, last);
  return block.kind == kNone || c == block.kind || ((block.kind == kLeft || block.kind == kRight) && c == kJustified) ||
         (block.kind == kJustified && c == kLeft);
}

void PageTextLineBuilder::Run() {
  if (m_bRan || !m_pHolder) return;
  m_bRan = true;
  Collect(m_pHolder, CFX_Matrix(), 0);
  for (size_t n = 0; n < m_Nodes.size(); ++n) {
    const Node& node = m_Nodes[n];
    // A rotated or skewed text always starts a line of its own.
    int target = node.rotated ? -1 : FindLastAccepting(m_Lines, [&](const Line& l) { return LineAccepts(l, node); });
    if (target < 0) {
      m_Lines.emplace_back();
      target = static_cast<int>(m_Lines.size()) - 1;
    }
    Line& line = m_Lines[target];
    if (line.nodes.empty()) line.vertical = node.vertical;
    Grow(line.box, node.box, line.nodes.empty());
    line.nodes.push_back(static_cast<int>(n));
    line.closed = n + 1 >= m_Nodes.size() || !Overlaps(m_Nodes[n + 1], line);
  }
  for (size_t l = 0; l < m_Lines.size(); ++l) {
    const Line& line = m_Lines[l];
    int target = FindLastAccepting(m_Blocks, [&](const Block& b) { return BlockAccepts(b, line); });
    if (target < 0) {
      m_Blocks.emplace_back();
      target = static_cast<int>(m_Blocks.size()) - 1;
    }
    Block& block = m_Blocks[target];
    if (!block.lines.empty()) {
      const int a = Relation(line, m_Lines[block.lines.back()]);
      if (block.kind == kNone) {
        if (a == kNone)
          block.closed = true;
        else
          block.kind = a;
      } else if (block.kind != a) {
        if (block.kind == kJustified && a == kLeft)
          block.closed = true;
        else
          block.kind = a;
      }
    }
    Grow(block.box, line.box, block.lines.empty());
    block.lines.push_back(static_cast<int>(l));
  }
}
