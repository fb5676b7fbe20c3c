#pragma once

// The host's data collector: hands each usage report to every sink in
// registration order and owns the sinks (freed last to first). It has no
// sink of its own: nothing is sent anywhere or logged unless an installed
// sink does it, and the reported texts (copied document text among them)
// are never written to the log.

#include <memory>
#include <vector>

#include "api/IReader_DataCollector.h"

class CPE_DataCollectorImpl : public IReader_DataCollector {
 public:
  CPE_DataCollectorImpl() = default;
  ~CPE_DataCollectorImpl() override;
  CPE_DataCollectorImpl(const CPE_DataCollectorImpl&) = delete;
  CPE_DataCollectorImpl& operator=(const CPE_DataCollectorImpl&) = delete;

  void CollectEvent(const FX_WCHAR* category, const FX_WCHAR* action, const FX_WCHAR* detail) override;
  void CollectValue(PDE_Value a, PDE_Value b, PDE_Value c) override;
  void AddSink(IReader_DataCollectorSink* pSink) override;
  int CountSinks() const { return static_cast<int>(m_Sinks.size()); }

 private:
  std::vector<IReader_DataCollectorSink*> m_Sinks;
};

// The host's data collector, or null before the host exists.
IReader_DataCollector* GetDataCollector();
