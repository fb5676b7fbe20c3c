/*
 * Turns Qt tablet events into queued packets for the windows that opened a context. A watcher on
 * the application notes that a tablet was seen, which is enough for Initialize to succeed, and
 * passes on the pen's proximity. Each Context filters the events of its own window, queues a
 * packet and then sends the window a message with the serial and the handle to fetch it by.
 * Handles are looked up in the manager's map and never dereferenced. Sending runs the window's
 * code in mid-delivery, so state is stored before a message goes out.
 */
#include "annot/drawing/CPDE_DrawingAnnotTablateMgr.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <deque>
#include <utility>
#include <vector>

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QInputDevice>
#include <QObject>
#include <QPointer>
#include <QScreen>
#include <QTabletEvent>
#include <QWidget>

#include "platform/ui/ControlWindow.h"
#include "platform/ui/MessageWindow.h"

namespace {

CPDE_DrawingAnnotTablateMgr* g_pManager = nullptr;

// Which packet fields are filled: context, status, time, changed, buttons,
// x, y and normal pressure.
constexpr DWORD kPacketData = 0x1 | 0x2 | 0x4 | 0x8 | 0x40 | 0x80 | 0x100 | 0x400;

bool ListsPenDevice() {
  if (!QCoreApplication::instance()) return false;
  for (const QInputDevice* pDevice : QInputDevice::devices()) {
    const QInputDevice::DeviceType type = pDevice->type();
    if (type == QInputDevice::DeviceType::Stylus || type == QInputDevice::DeviceType::Airbrush)
      return true;
  }
  return false;
}

// The screen the tablet maps to: the primary screen, as the readers of the
// packets take it.
QSize ScreenSize() {
  QScreen* pScreen = QGuiApplication::primaryScreen();
  const QSize size = pScreen ? pScreen->size() : QSize();
  // MakePacket divides by both sides, so a missing or empty screen counts as 1 by 1.
  return size.isEmpty() ? QSize(1, 1) : size;
}

// The buffer must hold kTabletContextWords words; all of it is cleared first, so fields not set
// here read as zero.
void DefaultContext(DWORD* pContext) {
  std::memset(pContext, 0, kTabletContextWords * sizeof(DWORD));
  const char name[] = "Pen";
  std::memcpy(pContext, name, sizeof(name));
  const QSize size = ScreenSize();
  pContext[kTabletContextOptions] = kTabletOptionSystem;
  pContext[kTabletContextMessageBase] = kTabletPacketMessage;
  pContext[kTabletContextPacketData] = kPacketData;
  // Extents equal to the screen size keep positions unscaled: on a screen 1920 wide, x 300 is
  // reported as 300.
  pContext[kTabletContextInExtX] = pContext[kTabletContextOutExtX] = pContext[kTabletContextSysExtX] =
      static_cast<DWORD>(size.width());
  pContext[kTabletContextInExtY] = pContext[kTabletContextOutExtY] = pContext[kTabletContextSysExtY] =
      static_cast<DWORD>(size.height());
}

// Notes tablet events on their way to any window, and passes the pen's
// coming and going (which reaches the application, not a window) on.
class TabletWatcher : public QObject {
 public:
  explicit TabletWatcher(CPDE_DrawingAnnotTablateMgr* pMgr) : m_pMgr(pMgr) {}
  bool eventFilter(QObject* pObject, QEvent* pEvent) override {
    switch (pEvent->type()) {
      case QEvent::TabletPress:
      case QEvent::TabletMove:
      case QEvent::TabletRelease:
        m_pMgr->NoteTabletEvent();
        break;
      case QEvent::TabletEnterProximity:
        // An application filter also sees events meant for other objects; only the one addressed
        // to the application itself counts.
        if (pObject == QCoreApplication::instance()) {
          m_pMgr->NoteTabletEvent();
          m_pMgr->NoteProximity(1);
        }
        break;
      case QEvent::TabletLeaveProximity:
        if (pObject == QCoreApplication::instance()) m_pMgr->NoteProximity(0);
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

// One open context: the window's tablet events become packets.
class CPDE_DrawingAnnotTablateMgr::Context : public QObject {
 public:
  Context(uintptr_t id, HWND hWnd, QWidget* pWindow, const DWORD* pDescription, int bEnable)
      : m_nId(id), m_hWnd(hWnd), m_pWindow(pWindow), m_bEnabled(bEnable) {
    std::memcpy(m_Description.data(), pDescription, sizeof(DWORD) * kTabletContextWords);
    pWindow->installEventFilter(this);
  }
  ~Context() override { Detach(); }

  // Runs twice for a closed context, from Forget and again from the destructor; the second run
  // finds no window left. Cutting the connection keeps the window's later destruction from calling
  // Forget for this id.
  void Detach() {
    m_bEnabled = 0;
    if (m_pWindow) {
      m_pWindow->removeEventFilter(this);
      QObject::disconnect(m_pWindow, nullptr, this, nullptr);
    }
    m_pWindow = nullptr;
  }

  void* Handle() const { return reinterpret_cast<void*>(m_nId); }
  HWND Window() const { return m_hWnd; }
  QWidget* Widget() const { return m_pWindow; }
  bool SendsMessages() const { return (m_Description[kTabletContextOptions] & kTabletOptionMessages) != 0; }
  // A zero base in the description falls back to the default number; the open and proximity
  // messages are sent at fixed offsets from this base.
  UINT MessageBase() const {
    return m_Description[kTabletContextMessageBase] ? m_Description[kTabletContextMessageBase]
                                                    : kTabletPacketMessage;
  }

  // With serials 5, 6 and 7 queued, taking 6 drops 5 and 6 and leaves 7; asking for 5 afterwards
  // returns 0 and changes nothing. A null pPacket still drops them.
  int TakePacket(UINT nSerial, DWORD* pPacket) {
    auto it = std::find_if(m_Queue.begin(), m_Queue.end(),
                           [nSerial](const Queued& q) { return q.first == nSerial; });
    if (it == m_Queue.end()) return 0;
    if (pPacket) std::memcpy(pPacket, it->second.data(), sizeof(DWORD) * kTabletPacketWords);
    m_Queue.erase(m_Queue.begin(), it + 1);
    return 1;
  }

  bool eventFilter(QObject* pObject, QEvent* pEvent) override {
    const QEvent::Type type = pEvent->type();
    if (pObject != m_pWindow || !m_bEnabled ||
        (type != QEvent::TabletPress && type != QEvent::TabletMove && type != QEvent::TabletRelease))
      return QObject::eventFilter(pObject, pEvent);
    auto* pTablet = static_cast<QTabletEvent*>(pEvent);
    const UINT serial = ++m_nSerial;
    // Queued before the message is sent, because the window may call GetPacket while it is still
    // handling that message.
    m_Queue.emplace_back(serial, MakePacket(*pTablet));
    while (static_cast<int>(m_Queue.size()) > kQueueSize) m_Queue.pop_front();
    // Without messages the result stays 0 and the event is left unaccepted, so Qt goes on to make
    // mouse events of it.
    LRESULT result = 0;
    if (SendsMessages())
      result = platform::SendMessage(m_hWnd, MessageBase(), serial, reinterpret_cast<LPARAM>(Handle()));
    // What the window took is the pen's; the rest goes on as the mouse.
    pTablet->setAccepted(result != 0);
    return true;
  }

 private:
  using Queued = std::pair<UINT, std::array<DWORD, kTabletPacketWords>>;

  std::array<DWORD, kTabletPacketWords> MakePacket(const QTabletEvent& event) const {
    std::array<DWORD, kTabletPacketWords> packet{};
    const QSize size = ScreenSize();
    const QPointF global = event.globalPosition();
    const double extX = m_Description[kTabletContextInExtX];
    const double extY = m_Description[kTabletContextInExtY];
    // A press or release names its one button; a move names none, so the buttons held down are
    // used instead.
    const Qt::MouseButtons held =
        event.button() != Qt::NoButton ? Qt::MouseButtons(event.button()) : event.buttons();
    // Left wins over right and right over middle; hovering with nothing held also gives 0, the
    // tip.
    const unsigned button = held & Qt::LeftButton ? 0 : (held & Qt::RightButton ? 1 : (held & Qt::MiddleButton ? 2 : 0));
    const unsigned change =
        event.type() == QEvent::TabletPress ? 2 : (event.type() == QEvent::TabletRelease ? 1 : 0);
    packet[kTabletPacketContext] = static_cast<DWORD>(m_nId);
    packet[kTabletPacketTime] = static_cast<DWORD>(event.timestamp());
    packet[kTabletPacketChanged] = kPacketData;
    // Pressing the tip gives 0x20000, releasing the right button 0x10001.
    packet[kTabletPacketButtons] = MakeTabletButtons(button, change);
    // Scales the screen position to the context: x 960 on a screen 1920 wide with an extent of
    // 3840 gives 1920. Negative positions become 0, as a DWORD cannot hold them.
    packet[kTabletPacketX] = static_cast<DWORD>(std::lround(std::max(0.0, global.x()) * extX / size.width()));
    // The packet's y grows upwards: on a screen 1080 high with the same extent, y 100 becomes 980.
    packet[kTabletPacketY] =
        static_cast<DWORD>(std::lround(std::max(0.0, size.height() - global.y()) * extY / size.height()));
    // Qt's pressure of 0 to 1 becomes 0 to 1023; 0.5 gives 512 after rounding.
    packet[kTabletPacketPressure] = static_cast<DWORD>(std::lround(event.pressure() * 1023.0));
    return packet;
  }

  uintptr_t m_nId;
  HWND m_hWnd;
  QPointer<QWidget> m_pWindow;
  int m_bEnabled;
  std::array<DWORD, kTabletContextWords> m_Description{};
  UINT m_nSerial = 0;
  std::deque<Queued> m_Queue;
};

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
  // Once it has succeeded the answer stays 1 until Unload, even if the tablet is unplugged.
  if (m_bLoaded) return 1;
  if (!m_bSeen && !ListsPenDevice()) return 0;
  m_bLoaded = 1;
  return 1;
}

void* CPDE_DrawingAnnotTablateMgr::OpenContext(HWND hWnd, void* pContextDescription, int bEnable) {
  if (!Initialize()) return nullptr;
  QWidget* pWindow = platform::ControlWindow::WidgetOf(hWnd);
  if (!pWindow) return nullptr;
  DWORD description[kTabletContextWords];
  if (pContextDescription)
    std::memcpy(description, pContextDescription, sizeof(description));
  else
    DefaultContext(description);
  // Counting starts at 1, so no handle equals the null returned on failure.
  const uintptr_t id = ++m_nLastId;
  auto pContext = std::make_unique<Context>(id, hWnd, pWindow, description, bEnable);
  // A window that goes without closing its context takes the context along.
  QObject::connect(pWindow, &QObject::destroyed, pContext.get(), [this, id] { Forget(id); });
  // Read now, because pContext is empty after the move and the window may close the context while
  // handling the message.
  const bool bMessages = pContext->SendsMessages();
  const UINT base = pContext->MessageBase();
  void* pHandle = pContext->Handle();
  m_Contexts.emplace(id, std::move(pContext));
  if (bMessages)
    platform::SendMessage(hWnd, base + (kTabletContextOpenMessage - kTabletPacketMessage),
                          reinterpret_cast<WPARAM>(pHandle), 0);
  return pHandle;
}

int CPDE_DrawingAnnotTablateMgr::CloseContext(void* pContext) {
  if (!Initialize()) return 0;
  const uintptr_t id = reinterpret_cast<uintptr_t>(pContext);
  if (!m_Contexts.count(id)) return 0;
  Forget(id);
  return 1;
}

UINT CPDE_DrawingAnnotTablateMgr::GetInfo(UINT nCategory, UINT nIndex, void* pOutput) {
  if (!Initialize()) return 0;
  if ((nCategory != kTabletInfoDefaultContext && nCategory != kTabletInfoDefaultSystemContext) || nIndex != 0)
    return 0;
  // A null output only asks for the size; otherwise the buffer must hold that many bytes.
  if (pOutput) DefaultContext(static_cast<DWORD*>(pOutput));
  return kTabletContextWords * sizeof(DWORD);
}

int CPDE_DrawingAnnotTablateMgr::GetPacket(void* pContext, UINT nSerial, void* pPacket) {
  if (!Initialize()) return 0;
  auto it = m_Contexts.find(reinterpret_cast<uintptr_t>(pContext));
  return it == m_Contexts.end() ? 0 : it->second->TakePacket(nSerial, static_cast<DWORD*>(pPacket));
}

void CPDE_DrawingAnnotTablateMgr::NoteProximity(int bEntering) {
  // Each window is told once, whatever it did in between.
  std::vector<std::pair<HWND, std::pair<UINT, void*>>> targets;
  // Works on copies, since a window may open or close contexts while handling the message, which
  // would upset a walk over the map.
  for (const auto& entry : m_Contexts)
    if (entry.second->SendsMessages())
      targets.push_back({entry.second->Window(), {entry.second->MessageBase(), entry.second->Handle()}});
  for (const auto& target : targets)
    platform::SendMessage(target.first, target.second.first + (kTabletProximityMessage - kTabletPacketMessage),
                          reinterpret_cast<WPARAM>(target.second.second), bEntering ? 0x00010001 : 0);
}

void CPDE_DrawingAnnotTablateMgr::Forget(uintptr_t id) {
  auto it = m_Contexts.find(id);
  if (it == m_Contexts.end()) return;
  // A context may be closed from inside its own delivery (a tool that
  // gives way at the end of a stroke): it stops at once and goes later.
  Context* pContext = it->second.release();
  m_Contexts.erase(it);
  pContext->Detach();
  pContext->deleteLater();
}

void CPDE_DrawingAnnotTablateMgr::Unload() {
  while (!m_Contexts.empty()) Forget(m_Contexts.begin()->first);
  // m_nLastId is kept, so handles from before stay refused; the next Initialize looks for a tablet
  // afresh.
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
