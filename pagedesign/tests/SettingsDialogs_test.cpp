// The Add Watermark and Add Background dialogs over a three-page document
// opened in the real document object, driven offscreen with the scripted
// modal service: their edits and choices, the preview in Update and Add
// mode, OK end to end with what outside readers find, and their profiles.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTreeWidget>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/core/app_host.h"
#include "engine/pdf/CPDF_Page.h"
#include "pagedesign/dialogs/CPDE_PDBackgroundSettingsDlg.h"
#include "pagedesign/dialogs/CPDE_PDExistElementDlg.h"
#include "pagedesign/dialogs/CPDE_PDPageRangeDlg.h"
#include "pagedesign/dialogs/CPDE_PDWatermarkAppOptDlg.h"
#include "pagedesign/dialogs/CPDE_PDWatermarkSettingsDlg.h"
#include "pagedesign/dialogs/CPDE_PDGetNameOfSetDlg.h"
#include "pagedesign/dialogs/CSelectOpenFilesDlg.h"
#include "pagedesign/dialogs/CPDE_BackGroundAppOptDlg.h"
#include "pagedesign/dialogs/profile_files.h"
#include "pagedesign/dialogs/page_design_dialogs.h"
#include "pagedesign/dialogs/profile_formats.h"
#include "pagedesign/format/settings_xml.h"
#include "pagedesign/elements/CPDE_PDWatermarkElement.h"
#include "pagedesign/elements/CPDE_PD_BackgroundElement.h"
#include "pagedesign/preview/CPDE_PDPreviewPage.h"
#include "pagedesign/tests/element_host.h"
#include "platform/crypt/data_protection.h"
#include "platform/ui/ScriptedModalService.h"
#include "platform/ui/owner_drawn_controls.h"
#include "platform/ui/qt_string.h"
#include "testing/ui/OnNextModal.h"

namespace pdtest {
namespace {

std::string Utf8(const CFX_WideString& text) { return text.UTF8Encode().c_str(); }
std::string TextOf(platform::CDialog& dialog, UINT id) { return Utf8(dialog.GetDlgItemText(id)); }
bool Checked(platform::CDialog& dialog, UINT id) { return dialog.IsDlgButtonChecked(id) == platform::BST_CHECKED; }
// A click as the user gives it: a radio button gets checked, a check box
// toggles, then the dialog hears of it.
void Click(platform::CDialog& dialog, UINT id) {
  const std::vector<UINT> group = dialog.GetRadioGroup(id);
  if (!group.empty())
    dialog.CheckRadioButton(group.front(), group.back(), id);
  else
    dialog.CheckDlgButton(id, Checked(dialog, id) ? platform::BST_UNCHECKED : platform::BST_CHECKED);
  dialog.OnCommand(id, BN_CLICKED);
}

// A PDF of `pages` pages written to a file.
std::string PdfFile(const std::string& path, int pages) {
  std::vector<std::pair<std::string, std::string>> list;
  for (int i = 0; i < pages; ++i) list.push_back(TextPage(kLetter, i + 1));
  std::ofstream(path, std::ios::binary) << PagesPdf(list);
  return path;
}

class SettingsDialogTest : public ElementTest {
 protected:
  void SetUp() override {
    ElementTest::SetUp();
    SetAppRegistryNames(u"Corvalis", u"Folivane");
    platform::SetModalService(&modal_);
    pDoc_ = OpenBytes("three.pdf", ThreePages());
    ASSERT_NE(pDoc_, nullptr);
  }
  void TearDown() override {
    platform::SetModalService(nullptr);
    ElementTest::TearDown();
  }
  CFX_WideString T(UINT id) const { return module_->LoadText(id); }
  bool Asked(UINT id) const {
    for (const auto& call : modal_.MessageBoxCalls())
      if (call.text == T(id)) return true;
    return false;
  }
  std::unique_ptr<CPDE_PDWatermarkSettingsDlg> Watermark(int mode = 0) {
    auto dialog = std::make_unique<CPDE_PDWatermarkSettingsDlg>(pDoc_, module_, mode, nullptr);
    dialog->Create();
    return dialog;
  }
  std::unique_ptr<CPDE_PDBackgroundSettingsDlg> Background(int mode = 0) {
    auto dialog = std::make_unique<CPDE_PDBackgroundSettingsDlg>(pDoc_, mode, module_, nullptr);
    dialog->Create();
    return dialog;
  }
  platform::ScriptedModalService modal_;
  IPDE_PEDocument* pDoc_ = nullptr;
};

using WM = CPDE_PDWatermarkSettingsDlg;
using BG = CPDE_PDBackgroundSettingsDlg;

TEST_F(SettingsDialogTest, WatermarkEditsHoldTheirRangesAndRadiosFollow) {
  auto dialog = Watermark();
  PDE_WARTEMARK_SETTINS& s = dialog->GetSettings();
  EXPECT_EQ(Utf8(dialog->GetWindowText()), "Add Watermark");
  struct Typed {
    const char* text;
    const char* shown;
    float opacity;
  } opacities[] = {{"150", "100%", 1.0f}, {"-3", "0%", 0.0f}, {"40", "40", 0.4f}};
  for (const Typed& t : opacities) {
    dialog->GetOpacityEdit().setText(t.text);
    EXPECT_EQ(dialog->GetOpacityEdit().text().toStdString(), t.shown) << t.text;
    EXPECT_FLOAT_EQ(s.m_Opacity, t.opacity) << t.text;
  }
  struct Rotation {
    const char* text;
    UINT radio;
  } rotations[] = {{"45", WM::kRotate45}, {"44.5", WM::kRotateCustom}, {"0", WM::kRotateNone}, {"-45", WM::kRotateMinus45}};
  for (const Rotation& r : rotations) {
    dialog->GetRotationEdit().setText(r.text);
    EXPECT_TRUE(Checked(*dialog, r.radio)) << r.text;
  }
  Click(*dialog, WM::kRotate45);
  EXPECT_FLOAT_EQ(s.m_Rotation, 45);
  Click(*dialog, WM::kRotateCustom);
  EXPECT_FLOAT_EQ(s.m_Rotation, 45) << "Custom keeps the rotation";
  EXPECT_TRUE(Checked(*dialog, WM::kRotateCustom));
  // The degree sign of the English interface.
  EXPECT_EQ(TextOf(*dialog, WM::kRotate45), "&45\xC2\xB0");

  // The size box: what is not a size above zero becomes 8.
  auto* pSizes = qobject_cast<QComboBox*>(dialog->GetDlgItem(WM::kSizeBox));
  ASSERT_TRUE(pSizes && pSizes->lineEdit());
  for (const char* typed : {"0", "-5", "abc"}) {
    pSizes->lineEdit()->selectAll();
    pSizes->lineEdit()->insert(typed);
    EXPECT_EQ(pSizes->currentText().toStdString(), "8") << typed;
    EXPECT_FLOAT_EQ(s.m_FontSize, 8) << typed;
  }
  // A size from the list leaves relative scale and makes the scale 1.
  Click(*dialog, WM::kTextSource);
  ASSERT_TRUE(Checked(*dialog, WM::kRelative));
  pSizes->setCurrentIndex(pSizes->findText("36"));
  dialog->OnCommand(WM::kSizeBox, platform::CBN_SELCHANGE);
  EXPECT_FALSE(Checked(*dialog, WM::kRelative));
  EXPECT_FLOAT_EQ(s.m_Scale, 1);
  EXPECT_FLOAT_EQ(s.m_FontSize, 36);
}

TEST_F(SettingsDialogTest, WatermarkFixedPrintAndPageRangeComeFromTheirDialogs) {
  auto dialog = Watermark();
  PDE_WARTEMARK_SETTINS& s = dialog->GetSettings();
  Click(*dialog, WM::kBehind);
  ASSERT_EQ(s.m_OnTop, 0);
  auto appearance = [&](bool fixed) {
    fvtest::OnNextModal act([fixed](QWidget* w) {
      auto* pOptions = dynamic_cast<CPDE_PDWatermarkAppOptDlg*>(w);
      ASSERT_NE(pOptions, nullptr);
      pOptions->CheckDlgButton(CPDE_PDWatermarkAppOptDlg::kFixedPrint,
                               fixed ? platform::BST_CHECKED : platform::BST_UNCHECKED);
      pOptions->OnOK();
    });
    dialog->OnCommand(WM::kOptionsLink, BN_CLICKED);
    EXPECT_TRUE(act.Ran());
  };
  appearance(true);
  EXPECT_EQ(s.m_FixedPrint, 1);
  EXPECT_EQ(s.m_OnTop, 1);
  EXPECT_TRUE(Checked(*dialog, WM::kOnTop));
  EXPECT_FALSE(dialog->IsDlgItemEnabled(WM::kBehind));
  EXPECT_FALSE(dialog->IsDlgItemEnabled(WM::kOnTop));
  appearance(false);
  EXPECT_EQ(s.m_FixedPrint, 0);
  EXPECT_TRUE(dialog->IsDlgItemEnabled(WM::kBehind));
  EXPECT_TRUE(Checked(*dialog, WM::kOnTop)) << "the on-top choice stays";

  // Even pages only, chosen in Page Range Options.
  fvtest::OnNextModal range([](QWidget* w) {
    auto* pRange = dynamic_cast<CPDE_PDPageRangeDlg*>(w);
    ASSERT_NE(pRange, nullptr);
    auto* pBox = qobject_cast<QComboBox*>(pRange->GetDlgItem(CPDE_PDPageRangeDlg::kSubset));
    pBox->setCurrentIndex(1);
    pRange->OnCommand(CPDE_PDPageRangeDlg::kSubset, platform::CBN_SELCHANGE);
    pRange->OnOK();
  });
  dialog->OnCommand(WM::kRangeLink, BN_CLICKED);
  EXPECT_TRUE(range.Ran());
  EXPECT_EQ(s.m_PageRange.even, 1);
  EXPECT_EQ(s.m_PageRange.odd, 0);
  EXPECT_EQ(s.m_PageRange.start, -1);
}

TEST_F(SettingsDialogTest, PdfSourcesOfOneAndThreePages) {
  const std::string one = PdfFile(Path("one.pdf"), 1), three = PdfFile(Path("three-src.pdf"), 3);
  struct Case {
    bool watermark;
    UINT file, browse, page;
  } cases[] = {{true, WM::kFileSource, WM::kBrowse, WM::kPageNumber}, {false, BG::kFileSource, BG::kBrowse, BG::kPageNumber}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.watermark ? "watermark" : "background");
    std::unique_ptr<platform::CDialog> dialog;
    if (c.watermark) dialog = Watermark(); else dialog = Background();
    Click(*dialog, c.file);
    modal_.QueueOpenFiles({CFX_WideString::FromUTF8(one)});
    dialog->OnCommand(c.browse, BN_CLICKED);
    EXPECT_FALSE(dialog->IsDlgItemEnabled(c.page));
    modal_.QueueOpenFiles({CFX_WideString::FromUTF8(three)});
    dialog->OnCommand(c.browse, BN_CLICKED);
    ASSERT_TRUE(dialog->IsDlgItemEnabled(c.page));
    dialog->SetDlgItemText(c.page, u"4");
    EXPECT_EQ(TextOf(*dialog, c.page), "3");
    dialog->SetDlgItemText(c.page, u"2");
    const _tagPDE_PD_SOURCEFILE& file = c.watermark ? static_cast<WM&>(*dialog).GetSettings().m_SourceFile
                                                    : static_cast<BG&>(*dialog).GetSettings().m_SourceFile;
    EXPECT_EQ(file.fileKind, 2);
    EXPECT_EQ(file.pageIndex, 1);
    // Another file chosen then starts at its first page: page 2 of the
    // last one does not exist in a file of one page.
    modal_.QueueOpenFiles({CFX_WideString::FromUTF8(one)});
    dialog->OnCommand(c.browse, BN_CLICKED);
    EXPECT_FALSE(dialog->IsDlgItemEnabled(c.page));
    EXPECT_EQ(file.pageIndex, 0);
  }
  ASSERT_FALSE(modal_.FileDialogCalls().empty());
  EXPECT_EQ(modal_.FileDialogCalls().back().filter, T(4413));
}

TEST_F(SettingsDialogTest, BackgroundScaleFollowsTheSourceAndTheRelativeBox) {
  auto dialog = Background();
  _tagPDE_PD_BGSETTINGS& s = dialog->GetSettings();
  EXPECT_EQ(Utf8(dialog->GetWindowText()), "Add Background");
  dialog->GetOpacityEdit().setText("150");
  EXPECT_EQ(dialog->GetOpacityEdit().text().toStdString(), "100%");
  EXPECT_FLOAT_EQ(s.m_Opacity, 1);
  dialog->GetOpacityEdit().setText("-3");
  EXPECT_EQ(dialog->GetOpacityEdit().text().toStdString(), "0%");
  // Relative 0.5 typed becomes 1 (scale -0.01).
  dialog->GetRelativeEdit().setText("0.5");
  EXPECT_EQ(dialog->GetRelativeEdit().text().toStdString(), "1%");
  EXPECT_FLOAT_EQ(s.m_Scale, -0.01f);
  // A file source with absolute scale, then the colour source: relative again.
  Click(*dialog, BG::kFileSource);
  Click(*dialog, BG::kRelative);
  ASSERT_FALSE(Checked(*dialog, BG::kRelative));
  dialog->GetAbsoluteEdit().setText("0");
  EXPECT_FLOAT_EQ(s.m_Scale, 0);
  Click(*dialog, BG::kColorSource);
  EXPECT_TRUE(Checked(*dialog, BG::kRelative));
  EXPECT_LT(s.m_Scale, 0);
  // Appearance options: both start checked; clearing printing and OK.
  fvtest::OnNextModal act([](QWidget* w) {
    auto* pOptions = dynamic_cast<CPDE_BackGroundAppOptDlg*>(w);
    ASSERT_NE(pOptions, nullptr);
    EXPECT_EQ(pOptions->IsDlgButtonChecked(CPDE_BackGroundAppOptDlg::kOnPrint), platform::BST_CHECKED);
    EXPECT_EQ(pOptions->IsDlgButtonChecked(CPDE_BackGroundAppOptDlg::kOnScreen), platform::BST_CHECKED);
    pOptions->CheckDlgButton(CPDE_BackGroundAppOptDlg::kOnPrint, platform::BST_UNCHECKED);
    pOptions->OnOK();
  });
  dialog->OnCommand(BG::kOptionsLink, BN_CLICKED);
  EXPECT_EQ(s.m_OnPrint, 0);
  EXPECT_EQ(s.m_OnScreen, 1);
  // A right-aligned background 36 points in shows half an inch.
  s.m_Alignment.unit = 1;
  s.m_Alignment.horizalign = 2;
  s.m_Alignment.horizvalue = 36;
  s.m_Alignment.vertalign = 0;
  s.m_Alignment.vertvalue = 72;
  ShowAlignment(s.m_Alignment, &dialog->GetPanel(), &dialog->GetPreview());
  float h = 0, v = 0;
  dialog->GetPanel().GetValues(h, v);
  EXPECT_FLOAT_EQ(h, 0.5f);
  EXPECT_FLOAT_EQ(v, 1);
}

TEST_F(SettingsDialogTest, ReturnRunsOkExceptInTheTextBox) {
  auto dialog = Watermark();
  dialog->show();
  QApplication::setActiveWindow(dialog.get());
  auto* pText = qobject_cast<QPlainTextEdit*>(dialog->GetDlgItem(WM::kTextBox));
  ASSERT_NE(pText, nullptr);
  pText->setFocus();
  QTest::keyClicks(pText, "A");
  QTest::keyClick(pText, Qt::Key_Return);
  QTest::keyClicks(pText, "B");
  EXPECT_EQ(pText->toPlainText().toStdString(), "A\nB");
  EXPECT_TRUE(modal_.MessageBoxCalls().empty());
  pText->clear();
  dialog->GetRotationEdit().setFocus();
  QTest::keyClick(&dialog->GetRotationEdit(), Qt::Key_Return);
  EXPECT_TRUE(Asked(4528)) << "OK ran and found the content empty";
  // Tab on a location radio goes to the position panel.
  dialog->GetDlgItem(WM::kOnTop)->setFocus();
  QTest::keyClick(dialog->GetDlgItem(WM::kOnTop), Qt::Key_Tab);
  EXPECT_TRUE(dialog->GetPanel().GetVerticalEdit().hasFocus());
}

TEST_F(SettingsDialogTest, CollapsedPreviewIsNarrowerAndRemembered) {
  struct Case {
    bool watermark;
    UINT check;
    int pixels;
  } cases[] = {{true, WM::kShowPreview, 460}, {false, BG::kShowPreview, 400}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pixels);
    auto open = [&]() -> std::unique_ptr<platform::CDialog> {
      if (c.watermark) return Watermark();
      return Background();
    };
    auto dialog = open();
    ASSERT_TRUE(Checked(*dialog, c.check));
    const int wide = dialog->width();
    const QRect ok = dialog->GetDlgItemRect(IDOK);
    Click(*dialog, c.check);
    EXPECT_EQ(dialog->width(), wide - c.pixels);
    EXPECT_EQ(dialog->GetDlgItemRect(IDOK).left(), ok.left() - c.pixels);
    EXPECT_EQ(TextOf(*dialog, c.check), Utf8(T(4485)));
    auto again = open();
    EXPECT_FALSE(Checked(*again, c.check));
    EXPECT_EQ(again->width(), wide - c.pixels) << "opens collapsed";
    Click(*again, c.check);
    EXPECT_EQ(again->width(), wide);
  }
  EXPECT_FALSE(module_->IsWatermarkPreviewHidden());
}

TEST_F(SettingsDialogTest, UpdateModeLeavesTheCurrentElementOutOfThePreview) {
  // A red background on every page, as the document's current one.
  {
    CPDE_PD_BackgroundElement element(pDoc_, Mgr());
    element.GetSettings().m_Color = 0x0000FF;
    ASSERT_EQ(element.Add(TRUE), 1);
  }
  for (int mode : {0, 1}) {
    SCOPED_TRACE(mode);
    auto dialog = Background(mode);
    dialog->GetSettings().m_Color = 0x00FF00;  // the new one: green
    const QImage image = dialog->GetPreview().RenderToImage();
    const FX_RECT r = dialog->GetPreview().GetPreviewPage()->GetRect();
    const QColor at(image.pixel(r.left + 5, r.top + 5));
    if (mode == 1)
      EXPECT_EQ(at, QColor(0, 255, 0)) << "only the new background";
    else
      EXPECT_EQ(at, QColor(255, 0, 0)) << "the old one stays in the page image over the new one";
  }
}

TEST_F(SettingsDialogTest, OkAppliesATextWatermarkAndAColourBackground) {
  {
    auto dialog = Watermark();
    auto* pText = qobject_cast<QPlainTextEdit*>(dialog->GetDlgItem(WM::kTextBox));
    pText->setPlainText("CONFIDENTIAL");
    dialog->GetSettings().m_FontName = u"Helvetica";
    dialog->OnCommand(IDOK, BN_CLICKED);
  }
  {
    auto dialog = Background();
    dialog->GetSettings().m_Color = 0xCCFFFF;
    dialog->OnCommand(IDOK, BN_CLICKED);
  }
  ASSERT_EQ(UndoSteps(pDoc_).size(), 2u);
  ExpectOutsideReadersAgree(pDoc_, "applied.pdf", "CONFIDENTIAL");
  CPDF_Page* pPage = PageOf(pDoc_, 0);
  const int withElements = pPage->CountObjects();
  Undo()->Undo(pDoc_);
  Undo()->Undo(pDoc_);
  pPage = PageOf(pDoc_, 0);
  EXPECT_EQ(pPage->CountObjects(), withElements - 2);
  const std::string path = Save(pDoc_, "undone.pdf");
  EXPECT_EQ(fvtest::PdfToText(path).output.find("CONFIDENTIAL"), std::string::npos);
}

// OK refuses what cannot be applied: an empty file source (4516), a source
// file that went away (4003) and a range without pages (6181). "No" to a
// question closes without applying, "Yes" goes back to the dialog.
TEST_F(SettingsDialogTest, BackgroundOkRefusesEmptyMissingOrPagelessSettings) {
  struct Case {
    const char* name;
    int kind;
    const char* file;
    _tagPDE_PD_PAGERANGE range;
    UINT text;
    UINT icon;
    int answer;
    int result;  // 0: the dialog stays open
  } cases[] = {
      {"empty, no", 3, "", {-1, -1, 1, 1}, 4516, MB_ICONQUESTION, IDNO, IDCANCEL},
      {"empty, yes", 3, "", {-1, -1, 1, 1}, 4516, MB_ICONQUESTION, IDYES, 0},
      {"missing, no", 3, "gone.png", {-1, -1, 1, 1}, 4003, MB_ICONQUESTION, IDNO, IDCANCEL},
      {"missing, yes", 3, "gone.png", {-1, -1, 1, 1}, 4003, MB_ICONQUESTION, IDYES, 0},
      // Odd pages of page 2 alone: no page at all.
      {"no page", 0, "", {1, 1, 0, 1}, 6181, MB_ICONERROR, IDOK, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const size_t before = modal_.MessageBoxCalls().size();
    auto dialog = Background();
    _tagPDE_PD_BGSETTINGS& s = dialog->GetSettings();
    s.m_SourceKind = c.kind;
    s.m_SourceFile.fileName = *c.file ? CFX_WideString::FromUTF8(Path(c.file)) : CFX_WideString();
    s.m_PageRange = c.range;
    modal_.QueueMessageBoxAnswer(c.answer);
    dialog->OnCommand(IDOK, BN_CLICKED);
    ASSERT_EQ(modal_.MessageBoxCalls().size(), before + 1);
    EXPECT_EQ(modal_.MessageBoxCalls()[before].text, T(c.text));
    EXPECT_EQ(modal_.MessageBoxCalls()[before].type & MB_ICONMASK, c.icon);
    EXPECT_EQ(dialog->result(), c.result);
  }
  EXPECT_TRUE(UndoSteps(pDoc_).empty()) << "nothing was applied";

  // A picture background goes on with white as its colour; a colour
  // background forgets the file it once had.
  const std::string picture = Path("ok.png");
  QImage(20, 10, QImage::Format_RGB32).save(QString::fromStdString(picture));
  {
    auto dialog = Background();
    _tagPDE_PD_BGSETTINGS& s = dialog->GetSettings();
    s.m_Color = 0x0000FF;
    Click(*dialog, BG::kFileSource);
    modal_.QueueOpenFiles({CFX_WideString::FromUTF8(picture)});
    dialog->OnCommand(BG::kBrowse, BN_CLICKED);
    dialog->OnCommand(IDOK, BN_CLICKED);
    EXPECT_EQ(dialog->result(), IDOK);
    EXPECT_EQ(s.m_Color, 0xFFFFFFu);
  }
  {
    auto dialog = Background();
    _tagPDE_PD_BGSETTINGS& s = dialog->GetSettings();
    Click(*dialog, BG::kFileSource);
    modal_.QueueOpenFiles({CFX_WideString::FromUTF8(picture)});
    dialog->OnCommand(BG::kBrowse, BN_CLICKED);
    Click(*dialog, BG::kColorSource);
    ASSERT_FALSE(s.m_SourceFile.fileName.IsEmpty());
    dialog->OnCommand(IDOK, BN_CLICKED);
    EXPECT_EQ(dialog->result(), IDOK);
    EXPECT_TRUE(s.m_SourceFile.fileName.IsEmpty());
  }
  EXPECT_EQ(UndoSteps(pDoc_).size(), 2u);
}

// The page-range choices confirmed once come back when Page Range Options
// opens again, whatever range the settings hold by then.
TEST_F(SettingsDialogTest, BackgroundRemembersTheConfirmedSubset) {
  auto dialog = Background();
  _tagPDE_PD_BGSETTINGS& s = dialog->GetSettings();
  {
    fvtest::OnNextModal choose([](QWidget* w) {
      auto* pRange = dynamic_cast<CPDE_PDPageRangeDlg*>(w);
      ASSERT_NE(pRange, nullptr);
      qobject_cast<QComboBox*>(pRange->GetDlgItem(CPDE_PDPageRangeDlg::kSubset))
          ->setCurrentIndex(2);
      pRange->OnCommand(CPDE_PDPageRangeDlg::kSubset, platform::CBN_SELCHANGE);
      pRange->OnOK();
    });
    dialog->OnCommand(BG::kRangeLink, BN_CLICKED);
  }
  EXPECT_EQ(s.m_PageRange.even, 0);
  EXPECT_EQ(s.m_PageRange.odd, 1);
  EXPECT_EQ(s.m_PageRange.start, -1);
  // A profile (or anything else) puts both parities back.
  s.m_PageRange.even = s.m_PageRange.odd = 1;
  int shown = -1;
  fvtest::OnNextModal look([&shown](QWidget* w) {
    auto* pRange = dynamic_cast<CPDE_PDPageRangeDlg*>(w);
    ASSERT_NE(pRange, nullptr);
    shown =
        qobject_cast<QComboBox*>(pRange->GetDlgItem(CPDE_PDPageRangeDlg::kSubset))->currentIndex();
    pRange->OnCancel();
  });
  dialog->OnCommand(BG::kRangeLink, BN_CLICKED);
  EXPECT_EQ(shown, 2);
  EXPECT_EQ(s.m_PageRange.odd, 1) << "Cancel changes nothing";
  EXPECT_EQ(s.m_PageRange.even, 1);
}

TEST_F(SettingsDialogTest, OpeningFindsTheWatermarkAndAsksAboutIt) {
  // Update asked on a document without a watermark: No gives up.
  {
    WM dialog(pDoc_, module_, 1, nullptr);
    EXPECT_EQ(dialog.DoModal(), 0);
    EXPECT_TRUE(Asked(4450));
  }
  {
    CPDE_PDWatermarkElement element(pDoc_, Mgr());
    element.GetSettings().m_Text = u"Old";
    element.GetSettings().m_Rotation = 30;
    ASSERT_EQ(element.Add(TRUE), 1);
  }
  // Add on a document with one: the prompt; "Update Existing" opens the
  // dialog in Update mode on the found settings.
  struct Case {
    bool update;
    int mode;
    float rotation;
  } cases[] = {{true, 1, 30}, {false, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.update);
    WM dialog(pDoc_, module_, 0, nullptr);
    std::unique_ptr<fvtest::OnNextModal> next;
    int seenMode = -1;
    float seenRotation = -1;
    fvtest::OnNextModal prompt([&](QWidget* w) {
      auto* pPrompt = dynamic_cast<CPDE_PDExistElementDlg*>(w);
      ASSERT_NE(pPrompt, nullptr);
      EXPECT_EQ(pPrompt->GetDlgItemText(CPDE_PDExistElementDlg::kQuestion), T(4546));
      next = std::make_unique<fvtest::OnNextModal>([&](QWidget* w2) {
        auto* pSettings = dynamic_cast<WM*>(w2);
        ASSERT_NE(pSettings, nullptr);
        seenMode = pSettings->GetMode();
        seenRotation = pSettings->GetSettings().m_Rotation;
        EXPECT_EQ(Utf8(pSettings->GetWindowText()), c.update ? "Update Watermark" : "Add Watermark");
        pSettings->OnCancel();
      });
      if (c.update) pPrompt->OnOK(); else pPrompt->OnCancel();
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(seenMode, c.mode);
    EXPECT_FLOAT_EQ(seenRotation, c.rotation);
  }
  // The document closed while the prompt is open: 8.
  WM dialog(pDoc_, module_, 0, nullptr);
  fvtest::OnNextModal prompt([&](QWidget* w) {
    app_->SetActiveDocument(nullptr);
    static_cast<platform::CDialog*>(w)->OnOK();
  });
  EXPECT_EQ(dialog.DoModal(), WM::kDocumentGone);
}

// ---- Profiles ------------------------------------------------------------------

TEST(PageDesignProfiles, WriterBytes) {
  EXPECT_EQ(PDE_ProfileNumber(100), "100");
  EXPECT_EQ(PDE_ProfileNumber(0), "0");
  EXPECT_EQ(PDE_ProfileNumber(9.5), "9.5");
  EXPECT_EQ(PDE_ProfileNumber(-0.0000001), "0");
  EXPECT_EQ(PDE_ProfileNumber(1.0 / 3), "0.333333");
  EXPECT_EQ(PDE_ProfileNumber(12345678), "12345700");
  EXPECT_EQ(PDE_ProfileNumber(-45.5), "-45.5");
  EXPECT_EQ(PDE_ProfileNumber(1234567), "1234570");
  EXPECT_EQ(PDE_ProfileEscape(u"a\"b<c&d>e'"), "a&quot;b&lt;c&amp;d>e'");
  // The default colour background: five lines.
  EXPECT_EQ(WriteBackgroundProfile(PDE_BackgroundProfile()),
            "<PageFormat_Background><Type nType=\"0\" bkColor=\"16777215\" AbsoluteScale=\"100\"/>\r\n"
            "<Appearance Rotation=\"0\" Opacity=\"100\" RelativeScale=\"100\" bRelativeSacle=\"1\" bOnScreen=\"1\" "
            "bOnPrint=\"1\"/>\r\n"
            "<Position nUnit=\"1\" nHorizAlign=\"1\" nVertAlign=\"1\" fHorizValue=\"0\" fVertValue=\"0\"/>\r\n"
            "<PageRange bEven=\"-1\" bOdd=\"-1\" nStart=\"-1\" nEnd=\"-1\"/>\r\n"
            "</PageFormat_Background>\r\n");
  PDE_WatermarkProfile text;
  text.content = u"Draft \"A\" <1>";
  text.fontName = u"Helvetica";
  text.fontSize = 24;
  text.color = 255;
  text.absoluteScale = 50;
  text.relativeScale = 50;
  text.opacity = 50;
  text.rotation = 45;
  EXPECT_EQ(WriteWatermarkProfile(text),
            "<WaterMark nType=\"0\" strContent=\"Draft &quot;A&quot; &lt;1>\" strName=\"Helvetica\" fSize=\"24\" "
            "bUnderLine=\"0\" crText=\"255\" AbsoluteScale=\"50\" Rotation=\"45\" Opacity=\"50\" RelativeScale=\"50\" "
            "bRelativeSacle=\"1\" bOnTop=\"1\" bOnPrint=\"1\" bOnScreen=\"1\" bFixedPrint=\"0\" nUnit=\"1\" "
            "nHorizAlign=\"1\" nVertAlign=\"1\" fHorizValue=\"0\" fVertValue=\"0\" bEven=\"-1\" bOdd=\"-1\" "
            "nStart=\"-1\" nEnd=\"-1\"/>\r\n");
}

std::unique_ptr<CXML_Element> Parse(const std::string& bytes) {
  return PDE_ParseSettingsDocument(reinterpret_cast<const BYTE*>(bytes.data()), bytes.size(), FALSE);
}

TEST(PageDesignProfiles, RoundTripsAndProtectedPasswords) {
  PDE_BackgroundProfile image;
  image.nType = 3;
  image.fileName = u"/data/logo.png";
  image.sourceType = 1;
  image.relative = 0;
  image.absoluteScale = 40;
  PDE_BackgroundProfile pdf;
  pdf.nType = 3;
  pdf.fileName = u"/data/letterhead & co.pdf";
  pdf.sourceType = 2;
  pdf.page = 2;
  pdf.password = "s3cret";
  pdf.relativeScale = 60;
  for (const PDE_BackgroundProfile& written : {image, pdf}) {
    const std::string bytes = WriteBackgroundProfile(written);
    EXPECT_EQ(bytes.find("s3cret"), std::string::npos) << "never in the clear";
    PDE_BackgroundProfile read;
    ASSERT_TRUE(ReadBackgroundProfile(Parse(bytes).get(), &read));
    EXPECT_EQ(read.fileName, written.fileName);
    EXPECT_EQ(read.sourceType, written.sourceType);
    EXPECT_EQ(read.relative, written.relative);
    EXPECT_DOUBLE_EQ(read.absoluteScale, written.absoluteScale);
    EXPECT_DOUBLE_EQ(read.relativeScale, written.relativeScale);
    EXPECT_EQ(read.page, written.sourceType == 2 ? 2 : 0);
    EXPECT_EQ(read.password, written.sourceType == 2 ? written.password : CFX_ByteString());
  }
  // The protected form opens through the platform's protection only.
  const CFX_WideString sealed = PDE_ProtectProfilePassword("s3cret");
  std::string blob, opened;
  ASSERT_TRUE(PDE_Base64Decode(Utf8(sealed), &blob));
  ASSERT_TRUE(platform::Unprotect(blob, &opened));
  EXPECT_EQ(opened, "s3cret");
  // A password an older profile kept as it is reads as itself.
  EXPECT_EQ(PDE_UnprotectProfilePassword(u"plain"), CFX_ByteString("plain"));
  EXPECT_EQ(PDE_UnprotectProfilePassword(u"cGxhaW4="), CFX_ByteString("cGxhaW4="));
  PDE_WatermarkProfile wm;
  wm.nType = 3;
  wm.fileName = u"/x.pdf";
  wm.sourceType = 2;
  wm.page = 1;
  wm.password = "pw";
  PDE_WatermarkProfile back;
  ASSERT_TRUE(ReadWatermarkProfile(Parse(WriteWatermarkProfile(wm)).get(), &back));
  EXPECT_EQ(back.password, CFX_ByteString("pw"));
  EXPECT_EQ(back.page, 1);
}

TEST(PageDesignProfiles, HostileFilesGiveDefaultsOrHeldValues) {
  struct Case {
    const char* xml;
    double opacity, rotation, relative;
    int unit, nType;
  } cases[] = {
      // A missing attribute reads as 0 (points for the unit).
      {"<WaterMark nType=\"0\" Opacity=\"nan\" Rotation=\"inf\" RelativeScale=\"-5\"/>", 0, 0, 1, 0, 0},
      {"<WaterMark nType=\"7\" Opacity=\"1e30\" Rotation=\"-1e30\" RelativeScale=\"1e9\" nUnit=\"99\"/>", 100, -100000,
       100, 1, 0},
      {"<WaterMark/>", 0, 0, 1, 0, 0},
      {"<WaterMark nType=\"3\" Opacity=\"55.5\" Rotation=\"12\" RelativeScale=\"20\" nUnit=\"10\"/>", 55.5, 12, 20,
       10, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xml);
    PDE_WatermarkProfile p;
    ASSERT_TRUE(ReadWatermarkProfile(Parse(c.xml).get(), &p));
    EXPECT_DOUBLE_EQ(p.opacity, c.opacity);
    EXPECT_DOUBLE_EQ(p.rotation, c.rotation);
    EXPECT_DOUBLE_EQ(p.relativeScale, c.relative);
    EXPECT_EQ(p.unit, c.unit);
    EXPECT_EQ(p.nType, c.nType);
  }
  // Deep nesting and a file beyond the profile bound read as nothing.
  std::string deep;
  for (int i = 0; i < 100000; ++i) deep += "<a>";
  EXPECT_EQ(Parse(deep), nullptr);
  PDE_BackgroundProfile bg;
  EXPECT_FALSE(ReadBackgroundProfile(Parse("<WaterMark/>").get(), &bg));
  const std::string path = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/big.xml";
  std::ofstream(path) << "<WaterMark nType=\"0\" strContent=\"" << std::string(70 * 1024, 'x') << "\"/>";
  EXPECT_EQ(PDE_ReadProfileFile(CFX_WideString::FromUTF8(path)), nullptr);
}

TEST_F(SettingsDialogTest, WatermarkProfilesSaveLoadReplaceAndDelete) {
  auto dialog = Watermark();
  CPDE_PDProfileList& profiles = dialog->GetProfiles();
  ASSERT_FALSE(profiles.GetFolder().IsEmpty());
  EXPECT_NE(Utf8(profiles.GetFolder()).find("/Corvalis/Folivane/Page Design/Watermark"), std::string::npos);
  auto save = [&](const char* name) {
    fvtest::OnNextModal act([name](QWidget* w) {
      auto* pName = dynamic_cast<CPDE_PDGetNameOfSetDlg*>(w);
      ASSERT_NE(pName, nullptr);
      pName->SetDlgItemText(CPDE_PDGetNameOfSetDlg::kNameEdit, CFX_WideString::FromUTF8(name));
      pName->OnOK();
    });
    dialog->OnCommand(WM::kSaveProfile, BN_CLICKED);
  };
  // A 700-character text: a file over 1,024 bytes that still loads.
  const std::string long700(700, 'w');
  qobject_cast<QPlainTextEdit*>(dialog->GetDlgItem(WM::kTextBox))->setPlainText(QString::fromStdString(long700));
  dialog->GetRotationEdit().setText("30");
  save("draft");
  ASSERT_EQ(profiles.GetCombo()->count(), 2);
  const CFX_WideString path = profiles.GetPath(1);
  EXPECT_GT(std::filesystem::file_size(Utf8(path)), 1024u);
  // "Draft" over "draft": asked, Yes rewrites the listed one.
  modal_.QueueMessageBoxAnswer(IDYES);
  dialog->GetRotationEdit().setText("60");
  save("Draft");
  EXPECT_TRUE(Asked(4543));
  EXPECT_EQ(profiles.GetCombo()->count(), 2);
  std::stringstream written;
  written << std::ifstream(Utf8(path)).rdbuf();
  EXPECT_NE(written.str().find("Rotation=\"60\""), std::string::npos);

  // Loading: entry 0 gives the defaults, the profile its values.
  profiles.GetCombo()->setCurrentIndex(0);
  dialog->OnCommand(WM::kProfiles, platform::CBN_SELCHANGE);
  EXPECT_FLOAT_EQ(dialog->GetSettings().m_Rotation, 0);
  EXPECT_TRUE(dialog->GetSettings().m_Text.IsEmpty());
  profiles.GetCombo()->setCurrentIndex(1);
  dialog->OnCommand(WM::kProfiles, platform::CBN_SELCHANGE);
  EXPECT_FLOAT_EQ(dialog->GetSettings().m_Rotation, 60);
  EXPECT_EQ(Utf8(dialog->GetSettings().m_Text), long700);
  EXPECT_TRUE(dialog->IsDlgItemEnabled(WM::kDeleteProfile));

  // Delete keeps the values and shows "[None specified]".
  modal_.QueueMessageBoxAnswer(IDYES);
  dialog->OnCommand(WM::kDeleteProfile, BN_CLICKED);
  EXPECT_EQ(profiles.GetCombo()->count(), 1);
  EXPECT_EQ(profiles.GetSelection(), 0);
  EXPECT_FALSE(dialog->IsDlgItemEnabled(WM::kDeleteProfile));
  EXPECT_FLOAT_EQ(dialog->GetSettings().m_Rotation, 60);
  EXPECT_FALSE(std::filesystem::exists(Utf8(path)));
}

TEST_F(SettingsDialogTest, BackgroundProfilesRoundTripThroughTheDialog) {
  auto dialog = Background();
  const std::string picture = Path("pic.png");
  QImage(20, 10, QImage::Format_RGB32).save(QString::fromStdString(picture));
  Click(*dialog, BG::kFileSource);
  modal_.QueueOpenFiles({CFX_WideString::FromUTF8(picture)});
  dialog->OnCommand(BG::kBrowse, BN_CLICKED);
  Click(*dialog, BG::kRelative);
  dialog->GetAbsoluteEdit().setText("40");
  ASSERT_FLOAT_EQ(dialog->GetSettings().m_Scale, 0.4f);
  // A range made for a longer document than this three-page one.
  dialog->GetSettings().m_PageRange.start = 5;
  dialog->GetSettings().m_PageRange.end = 9;
  fvtest::OnNextModal act([](QWidget* w) {
    auto* pName = dynamic_cast<CPDE_PDGetNameOfSetDlg*>(w);
    ASSERT_NE(pName, nullptr);
    pName->SetDlgItemText(CPDE_PDGetNameOfSetDlg::kNameEdit, u"Logo");
    pName->OnOK();
  });
  dialog->OnCommand(BG::kSaveProfile, BN_CLICKED);
  auto again = Background();
  CPDE_PDProfileList& profiles = again->GetProfiles();
  ASSERT_EQ(profiles.GetCombo()->count(), 2);
  EXPECT_EQ(Utf8(profiles.GetText(1)), "Logo");
  profiles.GetCombo()->setCurrentIndex(1);
  again->OnCommand(BG::kProfiles, platform::CBN_SELCHANGE);
  EXPECT_FALSE(Checked(*again, BG::kRelative));
  EXPECT_FLOAT_EQ(again->GetSettings().m_Scale, 0.4f);
  EXPECT_EQ(again->GetSettings().m_SourceKind, 3);
  EXPECT_EQ(Utf8(again->GetSettings().m_SourceFile.fileName), picture);
  // The range is taken as saved, not held to this shorter document.
  EXPECT_EQ(again->GetSettings().m_PageRange.start, 5);
  EXPECT_EQ(again->GetSettings().m_PageRange.end, 9);
  // A profile file that went missing: reported, dropped, defaults.
  std::filesystem::remove(Utf8(profiles.GetPath(1)));
  profiles.GetCombo()->setCurrentIndex(1);
  again->OnCommand(BG::kProfiles, platform::CBN_SELCHANGE);
  EXPECT_TRUE(Asked(4003));
  EXPECT_EQ(profiles.GetCombo()->count(), 1);
  EXPECT_EQ(again->GetSettings().m_SourceKind, 0);
}

TEST_F(SettingsDialogTest, OpenPdfFilesListsEveryDocumentSelected) {
  std::vector<PDE_PD_OPEN_FILE> files(3);
  for (int i = 0; i < 3; ++i) files[static_cast<size_t>(i)].displayPath = CFX_WideString::FromUTF8("/f" + std::to_string(i) + ".pdf");
  CSelectOpenFilesDlg dialog(app_.get(), nullptr);
  dialog.SetFiles(&files);
  dialog.Create();
  auto* pList = qobject_cast<QTreeWidget*>(dialog.GetDlgItem(CSelectOpenFilesDlg::kList));
  ASSERT_EQ(pList->topLevelItemCount(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(pList->topLevelItem(i)->isSelected());
  pList->topLevelItem(1)->setSelected(false);
  dialog.OnOK();
  EXPECT_EQ(dialog.GetChosen(), (std::vector<int>{1, 0, 1}));
  std::vector<PDE_PD_OPEN_FILE> none;
  CSelectOpenFilesDlg empty(app_.get(), nullptr);
  empty.SetFiles(&none);
  empty.Create();
  empty.OnOK();
  EXPECT_TRUE(empty.GetChosen().empty());
}

}  // namespace
}  // namespace pdtest
