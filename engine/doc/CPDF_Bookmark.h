#pragma once
// One outline item: title, colour, style, destination, action and counts.
#include "engine/core/CFX_WideString.h"
#include "engine/core/fx_system.h"
#include "engine/doc/CPDF_Action.h"
#include "engine/doc/CPDF_Dest.h"

class CPDF_Dictionary;
class CPDF_Document;

class CPDF_Bookmark {
 public:
  CPDF_Bookmark() = default;
  explicit CPDF_Bookmark(CPDF_Dictionary* pDict) : m_pDict(pDict) {}

  CPDF_Dictionary* GetDict() const { return m_pDict; }
  explicit operator bool() const { return m_pDict != nullptr; }
  bool operator==(const CPDF_Bookmark& other) const { return m_pDict == other.m_pDict; }

  // Title with every character below 32 replaced by a space.
  CFX_WideString GetTitle() const;
  // C as a COLORREF (0x00BBGGRR); 0 when absent.
  DWORD GetColorRef() const;
  // F: 1 italic, 2 bold.
  int GetFontStyle() const;
  // Count (0 when absent): positive when the item is open.
  int GetCount() const;
  // Dest, with a name resolved through pDoc.
  CPDF_Dest GetDest(CPDF_Document* pDoc) const;
  CPDF_Action GetAction() const;

  void SetTitle(const CFX_WideString& title);
  void SetColorRef(DWORD colorref);
  void SetFontStyle(int style);

 private:
  CPDF_Dictionary* m_pDict = nullptr;
};
