// pagedesign-parts-probe FILE [PAGE]: shows the parts the page-design
// settings dialogs are built from, in one window over the file: the live
// preview in split view with the header/footer drawer ("Page <<1 of n>>"
// centred in the footer, a date in the header), and the position panel.
// Run it under a virtual X server to look at them (tools/look.sh).

#include <QApplication>
#include <QDialog>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

#include "app/core/CPE_AppImpl.h"
#include "app/core/app_host.h"
#include "app/core/localisation.h"
#include "app/core/module_table.h"
#include "engine/pdf/CPDF_Parser.h"
#include "pagedesign/CPDE_PageDesignModule.h"
#include "pagedesign/dialogs/CPDE_PDPositionAndRangeDlg.h"
#include "pagedesign/format/_tagPDE_PD_HAFSETTINGS.h"
#include "pagedesign/preview/CPDE_PDHeaderFooterView.h"
#include "pagedesign/preview/CPDE_PD_DynamicPreview.h"
#include "platform/ui/ResourceModule.h"
#include "text/engine/font_map_factory.h"
#include "app/core/font_map_host.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: pagedesign-parts-probe FILE [PAGE]\n");
    return 2;
  }
  QTemporaryDir home;
  setenv("FOLIVANE_REGISTRY_DIR", (home.path() + "/registry").toUtf8().constData(), 0);
  QApplication qapp(argc, argv);
  // The program's texts from its built-in resources.
  SetResourceStringLoader([](const CFX_ByteString& section, UINT id, CFX_WideString* text) -> BOOL {
    const platform::ResourceModule* pResources = platform::ResourceModule::Find(section);
    return pResources && pResources->LoadString(id, text) ? TRUE : FALSE;
  });
  CPE_AppImpl app;
  SetHostApp(&app);
  SetAppRegistryNames(u"Corvalis", u"Folivane");
  SetFontMapFactory(&CreateDocumentFontMap, &DestroyDocumentFontMap);
  SetModuleFactory("PageDesign", &CreatePageDesignModule);
  app.LoadModules();
  auto* pModule = dynamic_cast<CPDE_PageDesignModule*>(app.GetModuleByName("PageDesign"));
  CPDF_Parser parser;
  if (!pModule || parser.StartParse(argv[1]) != 0 || !parser.GetDocument()) {
    std::fprintf(stderr, "cannot open %s\n", argv[1]);
    return 1;
  }
  _tagPDE_PD_HAFSETTINGS settings(pModule);
  settings.m_FontName = u"Helvetica";
  settings.m_FontSize = 12;
  settings.m_HeaderRight = u"<<m/d/yyyy>>";
  settings.m_FooterCenter = u"Page <<1 of n>>";
  CPDE_PDHeaderFooterView drawer(&settings, &app);

  QDialog window;
  window.setWindowTitle("Page design parts");
  window.resize(800, 280);
  CPDE_PD_DynamicPreview preview(parser.GetDocument(), pModule);
  preview.setParent(&window);
  preview.setGeometry(10, 10, 300, 260);
  preview.SetSplitView(1);
  preview.AddPostDraw(&drawer);
  preview.PreSubclassWindow();
  if (argc > 2) preview.SetPage(std::atoi(argv[2]) - 1);
  CPDE_PDPositionAndRangeDlg panel(pModule, &window);
  panel.SetValues(0.5f, 1, 1);
  panel.CreateIn(&window, 320, 10, 790, 120);
  window.show();
  const int result = qapp.exec();
  app.ReleaseFontMap(parser.GetDocument());
  return result;
}
