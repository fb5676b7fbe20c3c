#include "testing/fuzz/editor_host.h"

#include <QApplication>

#include "annot/clipboard/CPDE_ClipboardModule.h"
#include "annot/drawing/CPDE_DrawingAnnotModule.h"
#include "annot/freetext/CPDE_FreeTextAnnotModule.h"
#include "annot/markup/CPDE_MarkupAnnotModule.h"
#include "annot/notes/CPDE_TextAnnotModule.h"
#include "annot/textmarkup/CPDE_CommentAnnotModule.h"
#include "app/core/CPE_AppImpl.h"
#include "app/core/CPE_ConsentService.h"
#include "app/core/CPE_DocumentImpl.h"
#include "app/core/module_table.h"
#include "app/shell/CMainFrame.h"
#include "app/shell/CPE_App.h"
#include "app/shell/CPE_ChildFrame.h"
#include "app/shell/CPE_Document.h"
#include "js/runtime/CJS_Module.h"
#include "security/protect/CPDE_ProtectorModule.h"
#include "testing/fuzz/fuzz_support.h"

namespace fvfuzz {

namespace {
EditorHost* g_started = nullptr;
}  // namespace

EditorHost& EditorHost::Get() {
  static EditorHost* host = [] {
    UsePrivateEnvironment();
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
    g_started = new EditorHost;
    return g_started;
  }();
  return *host;
}

// The window kept from the last input goes: its pages' recordings with it.
void ReplayEnded() {
  if (g_started) g_started->CloseAll();
}

EditorHost::EditorHost() {
  SetUp();
  // The modules of the program that read comments, form data and scripts.
  SetModuleFactory("Clipboard", &CPDE_ClipboardModule::Create);
  SetModuleFactory("MarkupAnnot", &CPDE_MarkupAnnotModule::Create);
  SetModuleFactory("TextAnnot", &CPDE_TextAnnotModule::Create);
  SetModuleFactory("CommentAnnot", &CPDE_CommentAnnotModule::Create);
  SetModuleFactory("qle_drawingannot", &CPDE_DrawingAnnotModule::Create);
  SetModuleFactory("FreeText", &CPDE_FreeTextAnnotModule::Create);
  SetModuleFactory("JavaScript", &CJS_Module::Create);
  SetModuleFactory("Security", &CPDE_ProtectorModule::Create);
  Start();
  // Nobody is there to consent: what a document asks for that needs the
  // user (launching, writing files, submitting, menu commands) is refused.
  if (CPE_AppImpl* host = Host()) host->GetConsent()->SetInteractive(false);
  // Nobody looks at the windows: they are not painted (a kept window would
  // otherwise be drawn again after every input that changed its pages).
  if (CMainFrame* frame = Frame()) frame->setUpdatesEnabled(false);
}

CPE_AppImpl* EditorHost::Host() { return app_ ? app_->GetHost() : nullptr; }

IPDE_PEDocument* EditorHost::OpenBytes(const std::string& bytes) {
  // What a reset leaves behind (objects no page uses any more) grows the
  // file: a fresh window now and then.
  if (kept_ && bytes == kept_bytes_ && kept_uses_ < kMaxKeptUses && KeptUnchanged()) {
    ++kept_uses_;
    return kept_;
  }
  CloseAll();
  // A new name each time: a second open of one path would find the first.
  IPDE_PEDocument* doc = Open("input" + std::to_string(++opened_) + ".pdf", bytes);
  if (doc) {
    kept_ = doc;
    kept_bytes_ = bytes;
    kept_pages_ = doc->GetPageCount();
    kept_uses_ = 1;
  }
  return doc;
}

bool EditorHost::KeptUnchanged() {
  CMainFrame* frame = Frame();
  if (!kept_ || !frame) return false;
  const std::vector<CPE_ChildFrame*> children = frame->GetChildFrames();
  if (children.size() != 1 || !children[0]->GetActiveDocument() ||
      static_cast<IPDE_PEDocument*>(children[0]->GetActiveDocument()->GetDocumentImpl()) != kept_)
    return false;
  return !kept_->IsModified() && !kept_->IsFormModified() && !kept_->HasModifiedAnnots() &&
         kept_->GetPageCount() == kept_pages_;
}

void EditorHost::Finish() {
  if (KeptUnchanged()) {
    QApplication::processEvents();
    if (KeptUnchanged()) return;
  }
  CloseAll();
}

void EditorHost::Unchanged(IPDE_PEDocument* doc) {
  if (doc && doc == kept_) doc->ClearModified();
}

void EditorHost::CloseAll() {
  kept_ = nullptr;
  kept_bytes_.clear();
  if (CMainFrame* frame = Frame()) {
    for (CPE_ChildFrame* child : frame->GetChildFrames()) child->SendMessage(CPE_ChildFrame::kCloseRequestMessage, 0, 0);
  }
  QApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

std::string EditorHost::Write(const std::string& name, const std::string& bytes) { return WriteFile(name, bytes); }

}  // namespace fvfuzz
