#pragma once

// The program's parsed command line as other parts read it: switch names
// (compared exactly) with their values in command-line order. Values that
// come before the first switch belong to the name "file".

#include "engine/core/CFX_WideString.h"

class IReader_CommandLineMgr {
 public:
  virtual ~IReader_CommandLineMgr() = default;
  // 1 when the name was given, else 0.
  virtual int HasSwitch(const CFX_WideString& name) { (void)name; return 0; }
  // The index-th value of the name; the default when there is none.
  virtual CFX_WideString& GetSwitchValueOr(CFX_WideString& out, const CFX_WideString& name,
                                           int index, const CFX_WideString& defValue) {
    (void)name; (void)index;
    out = defValue;
    return out;
  }
  // The index-th value of the name; empty when the name is missing or the
  // index is not below its value count (callers check the count first or
  // use GetSwitchValueOr).
  virtual CFX_WideString& GetSwitchValue(CFX_WideString& out, const CFX_WideString& name,
                                         int index) {
    (void)name; (void)index;
    out.Empty();
    return out;
  }
  // The number of values of the name, -1 when it was not given.
  virtual int GetSwitchValueCount(const CFX_WideString& name) { (void)name; return -1; }
};
