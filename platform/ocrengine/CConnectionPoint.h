#pragma once

// A connection point for one event interface: sinks are asked for the
// interface when they connect, held until they disconnect, and called in the
// order they connected.

#include <utility>
#include <vector>

#include "platform/ocrengine/com/com_types.h"

namespace ocrengine {

template <class Events>
class CConnectionPoint : public platform::ComObject<IConnectionPoint> {
 public:
  HRESULT Advise(IUnknown* sink, DWORD* cookie) override {
    if (!sink || !cookie) return E_POINTER;
    Events* events = nullptr;
    if (FAILED(sink->QueryInterface(Events::kIid, reinterpret_cast<void**>(&events))) || !events)
      return platform::ReportError(CONNECT_E_CANNOTCONNECT, u"The sink does not take these events.");
    *cookie = m_NextCookie++;
    m_Sinks.emplace_back(*cookie, events);
    return S_OK;
  }

  HRESULT Unadvise(DWORD cookie) override {
    for (auto it = m_Sinks.begin(); it != m_Sinks.end(); ++it) {
      if (it->first != cookie) continue;
      Events* events = it->second;
      m_Sinks.erase(it);
      events->Release();
      return S_OK;
    }
    return platform::ReportError(CONNECT_E_NOCONNECTION, u"No sink is connected with this cookie.");
  }

  // Calls `call(sink)` for every connected sink; a sink that disconnects
  // meanwhile is not called any more.
  template <class Call>
  void ForEach(Call call) {
    std::vector<std::pair<DWORD, Events*>> sinks = m_Sinks;
    for (auto& [cookie, events] : sinks) {
      bool still = false;
      for (auto& held : m_Sinks) still = still || held.first == cookie;
      if (still) call(events);
    }
  }

  bool HasSinks() const { return !m_Sinks.empty(); }

 protected:
  ~CConnectionPoint() override {
    for (auto& held : m_Sinks) held.second->Release();
  }

 private:
  std::vector<std::pair<DWORD, Events*>> m_Sinks;
  DWORD m_NextCookie = 1;
};

}  // namespace ocrengine
