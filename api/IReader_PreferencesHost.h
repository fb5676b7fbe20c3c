#pragma once

// The Preferences dialog as the UI manager sees it: the window that takes
// the pages the preference handlers build (IReader_UIMgr::AddPreferencePage
// finds it from the parent window the handlers were given).

#include "engine/core/CFX_WideString.h"

class QWidget;

class IReader_PreferencesHost {
 public:
  virtual ~IReader_PreferencesHost() = default;
  // Shows the page under its tab title; nonzero when it was taken.
  virtual int AddPreferencePage(const CFX_WideString& title, QWidget* pPage) = 0;
};
