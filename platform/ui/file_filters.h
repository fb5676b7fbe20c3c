#pragma once

// File-type filters in the MFC form "PDF Files(*.pdf)|*.pdf|All Files (*.*)|*.*||"
// and their Qt form "PDF Files (*.pdf)".

#include <vector>

#include <QStringList>

#include "engine/core/CFX_WideString.h"

namespace platform {

struct FileFilter {
  CFX_WideString description;            // as written, e.g. "PDF Files(*.pdf)"
  std::vector<CFX_WideString> patterns;  // e.g. "*.pdf"
};

// Pairs of description and ";"-separated patterns, each ended by "|"; the
// list ends at "||" or the end of the text. A description without patterns
// is dropped; empty patterns are skipped.
std::vector<FileFilter> ParseMfcFilter(const CFX_WideString& filter);
// One Qt filter per entry: the description without a trailing "(...)" that
// lists patterns, then " (" + the patterns separated by spaces + ")".
QStringList ToQtFilters(const std::vector<FileFilter>& filters);
QStringList MfcFilterToQtFilters(const CFX_WideString& filter);
// The extension a save dialog adds to a typed name without one while this
// entry is the chosen type: that of its first pattern when it names one
// ("*.png" gives "png"), else the caller's default ("*.*", "*docx").
CFX_WideString DefaultSuffixOf(const FileFilter& filter, const CFX_WideString& fallback);

}  // namespace platform
