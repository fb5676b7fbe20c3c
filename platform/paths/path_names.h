#pragma once

// Helpers for the many places that build paths the Windows way, by gluing
// "\\sub\\file" onto a folder. Both '\\' and '/' count as separators here; a
// backslash is never kept as part of a file name.

#include <string>
#include <string_view>

namespace platform {

// True for '\\' and '/'.
bool IsPathSeparator(char16_t c);

// Every backslash becomes '/'. Runs of separators collapse to one (a leading
// "//" too), so "C:\\a\\\\b" gives "C:/a/b".
std::string ToPosixPath(std::string_view path);
std::u16string ToPosixPath(std::u16string_view path);

// Every '/' becomes a backslash, for texts the system shows or stores in the
// Windows form.
std::u16string ToWindowsPath(std::u16string_view path);

// Joins a folder and a relative part with exactly one '/' between them,
// whichever separators either side uses ("/a/" + "\\b\\c" -> "/a/b/c"). An
// empty side yields the other side in POSIX form.
std::string JoinPath(std::string_view folder, std::string_view relative);
std::u16string JoinPath(std::u16string_view folder, std::u16string_view relative);

// The part before the last separator, without it ("/a/b.pdf" -> "/a",
// "C:\\x\\y" -> "C:\\x"); empty when there is no separator; "/" for a file in
// the root folder.
std::string GetFolderPart(std::string_view path);
std::u16string GetFolderPart(std::u16string_view path);

// The part after the last separator (the whole text when there is none).
std::string GetFileNamePart(std::string_view path);
std::u16string GetFileNamePart(std::u16string_view path);

}  // namespace platform
