#pragma once

// The module "FreeText": typewriter, text-box and call-out comments. It
// owns the free-text annotation handler and the last-used text format
// (FreeTextFormat) that new annotations take and the in-place editor types
// with; the format is kept in the settings section
// "Annotation\Freetext\Format". Its document and page-organisation events
// are taken by a small sink it owns: an open edit ends when its document is
// left, and pending tool gestures end before pages are deleted, replaced,
// swapped, turned, re-boxed or extracted.

#include <functional>
#include <memory>
#include <vector>

#include "api/IPDE_Module.h"
#include "engine/core/CFX_WideString.h"
#include "platform/win_window_types.h"

class CPDE_FreeTextAnnotCOToolHandler;
class CPDE_FreeTextAnnotToolBase;
class CPDE_FreeTextAnnotHandler;
class CPDE_FreeTextAnnotPasteHandler;
class CPDE_FreeTextAnnotTBToolHandler;
class CPDE_FreeTextAnnotTWToolHandler;
class IPDE_PEDocument;
class IReader_RegistryManager;

// The last-used free-text format. Colours are 0x00BBGGRR.
struct FreeTextFormat {
  CFX_WideString fontName;
  int nFontIndex = 0;
  int nCharset = 0;
  float fFontSize = 11.0f;
  COLORREF textColor = 0xFF0000;
  COLORREF borderColor = 0x0000FF;
  COLORREF fillColor = 0xFFFFFF;
  int bNoFill = 0;
  int bBold = 0;
  int bItalic = 0;
  int bStrikeout = 0;
  int bUnderline = 0;
  // 0 normal, 1 superscript, 2 subscript.
  int nScriptType = 0;
  // 0 left, 1 centre, 2 right.
  int nAlign = 0;
  float fCharSpace = 0.0f;
  int nHorzScale = 100;
  float fLineLeading = 0.0f;
  // 1 right to left.
  int nWritingDirection = 0;
};

constexpr const char16_t kFreeTextFormatSection[] = u"Annotation\\Freetext\\Format";

// The built-in defaults.
void InitFreeTextFormat(FreeTextFormat& format);

// The tools' pending gestures, ended before page organisation changes.
class IPDE_FreeTextToolReset {
 public:
  virtual ~IPDE_FreeTextToolReset() = default;
  virtual void ResetTool() = 0;
};

class CPDE_FreeTextAnnotModule : public IPDE_Module {
 public:
  static IPDE_Module* Create(HINSTANCE hInstance, IPDE_App* pApp);

  CPDE_FreeTextAnnotModule(HINSTANCE hInstance, IPDE_App* pApp);
  ~CPDE_FreeTextAnnotModule() override;
  CPDE_FreeTextAnnotModule(const CPDE_FreeTextAnnotModule&) = delete;
  CPDE_FreeTextAnnotModule& operator=(const CPDE_FreeTextAnnotModule&) = delete;

  // IPDE_Module.
  int Initialize(HINSTANCE hInstance, IPDE_App* pApp) override;
  void Release() override { delete this; }
  CFX_ByteString GetName() override { return "FreeText"; }
  // With a menu bar: the three tools in the Comment menu.
  void LoadUI() override;
  void LoadToolPaneButtons() override {}
  void OnReserved6() override {}

  // The format, made and loaded from the settings at the first call.
  FreeTextFormat* GetFreeTextFormat();
  // Reads the section into the format, telling the format tools each value.
  void LoadFreeTextFormat();
  void SaveFreeTextFormat();
  // Font names the format tools' list lacks.
  std::vector<CFX_WideString>& GetFontList() { return m_FontList; }

  IPDE_App* GetApp() const { return m_pApp; }
  IPDE_PEDocument* GetActiveDocument() const { return m_pActiveDoc; }
  void SetActiveDocument(IPDE_PEDocument* pDoc) { m_pActiveDoc = pDoc; }
  CPDE_FreeTextAnnotHandler* GetAnnotHandler() const { return m_pAnnotHandler.get(); }
  CPDE_FreeTextAnnotCOToolHandler* GetCalloutTool() const { return m_pCalloutTool.get(); }
  CPDE_FreeTextAnnotTBToolHandler* GetTextBoxTool() const { return m_pTextBoxTool.get(); }
  CPDE_FreeTextAnnotTWToolHandler* GetTypewriterTool() const { return m_pTypewriterTool.get(); }
  CPDE_FreeTextAnnotPasteHandler* GetPasteHandler() const { return m_pPasteHandler.get(); }
  // Tools whose gestures ResetTools ends, in the order added (not owned).
  void AddToolReset(IPDE_FreeTextToolReset* pTool) { m_ToolResets.push_back(pTool); }
  void ResetTools();
  void ForEachTool(const std::function<void(CPDE_FreeTextAnnotToolBase*)>& fn);

 private:
  class EventSink;

  std::vector<CFX_WideString> m_FontList;
  HINSTANCE m_hInstance;
  IPDE_App* m_pApp;
  IPDE_PEDocument* m_pActiveDoc = nullptr;
  std::vector<IPDE_FreeTextToolReset*> m_ToolResets;
  std::unique_ptr<CPDE_FreeTextAnnotHandler> m_pAnnotHandler;
  std::unique_ptr<CPDE_FreeTextAnnotCOToolHandler> m_pCalloutTool;
  std::unique_ptr<CPDE_FreeTextAnnotTBToolHandler> m_pTextBoxTool;
  std::unique_ptr<CPDE_FreeTextAnnotTWToolHandler> m_pTypewriterTool;
  std::unique_ptr<CPDE_FreeTextAnnotPasteHandler> m_pPasteHandler;
  std::unique_ptr<FreeTextFormat> m_pFormat;
  std::unique_ptr<EventSink> m_pEventSink;
};

// The module named "FreeText", or null.
CPDE_FreeTextAnnotModule* GetFreeTextModule(IPDE_App* pApp);
// Its format, or null without the module.
FreeTextFormat* GetFreeTextFormat(IPDE_App* pApp);
