#pragma once

// The rules the two batch file lists share (Combine's Add Files and the Bates
// run's Add Files): which move and remove buttons a selection allows, the
// row selected after a removal, the kinds of file the lists take, their
// heading and description texts, the arrow and Delete keys, and the rules of
// the output options (overwriting, the characters a name cannot hold).

#include <functional>
#include <vector>

#include <QStringList>

#include "engine/core/CFX_WideString.h"
#include "platform/ui/ResourceModule.h"

class QEvent;
class QWidget;

namespace omg {

// Which buttons a selection allows.
struct FileListButtonStates {
  bool moveUp = false;
  bool moveDown = false;
  bool remove = false;
};

// selectedRows ascending: no selection disables all three; a selection that
// is not one run of rows disables both moves; otherwise up unless the run
// starts at row 0 and down unless it ends at the last row.
FileListButtonStates ComputeButtonStates(const std::vector<int>& selectedRows, int rowCount);

// The row to select after removing `removedRows`: the one just above the
// lowest removed row, or row 0 when that was row 0; -1 for no rows.
int RowAfterRemoval(const std::vector<int>& removedRows);

// The 40 kinds of file the lists take (PDF, text, web pages, pictures and
// office documents), as extension words.
const char16_t* BatchListKinds();

// The list's description, text 19901 of section "Quillon" (CR LF kept).
CFX_WideString BatchListDescription();

// The column headings from text 4499 "Name/Location/Size/Modified/Date": the
// pieces that end with a "/", so four columns.
QStringList BatchListHeadings();

// What the arrow and Delete keys on a list do: Up and Down run the moves the
// buttons allow, Delete removes a selection. True when the key was taken
// (the list then never sees it and does not move its own current row).
struct FileListKeyActions {
  std::function<FileListButtonStates()> states;
  std::function<void()> moveUp;
  std::function<void()> moveDown;
  std::function<void()> remove;
};
bool HandleFileListKey(QEvent* event, const FileListKeyActions& actions);

// The "Add Files..." button's popup: the "AddFiles" sub-menu of menu 3143
// ("Add Files..." 3147, "Add Folder..." 3148, "Add Open Files..." 3149) in
// the language file's texts. Without `withOpenFiles` the open-files item
// is removed; with it the item is greyed when `openFilesEnabled` is false.
enum : UINT { kAddFilesCommand = 3147, kAddFolderCommand = 3148, kAddOpenFilesCommand = 3149 };
platform::MenuTemplate BatchAddFilesMenu(bool withOpenFiles, bool openFilesEnabled);

// "Add Folder...": the folder chooser titled with text 4501, then the files
// below the chosen folder (sub-folders included) whose extension is a word
// of `extensions`. False when no folder was chosen.
bool ChooseFolderFiles(QWidget* parent, const CFX_WideString& extensions, std::vector<CFX_WideString>* files);

}  // namespace omg

// The rules of the batch output options.
namespace CPDE_MergeOutputRules {
// The overwrite box must stay checked when the outputs land in the source
// folder (same-folder mode or no target folder) under unchanged names (not
// adding to the names, or both insert texts empty). Bates naming never
// forces it.
bool MustOverwrite(bool bBatesNaming, bool bSameFolder, const CFX_WideString& targetFolder, bool bAddToNames,
                   const CFX_WideString& insertBefore, const CFX_WideString& insertAfter);
// \ / : * ? " < > | cannot be typed into the insert texts (4433).
bool IsForbiddenNameChar(char16_t ch);
// The text with the forbidden characters removed; *pRefused tells whether any was.
CFX_WideString FilterNameText(const CFX_WideString& text, bool* pRefused);
// True when the text holds any forbidden character.
bool HasForbiddenNameChar(const CFX_WideString& text);
// Opens a folder descriptor (read only, O_DIRECTORY), closing *pHandle
// first; -1 for an empty or missing folder.
void HoldFolder(const CFX_WideString& folder, int* pHandle);
}  // namespace CPDE_MergeOutputRules
