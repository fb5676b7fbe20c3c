#pragma once

#include <cstddef>

#include "engine/core/fx_system.h"

struct evp_md_ctx_st;

// Message digests computed incrementally: construct with an algorithm, feed
// bytes with Update, read the digest with Finish. Finish resets the object for
// a new message of the same algorithm.
class CFX_Digest {
 public:
  enum Algorithm { kMD5, kSHA1, kSHA256, kSHA384, kSHA512 };

  explicit CFX_Digest(Algorithm algorithm);
  ~CFX_Digest();
  CFX_Digest(const CFX_Digest&) = delete;
  CFX_Digest& operator=(const CFX_Digest&) = delete;

  // Digest length in bytes: 16, 20, 32, 48 or 64.
  static size_t GetDigestSize(Algorithm algorithm);
  size_t GetDigestSize() const { return GetDigestSize(m_Algorithm); }

  // Starts a new message, dropping what was fed so far.
  BOOL Reset();
  BOOL Update(const void* data, size_t size);
  // Writes GetDigestSize() bytes to `digest`; FALSE (digest untouched) when
  // the object is unusable.
  BOOL Finish(BYTE* digest);

 private:
  Algorithm m_Algorithm;
  evp_md_ctx_st* m_pCtx = nullptr;
  bool m_bReady = false;
};
