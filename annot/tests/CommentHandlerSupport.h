#pragma once

// Test support of the comment machinery: a comment class that paints its
// colour's outline (so that it shows and can be checked on screen) and the
// handler that makes it, derived from the handler base of every comment
// type, as the comment modules do.

#include <string>

#include "annot/framework/CPDE_Annot.h"
#include "annot/markup/CPDE_MarkupAnnot.h"
#include "annot/markup/CPDE_MarkupAnnotHandler.h"
#include "annot/markup/markup_colors.h"
#include "engine/core/fx_number_text.h"
#include "engine/pdf/CPDF_Annot.h"
#include "engine/pdf/CPDF_Dictionary.h"

namespace annottest {

class PaintedComment : public CPDE_MarkupAnnot {
 public:
  using CPDE_MarkupAnnot::CPDE_MarkupAnnot;
  CFX_ByteString GetType() override { return GetSubtype(); }
  int GetCaption(int& bCaption) override {
    bCaption = GetAnnotDict()->GetBoolean("Cap") ? 1 : 0;
    return 1;
  }
  void SetCaption(int bCaption) override { GetAnnotDict()->SetAtBoolean("Cap", bCaption); }
  // Tests narrow the rows of the Appearance page with "XMask".
  int GetAppearancePageMask() override {
    CPDF_Dictionary* pDict = GetAnnotDict();
    return pDict && pDict->KeyExist("XMask") ? pDict->GetInteger("XMask") : 0x3FFF;
  }
  // An outline in the comment's colour, two points wide.
  void ResetAppearance() override {
    const CFX_FloatRect r = GetAnnotRect();
    if (r.IsEmpty() || GetSubtype() == "Text")
      return;
    COLORREF color = 0;
    GetColor(color);
    const std::string content = FX_FormatCLocale("q %.3f %.3f %.3f RG 2 w 1 1 %.3f %.3f re S Q", MKA_Red(color) / 255.0,
                                                 MKA_Green(color) / 255.0, MKA_Blue(color) / 255.0,
                                                 r.Width() - 2, r.Height() - 2);
    WriteAppearanceStream("N", CFX_FloatRect(0, 0, r.Width(), r.Height()), CFX_Matrix(), content.c_str(),
                          CFX_ByteString(), 0);
    ClearCachedAppearance();
  }
};

class TestCommentHandler : public CPDE_MarkupAnnotHandler {
 public:
  TestCommentHandler(IPDE_App* pApp, const char* type) : CPDE_MarkupAnnotHandler(pApp), m_Type(type) {}
  int CanAnswer(CReader_Annot*) override { return 1; }
  int IsDesignMode(const CFX_ByteString&) override { return 1; }
  int CanMove(const CFX_ByteString&) override { return 1; }
  int CanResize(const CFX_ByteString&) override { return 1; }
  CFX_ByteString& GetType(CFX_ByteString& type) override { return type = m_Type; }
  CFX_ByteString& GetName(CFX_ByteString& name) override { return name = m_Type; }
  CReader_Annot* NewAnnot(CPDF_Annot* p, IPDE_PEPage* pPage) override { return new PaintedComment(p, pPage); }
  void ReleaseAnnot(CReader_Annot* p) override { delete p; }
  CFX_WideString& GetPropertiesTitle(CFX_WideString& title, const CFX_ByteString&) override {
    return title = CFX_WideString::FromUTF8(m_Type.c_str());
  }

 private:
  CFX_ByteString m_Type;
};

}  // namespace annottest
