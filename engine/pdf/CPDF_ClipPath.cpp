/*
 * Builds, copies and measures the clip of a page object. Changes are made on the data that
 * GetModify returns, while the getters read it through GetObject and accept a null clip. Each path
 * has its fill rule at the same index of a second list, so the two lists must grow together.
 */
#include "engine/pdf/CPDF_ClipPath.h"

#include "engine/pdf/CPDF_TextObject.h"

CPDF_ClipPathData::CPDF_ClipPathData() = default;
CPDF_ClipPathData::~CPDF_ClipPathData() = default;

CPDF_ClipPathData::CPDF_ClipPathData(const CPDF_ClipPathData& src)
    : m_PathList(src.m_PathList), m_TypeList(src.m_TypeList) {
  for (const auto& p : src.m_TextList) {
    // The null ends a group, so it is copied too; without it two groups would become one.
    if (!p) {
      m_TextList.push_back(nullptr);
      continue;
    }
    // The clone is owned until the cast pointer goes into the list. The cast relies on a text
    // object cloning to a text object.
    std::unique_ptr<CPDF_PageObject> clone(p->Clone());
    m_TextList.emplace_back(static_cast<CPDF_TextObject*>(clone.release()));
  }
}

const CFX_PathData* CPDF_ClipPath::GetPath(int i) const {
  if (i < 0 || i >= GetPathCount()) return nullptr;
  return &GetObject()->m_PathList[i];
}

int CPDF_ClipPath::GetClipType(int i) const {
  if (i < 0 || i >= GetPathCount()) return 0;
  return GetObject()->m_TypeList[i];
}

CPDF_TextObject* CPDF_ClipPath::GetText(int i) const {
  if (i < 0 || i >= GetTextCount()) return nullptr;
  return GetObject()->m_TextList[i].get();
}

void CPDF_ClipPath::AppendPath(const CFX_PathData& path, int type, BOOL bAutoMerge) {
  CPDF_ClipPathData* pData = GetModify();
  CFX_FloatRect newRect;
  // A clip is an intersection, so two rectangles of the same rule can be one entry: (0,0)-(10,10)
  // and (5,5)-(20,20) leave (5,5)-(10,10).
  if (bAutoMerge && path.IsRect(nullptr, &newRect)) {
    for (size_t i = 0; i < pData->m_PathList.size(); ++i) {
      CFX_FloatRect oldRect;
      if (pData->m_TypeList[i] == type && pData->m_PathList[i].IsRect(nullptr, &oldRect)) {
        oldRect.Intersect(newRect);
        CFX_PathData merged;
        merged.AppendRect(oldRect.left, oldRect.bottom, oldRect.right, oldRect.top);
        pData->m_PathList[i] = merged;
        return;
      }
    }
  }
  pData->m_PathList.push_back(path);
  pData->m_TypeList.push_back(type);
}

void CPDF_ClipPath::AppendTexts(std::vector<std::unique_ptr<CPDF_TextObject>> texts) {
  CPDF_ClipPathData* pData = GetModify();
  for (auto& t : texts) pData->m_TextList.push_back(std::move(t));
  pData->m_TextList.push_back(nullptr);
}

void CPDF_ClipPath::Transform(const CFX_Matrix& matrix) {
  if (IsNull()) return;
  CPDF_ClipPathData* pData = GetModify();
  for (auto& path : pData->m_PathList) path.Transform(&matrix);
  for (auto& t : pData->m_TextList)
    if (t) t->Transform(matrix);
}

CFX_FloatRect CPDF_ClipPath::GetClipBox() const {
  // Stands for no limit. The first path box replaces it, and the later ones cut that down.
  CFX_FloatRect box(-1e9f, -1e9f, 1e9f, 1e9f);
  if (IsNull()) return box;
  bool started = false;
  for (const auto& path : GetObject()->m_PathList) {
    CFX_FloatRect r = path.GetPointCount() ? path.GetBoundingBox() : CFX_FloatRect();
    if (!started) {
      box = r;
      started = true;
    } else {
      box.Intersect(r);
    }
  }
  CFX_FloatRect textBox;
  bool haveText = false;
  for (const auto& t : GetObject()->m_TextList) {
    // Group ends are skipped, so the texts of all groups join in one box.
    if (!t) continue;
    CFX_FloatRect r = t->GetRect();
    if (haveText) textBox.Union(r); else textBox = r;
    haveText = true;
  }
  if (haveText) {
    if (started) box.Intersect(textBox); else box = textBox;
  }
  return box;
}
