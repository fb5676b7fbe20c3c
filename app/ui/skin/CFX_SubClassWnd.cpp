#include "app/ui/skin/CFX_SubClassWnd.h"

#include <QWidget>

#include <algorithm>
#include <map>

namespace {

std::map<const QWidget*, std::vector<CFX_SubClassWnd*>>& ChainMap() {
  static std::map<const QWidget*, std::vector<CFX_SubClassWnd*>> chains;
  return chains;
}

}  // namespace

CFX_SubClassWnd::CFX_SubClassWnd() = default;

CFX_SubClassWnd::~CFX_SubClassWnd() { Detach(); }

int CFX_SubClassWnd::SubclassWindow(QWidget* pWidget) {
  Detach();
  if (!pWidget) return 1;
  m_pWidget = pWidget;
  setParent(pWidget);
  auto& chain = ChainMap()[pWidget];
  chain.insert(chain.begin(), this);
  pWidget->installEventFilter(this);
  return 1;
}

void CFX_SubClassWnd::Detach() {
  for (auto it = ChainMap().begin(); it != ChainMap().end(); ++it) {
    auto& chain = it->second;
    auto found = std::find(chain.begin(), chain.end(), this);
    if (found == chain.end()) continue;
    chain.erase(found);
    if (chain.empty()) ChainMap().erase(it);
    break;
  }
  if (QWidget* pWidget = m_pWidget.data()) pWidget->removeEventFilter(this);
  m_pWidget = nullptr;
}

std::vector<CFX_SubClassWnd*> CFX_SubClassWnd::GetChain(const QWidget* pWidget) {
  auto it = ChainMap().find(pWidget);
  return it == ChainMap().end() ? std::vector<CFX_SubClassWnd*>() : it->second;
}

CFX_SubClassWnd* CFX_SubClassWnd::GetFirst(const QWidget* pWidget) {
  auto it = ChainMap().find(pWidget);
  return it == ChainMap().end() || it->second.empty() ? nullptr : it->second.front();
}

bool CFX_SubClassWnd::WindowProc(QEvent*) { return false; }

bool CFX_SubClassWnd::eventFilter(QObject* pWatched, QEvent* event) {
  if (pWatched == m_pWidget && WindowProc(event)) return true;
  return QObject::eventFilter(pWatched, event);
}
