/*
 * Finds the printer's texts by numeric id in a parsed XML tree and copies them into buffers of the
 * caller. LoadLanguageFile has to run first; until it has produced a tree, dialog texts and
 * relabelling answer 0 and strings can come only from the built-in table. All lookups go through
 * FindLanguageText, which walks from section to element to control, unescapes the text and cuts it
 * to the buffer. Relabelling touches windows only through function pointers shared by the whole
 * process.
 */
#include "printer/core/CFXC_Language.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "engine/core/CXML_Element.h"
#include "platform/paths/path_names.h"
#include "platform/paths/special_folders.h"
#include "platform/paths/utf16_conversion.h"
#include "printer/core/language_texts.h"

namespace {

constexpr char kPrefix[] = "creator_language_";
// Language files are small; anything larger is not one.
constexpr std::streamoff kMaxLanguageFileSize = 16 << 20;

// A function-local static is built on first use, so services can be installed even while other
// files' globals are still being initialised.
FXC_RELABEL_SERVICES& RelabelServices() {
  static FXC_RELABEL_SERVICES services;
  return services;
}

std::string FindLanguageFile(const std::string& folder) {
  DIR* dir = opendir(folder.c_str());
  if (!dir) return {};
  std::vector<std::string> names;
  while (dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    // The size less one leaves the terminator out of the comparison; names shorter than the prefix
    // do not match.
    if (name.compare(0, sizeof(kPrefix) - 1, kPrefix) != 0) continue;
    // The prefix has 17 units, so at least four more must follow: "creator_language_.xml" has 21
    // and passes, while "creator_language_xml" has 20 and is skipped.
    if (platform::Utf8ToUtf16(name).size() <= 20) continue;
    names.push_back(std::move(name));
  }
  closedir(dir);
  // Name order, so the choice does not depend on the file system.
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    std::string path = platform::JoinPath(folder, name);
    // A directory or other special entry with a fitting name is passed over and the next name
    // tried. stat follows symbolic links, so a link to a regular file is accepted.
    struct stat st;
    if (stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return path;
  }
  return {};
}

// Copies at most capacity - 1 units and terminates the result, so a buffer of 256 receives up to
// 255 units. An empty text still writes the terminator.
void CopyCut(const CFX_WideString& text, FX_WCHAR* buffer, int capacity) {
  if (!buffer || capacity <= 0) return;
  int n = std::min(text.GetLength(), capacity - 1);
  std::copy_n(text.c_str(), n, buffer);
  buffer[n] = 0;
}

// Ids are compared as text, not as numbers: "01704" does not match 1704. With duplicate ids the
// first child wins.
CXML_Element* FindChildById(const CXML_Element* parent, const CFX_WideString& idText) {
  for (DWORD i = 0; i < parent->CountChildren(); ++i) {
    CXML_Element* child = parent->GetElement(i);
    if (!child) continue;
    CFX_WideString id;
    if (child->GetAttrValue("id", id) && id.EqualNoCase(idText)) return child;
  }
  return nullptr;
}

CXML_Element* FirstChildElement(const CXML_Element* parent) {
  for (DWORD i = 0; i < parent->CountChildren(); ++i) {
    if (CXML_Element* child = parent->GetElement(i)) return child;
  }
  return nullptr;
}

}  // namespace

CFXC_Language::CFXC_Language() = default;

CFXC_Language::~CFXC_Language() = default;

void CFXC_Language::SetRelabelServices(const FXC_RELABEL_SERVICES& services) {
  RelabelServices() = services;
}

BOOL CFXC_Language::LoadLanguageFile() {
  // The old tree goes first, so a reload that fails leaves no language file in effect, not the
  // previous one.
  m_pRoot.reset();
  std::string folder = m_LanguageFolder;
  if (folder.empty())
    // Beside the library in the build tree; an installed library's language
    // files are in <prefix>/share/folivane.
    folder = platform::GetDataDirFor(
        platform::GetComponentDir(reinterpret_cast<const void*>(&FXC_GetBuiltinString)));
  if (folder.empty()) return 0;
  std::string path = FindLanguageFile(folder);
  if (path.empty()) return 0;
  std::ifstream in(path, std::ios::binary);
  if (!in) return 0;
  in.seekg(0, std::ios::end);
  std::streamoff size = in.tellg();
  in.seekg(0, std::ios::beg);
  // An empty, oversized or unmeasurable file (tellg gives -1) is not parsed, yet the method still
  // answers 1 because the file was opened. HasLanguageFile tells whether a tree came out of it.
  if (size > 0 && size <= kMaxLanguageFileSize) {
    std::string bytes(static_cast<size_t>(size), '\0');
    in.read(bytes.data(), size);
    // Keeps only the bytes that were really read, in case the file shrank after it was measured.
    bytes.resize(static_cast<size_t>(in.gcount()));
    if (!bytes.empty()) m_pRoot.reset(CXML_Element::Parse(bytes.data(), bytes.size()));
  }
  return 1;
}

// For example, A\tB\rC\n gives A, a tab and B, followed by \rC\n unchanged: the \r stops the
// replacement, so the later \n is not converted.
CFX_WideString CFXC_Language::UnescapeLanguageText(const CFX_WideString& text) {
  CFX_WideString result;
  FX_STRSIZE len = text.GetLength();
  FX_STRSIZE i = 0;
  while (i < len) {
    FX_WCHAR c = text.GetAt(i);
    if (c != u'\\') {
      result += c;
      ++i;
      continue;
    }
    // A backslash at the very end sees 0 here and is kept through the last branch.
    FX_WCHAR next = i + 1 < len ? text.GetAt(i + 1) : 0;
    if (next == u'n') {
      result += u'\n';
    } else if (next == u't') {
      result += u'\t';
    } else {
      // The first other escape ends the replacement: the rest stays as is.
      result += text.Mid(i);
      break;
    }
    i += 2;
  }
  return result;
}

BOOL CFXC_Language::FindLanguageText(const char* section, const CFX_WideString& idText,
                                     const CFX_WideString& controlIdText, FX_WCHAR* buffer,
                                     int capacity) {
  if (!m_pRoot || !section || !*section || idText.IsEmpty()) return 0;
  CXML_Element* sectionElement = m_pRoot->GetElement("", section);
  if (!sectionElement) return 0;
  CXML_Element* target = FindChildById(sectionElement, idText);
  if (!target) return 0;
  // An empty or "0" control id means the element's own text, which for a dialog is its caption.
  if (!controlIdText.IsEmpty() && controlIdText != u"0") {
    CXML_Element* level = target;
    CXML_Element* control = nullptr;
    // Each round searches the children of one level, then steps down into that level's first child
    // element only. A control nested under a second or later sibling is therefore not found. The
    // loop ends when a level has no child element.
    while (level && !(control = FindChildById(level, controlIdText)))
      level = FirstChildElement(level);
    if (!control) return 0;
    target = control;
  }
  // An element that is found with an empty text still answers 1, which is why GetString and
  // RelabelWindow also test the first unit of the buffer.
  CopyCut(UnescapeLanguageText(target->GetAttrValue("text")), buffer, capacity);
  return 1;
}

BOOL CFXC_Language::GetString(UINT id, FX_WCHAR* buffer, int capacity) {
  if (!buffer || capacity <= 0) return 0;
  if (FindLanguageText("Strings", CFX_WideString::FormatInteger(static_cast<int>(id)), u"",
                       buffer, capacity) &&
      buffer[0]) {
    return 1;
  }
  // The built-in table is used only once SetInstance has given a non-null instance. An id missing
  // from the table then yields an empty string and still answers 1.
  if (!m_hInstance) return 0;
  const FX_WCHAR* builtin = FXC_GetBuiltinString(id);
  CopyCut(builtin ? CFX_WideString(builtin) : CFX_WideString(), buffer, capacity);
  return 1;
}

// Has no built-in fallback: without a matching element it answers 0 and the buffer is left as it
// was.
BOOL CFXC_Language::GetDialogText(UINT dialogId, FX_WCHAR* buffer, int capacity) {
  return FindLanguageText("Dialogs", CFX_WideString::FormatInteger(static_cast<int>(dialogId)),
                          u"", buffer, capacity);
}

BOOL CFXC_Language::RelabelDialog(HWND hWnd, UINT dialogId) {
  if (!m_pRoot) return 0;
  const FXC_RELABEL_SERVICES& services = RelabelServices();
  // From here the answer is 1 even if no window can be reached; 0 is kept for the case of no
  // language tree.
  if (!hWnd || !services.GetDlgCtrlID || !services.SetWindowText) return 1;
  // The dialog's own window heads the list, so it is relabelled too. With a control id of 0 it
  // receives the caption.
  std::vector<HWND> windows{hWnd};
  if (services.EnumDescendants) services.EnumDescendants(hWnd, &windows);
  CFX_WideString dialogText = CFX_WideString::FormatInteger(static_cast<int>(dialogId));
  for (HWND window : windows) {
    if (!RelabelWindow(window, dialogText)) break;
  }
  return 1;
}

BOOL CFXC_Language::RelabelWindow(HWND window, const CFX_WideString& dialogIdText) {
  const FXC_RELABEL_SERVICES& services = RelabelServices();
  FX_WCHAR text[256] = {};
  CFX_WideString controlText = CFX_WideString::FormatInteger(services.GetDlgCtrlID(window));
  // A window without a translation, or with an empty one, keeps its present text.
  if (FindLanguageText("Dialogs", dialogIdText, controlText, text, 256) && text[0])
    services.SetWindowText(window, text);
  return 1;
}
