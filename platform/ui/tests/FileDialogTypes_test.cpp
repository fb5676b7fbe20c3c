// A file dialog whose file box follows the chosen file type.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QTimer>

#include "platform/ui/QtModalService.h"
#include "platform/ui/ScriptedModalService.h"

namespace platform {
namespace {

FileDialogOptions Options(std::vector<int>* seen) {
  FileDialogOptions options;
  options.filter = u"PDF Form Data Files (*.fdf)|*.fdf|XML Files (*.xml)|*.xml|All Files (*.*)|*.*||";
  options.initialName = u"data.fdf";
  options.typeChanged = [seen](int index, const CFX_WideString& name) {
    seen->push_back(index);
    return index == 2 ? CFX_WideString(u"data.xml") : CFX_WideString();
  };
  return options;
}

TEST(FileDialogTypes, QtDialogRenamesTheFileBoxOnATypeChange) {
  std::vector<int> seen;
  QString boxText;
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
    types->setCurrentIndex(1);
    emit types->textActivated(types->itemText(1));
    boxText = box->text();
    dialog->reject();
  });
  poll.start();
  QtModalService service;
  CFX_WideString file;
  EXPECT_FALSE(service.GetSaveFileName(nullptr, Options(&seen), &file, nullptr));
  EXPECT_EQ(seen, (std::vector<int>{2}));
  EXPECT_EQ(boxText, QStringLiteral("data.xml"));
}

TEST(FileDialogTypes, ScriptedTypeChangeRunsTheHook) {
  std::vector<int> seen;
  ScriptedModalService service;
  service.QueueTypeChangeThenCancel(2);
  CFX_WideString file;
  EXPECT_FALSE(service.GetSaveFileName(nullptr, Options(&seen), &file, nullptr));
  EXPECT_EQ(seen, (std::vector<int>{2}));
  EXPECT_EQ(service.LastTypeChangeName(), u"data.xml");
}

}  // namespace
}  // namespace platform
