// A file dialog whose file box follows the chosen file type.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include "platform/ui/QtModalService.h"
#include "platform/ui/ScriptedModalService.h"
#include "platform/ui/qt_string.h"

namespace platform {
namespace {

// Builds the options shared by the Qt and the scripted test. The hook records each index it gets
// in seen, which must therefore outlive the dialog call.
FileDialogOptions Options(std::vector<int>* seen) {
  FileDialogOptions options;
  // Labels and patterns alternate between bars, and a double bar ends the list.
  options.filter = u"PDF Form Data Files (*.fdf)|*.fdf|XML Files (*.xml)|*.xml|All Files (*.*)|*.*||";
  options.initialName = u"data.fdf";
  options.typeChanged = [seen](int index, const CFX_WideString& name) {
    seen->push_back(index);
    // Type indexes count from 1, so 2 is the XML entry.
    return index == 2 ? CFX_WideString(u"data.xml") : CFX_WideString();
  };
  return options;
}

TEST(FileDialogTypes, QtDialogRenamesTheFileBoxOnATypeChange) {
  std::vector<int> seen;
  QString boxText;
  QTimer poll;
  poll.setInterval(5);
  // GetSaveFileName blocks in a modal loop, so the test acts from a timer that waits until the
  // dialog is the active, visible modal window.
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!dialog || !dialog->isVisible()) return;
    poll.stop();
    auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    auto* box = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(types, nullptr);
    ASSERT_NE(box, nullptr);
    types->setCurrentIndex(1);
    // setCurrentIndex does not emit textActivated, which Qt keeps for a choice made by the user,
    // so the signal is sent by hand.
    emit types->textActivated(types->itemText(1));
    // Read before the dialog is rejected, since its widgets may not outlive the call.
    boxText = box->text();
    dialog->reject();
  });
  poll.start();
  QtModalService service;
  CFX_WideString file;
  EXPECT_FALSE(service.GetSaveFileName(nullptr, Options(&seen), &file, nullptr));
  // Combo index 1 arrives as type 2, and exactly once.
  EXPECT_EQ(seen, (std::vector<int>{2}));
  EXPECT_EQ(boxText, QStringLiteral("data.xml"));
}

// A typed name without an extension gets the extension of the type the
// dialog shows, not the caller's default; a typed extension stays.
TEST(FileDialogTypes, QtSaveDialogAddsTheShownTypesExtension) {
  // The directory starts empty, so no chosen name already exists and no question about overwriting
  // can hold up the dialog.
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  struct Case {
    int shownType;  // 1 PNG, 2 JPEG, 3 all files
    const char* typed;
    const char* chosen;
  } cases[] = {
      {1, "tm_edit", "tm_edit.png"},
      {2, "third", "third.jpg"},
      {1, "fourth.png", "fourth.png"},
      {3, "fifth", "fifth.jpg"},  // "*.*" names no extension: the default
  };
  for (const Case& c : cases) {
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (!dialog || !dialog->isVisible()) return;
      poll.stop();
      auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
      auto* box = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      ASSERT_NE(types, nullptr);
      ASSERT_NE(box, nullptr);
      // The PNG type is shown from the start, so the first type needs no switch.
      if (c.shownType != 1) {
        types->setCurrentIndex(c.shownType - 1);
        emit types->textActivated(types->itemText(c.shownType - 1));
      }
      // Typed after the type switch, so that the switch cannot alter the name under test.
      box->setText(QString::fromUtf8(c.typed));
      // accept is protected in QFileDialog, so it is reached by name through the meta-object.
      QMetaObject::invokeMethod(dialog, "accept");
    });
    poll.start();
    FileDialogOptions options;
    options.filter = u"PNG (*.png)|*.png|JPEG (*.jpg,*.jpeg)|*.jpg;*.jpeg|All Files (*.*)|*.*||";
    options.initialDir = FromQString(dir.path());
    options.initialName = u"tm_edit";
    // Differs from the PNG type on purpose: tm_edit must become tm_edit.png, not tm_edit.jpg. With
    // all files shown, fifth has no other source for its extension and gets jpg.
    options.defaultExt = u"jpg";
    options.extraButtonText = u"Settings...";  // the export's dialog: Qt's own
    QtModalService service;
    CFX_WideString file;
    int type = 0;
    ASSERT_TRUE(service.GetSaveFileName(nullptr, options, &file, &type)) << c.typed;
    EXPECT_EQ(ToQString(file).toStdString(), QDir(dir.path()).filePath(QString::fromUtf8(c.chosen)).toStdString());
    // The type comes back counted from 1, as in the table.
    EXPECT_EQ(type, c.shownType) << c.typed;
  }
}

// The details view shows the size, type and date of a file whole, inside
// the view (none behind its scroll bar), in the file dialogs and in the
// folder chooser.
TEST(FileDialogTypes, TheDetailsColumnsShowTheirTextsWhole) {
  struct Case {
    const char* what;
    bool folder;  // the folder chooser, else the save dialog
  } cases[] = {{"save", false}, {"folder", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    if (c.folder) {
      // Enough folders for a vertical scroll bar.
      for (int i = 0; i < 60; ++i)
        ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("a folder with a long name %1").arg(i)));
    } else {
      QFile file(QDir(dir.path()).filePath(QStringLiteral("report with a long name.pdf")));
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write(QByteArray(12345, 'x'));
      file.close();
    }
    std::vector<int> cut;
    // Counts the polls that found no rows; at 20 ms each, 200 of them allow about four seconds for
    // the directory to load.
    int checked = 0;
    int right = -1, room = -1;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (!dialog || !dialog->isVisible()) return;
      auto* tree = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
      ASSERT_NE(tree, nullptr);
      // On the 200th empty poll it goes on regardless, so the dialog still gets closed and the
      // check on checked below reports the failure.
      if (tree->model()->rowCount(tree->rootIndex()) < 1 && ++checked < 200) return;
      // Stopped before the wait, because qWait runs the event loop and a live timer would enter
      // this handler again.
      poll.stop();
      QTest::qWait(100);
      const QModelIndex row = tree->model()->index(0, 0, tree->rootIndex());
      // Columns 1 to 3 hold the size, type and date. The name in column 0 is not measured.
      for (int column = 1; column <= 3; ++column) {
        const QString text = row.sibling(row.row(), column).data().toString();
        // A column counts as cut when it is narrower than its text plus 4 pixels.
        if (tree->columnWidth(column) < tree->fontMetrics().horizontalAdvance(text) + 4) cut.push_back(column);
      }
      right = tree->columnViewportPosition(3) + tree->columnWidth(3);
      // The viewport leaves out the scroll bar, so a column reaching behind the bar goes beyond
      // this width.
      room = tree->viewport()->width();
      dialog->reject();
    });
    poll.start();
    QtModalService service;
    CFX_WideString chosen;
    if (c.folder) {
      EXPECT_FALSE(service.BrowseForFolder(nullptr, u"Output folder", FromQString(dir.path()), &chosen));
    } else {
      FileDialogOptions options;
      options.filter = u"PDF Files (*.pdf)|*.pdf||";
      options.initialDir = FromQString(dir.path());
      options.extraButtonText = u"Settings...";
      EXPECT_FALSE(service.GetSaveFileName(nullptr, options, &chosen, nullptr));
    }
    EXPECT_LT(checked, 200);
    EXPECT_TRUE(cut.empty()) << cut.size();
    // Both values start at -1 and would pass the next comparison unmeasured; this line rules that
    // out.
    EXPECT_GT(right, 0);
    EXPECT_LE(right, room);
  }
}

TEST(FileDialogTypes, ScriptedTypeChangeRunsTheHook) {
  std::vector<int> seen;
  ScriptedModalService service;
  // No window is involved: the service calls the hook for type 2, keeps the name it returns and
  // then answers as cancelled.
  service.QueueTypeChangeThenCancel(2);
  CFX_WideString file;
  EXPECT_FALSE(service.GetSaveFileName(nullptr, Options(&seen), &file, nullptr));
  EXPECT_EQ(seen, (std::vector<int>{2}));
  EXPECT_EQ(service.LastTypeChangeName(), u"data.xml");
}

}  // namespace
}  // namespace platform
