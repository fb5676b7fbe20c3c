// Input-method forwarding: committed text reaches the active editor once and
// is not typed again, the composition window's place and font come from the
// editor, support is on only while an editor edits, and input-language
// changes are told with their character set and code page.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFont>
#include <QInputMethodEvent>
#include <QInputMethodQueryEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QWidget>

#include "app/dialogs/controls/CPDE_InputMethod.h"

namespace {

// Records what the input method tells it and answers with a fixed font and caret place. The caret
// and font test compares against these same numbers, so they change together.
class Editor : public IPDE_InputMethodHandler {
 public:
  std::vector<std::u16string> typed;
  std::vector<std::pair<int, UINT>> languages;
  void OnInputLanguageChanged(BYTE charset, UINT codePage) override { languages.emplace_back(charset, codePage); }
  // Built from pointer and count, so the text needs no terminator.
  void OnCompositionResult(const FX_WCHAR* text, int count) override { typed.emplace_back(text, count); }
  void GetCompositionFont(PDE_FontDesc* font) override {
    const std::u16string face = u"Liberation Sans";
    // Copies the 15 characters without a terminator, so the name ends correctly only if the caller
    // passes a description that is already zeroed.
    std::copy(face.begin(), face.end(), font->lfFaceName);
    // A negative height gives the character height in pixels: -18 is expected back as pixel size
    // 18 and also as the height of the cursor rectangle.
    font->lfHeight = -18;
    font->lfWeight = 700;
  }
  void GetCaretPos(PDE_Point* point) override {
    point->x = 40;
    point->y = 25;
  }
};

// The view: counts what reaches it itself.
class View : public QWidget {
 public:
  int imEvents = 0;
  int keys = 0;

 protected:
  void inputMethodEvent(QInputMethodEvent* event) override {
    ++imEvents;
    QWidget::inputMethodEvent(event);
  }
  // Counts the key and does not pass it on. A commit replayed as key presses would show up here.
  void keyPressEvent(QKeyEvent*) override { ++keys; }
};

// Sent and not posted: the event lives on the stack, and sendEvent has finished with it on return,
// so callers can check the outcome at once.
void Commit(QWidget* view, const QString& text) {
  QInputMethodEvent event;
  event.setCommitString(text);
  QCoreApplication::sendEvent(view, &event);
}

QVariant Query(QWidget* view, Qt::InputMethodQuery query) {
  QInputMethodQueryEvent event(query);
  QCoreApplication::sendEvent(view, &event);
  // The receiver puts its answer into the event itself, so it has to be read from the same object
  // after sending.
  return event.value(query);
}

TEST(InputMethod, CommittedTextReachesTheEditorOnceWhileItEdits) {
  View view;
  Editor editor;
  // Declared after the view and the editor, so it is destroyed before them and never outlives the
  // objects it points to.
  CPDE_InputMethod ime(&view, nullptr);
  // No editor: the view handles the event as any window would.
  Commit(&view, QStringLiteral("x"));
  EXPECT_EQ(view.imEvents, 1);
  EXPECT_TRUE(editor.typed.empty());
  // The handler is set before Activate, and both are done before the commit that is expected to
  // reach the editor.
  ime.SetHandler(&editor);
  ime.Activate();
  Commit(&view, QString::fromUtf8("日本語"));
  ASSERT_EQ(editor.typed.size(), 1u);
  EXPECT_EQ(editor.typed[0], u"日本語");
  // Still 1 from the first commit: the event was taken before the view's own handler saw it, so
  // the text cannot be entered twice.
  EXPECT_EQ(view.imEvents, 1);
  EXPECT_EQ(view.keys, 0);
  // A composition still going on (no commit) is left to the system.
  QInputMethodEvent preedit(QStringLiteral("ni"), {});
  QCoreApplication::sendEvent(&view, &preedit);
  EXPECT_EQ(editor.typed.size(), 1u);
  // Taken down in the reverse order, after which a further commit must not reach the editor.
  ime.Deactivate();
  ime.ClearHandler();
  Commit(&view, QStringLiteral("y"));
  EXPECT_EQ(editor.typed.size(), 1u);
}

TEST(InputMethod, CaretRectangleAndFontComeFromTheEditor) {
  View view;
  Editor editor;
  CPDE_InputMethod ime(&view, &editor);
  // Giving a handler in the constructor is not enough. Support is switched on by Activate and off
  // again by Deactivate.
  EXPECT_FALSE(view.testAttribute(Qt::WA_InputMethodEnabled));
  ime.Activate();
  EXPECT_TRUE(view.testAttribute(Qt::WA_InputMethodEnabled));
  EXPECT_TRUE(Query(&view, Qt::ImEnabled).toBool());
  // Place (40, 25) comes from the caret and height 18 from the font; the width is 1.
  EXPECT_EQ(Query(&view, Qt::ImCursorRectangle).toRect(), QRect(40, 25, 1, 18));
  const QFont font = Query(&view, Qt::ImFont).value<QFont>();
  EXPECT_EQ(font.family(), QStringLiteral("Liberation Sans"));
  EXPECT_EQ(font.pixelSize(), 18);
  EXPECT_TRUE(font.bold());
  ime.Deactivate();
  EXPECT_FALSE(view.testAttribute(Qt::WA_InputMethodEnabled));
  EXPECT_FALSE(Query(&view, Qt::ImEnabled).toBool());
}

TEST(InputMethod, LocalesGiveTheirCharsetAndCodePage) {
  // Language alone does not decide: zh_CN and zh_TW differ in both numbers. German and English
  // share charset 0 and code page 1252.
  struct {
    const char* locale;
    int charset;
    UINT codePage;
  } rows[] = {
      {"ja_JP", 128, 932}, {"zh_CN", 134, 936}, {"zh_TW", 136, 950}, {"ko_KR", 129, 949},
      {"ru_RU", 204, 1251}, {"el_GR", 161, 1253}, {"tr_TR", 162, 1254}, {"he_IL", 177, 1255},
      {"ar_EG", 178, 1256}, {"lt_LT", 186, 1257}, {"vi_VN", 163, 1258}, {"th_TH", 222, 874},
      {"pl_PL", 238, 1250}, {"de_DE", 0, 1252},   {"en_US", 0, 1252},
  };
  for (const auto& row : rows) {
    // Neither 255 nor 0 is expected in these columns, so a call that writes nothing fails on each
    // row.
    BYTE charset = 255;
    UINT codePage = 0;
    CPDE_InputMethod::CharsetOfLocale(QLocale(QString::fromLatin1(row.locale)), &charset, &codePage);
    EXPECT_EQ(charset, row.charset) << row.locale;
    EXPECT_EQ(codePage, row.codePage) << row.locale;
  }
}

TEST(InputMethod, ALanguageChangeIsToldNowAndToTheNextEditor) {
  View view;
  Editor first;
  CPDE_InputMethod ime(&view, &first);
  // The message carries the charset 128, and the code page 932 is worked out from it. The editor
  // is told although Activate was not called here.
  EXPECT_EQ(ime.HandleMessage(0x0051 /* WM_INPUTLANGCHANGE */, 128, 0), 0);
  ASSERT_EQ(first.languages.size(), 1u);
  EXPECT_EQ(first.languages[0], std::make_pair(128, 932u));
  EXPECT_EQ(ime.HandleMessage(WM_SETFOCUS, 0, 0), 1);
  // Another view's editor activated later hears the same language.
  View other;
  Editor second;
  CPDE_InputMethod otherIme(&other, nullptr);
  otherIme.SetHandler(&second);
  // This object never received the message, yet its editor is told on activation. The language is
  // therefore shared by the input-method objects and not kept in each.
  otherIme.Activate();
  ASSERT_EQ(second.languages.size(), 1u);
  EXPECT_EQ(second.languages[0], std::make_pair(128, 932u));
  // Read without an object. The value outlives this test, so a later test in the same process must
  // not assume a fresh state.
  EXPECT_EQ(CPDE_InputMethod::GetInputCodePage(), 932u);
}

}  // namespace
