#pragma once

// The common base of the services kept in the host's service slot
// (IPDE_App::SetSignatureService): each reader takes the service it needs
// by dynamic_cast, so that the slot can hold the signature service, the
// form-field creation service or another one.

class IPDE_ServiceBase {
 public:
  virtual ~IPDE_ServiceBase() = default;
};
