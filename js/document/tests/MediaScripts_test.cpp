// The media objects of document scripts over a code-built document with a
// rendition name tree (kids and limits) and screen annotations: rendition
// and screen lookups in each argument form, the constant tables, the
// player arguments (objects of other classes are not taken) and the
// members of a player that does not exist.

#include <gtest/gtest.h>

#include "api/IJS_Runtime.h"
#include "api/IPDE_PEDocument.h"
#include "js/binding/CJS_EngineContext.h"
#include "js/document/tests/doc_scripts_support.h"
#include "js/runtime/CJS_Runtime.h"

namespace {

// The Square shares the title Clip with a Screen, so a lookup that ignored the subtype could pick
// the wrong annotation. One Screen has an empty title for the lookup by name alone. The tree's
// root has no names of its own: 'zed' sits in the second leaf, and the rendition under 'movie' has
// no /N.
std::string MediaPdf() {
  // Pages 3 and 4; annotations 5 to 9; the tree from 10 on.
  return jsdoctest::AnnotPdf(
      {{"<< /Subtype /Screen /Rect [0 0 100 100] /T (Clip) /NM (s1) >>",
        "<< /Subtype /Square /Rect [0 0 10 10] /T (Clip) >>",
        "<< /Subtype /Screen /Rect [100 100 200 200] /T (Other) >>",
        "<< /Subtype /Screen /Rect [200 200 300 300] /T () >>"},
       {"<< /Subtype /Screen /Rect [0 0 100 100] /T (Clip) >>"}},
      {"<< /Kids [11 0 R 12 0 R] >>",
       "<< /Limits [(intro) (movie)] /Names [(intro) 13 0 R (movie) 14 0 R] >>",
       "<< /Limits [(n) (zed)] /Names [(zed) 15 0 R] >>", "<< /S /MR /N (Intro clip) >>",
       "<< /S /MR >>", "<< /S /MR /N (Zed) >>"},
      "/Names << /Renditions 10 0 R >>");
}

struct Case {
  const char* expr;
  const char* result;
};

class MediaScripts : public jsdoctest::DocScriptsTest {
 protected:
  // The runtime's own instances as global names of the document's scripts
  // (app.media hands out app_media; the player classes have no entry).
  static void Expose(IPDE_PEDocument* pDoc, std::initializer_list<const char*> names) {
    CJS_Runtime* pRuntime = pDoc->GetJSContext()->GetCJSRuntime();
    v8::Isolate* isolate = pRuntime->GetIsolate();
    // V8 needs a handle scope before local handles are made, and the context has to be entered
    // before the global object is changed.
    v8::HandleScope scope(isolate);
    CJS_EngineContext* pEngine = pRuntime->GetEngine();
    v8::Local<v8::Context> context = pEngine->Get();
    v8::Context::Scope contextScope(context);
    for (const char* name : names) {
      CJS_ValueHolder holder(isolate);
      // A fatal assertion in a helper leaves the helper and not the test, so after a failure here
      // the later names are not set and the rows that use them fail too.
      ASSERT_TRUE(pRuntime->GetNamedObject(name, holder)) << name;
      // The instance goes in under its own name, and Check ends the process if V8 could not set
      // the property.
      pEngine->GetGlobalObject()
          ->Set(context, jsbinding::NewString(isolate, name), holder.Get())
          .Check();
    }
  }
  void RunCases(IPDE_PEDocument* pDoc, const std::vector<Case>& cases) {
    // Rows share one document and run in order; a failed row prints its expression and the rest
    // still run.
    for (const Case& c : cases) EXPECT_EQ(Eval(pDoc, c.expr), c.result) << c.expr;
  }
};

}  // namespace

// Lookups take exactly one string: no argument, a number or a second name is refused with the same
// error as an unknown name. A rendition without /N has an empty uiName, and writing uiName is
// ignored without an error, so 'zed' still reads Zed.
TEST_F(MediaScripts, RenditionsComeFromTheNameTree) {
  IPDE_PEDocument* pDoc = Open(MediaPdf());
  ASSERT_NE(pDoc, nullptr);
  // Makes the runtime's own Rendition instance reachable, one that no lookup has filled; its
  // uiName reads as empty instead of failing.
  Expose(pDoc, {"Rendition"});
  RunCases(pDoc, {
                     {"media.getRendition('intro').uiName", "Intro clip"},
                     {"'[' + media.getRendition('movie').uiName + ']'", "[]"},
                     {"(r = media.getRendition('zed'), r.uiName = 'x', r.uiName)", "Zed"},
                     {"media.getRendition('nope')", "ERR doc_media.getRendition"},
                     {"media.getRendition()", "ERR doc_media.getRendition"},
                     {"media.getRendition('intro', 'zed')", "ERR doc_media.getRendition"},
                     {"media.getRendition(5)", "ERR doc_media.getRendition"},
                     {"'[' + Rendition.uiName + ']'", "[]"},
                     {"media.getOpenPlayers().length", "0"},
                 });
  // Without "Names", and with "Names" but no "Renditions".
  for (const std::string& catalog : {std::string(), std::string("/Names << /Dests << >> >>")}) {
    // Each bare document is opened beside the first one, which stays open. A missing tree has to
    // raise the same error as a missing name, and the catalog text in the message tells the two
    // rounds apart.
    IPDE_PEDocument* pBare = Open(jsdoctest::AnnotPdf({{}}, {}, catalog), "bare.pdf");
    ASSERT_NE(pBare, nullptr);
    EXPECT_EQ(Eval(pBare, "media.getRendition('intro')"), "ERR doc_media.getRendition") << catalog;
  }
}

// The object form picks the page by nPage, so the same title gives 0 on one page and 1 on the
// other. In the positional form with three arguments the title is the third. A lookup that finds
// nothing still returns an object; the error comes when its page is read. A page given as the
// string '0' is not taken as a number.
TEST_F(MediaScripts, ScreenAnnotationsByTitleInEachArgumentForm) {
  IPDE_PEDocument* pDoc = Open(MediaPdf());
  ASSERT_NE(pDoc, nullptr);
  // This instance has no annotation behind it and so fails on page just as an unsuccessful lookup
  // does.
  Expose(pDoc, {"ScreenAnnot"});
  RunCases(pDoc,
           {
               {"media.getAnnot({nPage: 0, cAnnotTitle: 'Clip'}).page", "0"},
               {"media.getAnnot({nPage: 1, cAnnotTitle: 'Clip'}).page", "1"},
               {"media.getAnnot(0, 'x', 'Other').page", "0"},
               // A name alone matches the screen with an empty title.
               {"media.getAnnot(0, 'name').page", "0"},
               {"media.getAnnot({nPage: '0', cAnnotTitle: 'Clip'}).page", "ERR ScreenAnnot.page"},
               {"media.getAnnot({nPage: 0, cAnnotTitle: 'Missing'}).page", "ERR ScreenAnnot.page"},
               {"media.getAnnot({nPage: -1, cAnnotTitle: 'Clip'}).page", "ERR ScreenAnnot.page"},
               {"media.getAnnot({nPage: 0}).page", "ERR ScreenAnnot.page"},
               {"typeof media.getAnnot()", "object"},
               {"media.getAnnot(0, 'x', 'Clip').page = 1", "ERR ScreenAnnot.page"},
               {"ScreenAnnot.page", "ERR ScreenAnnot.page"},
           });
}

TEST_F(MediaScripts, ConstantsPlayersAndSettings) {
  IPDE_PEDocument* pDoc = Open(MediaPdf());
  ASSERT_NE(pDoc, nullptr);
  // These have to be set before the rows run, since the expressions name them directly as globals.
  Expose(pDoc, {"app_media", "MediaPlayer", "MediaSettings"});
  // Each read of closeReason builds a new object, hence the false from comparing it with itself.
  // An assignment expression has the value assigned, so "visible = true" gives "true" although
  // reading visible throws right after. The player's close needs a reason, while stop takes any
  // arguments here. openPlayer returns undefined for empty objects, but throws for a string, for a
  // filled argument object and for one whose slots hold objects of other classes.
  RunCases(
      pDoc,
      {
          {"app_media.closeReason.docChange + ' ' + app_media.closeReason.general + ' ' + "
           "app_media.windowType.fullScreen",
           "11 1 4"},
          {"app_media.closeReason === app_media.closeReason", "false"},
          {"app_media.closeReason = 1", "ERR app_media.closeReason"},
          {"app_media.windowType = 1", "ERR app_media.windowType"},
          {"app_media.getPlayers()", "ERR app_media.getPlayers"},
          {"app_media.getPlayers(12) instanceof Object", "true"},
          {"app_media.getURLData('http://example.org/a.mp4')", "ERR app_media.getURLData"},
          {"typeof app_media.getURLData('http://example.org/a.mp4', 'video/mp4')", "object"},
          {"app_media.openPlayer()", "undefined"},
          {"app_media.openPlayer({}, {})", "undefined"},
          {"app_media.openPlayer('clip')", "ERR app_media.openPlayer"},
          {"app_media.openPlayer({rendition: media.getRendition('intro'), annot: media.getAnnot(0, "
           "'x', 'Clip'), "
           "doc: this, URL: 'u', settings: {page: '3', players: app_media.getPlayers('x'), "
           "data: app_media.getURLData('u', 'v'), floating: {rect: [1, 2, 3, 4], title: 't'}}})",
           "ERR app_media.openPlayer"},
          // Objects of other classes in every slot.
          {"app_media.openPlayer({rendition: this, annot: media.getRendition('intro'), doc: "
           "MediaSettings, "
           "settings: getPrintParams()})",
           "ERR app_media.openPlayer"},
          {"app_media.openPlayer({settings: MediaSettings})", "ERR app_media.openPlayer"},
          {"MediaPlayer.stop(1, 2, 3)", "undefined"},
          {"MediaPlayer.close()", "ERR MediaPlayer.close"},
          {"MediaPlayer.close(app_media.closeReason.stop)", "undefined"},
          {"MediaPlayer.visible = true", "true"},
          {"MediaPlayer.visible = 1", "ERR MediaPlayer.visible"},
          {"MediaPlayer.visible", "ERR MediaPlayer.visible"},
          {"MediaPlayer.isOpen", "ERR MediaPlayer.isOpen"},
          {"MediaPlayer.settings", "ERR MediaPlayer.settings"},
          {"'[' + MediaSettings.name + ']'", "[]"},
          {"MediaSettings.name = 'x'", "ERR MediaSettings.name"},
      });
}
