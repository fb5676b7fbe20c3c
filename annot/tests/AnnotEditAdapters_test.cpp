// The adapters annotation editors share: the input method typing committed
// text into an edit and describing its composition font, the box search
// on colour edges, and the spell checker that lets every word pass
// without an engine or when switched off and asks the host for the
// language when the dictionaries do not load.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "annot/framework/CBA_SpellCheckMgr.h"
#include "annot/framework/CPDE_AnnotEditInputMethod.h"
#include "annot/framework/CPDE_AnnotFigureRecognition.h"
#include "annot/framework/CPDE_AnnotModule.h"
#include "annot/framework/CPDE_AnnotSpellCheck.h"
#include "api/IPDE_App.h"
#include "api/IReader_RegistryManager.h"
#include "text/controls/CPWL_EditCtrl.h"

namespace {

// An edit that takes a fixed number of characters.
class LimitedEdit : public CPWL_EditCtrl {
 public:
  explicit LimitedEdit(int limit) : m_nLimit(limit) {}
  int32_t OnChar(uint16_t nChar) override {
    if (static_cast<int>(typed.size()) >= m_nLimit)
      return 0;
    typed.push_back(static_cast<char16_t>(nChar));
    return 1;
  }
  std::u16string typed;

 private:
  int m_nLimit;
};

TEST(AnnotEditInputMethod, TypesUntilRefusedAndDescribesTheFont) {
  LimitedEdit edit(3);
  CPDE_AnnotEditInputMethod im(&edit);
  const std::u16string text = u"abcdef";
  im.OnCompositionResult(text.data(), static_cast<int>(text.size()));
  EXPECT_EQ(edit.typed, u"abc");

  im.OnInputLanguageChanged(0x86, 936);
  EXPECT_EQ(edit.GetCharSet(), 0x86);
  EXPECT_EQ(edit.GetInputCodePage(), 936u);

  PDE_FontDesc font;
  font.lfWeight = 700;
  im.GetCompositionFont(&font);
  EXPECT_EQ(std::u16string(font.lfFaceName), u"Fixedsys");  // no font map: no face
  EXPECT_EQ(font.lfWeight, 0);                               // the record starts from zero
  EXPECT_EQ(font.lfCharSet, 0x86);
  EXPECT_EQ(font.lfHeight, static_cast<int32_t>(edit.GetFontSize()));
}

// A white image with a one-pixel black frame (20, 10)-(60, 40).
class FramedImage : public CPDE_AnnotImageSrc {
 public:
  RECT GetRect() override { return RECT{100, 80, 0, 0}; }  // normalised by the search
  DWORD GetColor(int x, int y) override {
    const bool frame = ((x == 20 || x == 60) && y >= 10 && y <= 40) || ((y == 10 || y == 40) && x >= 20 && x <= 60);
    return frame ? step : 0xFFFFFF;
  }
  DWORD step = 0;
};

TEST(AnnotFigureRecognition, EdgesAndEnclosingBoxes) {
  EXPECT_EQ(CPDE_AnnotFigureRecognition::ColorDistance(0x000000, 0x181818), 24);
  EXPECT_EQ(CPDE_AnnotFigureRecognition::ColorDistance(0xFFFFFF, 0xE6E6E6), 25);

  FramedImage image;
  CPDE_AnnotFigureRecognition finder;
  finder.SetSource(&image);
  RECT box{};
  // Each side is the first pixel whose neighbours straddle the line: one
  // pixel inside the frame.
  ASSERT_EQ(finder.FindEnclosingBox(40, 25, box), 1);
  EXPECT_EQ(box.left, 21);
  EXPECT_EQ(box.top, 11);
  EXPECT_EQ(box.right, 59);
  EXPECT_EQ(box.bottom, 39);
  EXPECT_EQ(finder.EdgeStrength(0, 25), 0);    // on the border
  EXPECT_EQ(finder.EdgeStrength(200, 25), 0);  // outside

  // A uniform image has no box.
  image.step = 0xFFFFFF;
  EXPECT_EQ(finder.FindEnclosingBox(40, 25, box), 0);
}

TEST(AnnotFigureRecognition, TheEdgeThresholdIs24) {
  // Left half one colour, right half another: the distance decides.
  struct Split : CPDE_AnnotImageSrc {
    RECT GetRect() override { return RECT{0, 0, 10, 10}; }
    DWORD GetColor(int x, int) override { return x < 5 ? 0 : right; }
    DWORD right = 0;
  } split;
  CPDE_AnnotFigureRecognition finder;
  finder.SetSource(&split);
  // At x 5 only the left and right neighbour pairs differ: H = 3 d, so the
  // strength is the distance d itself.
  for (auto [value, edge] : std::vector<std::pair<DWORD, bool>>{{0x181818, false}, {0x191919, true}}) {
    split.right = value;
    EXPECT_EQ(finder.IsEdge(5, 5), edge) << value;
  }
}

class SettingsApp : public IPDE_App {
 public:
  class Registry : public IReader_RegistryManager {
   public:
    int GetInt(const FX_WCHAR* section, const FX_WCHAR* name, int def) override {
      return std::u16string(section) == u"SpellCheck" && std::u16string(name) == u"Enabled" ? enabled : def;
    }
    int enabled = 1;
  } registry;
  IReader_RegistryManager* GetRegistryManager() override { return &registry; }
  // The host's add-on requests: the key, and the callback run for it.
  void RequestAddon(const CFX_ByteString& name, PDE_AddonCallback callback, void* pData) override {
    requested = std::string(name.AsStringView());
    this->callback = callback;
    this->pData = pData;
  }
  std::string requested;
  PDE_AddonCallback callback = nullptr;
  void* pData = nullptr;
};

class RejectingEngine : public IPDE_SpellEngine {
 public:
  int LoadDictionaries(const CFX_ByteString& folder) override {
    loaded = std::string(folder.AsStringView());
    return loadResult;
  }
  int CheckWord(const CFX_ByteString&) override { return 0; }
  void SuggestWords(const CFX_ByteString&, std::vector<CFX_ByteString>& out) override { out.push_back("word"); }
  std::string loaded;
  int loadResult = 1;
};

TEST(AnnotSpellCheck, EveryWordPassesWithoutEngineOrWhenSwitchedOff) {
  SettingsApp app;
  CPDE_AnnotSpellCheck check(&app, u"ANNOT");
  std::vector<CFX_ByteString> suggestions;
  EXPECT_TRUE(check.CheckWord("teh"));
  check.SuggestWords("teh", suggestions);
  EXPECT_TRUE(suggestions.empty());

  RejectingEngine engine;
  check.SetEngine(&engine);
  EXPECT_FALSE(check.CheckWord("teh"));
  app.registry.enabled = 0;
  EXPECT_TRUE(check.CheckWord("teh"));

  // The manager: no engine, null; the first request loads and answers null;
  // a failed load waits for the language key.
  CBA_SpellCheckMgr mgr(&app);
  EXPECT_EQ(mgr.GetEngine(), nullptr);
  mgr.SetEngine(&engine);
  EXPECT_EQ(mgr.GetEngine(), nullptr);
  EXPECT_TRUE(mgr.IsLoaded());
  EXPECT_EQ(engine.loaded.substr(engine.loaded.size() - 4), "/lex");
  EXPECT_EQ(mgr.GetEngine(), &engine);

  CBA_SpellCheckMgr failing(&app);
  RejectingEngine broken;
  broken.loadResult = 0;
  failing.SetEngine(&broken);
  EXPECT_EQ(failing.GetEngine(), nullptr);
  EXPECT_TRUE(failing.IsFailed());
  // The host is asked for the language; its arrival makes the next request
  // load again.
  EXPECT_EQ(app.requested, "Marlowen Spell Check Language");
  ASSERT_NE(app.callback, nullptr);
  EXPECT_EQ(app.pData, &failing);
  app.callback(app.pData);
  EXPECT_FALSE(failing.IsFailed());
  broken.loadResult = 1;
  EXPECT_EQ(failing.GetEngine(), nullptr);
  EXPECT_EQ(failing.GetEngine(), &broken);

  broken.loadResult = 0;
  CBA_SpellCheckMgr again(&app);
  again.SetEngine(&broken);
  EXPECT_EQ(again.GetEngine(), nullptr);
  CBA_SpellCheckMgr::OnLanguageAvailable(&again, u"Other");
  EXPECT_TRUE(again.IsFailed());
  CBA_SpellCheckMgr::OnLanguageAvailable(&again, u"Marlowen Spell Check Language");
  EXPECT_FALSE(again.IsFailed());
}

TEST(AnnotSpellCheck, TheBaseModuleOffersTheLoadedEngine) {
  SettingsApp app;
  CPDE_AnnotModule module(nullptr, &app);
  module.Initialize(nullptr, &app);
  EXPECT_EQ(module.GetSpellCheckMgr(), nullptr);  // no engine
  RejectingEngine engine;
  module.GetSpellChecker()->SetEngine(&engine);
  EXPECT_EQ(module.GetSpellCheckMgr(), nullptr);  // the first request loads
  EXPECT_EQ(module.GetSpellCheckMgr(), static_cast<void*>(static_cast<IPDE_SpellEngine*>(&engine)));
}

}  // namespace
