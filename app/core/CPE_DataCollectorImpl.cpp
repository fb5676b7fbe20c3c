#include "app/core/CPE_DataCollectorImpl.h"

#include "app/core/CPE_AppImpl.h"
#include "app/core/app_host.h"

CPE_DataCollectorImpl::~CPE_DataCollectorImpl() {
  while (!m_Sinks.empty()) {
    IReader_DataCollectorSink* pSink = m_Sinks.back();
    m_Sinks.pop_back();
    delete pSink;
  }
}

void CPE_DataCollectorImpl::CollectEvent(const FX_WCHAR* category, const FX_WCHAR* action, const FX_WCHAR* detail) {
  // A copy of the list: a sink may add another while it is told.
  const std::vector<IReader_DataCollectorSink*> sinks = m_Sinks;
  for (IReader_DataCollectorSink* pSink : sinks)
    pSink->CollectSinkEvent(category, action, detail);
}

void CPE_DataCollectorImpl::CollectValue(PDE_Value a, PDE_Value b, PDE_Value c) {
  const std::vector<IReader_DataCollectorSink*> sinks = m_Sinks;
  for (IReader_DataCollectorSink* pSink : sinks)
    pSink->CollectSinkValue(a, b, c);
}

void CPE_DataCollectorImpl::AddSink(IReader_DataCollectorSink* pSink) {
  if (!pSink)
    return;
  for (IReader_DataCollectorSink* p : m_Sinks) {
    // Added twice, freed once.
    if (p == pSink)
      return;
  }
  m_Sinks.push_back(pSink);
}

IReader_DataCollector* GetDataCollector() {
  CPE_AppImpl* pApp = GetHostApp();
  return pApp ? pApp->GetDataCollector() : nullptr;
}
