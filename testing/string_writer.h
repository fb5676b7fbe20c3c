#pragma once

// A stream writer that keeps what is written in memory, for tests and fuzz
// targets that save a document and read it again.

#include <string>

#include "engine/core/IFX_StreamWrite.h"

namespace fvtest {

class StringWriter : public IFX_StreamWrite {
 public:
  BOOL WriteBlock(const void* data, size_t size) override {
    bytes.append(static_cast<const char*>(data), size);
    return TRUE;
  }
  std::string bytes;
};

}  // namespace fvtest
