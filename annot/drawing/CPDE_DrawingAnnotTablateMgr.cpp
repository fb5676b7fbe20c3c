#include "annot/drawing/CPDE_DrawingAnnotTablateMgr.h"

#include <QCoreApplication>
#include <QEvent>
#include <QInputDevice>
#include <QObject>

namespace {

CPDE_DrawingAnnotTablateMgr* g_pManager = nullptr;

bool ListsPenDevice() {
  if (!QCoreApplication::instance()) return false;
  for (const QInputDevice* pDevice : QInputDevice::devices()) {
    const QInputDevice::DeviceType type = pDevice->type();
    if (type == QInputDevice::DeviceType::Stylus || type == QInputDevice::DeviceType::Airbrush)
      return true;
  }
  return false;
}

// Notes tablet events on their way to any window.
class TabletWatcher : public QObject {
 public:
  explicit TabletWatcher(CPDE_DrawingAnnotTablateMgr* pMgr) : m_pMgr(pMgr) {}
  bool eventFilter(QObject* pObject, QEvent* pEvent) override {
    switch (pEvent->type()) {
      case QEvent::TabletPress:
      case QEvent::TabletMove:
      case QEvent::TabletRelease:
      case QEvent::TabletEnterProximity:
        m_pMgr->NoteTabletEvent();
        break;
      default:
        break;
    }
    return QObject::eventFilter(pObject, pEvent);
  }

 private:
  CPDE_DrawingAnnotTablateMgr* m_pMgr;
};

}  // namespace

CPDE_DrawingAnnotTablateMgr::CPDE_DrawingAnnotTablateMgr() {
  if (QCoreApplication* pApp = QCoreApplication::instance()) {
    m_pWatcher = new TabletWatcher(this);
    pApp->installEventFilter(m_pWatcher);
  }
}

CPDE_DrawingAnnotTablateMgr::~CPDE_DrawingAnnotTablateMgr() {
  Unload();
  if (m_pWatcher) {
    if (QCoreApplication* pApp = QCoreApplication::instance()) pApp->removeEventFilter(m_pWatcher);
    delete m_pWatcher;
  }
}

int CPDE_DrawingAnnotTablateMgr::Initialize() {
  if (m_bLoaded) return 1;
  if (!m_bSeen && !ListsPenDevice()) return 0;
  m_bLoaded = 1;
  return 1;
}

void* CPDE_DrawingAnnotTablateMgr::OpenContext(HWND hWnd, void* pContextDescription, int bEnable) {
  (void)pContextDescription;
  (void)bEnable;
  return Initialize() ? static_cast<void*>(hWnd) : nullptr;
}

int CPDE_DrawingAnnotTablateMgr::CloseContext(void* pContext) {
  return Initialize() && pContext ? 1 : 0;
}

UINT CPDE_DrawingAnnotTablateMgr::GetInfo(UINT nCategory, UINT nIndex, void* pOutput) {
  (void)nCategory;
  (void)nIndex;
  (void)pOutput;
  return 0;
}

int CPDE_DrawingAnnotTablateMgr::GetPacket(void* pContext, UINT nSerial, void* pPacket) {
  (void)pContext;
  (void)nSerial;
  (void)pPacket;
  return 0;
}

void CPDE_DrawingAnnotTablateMgr::Unload() {
  m_bLoaded = 0;
  m_bSeen = 0;
}

CPDE_DrawingAnnotTablateMgr* GetTabletManager() {
  if (!g_pManager) g_pManager = new CPDE_DrawingAnnotTablateMgr;
  return g_pManager;
}

void ReleaseTabletManager() {
  delete g_pManager;
  g_pManager = nullptr;
}
