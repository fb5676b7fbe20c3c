/*
 * Works out what the file lists may do with a selection, which texts and menu they show, and which
 * output names are allowed. The list rules are plain functions of row numbers. HandleFileListKey
 * reaches the list only through the callbacks it is given, and asks for the button states before
 * it runs a move or a removal. Texts come from the language file, with built-in ones as a
 * fallback. The output rules share one character test, so filtering and checking a name agree.
 */
#include "app/dialogs/controls/file_list_rules.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <string_view>

#include <QAction>
#include <QKeyEvent>
#include <QMenu>

#include "app/core/localisation.h"
#include "app/core/ui_translation.h"
#include "app/dialogs/controls/xlistctrl.h"
#include "platform/ui/IModalService.h"
#include "platform/ui/qt_string.h"

namespace omg {

namespace {

// Words are separated by single spaces and carry no dots. The two literals are joined, so the
// space that ends the first one keeps "dotx" and "docm" apart.
constexpr const char16_t* kListKinds =
    u"pdf txt text htm html shtml bmp dib jpg jpeg jpe gif tif tiff png wps doc rtf docx dot dotx "
    u"docm dotm ppt pptx pot potx pptm ppsx ppsm potm xls xlt xlsx xltx xlsm xlsb xltm vsd mpp";

// An entry that is present but empty counts as missing and gives the fallback.
CFX_WideString Text(UINT nId, const char16_t* fallback) {
  CFX_WideString text = LoadLangString("Quillon", nId);
  return text.IsEmpty() ? CFX_WideString(fallback) : text;
}

}  // namespace

FileListButtonStates ComputeButtonStates(const std::vector<int>& selectedRows, int rowCount) {
  FileListButtonStates states;
  if (selectedRows.empty())
    return states;
  states.remove = true;
  // With 5 rows, {2,3,4} passes and allows up but not down, since 4 < 4 is false. {1,3} stops here
  // with only remove set.
  for (size_t i = 1; i < selectedRows.size(); ++i) {
    if (selectedRows[i] != selectedRows[i - 1] + 1)
      return states;  // not one run
  }
  states.moveUp = selectedRows.front() != 0;
  states.moveDown = selectedRows.back() < rowCount - 1;
  return states;
}

int RowAfterRemoval(const std::vector<int>& removedRows) {
  if (removedRows.empty())
    return -1;
  // Takes the minimum, so the rows may come in any order: {4,2} gives 1. The result is not checked
  // against the rows left, so 0 also comes back when the list is now empty.
  const int lowest = *std::min_element(removedRows.begin(), removedRows.end());
  return lowest > 0 ? lowest - 1 : 0;
}

const char16_t* BatchListKinds() { return kListKinds; }

CFX_WideString BatchListDescription() {
  return Text(19901,
              u"Add documents to the list below.\r\nPress Output Options to set the output preference.\r\n"
              u"Press OK when all the desired documenets have been added.");
}

QStringList BatchListHeadings() {
  const QString text = platform::ToQString(Text(4499, u"Name/Location/Size/Modified/Date"));
  QStringList headings;
  int start = 0;
  // A text without any "/" gives no headings at all, and two slashes in a row give an empty
  // heading.
  for (int slash = text.indexOf(u'/'); slash >= 0; slash = text.indexOf(u'/', start)) {
    headings << text.mid(start, slash - start);
    start = slash + 1;
  }
  return headings;
}

bool HandleFileListKey(QEvent* event, const FileListKeyActions& actions) {
  if (!event || event->type() != QEvent::KeyPress)
    return false;
  auto* pKey = static_cast<QKeyEvent*>(event);
  // The keypad flag is masked out because Qt sets it for keypad keys, and on macOS for the arrow
  // keys too.
  if (pKey->modifiers() & ~Qt::KeypadModifier)
    return false;  // Shift and Ctrl keep extending or moving the selection
  // Asked afresh on each key press, so the answer fits the current selection. Without the callback
  // all states are false, and the three keys are taken but do nothing.
  const FileListButtonStates states = actions.states ? actions.states() : FileListButtonStates();
  switch (pKey->key()) {
    case Qt::Key_Up:
      if (states.moveUp && actions.moveUp)
        actions.moveUp();
      return true;  // taken either way: the list would move its current row
    case Qt::Key_Down:
      if (states.moveDown && actions.moveDown)
        actions.moveDown();
      return true;
    case Qt::Key_Delete:
      if (states.remove && actions.remove)
        actions.remove();
      return true;
    default:
      return false;
  }
}

platform::MenuTemplate BatchAddFilesMenu(bool withOpenFiles, bool openFilesEnabled) {
  platform::MenuTemplate popup;
  popup.id = 3143;
  const platform::ResourceModule* pModule = platform::ResourceModule::Find("Quillon");
  const platform::MenuTemplate* pMenu = pModule ? pModule->GetMenu(3143) : nullptr;
  if (pMenu) {
    for (const platform::MenuItemTemplate& item : pMenu->items)
      if (item.text == CFX_WideString(u"AddFiles")) popup.items = item.children;
  }
  // Reached when the module, the menu or its sub-menu is not found, or when the sub-menu has no
  // items.
  if (popup.items.empty()) {
    for (const auto& [id, text] : {std::pair<UINT, const char16_t*>{kAddFilesCommand, u"Add Files..."},
                                   std::pair<UINT, const char16_t*>{kAddFolderCommand, u"Add Folder..."},
                                   std::pair<UINT, const char16_t*>{kAddOpenFilesCommand, u"Add Open Files..."}}) {
      platform::MenuItemTemplate item;
      item.id = id;
      item.text = text;
      popup.items.push_back(item);
    }
  }
  // Items are removed before the texts are translated, because the last loop pairs items and
  // actions by index.
  if (!withOpenFiles) {
    popup.items.erase(std::remove_if(popup.items.begin(), popup.items.end(),
                                     [](const platform::MenuItemTemplate& item) { return item.id == kAddOpenFilesCommand; }),
                      popup.items.end());
  }
  for (platform::MenuItemTemplate& item : popup.items)
    if (item.id == kAddOpenFilesCommand) item.grayed = !openFilesEnabled;
  // The language file's texts for the menu's commands.
  QMenu translated;
  // One action is added per item, in the same order, with the command id as its data. Skipping an
  // item here would shift the texts copied back below.
  for (const platform::MenuItemTemplate& item : popup.items)
    translated.addAction(platform::ToQString(item.text))->setData(item.id);
  ApplyMenuTexts(translated.actions(), "Quillon", u"3143", CFX_WideString());
  for (size_t i = 0; i < popup.items.size(); ++i)
    popup.items[i].text = platform::FromQString(translated.actions()[static_cast<qsizetype>(i)]->text());
  return popup;
}

bool ChooseFolderFiles(QWidget* parent, const CFX_WideString& extensions, std::vector<CFX_WideString>* files) {
  CFX_WideString folder;
  // Cancelling and an empty path both return false and leave *files untouched. True only means
  // that a folder was chosen, not that it held a matching file.
  if (!platform::GetModalService()->BrowseForFolder(parent, Text(4501, u"Select a folder of files to add"),
                                                    CFX_WideString(), &folder) ||
      folder.IsEmpty())
    return false;
  ListFilesInFolder(folder, extensions, files);
  return true;
}

}  // namespace omg

namespace CPDE_MergeOutputRules {

bool MustOverwrite(bool bBatesNaming, bool bSameFolder, const CFX_WideString& targetFolder, bool bAddToNames,
                   const CFX_WideString& insertBefore, const CFX_WideString& insertAfter) {
  if (bBatesNaming)
    return false;
  const bool sourceFolder = bSameFolder || targetFolder.IsEmpty();
  // Adding to the names with both texts empty still gives the source's own name, so it counts as
  // unchanged.
  const bool sameNames = !bAddToNames || (insertBefore.IsEmpty() && insertAfter.IsEmpty());
  return sourceFolder && sameNames;
}

bool IsForbiddenNameChar(char16_t ch) {
  return std::u16string_view(u"\\/:*?\"<>|").find(ch) != std::u16string_view::npos;
}

CFX_WideString FilterNameText(const CFX_WideString& text, bool* pRefused) {
  std::u16string kept;
  bool refused = false;
  for (FX_STRSIZE i = 0; i < text.GetLength(); ++i) {
    const char16_t ch = text.c_str()[i];
    if (IsForbiddenNameChar(ch))
      refused = true;
    else
      kept.push_back(ch);
  }
  // Written in both cases, so the caller need not preset it; null is allowed when only the text
  // matters.
  if (pRefused)
    *pRefused = refused;
  return CFX_WideString(kept.c_str());
}

bool HasForbiddenNameChar(const CFX_WideString& text) {
  bool refused = false;
  FilterNameText(text, &refused);
  return refused;
}

void HoldFolder(const CFX_WideString& folder, int* pHandle) {
  // *pHandle must hold -1 or a descriptor owned by the caller, since any value from 0 up is
  // closed. An empty folder therefore just releases the old one.
  if (*pHandle >= 0) ::close(*pHandle);
  *pHandle = -1;
  if (folder.IsEmpty()) return;
  *pHandle = ::open(folder.UTF8Encode().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

}  // namespace CPDE_MergeOutputRules
