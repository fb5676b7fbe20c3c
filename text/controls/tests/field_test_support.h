#pragma once

// Test support of the field controls: a platform handler with scripted key
// states and an in-memory clipboard whose popup menus go through the host's
// real system handler (and so through the scripted modal service), a
// recording filler notify, a word-list spell checker, and a field host that
// creates controls over a font map whose font 0 is Liberation Sans.

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/ui/ScriptedModalService.h"
#include "text/controls/CPWL_CreateParam.h"
#include "text/controls/IPWL_Filler_Notify.h"
#include "text/controls/IPWL_SpellCheck.h"
#include "text/controls/tests/control_test_support.h"
#include "text/engine/tests/text_test_support.h"

namespace fvtest {

class FieldTestHandler : public FakePlatformHandler {
 public:
  explicit FieldTestHandler(IPDE_PlatformHandler* pMenus) : menus_(pMenus) {}

  HMENU CreatePopupMenu() override { return menus_->CreatePopupMenu(); }
  int32_t AppendMenuItem(HMENU hMenu, UINT nCmdId, const CFX_WideString& text) override {
    return menus_->AppendMenuItem(hMenu, nCmdId, text);
  }
  int32_t EnableMenuItem(HMENU hMenu, UINT nCmdId, int32_t bEnable) override {
    return menus_->EnableMenuItem(hMenu, nCmdId, bEnable);
  }
  int32_t TrackPopupMenu(HMENU hMenu, int32_t x, int32_t y, HWND hOwner) override {
    ++menus_shown;
    return menus_->TrackPopupMenu(hMenu, x, y, hOwner);
  }
  int32_t DestroyMenu(HMENU hMenu) override { return menus_->DestroyMenu(hMenu); }
  int32_t ClientPointToScreen(HWND, int32_t&, int32_t&) override { return 1; }
  CFX_WideString GetClipboardText(HWND hWnd) override {
    return hWnd ? clipboard : CFX_WideString();
  }
  int32_t SetClipboardText(HWND hWnd, const CFX_WideString& text) override {
    if (!hWnd) return 0;
    clipboard = text;
    return 1;
  }

  CFX_WideString clipboard;
  int menus_shown = 0;

 private:
  IPDE_PlatformHandler* menus_;
};

// Records the keystroke and popup calls; a script may answer them.
class RecordingFiller : public IPWL_Filler_Notify {
 public:
  struct KeyStroke {
    int32_t bEditOrList;
    int32_t nKeyCode;
    CFX_WideString change;
    int32_t nSelStart;
    int32_t nSelEnd;
    int32_t bKeyDown;
  };
  void QueryWherePopup(void*, float fMin, float fMax, int32_t& nPosition,
                       float& fPopupRet) override {
    calls.push_back("where");
    minHeight = fMin;
    maxHeight = fMax;
    nPosition = position;
    fPopupRet = height < 0 ? fMax : height;
  }
  void OnBeforeKeyStroke(int32_t bEditOrList, void*, int32_t nKeyCode, CFX_WideString& strChange,
                         const CFX_WideString&, int32_t nSelStart, int32_t nSelEnd,
                         int32_t bKeyDown, int32_t& bRC, int32_t& bExit) override {
    calls.push_back("before");
    strokes.push_back({bEditOrList, nKeyCode, strChange, nSelStart, nSelEnd, bKeyDown});
    if (rewrite) strChange = *rewrite;
    bRC = accept;
    bExit = exitBefore;
  }
  void OnAfterKeyStroke(int32_t, void*, int32_t& bExit) override {
    calls.push_back("after");
    bExit = exitAfter;
  }
  void OnPopupPreOpen(void*, int32_t& bExit) override {
    calls.push_back("preopen");
    bExit = exitPreOpen;
  }
  void OnPopupPostOpen(void*, int32_t& bExit) override { calls.push_back("postopen"); }

  std::vector<std::string> calls;
  std::vector<KeyStroke> strokes;
  int32_t accept = 1;
  int32_t exitBefore = 0;
  int32_t exitAfter = 0;
  int32_t exitPreOpen = 0;
  std::unique_ptr<CFX_WideString> rewrite;
  int32_t position = 0;
  float height = -1;  // below 0: the maximum asked for
  float minHeight = -1;
  float maxHeight = -1;
};

// Knows a list of words; suggests the given words for any other.
class WordListSpellCheck : public IPWL_SpellCheck {
 public:
  WordListSpellCheck(std::set<std::string> words, std::vector<std::string> suggestions)
      : words_(std::move(words)), suggestions_(std::move(suggestions)) {}
  bool CheckWord(const CFX_ByteString& sWord) override {
    checked.push_back(sWord.ToStdString());
    return words_.count(sWord.ToStdString()) != 0;
  }
  void SuggestWords(const CFX_ByteString&, std::vector<CFX_ByteString>& sSuggest) override {
    for (const std::string& s : suggestions_) sSuggest.emplace_back(s);
  }
  std::vector<std::string> checked;

 private:
  std::set<std::string> words_;
  std::vector<std::string> suggestions_;
};

// A text host with a font map (font 0 Liberation Sans), the field handler
// and a scripted modal service installed for its lifetime.
class FieldHost {
 public:
  FieldHost();
  ~FieldHost();

  CPWL_CreateParam Param(const CFX_FloatRect& rect, uint32_t dwFlags, float fFontSize = 10) const;

  TextTestHost app;
  std::unique_ptr<CPWL_FontMap> map;
  std::unique_ptr<FieldTestHandler> handler;
  platform::ScriptedModalService modal;

 private:
  platform::IModalService* old_modal_ = nullptr;
};

// A fixed clock for double and triple clicks.
class FakeClock {
 public:
  FakeClock();
  ~FakeClock();
  static void Set(DWORD ms);
};

}  // namespace fvtest
