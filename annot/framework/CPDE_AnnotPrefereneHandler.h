#pragma once

// The base module's preference handler: it has no page in the Preferences
// dialog, so every operation does nothing.

#include "api/IReader_PreferenceHandler.h"

class CPDE_AnnotModule;

class CPDE_AnnotPrefereneHandler : public IReader_PreferenceHandler {
 public:
  CPDE_AnnotPrefereneHandler(IPDE_App* pApp, CPDE_AnnotModule* pModule) : m_pApp(pApp), m_pModule(pModule) {}

 private:
  IPDE_App* m_pApp;
  CPDE_AnnotModule* m_pModule;
  int m_nValue = 0;
};
