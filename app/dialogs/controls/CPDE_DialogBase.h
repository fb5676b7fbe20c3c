#pragma once

// What the three dialog bases (CPDE_Dialog, CPDE_DialogEx, CPDE_PageDialog)
// add to their platform dialog, written once over the platform base:
// skinned scroll bars, the current theme and the language texts applied in
// that order when the dialog initialises (each switched by a flag and
// reached through the host); right-to-left layout when the top-level window
// it belongs to is mirrored; and, with a resource source, the template taken
// from that resource pack instead of the program's resources.

#include <memory>

#include "api/IPDE_App.h"
#include "api/IPDE_ResourceSource.h"
#include "app/dialogs/controls/CFX_ResourceMgr.h"
#include "engine/core/CFX_ByteString.h"
#include "platform/ui/CDialog.h"

class CPDE_ResourceMgrEx;

namespace dialog_base {

// The section whose built-in resources hold the template: the given one,
// else the language section, else the program's ("Quillon").
CFX_ByteString ResourceSectionFor(const CFX_ByteString& languageSection,
                                  const CFX_ByteString& resourceSection);
// The integer id of a template name (0 for a text name).
UINT TemplateIdOf(PDE_ResName name);

// A new manager over the source (null without one) and, when it holds the
// template, that template (null otherwise).
CPDE_ResourceMgrEx* MakeResourceMgr(IPDE_ResourceSource* source);
std::unique_ptr<platform::DialogTemplate> LoadPackTemplate(CPDE_ResourceMgrEx* manager,
                                                           PDE_ResName name);
void ReleaseResourceMgr(CPDE_ResourceMgrEx* manager);

// The initialisation steps.
void AttachScrollBars(IPDE_App* host, platform::CDialog* dialog);
void ApplyTheme(IPDE_App* host, platform::CDialog* dialog);
void ApplyLanguage(IPDE_App* host, platform::CDialog* dialog, CPDE_ResourceMgrEx* manager,
                   const CFX_ByteString& section, PDE_ResName templateName);
// Mirrors the dialog when its template asks for it, or when the top-level
// window of its owner (the main window without one) runs right to left.
void ApplyMirroring(IPDE_App* host, platform::CDialog* dialog);

}  // namespace dialog_base

template <class PlatformBase>
class CPDE_DialogBase : public PlatformBase {
 public:
  CPDE_DialogBase(UINT templateId, QWidget* parent, IPDE_App* host, IPDE_ResourceSource* source,
                  const CFX_ByteString& section, BOOL theme, BOOL scrollBars, BOOL language,
                  const CFX_ByteString& resourceSection = CFX_ByteString())
      : CPDE_DialogBase(MAKEINTRESOURCE(templateId), templateId, parent, host, source, section,
                        theme, scrollBars, language, resourceSection) {}
  CPDE_DialogBase(PDE_ResName templateName, QWidget* parent, IPDE_App* host,
                  IPDE_ResourceSource* source, const CFX_ByteString& section, BOOL theme,
                  BOOL scrollBars, BOOL language,
                  const CFX_ByteString& resourceSection = CFX_ByteString())
      : CPDE_DialogBase(templateName, dialog_base::TemplateIdOf(templateName), parent, host,
                        source, section, theme, scrollBars, language, resourceSection) {}
  ~CPDE_DialogBase() override {
    m_pTemplateMemory.reset();
    dialog_base::ReleaseResourceMgr(m_pResourceMgr);
  }

  BOOL OnInitDialog() override {
    PlatformBase::OnInitDialog();
    dialog_base::ApplyMirroring(m_pApp, this);
    if (m_bScrollBars) dialog_base::AttachScrollBars(m_pApp, this);
    if (m_bTheme) dialog_base::ApplyTheme(m_pApp, this);
    if (m_bLanguage) RunLanguageStep();
    return TRUE;
  }

  IPDE_App* GetApp() const { return m_pApp; }
  UINT GetTemplateIdValue() const { return m_nTemplateId; }
  PDE_ResName GetTemplateName() const { return m_TemplateName; }
  const CFX_ByteString& GetLanguageSection() const { return m_Section; }
  CPDE_ResourceMgrEx* GetResourceMgr() const { return m_pResourceMgr; }
  const platform::DialogTemplate* GetTemplateMemory() const { return m_pTemplateMemory.get(); }

 protected:
  void RunLanguageStep() {
    // The pack answers for the texts only when it gave the template.
    dialog_base::ApplyLanguage(m_pApp, this, m_bPackTemplate ? m_pResourceMgr : nullptr,
                               m_Section, m_TemplateName);
  }

  // The template memory of a pack template, when there is one.
  void SetTemplateMemory(std::unique_ptr<platform::DialogTemplate> memory) {
    m_pTemplateMemory = std::move(memory);
    if (m_pTemplateMemory) m_bPackTemplate = TRUE;
  }
  // The window is built from the pack's template, whose memory is not kept.
  void MarkPackTemplate() { m_bPackTemplate = TRUE; }

 private:
  CPDE_DialogBase(PDE_ResName templateName, UINT templateId, QWidget* parent, IPDE_App* host,
                  IPDE_ResourceSource* source, const CFX_ByteString& section, BOOL theme,
                  BOOL scrollBars, BOOL language, const CFX_ByteString& resourceSection)
      : PlatformBase(templateId, dialog_base::ResourceSectionFor(section, resourceSection), parent),
        m_nTemplateId(templateId),
        m_TemplateName(templateId ? MAKEINTRESOURCE(templateId) : templateName),
        m_Section(section),
        m_bTheme(theme),
        m_bScrollBars(scrollBars),
        m_bLanguage(language),
        m_pResourceMgr(dialog_base::MakeResourceMgr(source)),
        m_pApp(host) {}

  UINT m_nTemplateId = 0;
  PDE_ResName m_TemplateName = nullptr;
  CFX_ByteString m_Section;
  BOOL m_bTheme = FALSE;
  BOOL m_bScrollBars = FALSE;
  BOOL m_bLanguage = FALSE;
  CPDE_ResourceMgrEx* m_pResourceMgr = nullptr;
  std::unique_ptr<platform::DialogTemplate> m_pTemplateMemory;
  BOOL m_bPackTemplate = FALSE;
  IPDE_App* m_pApp = nullptr;
};
