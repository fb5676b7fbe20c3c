// Edit > Field Calculation Order... shows the form's calculated fields in the
// Calculation Order dialog and writes the new order into the form, as one
// step of Undo, so that a saved file computes its fields in that order.
#include <gtest/gtest.h>

#include <QAction>
#include <QListWidget>

#include <string>
#include <vector>

#include "api/CReader_InterForm.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_Undo.h"
#include "app/core/CPE_AppImpl.h"
#include "app/dialogs/common/CPDE_CMDlg_FormCtrlOrderDlg.h"
#include "app/main/program_modules.h"
#include "app/shell/CMainFrame.h"
#include "app/shell/CPE_App.h"
#include "app/shell/tests/shell_test_env.h"
#include "engine/doc/CPDF_FormField.h"
#include "engine/doc/CPDF_InterForm.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Creator.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Parser.h"
#include "testing/needs.h"
#include "testing/outside_tools.h"
#include "testing/pdf_bytes.h"
#include "testing/ui/OnNextModal.h"

using fvtest::W;

namespace {

constexpr UINT kCalculationOrderCommand = 33356;

// One page with the text fields A, B and C (objects 5-7) and, unless
// `order` is empty, the calculation order given ("[5 0 R 6 0 R 7 0 R]").
std::string FormWithOrder(const std::string& order) {
  std::vector<std::string> bodies = {
      "<< /Type /Catalog /Pages 2 0 R /AcroForm 3 0 R >>",
      "<< /Type /Pages /Kids [4 0 R] /Count 1 >>",
      "<< /Fields [5 0 R 6 0 R 7 0 R] " + (order.empty() ? std::string() : "/CO " + order) +
          " /DA (/Helv 0 Tf 0 g) >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Annots [5 0 R 6 0 R 7 0 R] >>"};
  const char* names[] = {"A", "B", "C"};
  for (int i = 0; i < 3; ++i) {
    const std::string y = std::to_string(700 - 40 * i);
    bodies.push_back(std::string("<< /Type /Annot /Subtype /Widget /FT /Tx /T (") + names[i] +
                     ") /Rect [72 " + y + " 272 " + std::to_string(700 - 40 * i + 24) + "] /P 4 0 R /F 4 >>");
  }
  return fvtest::MakePdfBytes(bodies);
}

class CalculationOrder : public fvtest::ShellTest {
 protected:
  IPDE_PEDocument* Open(const std::string& order) {
    RegisterProgramModules();
    Start();
    const std::string path = WriteFile("form.pdf", FormWithOrder(order));
    if (!app_->OpenDocumentFile(W(path)))
      return nullptr;
    fvtest::RunEvents(20);
    return app_->GetHost()->GetActiveDocument();
  }
  // The full names of the form's calculation order.
  static std::vector<std::string> Order(IPDE_PEDocument* pDoc) {
    std::vector<std::string> names;
    CReader_InterForm* pHandler = pDoc->GetFormHandler();
    CPDF_InterForm* pForm = pHandler ? pHandler->GetInterForm() : nullptr;
    for (int i = 0; pForm && i < pForm->CountFieldsInCalculationOrder(); ++i) {
      CPDF_FormField* pField = pForm->GetFieldInCalculationOrder(i);
      names.push_back(pField ? fvtest::U8(pField->GetFullName()) : "?");
    }
    return names;
  }
  // Selects the row and presses Up, then OK (or Cancel).
  static void MoveUpAndClose(QWidget* dialog, int row, bool ok) {
    auto* pDialog = static_cast<CPDE_CMDlg_FormCtrlOrderDlg*>(dialog);
    qobject_cast<QListWidget*>(pDialog->GetDlgItem(2212))->setCurrentRow(row);
    pDialog->OnCommand(2251, BN_CLICKED);
    if (ok)
      pDialog->OnOK();
    else
      pDialog->OnCancel();
  }
};

TEST_F(CalculationOrder, TheMenuCommandReordersTheFieldsUndoablyAndTheSavedFileKeepsTheOrder) {
  ASSERT_TRUE(fvtest::NeedTool("qpdf"));
  IPDE_PEDocument* pDoc = Open("[5 0 R 6 0 R 7 0 R]");
  ASSERT_NE(pDoc, nullptr);
  QAction* pItem = MenuItem(kCalculationOrderCommand);
  ASSERT_NE(pItem, nullptr);
  EXPECT_TRUE(pItem->isEnabled());

  // Cancel leaves the order and the document as they were.
  {
    fvtest::OnNextModal driver([](QWidget* dialog) { MoveUpAndClose(dialog, 2, false); });
    EXPECT_TRUE(Frame()->OnCommand(kCalculationOrderCommand));
    EXPECT_TRUE(driver.Ran());
  }
  EXPECT_EQ(Order(pDoc), (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_FALSE(pDoc->IsModified());

  // C moved up: A, C, B.
  {
    fvtest::OnNextModal driver([](QWidget* dialog) { MoveUpAndClose(dialog, 2, true); });
    EXPECT_TRUE(Frame()->OnCommand(kCalculationOrderCommand));
    EXPECT_TRUE(driver.Ran());
  }
  EXPECT_EQ(Order(pDoc), (std::vector<std::string>{"A", "C", "B"}));
  EXPECT_TRUE(pDoc->IsModified());

  IPDE_Undo* pUndo = GetUndo(app_->GetHost());
  ASSERT_NE(pUndo, nullptr);
  pUndo->Undo(pDoc);
  EXPECT_EQ(Order(pDoc), (std::vector<std::string>{"A", "B", "C"}));
  pUndo->Redo(pDoc);
  EXPECT_EQ(Order(pDoc), (std::vector<std::string>{"A", "C", "B"}));

  const std::string out = dir_.Child("out.pdf");
  CPDF_Creator creator(pDoc->GetPDFDocument());
  ASSERT_TRUE(creator.Create(out.c_str()));
  EXPECT_EQ(fvtest::QpdfCheck(out).status, 0) << fvtest::QpdfCheck(out).output;
  CPDF_Parser parser;
  ASSERT_EQ(parser.StartParse(out.c_str()), 0);
  CPDF_Dictionary* pAcroForm = parser.GetDocument()->GetRoot()->GetDict("AcroForm");
  CPDF_Array* pCO = pAcroForm ? pAcroForm->GetArray("CO") : nullptr;
  ASSERT_NE(pCO, nullptr);
  std::vector<std::string> saved;
  for (DWORD i = 0; i < pCO->GetCount(); ++i)
    saved.push_back(pCO->GetDict(i) ? pCO->GetDict(i)->GetString("T").c_str() : "?");
  EXPECT_EQ(saved, (std::vector<std::string>{"A", "C", "B"}));
}

TEST_F(CalculationOrder, AFormWithoutCalculatedFieldsDoesNotOfferTheCommand) {
  IPDE_PEDocument* pDoc = Open("");
  ASSERT_NE(pDoc, nullptr);
  QAction* pItem = MenuItem(kCalculationOrderCommand);
  ASSERT_NE(pItem, nullptr);
  EXPECT_FALSE(pItem->isEnabled());
  // Run anyway, it shows nothing and changes nothing.
  fvtest::OnNextModal driver([](QWidget* dialog) { MoveUpAndClose(dialog, 1, true); });
  EXPECT_TRUE(Frame()->OnCommand(kCalculationOrderCommand));
  fvtest::RunEvents(20);
  EXPECT_FALSE(driver.Ran());
  EXPECT_FALSE(pDoc->IsModified());
}

}  // namespace
