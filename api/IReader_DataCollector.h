#pragma once

// Usage reports of the modules (for example the text-select tool reports a
// copy) handed to every registered sink. The collector owns its sinks. No
// sink is built in: nothing leaves the machine and nothing is logged unless
// a sink someone installed does so.

#include "api/pde_types.h"

class IReader_DataCollectorSink {
 public:
  virtual ~IReader_DataCollectorSink() = default;
  virtual void CollectSinkEvent(const FX_WCHAR* category, const FX_WCHAR* action, const FX_WCHAR* detail) {
    (void)category; (void)action; (void)detail;
  }
  virtual void CollectSinkValue(PDE_Value a, PDE_Value b, PDE_Value c) { (void)a; (void)b; (void)c; }
};

class IReader_DataCollector {
 public:
  // A category text, an action text and a detail ("SelectText", "Copy", the
  // copied text), passed to every sink in registration order.
  virtual void CollectEvent(const FX_WCHAR* category, const FX_WCHAR* action, const FX_WCHAR* detail) {
    (void)category; (void)action; (void)detail;
  }
  virtual void CollectValue(PDE_Value a, PDE_Value b, PDE_Value c) { (void)a; (void)b; (void)c; }
  // Takes ownership of the sink.
  virtual void AddSink(IReader_DataCollectorSink* pSink) { delete pSink; }
  // Frees the sinks, then the collector.
  virtual ~IReader_DataCollector() = default;
};
