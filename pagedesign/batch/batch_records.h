#pragma once

// The records a Bates run passes between its dialogs and its job: one listed
// file, the output options of the run, and one file the run could not save.

#include <string>

#include "app/dialogs/controls/file_list_rules.h"
#include "engine/core/CFX_ByteString.h"
#include "engine/core/CFX_WideString.h"

class IPDE_PEDocument;

// One listed file. The password is the one typed for it (wiped when the
// entry goes); the document is set when the file is open in the program.
struct PDE_PD_FILE_ENTRY {
  CFX_WideString path;
  CFX_WideString convertedPath;  // nothing converts files here: stays empty
  CFX_ByteString password;
  IPDE_PEDocument* pDocument = nullptr;
  int nonPdf = 0;  // 1 when the extension is not "pdf"
  // Whether the open document had unsaved changes when it was listed (its
  // state is cleared after the run only when it had none or the run saved
  // it in place).
  int wasModified = 0;

  PDE_PD_FILE_ENTRY() = default;
  PDE_PD_FILE_ENTRY(const PDE_PD_FILE_ENTRY&) = delete;
  PDE_PD_FILE_ENTRY& operator=(const PDE_PD_FILE_ENTRY&) = delete;
  // Wipes the password and deletes the converted copy, when there is one.
  ~PDE_PD_FILE_ENTRY();
};

// Where the outputs of a run go and how they are named.
struct PDE_PD_OUTPUT_OPTIONS {
  CFX_WideString targetFolder;  // empty: each file's own folder
  CFX_WideString logFolder;     // empty: no log
  CFX_WideString prefix;
  CFX_WideString suffix;
  int nameByBatesRange = 0;
  int overwrite = 1;
  // Descriptors held open on the two folders (-1 none).
  int targetHandle = -1;
  int logHandle = -1;

  PDE_PD_OUTPUT_OPTIONS() = default;
  PDE_PD_OUTPUT_OPTIONS(const PDE_PD_OUTPUT_OPTIONS&) = delete;
  PDE_PD_OUTPUT_OPTIONS& operator=(const PDE_PD_OUTPUT_OPTIONS&) = delete;
  ~PDE_PD_OUTPUT_OPTIONS();

  // Opens a descriptor on the target folder and one on the log folder
  // (closing the previous ones first); an empty folder gets none. On Linux
  // an open folder can still be deleted or renamed: the descriptors only
  // keep reaching the folder that was chosen.
  void LockFolders();
  void CloseFolders();
};

using CPDE_MergeOutputRules::HoldFolder;

// One file a run could not save: kind 1 the output exists and overwriting
// is off; kind 2 saving failed, a folder of the output path is missing, the
// output is in use, or the output name was refused.
struct PDE_PD_BATCH_RESULT {
  int kind = 0;
  CFX_WideString source;
  CFX_WideString target;
  int saved = 0;  // always 0 from the job
};
