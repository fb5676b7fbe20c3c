#pragma once

// The registry of the signature module's handlers: an ordered list asked
// in turn, and a map from SubFilter name to handler.

#include "engine/core/CFX_ByteString.h"

class CPDF_Dictionary;
class ISG_SignatureHandler;

class ISG_SignatureHandlersMgr {
 public:
  // The first handler of the ordered list that takes the dictionary; null.
  virtual ISG_SignatureHandler* FindHandler(const CPDF_Dictionary* pSigDict) const = 0;
  // Appends the handler to the ordered list.
  virtual void AddHandler(ISG_SignatureHandler* pHandler) = 0;
  // Sets the map entry of the name (replacing an earlier one, which is not
  // deleted); the previous handler of the name or null.
  virtual ISG_SignatureHandler* RegisterHandler(const CFX_ByteString& name, ISG_SignatureHandler* pHandler) = 0;
  // The handler registered under the name, or null.
  virtual ISG_SignatureHandler* GetHandler(const CFX_ByteString& name) const = 0;
  virtual ~ISG_SignatureHandlersMgr() = default;
};
