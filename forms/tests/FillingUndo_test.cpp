// Undo of form filling: every value item puts the old value back and the
// new one again (the radio button checked before, the list's selection
// with its top item, the combo box's text and option, rich values), drops
// the field's open controls, and describes itself by the field's name;
// typing steps undo inside the focused edit.

#include <gtest/gtest.h>

#include <QTest>

#include <functional>
#include <set>
#include <string>

#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "api/IPDE_Undo.h"
#include "api/IPDE_UndoEventHandler.h"
#include "app/core/CPDE_UndoImpl.h"
#include "app/core/CPE_AppImpl.h"
#include "app/shell/CPE_App.h"
#include "app/shell/CPE_Preview.h"
#include "engine/doc/CPDF_FormField.h"
#include "engine/doc/CPDF_InterForm.h"
#include "forms/CBF_InterForm.h"
#include "forms/CBF_Widget.h"
#include "forms/CFFL_EditUndoItem.h"
#include "forms/CFFL_FormFiller.h"
#include "forms/CFFL_IFormFiller.h"
#include "forms/CFFL_Module.h"
#include "forms/CFFL_UndoItem.h"
#include "forms/tests/filler_test_support.h"
#include "text/controls/CPWL_Edit.h"

using fvtest::U8;
using fvtest::W;

namespace {

class FillingUndo : public fvtest::FillingTest {
 protected:
  CPDF_FormField* Field(const char* name) { return Form(m_pDoc)->GetInterForm()->GetFieldByFullName(W(name)); }
  std::string UndoText() { return U8(GetUndo(app_->GetHost())->GetDocUndoText(m_pDoc)); }
};

TEST(FillingUndoItem, DescriptionsShortenLongFieldNames) {
  struct Case {
    const char* name;
    const char* shown;
  };
  const Case cases[] = {{"abcdefghijklmnopqrstuv", "a...nopqrstuv"}, {"tenletters", "tenletters"},
                        {"elevenchars", "e...evenchars"}, {"", ""}};
  for (const Case& test : cases)
    EXPECT_EQ(U8(CFFL_UndoItem::ShortFieldName(W(test.name))), test.shown) << test.name;
  EXPECT_EQ(U8(CFFL_EditUndoItem(nullptr, CFX_WideString()).GetDescription()), "Input");
  EXPECT_EQ(U8(CFFL_EditUndoItem(nullptr, u"Input Data").GetDescription()), "Input Data");
}

// Each kind, committed, then undone and redone through the application's
// undo service.
TEST_F(FillingUndo, EveryValueComesBackAndGoesAgain) {
  ASSERT_NE(OpenForm(fvtest::EveryKindPdf()), nullptr);
  struct Step {
    std::function<void()> fill;
    std::function<std::string()> read;
    std::string before, after;
  };
  auto value = [this](const char* name) { return [this, name] { return Value(name); }; };
  auto selection = [this](const char* name) {
    return [this, name] {
      CPDF_FormField* pField = Field(name);
      std::string out;
      for (int i = 0; i < pField->CountSelectedItems(); ++i)
        out += std::to_string(pField->GetSelectedIndex(i));
      return out + "/" + std::to_string(pField->GetTopVisibleIndex());
    };
  };
  auto rich = [this] { return U8(Field("rich")->GetRichTextString()).find("Plain!") != std::string::npos ? "new" : "old"; };
  const Step steps[] = {
      {[this] { Click("name"); Type("abc"); }, value("name"), "", "abc"},
      {[this] { Click("agree"); }, value("agree"), "Off", "Yes"},
      {[this] { Click("city"); Key(Qt::Key_A, Qt::ControlModifier); fvtest::RunEvents(20); Type("Bern"); },
       value("city"), "Rome", "Bern"},
      {[this] { Click("city"); Key(Qt::Key_Down); Key(Qt::Key_Return); }, value("city"), "Rome", "Oslo"},
      {[this] { Click("fruits", 0.5f, 0.95f); }, selection("fruits"), "/0", "0/0"},
      {[this] { Click("rich"); Key(Qt::Key_End); Type("!"); }, rich, "old", "new"},
  };
  for (const Step& step : steps) {
    ASSERT_EQ(step.read(), step.before);
    step.fill();
    ClickOutside();
    EXPECT_EQ(step.read(), step.after);
    Undo();
    EXPECT_EQ(step.read(), step.before);
    Redo();
    EXPECT_EQ(step.read(), step.after);
    Undo();
    EXPECT_EQ(step.read(), step.before);
  }
}

// The radio group: undoing a choice checks the button that was checked
// before; undoing the first choice leaves none checked.
TEST_F(FillingUndo, RadioButtonsGetTheirFormerChoiceBack) {
  ASSERT_NE(OpenForm(fvtest::EveryKindPdf()), nullptr);
  Click("color", 0.5f, 0.5f, 0);
  Click("color", 0.5f, 0.5f, 2);
  ClickOutside();
  ASSERT_EQ(Value("color"), "blue");
  EXPECT_EQ(UndoText().empty(), false);
  Undo();
  EXPECT_EQ(Value("color"), "red");
  EXPECT_EQ(Widget(m_pDoc, "color", 0)->IsChecked(), 1);
  EXPECT_EQ(Widget(m_pDoc, "color", 2)->IsChecked(), 0);
  Undo();
  EXPECT_EQ(Field("color")->CountCheckedControls(), 0);
  Redo();
  Redo();
  EXPECT_EQ(Value("color"), "blue");
}

// Typing steps live on the edit-undo stack while the field has the focus;
// an undo beyond them ends the editing (committing what stands) and undoes
// the field's earlier value. The description names the field.
TEST_F(FillingUndo, TypingUndoesInsideTheEditAndCommitsHaveTheirOwnStep) {
  ASSERT_NE(OpenForm(fvtest::EveryKindPdf()), nullptr);
  Click("name");
  Type("one");
  ClickOutside();
  Click("name");
  Key(Qt::Key_End);
  Type("xy");
  CFFL_FormFiller* pFiller = FieldFiller("name");
  auto* pEdit = dynamic_cast<CPWL_Edit*>(pFiller->GetControl(PageView(), false));
  ASSERT_NE(pEdit, nullptr);
  EXPECT_NE(GetUndo(app_->GetHost())->IsInEditUndo(m_pDoc), 0);
  Undo();
  EXPECT_EQ(U8(pEdit->GetText()), "onex");
  Undo();
  EXPECT_EQ(U8(pEdit->GetText()), "one");
  EXPECT_EQ(Value("name"), "one");
  // No typing left: the editing ends and the commit of "one" is undone,
  // which drops the field's control.
  Undo();
  EXPECT_EQ(m_pDoc->GetFocusAnnot(), nullptr);
  EXPECT_EQ(Value("name"), "");
  EXPECT_EQ(FieldFiller("name")->HasControl(PageView()), false);
  Redo();
  EXPECT_EQ(Value("name"), "one");
}

// An undo after the widget was deleted does nothing.
TEST_F(FillingUndo, AnUndoAfterTheWidgetWentDoesNothing) {
  ASSERT_NE(OpenForm(fvtest::EveryKindPdf()), nullptr);
  Click("other");
  Type("gone");
  ClickOutside();
  CBF_Widget* pWidget = Widget(m_pDoc, "other");
  ASSERT_NE(pWidget, nullptr);
  pWidget->GetPage()->DeleteAnnot(pWidget);
  Undo();
  EXPECT_EQ(Value("other"), "gone");
}

// The form-filler module given back while the undo service lives on: its
// filler leaves the service's handlers, and undoing and redoing afterwards
// reach only the handlers still registered.
class TrackingUndo : public CPDE_UndoImpl {
 public:
  using CPDE_UndoImpl::CPDE_UndoImpl;
  void AddUndoEventHandler(IPDE_UndoEventHandler* pHandler) override {
    handlers.insert(pHandler);
    CPDE_UndoImpl::AddUndoEventHandler(pHandler);
  }
  void RemoveUndoEventHandler(IPDE_UndoEventHandler* pHandler) override {
    handlers.erase(pHandler);
    CPDE_UndoImpl::RemoveUndoEventHandler(pHandler);
  }
  std::set<IPDE_UndoEventHandler*> handlers;
};

class UndoOnlyHost : public IPDE_App, public IPDE_Module, public IPDE_UndoAccess {
 public:
  IPDE_Module* GetModuleByName(CFX_ByteString name) override { return name == "Undo" ? this : nullptr; }
  IPDE_Undo* GetUndoService() override { return &undo; }
  TrackingUndo undo{this};
};

class PlainDoc : public IPDE_PEDocument, public CFX_PrivateData {
 public:
  ~PlainDoc() override { ClearAll(); }
  void SetPrivateData(void* key, void* data, PD_CALLBACK_FREEDATA callback) override {
    CFX_PrivateData::SetPrivateData(key, data, callback);
  }
  void* GetPrivateData(void* key) override { return CFX_PrivateData::GetPrivateData(key); }
};

class Step : public IPDE_UndoItem {
 public:
  explicit Step(std::vector<std::string>* log) : m_pLog(log) {}
  void Undo() override { m_pLog->push_back("undo"); }
  void Redo() override { m_pLog->push_back("redo"); }
  void Release() override { delete this; }

 private:
  std::vector<std::string>* m_pLog;
};

class Watcher : public IPDE_UndoEventHandler {
 public:
  explicit Watcher(std::vector<std::string>* log) : m_pLog(log) {}
  void OnBeforeUndo(IPDE_PEDocument*) override { m_pLog->push_back("before undo"); }
  void OnAfterRedo(IPDE_PEDocument*) override { m_pLog->push_back("after redo"); }

 private:
  std::vector<std::string>* m_pLog;
};

TEST(FormFillerModule, LeavesTheUndoServiceWhenItGoes) {
  UndoOnlyHost host;
  std::vector<std::string> log;
  Watcher watcher(&log);
  host.undo.AddUndoEventHandler(&watcher);
  IPDE_Module* pModule = CFFL_Module::Create(nullptr, &host);
  CFFL_IFormFiller* pFiller = static_cast<CFFL_Module*>(pModule)->GetFormFiller();
  ASSERT_EQ(host.undo.handlers, (std::set<IPDE_UndoEventHandler*>{&watcher, pFiller}));
  pModule->Release();
  EXPECT_EQ(host.undo.handlers, std::set<IPDE_UndoEventHandler*>{&watcher});

  PlainDoc doc;
  host.undo.AddItem(&doc, new Step(&log), 0);
  host.undo.Undo(&doc);
  host.undo.Redo(&doc);
  EXPECT_EQ(log, (std::vector<std::string>{"before undo", "undo", "redo", "after redo"}));
}

}  // namespace
