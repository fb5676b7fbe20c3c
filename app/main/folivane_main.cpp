// The editor program.
#include <QApplication>
#include <QGuiApplication>
#include <QIcon>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "annot/clipboard/CPDE_ClipboardModule.h"
#include "annot/drawing/CPDE_DrawingAnnotModule.h"
#include "annot/framework/CPDE_AnnotModule.h"
#include "annot/freetext/CPDE_FreeTextAnnotModule.h"
#include "annot/links/CPDE_LinkAnnotModule.h"
#include "annot/markup/CPDE_MarkupAnnotModule.h"
#include "annot/notes/CPDE_TextAnnotModule.h"
#include "annot/textmarkup/CPDE_CommentAnnotModule.h"
#include "app/core/module_table.h"
#include "platform/ui/certificate_dialogs.h"
#include "app/core/text_services_host.h"
#include "app/dialogs/common/CPDE_CMDlg_Module.h"
#include "app/dialogs/shell/CPDF_DlgPassword.h"
#include "app/dialogs/shell/CRP_Module.h"
#include "app/dialogs/format/CPDE_FormatToolModule.h"
#include "app/dialogs/format/CPDE_TextSelModule.h"
#include "app/shell/CPE_App.h"
#include "app/core/CPE_AppImpl.h"
#include "app/core/CPE_ConsentService.h"
#include "app/core/font_map_host.h"
#include "app/ui/panes/CBmkPanelHandler.h"
#include "app/ui/panes/CPagesPanelHandler.h"
#include "app/ui/skin/CFXMessageBox.h"
#include "app/ui/ui_setup.h"
#include "app/ui/uimgr/CPE_UIMgrImpl.h"
#include "contentedit/tools/CPDE_CE_Module.h"
#include "forms/CBF_Module.h"
#include "forms/CFFL_Module.h"
#include "organizer/CPDE_POModule.h"
#include "organizer/combine/PDFCombinerImpl.h"
#include "pagedesign/CPDE_PageDesignModule.h"
#include "platform/ui/ScriptedModalService.h"
#include "platform/ui/key_codes.h"
#include "platform/ui/qt_string.h"
#include "js/runtime/CJS_Module.h"
#include "print/CPDE_PrinterMgrImpl.h"
#include "print/export/CFXExport_Module.h"
#include "print/export/CPDE_DocConverter.h"
#include "print/text/CPDE_BookmarkTitleFinder.h"
#include "print/text/CPDE_TextLinkImpl.h"
#include "print/text/CPDE_TextPageImpl.h"
#include "print/text/CPDE_TextSelectTool.h"
#include "security/ids/CPDE_DigitalIdProvider.h"
#include "security/protect/CPDE_ProtectorModule.h"
#include "security/protect/cert_decrypt_callbacks.h"
#include "security/sign/CSG_Module.h"
#include "text/engine/font_map_factory.h"

namespace {

// Every switch the program takes; the manual page folivane(1) lists the
// same ones (the install check compares them).
void PrintUsage() {
  std::fputs(
      "Usage: folivane [SWITCH...] [FILE...]\n"
      "Opens each FILE (a PDF, or an FDF or XFDF file, which opens the PDF it names) in a\n"
      "tab of the user's one running Folivane: a later start hands its files over and ends.\n"
      "\n"
      "  FILE...            open the files\n"
      "  -p FILE            print FILE without a dialog, with the saved print settings,\n"
      "                     on the printer that printing starts on\n"
      "  -p -h FILE         the same (-h names the file)\n"
      "  -t FILE PRINTER    print FILE on PRINTER without a dialog\n"
      "  -pwd PASSWORD      the open password of the files given before it (other users\n"
      "                     can see command lines; the password dialog is safer)\n"
      "  -A NAME=VALUE...   how the files open: page=N, zoom=PERCENT, nameddest=NAME,\n"
      "                     navpanes=0|1, pagemode=bookmarks|thumbs|layers|none,\n"
      "                     toolbar=0|1, fdf=FILE (form data to import), nolock=1\n"
      "  -register          make Folivane the user's program for PDF and FDF files, end\n"
      "  --version          print the version and end\n"
      "  --help             print this help and end\n"
      "\n"
      "Accepted and ignored (they serve Windows object servers and restarts):\n"
      "  -Embedding         write a line to the log and end\n"
      "  -Automation        write a line to the log and end\n"
      "  -dde               nothing\n"
      "  -unregister        nothing\n"
      "  -unregserver       nothing\n"
      "  -restart           used by the program when it restarts itself\n"
      "  -openlastfile      used with -restart: reopen the files that were open\n"
      "\n"
      "A switch takes the arguments after it up to the next switch (-A only the\n"
      "NAME=VALUE pairs): give FILE... first or right after -A's pairs. Switches may also\n"
      "start with \"/\" (/p, /t, /A ...), as on Windows.\n",
      stdout);
}

// Modal windows need a screen and a user.
bool HasScreen() {
  const QString platform = QGuiApplication::platformName();
  return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

// Without a screen nobody can answer: messages go to standard error and
// every question is answered as if cancelled (No, Cancel).
class HeadlessModalService : public platform::ScriptedModalService {
 public:
  int MessageBox(QWidget* parent, const CFX_WideString& text, const CFX_WideString& caption,
                 UINT type, const CFX_WideString& checkText, BOOL* checked) override {
    const CFX_ByteString line = text.UTF8Encode();
    std::fprintf(stderr, "folivane: %s\n", line.c_str());
    return ScriptedModalService::MessageBox(parent, text, caption, type, checkText, checked);
  }
};

// With a screen: the program's message boxes and its open-password dialog.
class ProgramModalService : public CFXMessageBoxService {
 public:
  BOOL GetPassword(QWidget* parent, const CFX_WideString& fileName,
                   CFX_WideString* password) override {
    return AskOpenPassword(parent, fileName, password);
  }
};

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--version") == 0) {
      std::fprintf(stdout, "folivane %s\n", FV_VERSION);
      return 0;
    }
    if (std::strcmp(argv[i], "--help") == 0) {
      PrintUsage();
      return 0;
    }
  }

  QApplication qapp(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Folivane"));
  QApplication::setApplicationVersion(QStringLiteral(FV_VERSION));
  // The desktop matches the windows to folivane.desktop and its icon.
  QGuiApplication::setDesktopFileName(QStringLiteral("folivane"));
  {
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128, 256})
      icon.addFile(QStringLiteral(":/folivane/appicon/%1.png").arg(size), QSize(size, size));
    QApplication::setWindowIcon(icon);
  }
  InstallUserInterface(qapp);
  // Insert toggles overwrite in the page-text and form-field editors.
  platform::InstallKeyStateTracker();
  // The host makes each document's font map with the text engine's factory.
  SetFontMapFactory(&CreateDocumentFontMap, &DestroyDocumentFontMap);
  // The shared dialogs the other modules open.
  SetModuleFactory("CommnCtrls", &CPDE_CMDlg_Module::Create);
  // The floating Properties box.
  SetModuleFactory("PropertyBox", &CRP_Module::Create);
  // The format toolbar with the shared text-format state, and the text
  // selection tool.
  SetModuleFactory("Toolbar", &CPDE_FormatToolModule::Create);
  SetModuleFactory("Select Text", &CPDE_TextSelModule::Create);
  // The application clipboard, then the annotation framework: handler
  // manager, select tool, grid and the Comment menu.
  SetModuleFactory("Clipboard", &CPDE_ClipboardModule::Create);
  SetModuleFactory("BaseAnnot", &CPDE_AnnotModule::Create);
  // Interactive forms: the form object of every document, widget
  // appearances, field highlight and message bar.
  SetModuleFactory("BaseForm", &CBF_Module::Create);
  // What every comment type shares: popup notes, the comment property
  // pages and preferences, XFDF and FDF exchange, the comments service.
  SetModuleFactory("MarkupAnnot", &CPDE_MarkupAnnotModule::Create);
  // Sticky notes.
  SetModuleFactory("TextAnnot", &CPDE_TextAnnotModule::Create);
  // Text markup: highlight, underline, squiggly, strike-out, caret,
  // replace and area highlight.
  SetModuleFactory("CommentAnnot", &CPDE_CommentAnnotModule::Create);
  // Filling forms: field fillers, field scripts around commits, auto-complete.
  SetModuleFactory("FormFiller", &CFFL_Module::Create);
  // Drawn comments: rectangles, ellipses, lines, polygons, polylines, ink.
  SetModuleFactory("qle_drawingannot", &CPDE_DrawingAnnotModule::Create);
  // Free text: typewriters, text boxes and call-outs.
  SetModuleFactory("FreeText", &CPDE_FreeTextAnnotModule::Create);
  // Links: followed on a click.
  SetModuleFactory("LinkAnnot", &CPDE_LinkAnnotModule::Create);
  // The navigation panels (the table puts Pages before the bookmarks).
  SetModuleFactory("Pages", &CPagesPanelController::Create);
  SetModuleFactory("NavPanel_Bookmark", &CBmkPanelController::Create);
  // Page design: the "Page Design" section of the task pane's Pages page.
  SetModuleFactory("PageDesign", &CreatePageDesignModule);
  // The page organizer: the "Pages" task-pane buttons and page operations.
  SetModuleFactory("PageOrganizer", &CPDE_POModule::Create);
  // Document security: password encryption, policies and the Security tab.
  SetModuleFactory("Security", &CPDE_ProtectorModule::Create);
  // Signatures: the signature lists of signed documents and their verification.
  SetModuleFactory("Signature", &CSG_Module::Create);
  // The certificate dialogs, found by name as "cryptui.dll".
  platform::RegisterCertificateDialogsLibrary();
  // The digital-ID store behind the shared dialogs' "Add Digital ID".
  static CPDE_DigitalIdProvider digitalIds;
  SetDigitalIdProvider(&digitalIds);
  // Combine PDF's combiner.
  SetPDFCombinerFactory(&PDFCombinerImpl::Create);
  // Page text for the modules: text pages, the text selection tool, the
  // bookmark title finder and web links in page text.
  SetTextServiceFactories(&CPDE_TextPageImpl::CreateTextPage, &CPDE_TextSelectTool::Create,
                          &CPDE_BookmarkTitleFinder::Create, &CPDE_TextLinkImpl::Create);
  // Document JavaScript: one runtime per document on the embedded engine.
  SetModuleFactory("JavaScript", &CJS_Module::Create);
  // Page content editing: its tools and task-pane entries.
  SetModuleFactory("EditContent", &CPDE_CE_Module::Create);
  // Converting documents: pages to images, text to a text file, Office
  // formats through the conversion engine.
  SetModuleFactory("ConvertPDF", &CFXExport_Module::Create);
  // Print jobs.
  static CPDE_PrintMgrFactory printFactory;
  SetPrintMgrFactory(&printFactory);

  // With a screen the open-password dialog asks for passwords; without one
  // every question, the password prompt included, is cancelled.
  HeadlessModalService headless;
  ProgramModalService program;
  platform::SetModalService(HasScreen() ? static_cast<platform::IModalService*>(&program) : &headless);

  std::vector<CFX_WideString> args;
  for (const QString& arg : QApplication::arguments())
    args.push_back(platform::FromQString(arg));

  int code = 0;
  // Certificate-secured documents open with the user's digital IDs.
  InitCertDecryptModule();
  {
    // The conversion engine object the Office, RTF and HTML conversions use.
    std::unique_ptr<CPDE_DocConverter> converter;
    CPE_App app(std::make_unique<CPE_UIMgrImpl>());
    if (CPE_AppImpl* pHost = app.GetHost()) {
      converter = std::make_unique<CPDE_DocConverter>(pHost);
      pHost->SetOCRConverter(converter.get());
    }
    // Without a screen nobody can consent: scripts' requests are refused.
    if (CPE_AppImpl* pHost = app.GetHost())
      pHost->GetConsent()->SetInteractive(HasScreen());
    if (app.InitInstance(args))
      code = QApplication::exec();
    const int exitCode = app.ExitInstance();
    if (code == 0)
      code = exitCode;
  }
  ReleaseCertDecryptModule();
  platform::SetModalService(nullptr);
  return code;
}
