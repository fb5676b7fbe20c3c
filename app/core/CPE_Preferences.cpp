/*
 * Keeps the application's options in one shared object and moves them between memory and the
 * sections of the registry manager. Construction sets the defaults; a load then replaces only
 * options whose entry has text, so missing entries leave the present value. A save deletes each
 * section and writes it anew from memory. Both go through a small group helper that hides whether
 * a section is reached by an open key or by name. The list of last-session documents is handled
 * only when its options ask for it, and is emptied by a save. Loading and saving also exchange the
 * current tool with the application.
 */
#include "app/core/CPE_Preferences.h"

#include <charconv>
#include <cstdio>
#include <cstring>

#include "api/IPDE_App.h"
#include "api/IPDE_Tool.h"
#include "api/IReader_RegistryManager.h"
#include "app/core/CPE_AppImpl.h"
#include "app/core/app_host.h"
#include "app/core/localisation.h"

using platform::HKEY;

namespace {

// Decimal text to integer: leading blanks, an optional sign, digits up to the
// first other character; 0 without digits.
long ParseLong(const CFX_WideString& text) {
  // "  -12px" gives -12, while "abc" and a lone sign give 0. A caller cannot tell such a 0 from a
  // stored "0".
  FX_STRSIZE i = 0;
  FX_STRSIZE n = text.GetLength();
  while (i < n && (text[i] == u' ' || text[i] == u'\t' || text[i] == u'\r' || text[i] == u'\n'))
    ++i;
  bool negative = false;
  if (i < n && (text[i] == u'-' || text[i] == u'+')) {
    negative = text[i] == u'-';
    ++i;
  }
  long long value = 0;
  while (i < n && text[i] >= u'0' && text[i] <= u'9') {
    // Growth stops once the value reaches 10000000000, while the remaining digits are still passed
    // over. The value stays below 100000000000, far from overflowing long long, yet beyond the
    // 32-bit range, so the limits below still catch it: fourteen nines stop at 99999999999 and
    // come out as 2147483647.
    if (value < 10000000000LL)
      value = value * 10 + (text[i] - u'0');
    ++i;
  }
  if (negative)
    value = -value;
  // The limits are those of a 32-bit integer even where long is wider, so ReadInt can narrow the
  // result to int without changing it.
  if (value > 2147483647LL)
    value = 2147483647LL;
  if (value < -2147483648LL)
    value = -2147483648LL;
  return static_cast<long>(value);
}

double ParseDouble(const CFX_WideString& text) {
  // Copied into a string of its own, because the encoded text is a temporary that ends with this
  // statement.
  std::string bytes = text.UTF8Encode().c_str();
  size_t start = bytes.find_first_not_of(" \t\r\n");
  if (start == std::string::npos)
    return 0.0;
  const char* first = bytes.data() + start;
  // std::from_chars takes a minus sign but neither leading blanks nor a plus, so both are skipped
  // by hand.
  if (*first == '+')
    ++first;
  double value = 0.0;
  // Independent of the locale: the decimal point is a full stop, as DoubleText writes it. "1.5x"
  // gives 1.5; text that is no number, or a number out of range, leaves the 0.0 set above.
  std::from_chars(first, bytes.data() + bytes.size(), value);
  return value;
}

CFX_WideString IntText(long value) {
  char buffer[32];
  std::snprintf(buffer, sizeof(buffer), "%ld", value);
  return CFX_WideString::FromUTF8(buffer);
}

// "%lf" in the C locale: six decimals.
CFX_WideString DoubleText(double value) {
  char buffer[64];
  // std::to_chars writes no terminator, so the last byte of the buffer is held back for it. 1.25
  // becomes "1.250000"; digits past the sixth decimal do not survive a save and load.
  auto result = std::to_chars(buffer, buffer + sizeof(buffer) - 1, value,
                              std::chars_format::fixed, 6);
  *result.ptr = '\0';
  return CFX_WideString::FromUTF8(buffer);
}

// Reads and writes one group, through an open section key or through the
// section operations.
class Group {
 public:
  // The section name is kept as a pointer, not copied, so it has to outlive the group; the
  // constants below do.
  Group(IReader_RegistryManager* pStore, const FX_WCHAR* section, bool useKey)
      : m_pStore(pStore), m_Section(section), m_bUseKey(useKey) {
    if (m_bUseKey)
      m_hKey = m_pStore->OpenSectionKey(section);
  }
  // The group owns its key and closes it here. That is why copying is ruled out: two copies would
  // close the same key twice.
  ~Group() {
    if (m_hKey)
      m_pStore->CloseKey(m_hKey);
  }
  Group(const Group&) = delete;
  Group& operator=(const Group&) = delete;

  // By section name there is nothing to open, so such a group counts as open at once; only a key
  // that could not be opened makes this false.
  bool IsOpen() const { return !m_bUseKey || m_hKey; }

  // The fallback def goes to the store as it is; null means that the caller has none to offer.
  CFX_WideString Text(const FX_WCHAR* name, const FX_WCHAR* def = nullptr) {
    CFX_WideString text;
    if (m_bUseKey)
      m_pStore->GetKeyString(text, m_hKey, name, def);
    else
      m_pStore->GetString(text, m_Section, name, def);
    return text;
  }
  // Empty text leaves the option alone, and so a missing entry keeps the default set earlier. Text
  // that is there but holds no number does set the option, to 0. The other Read methods follow the
  // same pattern.
  void ReadInt(const FX_WCHAR* name, int& option, const FX_WCHAR* def = nullptr) {
    CFX_WideString text = Text(name, def);
    if (!text.IsEmpty())
      option = static_cast<int>(ParseLong(text));
  }
  void ReadLong(const FX_WCHAR* name, long& option) {
    CFX_WideString text = Text(name);
    if (!text.IsEmpty())
      option = ParseLong(text);
  }
  void ReadDouble(const FX_WCHAR* name, double& option) {
    CFX_WideString text = Text(name);
    if (!text.IsEmpty())
      option = ParseDouble(text);
  }
  // Because empty text is skipped, a stored empty string cannot clear an option that already holds
  // text.
  void ReadText(const FX_WCHAR* name, CFX_WideString& option, const FX_WCHAR* def = nullptr) {
    CFX_WideString text = Text(name, def);
    if (!text.IsEmpty())
      option = text;
  }

  void Write(const FX_WCHAR* name, const CFX_WideString& text) {
    if (m_bUseKey)
      m_pStore->SetKeyString(m_hKey, name, text.c_str());
    else
      m_pStore->WriteString(m_Section, name, text.c_str());
  }
  void WriteInt(const FX_WCHAR* name, long value) { Write(name, IntText(value)); }

  HKEY Key() const { return m_hKey; }

 private:
  IReader_RegistryManager* m_pStore;
  const FX_WCHAR* m_Section;
  bool m_bUseKey;
  HKEY m_hKey = nullptr;
};

// Saving starts with a clean section.
std::unique_ptr<Group> RewriteGroup(IReader_RegistryManager* pStore, const FX_WCHAR* section,
                                    bool useKey) {
  // Deletion comes before the group opens its key: the other way round the key would belong to a
  // section that is then removed. Entries that a save no longer writes disappear with the old
  // section.
  pStore->DeleteSection(section);
  return std::make_unique<Group>(pStore, section, useKey);
}

constexpr const FX_WCHAR* kCommn = u"Settings\\Commn";
constexpr const FX_WCHAR* kPrint = u"Settings\\Print";
constexpr const FX_WCHAR* kShowState = u"Settings\\ShowState";
constexpr const FX_WCHAR* kHistoryOptions = u"Settings\\History\\Options";
constexpr const FX_WCHAR* kLastSession = u"Settings\\History\\LastSession";
constexpr const FX_WCHAR* kReadState = u"Settings\\ReadState";
constexpr const FX_WCHAR* kLevState = u"Settings\\LevState";
constexpr const FX_WCHAR* kShowFullScreen = u"Settings\\ShowFullScreen";
constexpr const FX_WCHAR* kOthers = u"Settings\\Others";
constexpr const FX_WCHAR* kIE = u"Settings\\IE";
constexpr const FX_WCHAR* kPrevThumbnailAssoc = u"Settings\\PrevThumbnailAssoc";
constexpr const FX_WCHAR* kEmbedDocAssoc = u"Settings\\EmbedDocAssoc";

void CopyFirst4(const BYTE* data, int count, BYTE* out) {
  // Stored data shorter than four bytes is ignored and the target keeps its contents; of longer
  // data only the first four bytes count. The target must have room for four.
  if (data && count >= 4)
    std::memcpy(out, data, 4);
}

}  // namespace

CPE_Preferences::CPE_Preferences() { ResetDefaults(); }

CPE_Preferences& CPE_Preferences::Get() {
  // Built on the first call, so the defaults are in place before a caller can load or read
  // anything.
  static CPE_Preferences preferences;
  return preferences;
}

// Changes memory only; the store keeps its entries until the next save. A load does not call this,
// so loading a second time leaves options without an entry at their present value, not at these
// defaults.
void CPE_Preferences::ResetDefaults() {
  m_nDpiSnapshotFixed = 0;
  m_nDpiSnapshotCmmn = 72;
  m_bExtractURL = 1;
  m_bMailWarning = 1;
  m_nMenuRow = 1;
  m_bHandToolSelection = 1;
  m_bExtractWord = 1;
  m_bTabClose = 0;
  m_nTabWidth = 150;
  m_nIndexMinMode = 0;
  m_wsLastTool = u"Hand";
  m_bPrintAsImages = 0;
  m_bShowBatchJobPrompt = 1;
  m_bShowBatchPrintSettingPrompt = 1;
  m_bGridVisible = 0;
  m_bCheckLogicalPage = 1;
  m_nHilightType = 0;
  m_dDefaultZoom = 1.0;
  m_nMarginSize = 8;
  m_bUserMargin = 0;
  m_nFacingNumber = 2;
  m_bUseCustomizeFacing = 0;
  m_nDisplayMode = 1;
  m_nZoomMode = 4;
  m_bUseHistoryWhenOpen = 1;
  m_bLastSession = 0;
  m_nMaxItemSize = 50;
  m_nRecListSize = 4;
  m_LastSession.clear();
  m_wsActiveDocName.Empty();
  m_bReopenOnce = 0;
  m_bCheckDefaultReader = 1;
  m_nReadMode = 2;
  m_nReadPageCount = 50;
  m_bShowCloseTabsPrompt = 1;
  m_bShowFullScreenPrompt = 1;
  m_bAllowHideBars = 1;
  m_nPageForeClr = 0;
  m_nPageBackClr = 16777215;
  m_bReplacePageClr = 0;
  m_bUseTwoClr = 1;
  m_bCustomizeClr = 0;
  m_nUnitType = 2;
  m_nOpenMode = 0;
  m_bReadmodeInIE = 0;
  m_nFullScreenBgClr = 0;
  m_bFullScreenDisplayBookmark = 0;
  m_bFullScreenDisplayTabBar = 0;
  m_bFullScreenShowMenuBar = 0;
  m_bFullScreenShowExitBtn = 1;
  m_nFullScreenDisplayMode = 1;
  m_bFullScreenHandDown = 1;
  m_bFullScreenIgnoreTrans = 0;
  m_nFullScreenTransNav = 0;
  m_wsFullScreenTransType.Empty();
  m_wsFullScreenTransDI.Empty();
  m_wsFullScreenTransDOP.Empty();
  m_bEnableJS = 1;
  m_nRestrictScripts = 0;
  m_bRestrictExemptRMS = 0;
  m_bRestrictExemptFlagged = 0;
  m_nSaveType = 0;
  m_wsOpenFolder.Empty();
  m_nSingleMenu = 1;
  m_nShowOpenURLPrompt = 0;
  m_bUsingPreView = 1;
  m_bThumbAssoc = 1;
  m_nEmbDoc = 0;
}

// Does nothing without a host application. The two-argument form takes the store and the
// application from its caller instead.
void CPE_Preferences::LoadAll() {
  CPE_AppImpl* pApp = GetHostApp();
  if (pApp)
    LoadAll(pApp->GetRegistryManager(), pApp);
}

void CPE_Preferences::SaveAll() {
  CPE_AppImpl* pApp = GetHostApp();
  if (pApp)
    SaveAll(pApp->GetRegistryManager(), pApp);
}

// The application may be null; then the tool name is only remembered and no tool is selected. The
// order of the sections matters for the print option, which two of them can supply.
void CPE_Preferences::LoadAll(IReader_RegistryManager* pStore, IPDE_App* pApp) {
  if (!pStore)
    return;
  {
    // Each section has a block of its own, so the group's destructor closes the key before the
    // next section is opened.
    Group g(pStore, kCommn, true);
    if (g.IsOpen()) {
      g.ReadInt(u"DPI_SNAPSHOT_FIXED", m_nDpiSnapshotFixed);
      g.ReadInt(u"DPI_SNAPSHOT_CMMN", m_nDpiSnapshotCmmn);
      g.ReadInt(u"ExtractURL", m_bExtractURL);
      // Read here first and then again from the print section below, into the same option. The
      // later entry wins when it has text. A save writes only the one in the print section, so
      // this entry is gone after the first save.
      g.ReadInt(u"PrintAsImages", m_bPrintAsImages);
      g.ReadInt(u"MenuRow", m_nMenuRow);
      g.ReadInt(u"HandToolSelection", m_bHandToolSelection);
      g.ReadInt(u"ExtractWord", m_bExtractWord);
      g.ReadInt(u"TabClose", m_bTabClose);
      g.ReadInt(u"TabWidth", m_nTabWidth);
      g.ReadInt(u"IndexMinMode", m_nIndexMinMode);
      // Read directly and not through ReadText, since the name is also needed to select the tool
      // in the application, which takes it as UTF-8.
      CFX_WideString lastTool = g.Text(u"LastTool", u"Hand");
      if (!lastTool.IsEmpty()) {
        m_wsLastTool = lastTool;
        if (pApp)
          pApp->SetCurrentToolByName(lastTool.UTF8Encode().c_str(), 1);
      }
    }
  }
  {
    Group g(pStore, kPrint, true);
    if (g.IsOpen()) {
      g.ReadInt(u"UseGraphicsPrintAsImages", m_bPrintAsImages);
      g.ReadInt(u"ShowBatchJobPrompt", m_bShowBatchJobPrompt);
      g.ReadInt(u"ShowBatchPrintSettingPrompt", m_bShowBatchPrintSettingPrompt);
    }
  }
  {
    Group g(pStore, kShowState, true);
    if (g.IsOpen()) {
      g.ReadInt(u"GridIsVisible", m_bGridVisible);
      g.ReadInt(u"CheckLogicalPage", m_bCheckLogicalPage);
      g.ReadInt(u"UseHilightType", m_nHilightType, u"0");
      g.ReadDouble(u"DefaultZoom", m_dDefaultZoom);
      g.ReadInt(u"MarginSize", m_nMarginSize);
      g.ReadInt(u"UserMargin", m_bUserMargin);
      g.ReadInt(u"FacingNumber", m_nFacingNumber);
      g.ReadInt(u"UseCustomizeFacing", m_bUseCustomizeFacing);
      g.ReadInt(u"DisplayMode", m_nDisplayMode);
      g.ReadInt(u"ZoomMode", m_nZoomMode);
    }
  }
  LoadHistoryPreferences(pStore);
  {
    Group g(pStore, kReadState, false);
    // No test of IsOpen is needed for a group used by section name, as it has no key that could
    // fail to open.
    g.ReadInt(u"Mode", m_nReadMode);
    g.ReadInt(u"PageCount", m_nReadPageCount);
  }
  {
    Group g(pStore, kLevState, true);
    if (g.IsOpen()) {
      g.ReadInt(u"ShowCloseTabsPrompt", m_bShowCloseTabsPrompt);
      g.ReadInt(u"ShowFullScreenPrompt", m_bShowFullScreenPrompt);
      g.ReadInt(u"AllowHideBars", m_bAllowHideBars);
      g.ReadLong(u"PageForeClr", m_nPageForeClr);
      g.ReadLong(u"PageBackClr", m_nPageBackClr);
      g.ReadInt(u"ReplacePageClr", m_bReplacePageClr);
      g.ReadInt(u"UseTwoClr", m_bUseTwoClr);
      g.ReadInt(u"CustomizeClr", m_bCustomizeClr);
      WORD lang = GetCurrentLanguageId();
      // The language chooses only the fallback passed with the read: ids 0, 49011 and 49111 give
      // "1", for inches, and the others "2". The default 2 in memory stays only if the read
      // returns no text at all.
      bool inches = lang == 0 || lang == 49011 || lang == 49111;
      g.ReadInt(u"UnitType", m_nUnitType, inches ? u"1" : u"2");
      g.ReadInt(u"OpenMode", m_nOpenMode);
      g.ReadInt(u"ReadmodeInIE", m_bReadmodeInIE);
    }
  }
  {
    Group g(pStore, kShowFullScreen, true);
    if (g.IsOpen()) {
      g.ReadLong(u"FullScreen_BgClr", m_nFullScreenBgClr);
      g.ReadInt(u"FullScreen_DisplayBookmark", m_bFullScreenDisplayBookmark);
      g.ReadInt(u"FullScreen_DisplayTabBar", m_bFullScreenDisplayTabBar);
      g.ReadInt(u"FullScreen_ShowMenuBar", m_bFullScreenShowMenuBar);
      g.ReadInt(u"FullScreen_ShowExitBtn", m_bFullScreenShowExitBtn);
      g.ReadInt(u"FullScreen_DisplayMode", m_nFullScreenDisplayMode);
      g.ReadInt(u"FullScreen_HandDown", m_bFullScreenHandDown);
      g.ReadInt(u"FullScreen_IgnoreTrans", m_bFullScreenIgnoreTrans);
      g.ReadInt(u"FullScreen_TransNav", m_nFullScreenTransNav);
      g.ReadText(u"FullScreen_TransType", m_wsFullScreenTransType);
      g.ReadText(u"FullScreen_TransDI", m_wsFullScreenTransDI);
      g.ReadText(u"FullScreen_TransDOP", m_wsFullScreenTransDOP);
    }
  }
  {
    Group g(pStore, kOthers, true);
    if (g.IsOpen()) {
      g.ReadInt(u"EnableJS", m_bEnableJS);
      g.ReadInt(u"RestrictScripts", m_nRestrictScripts, u"0");
      g.ReadInt(u"RestrictExemptRMS", m_bRestrictExemptRMS, u"0");
      g.ReadInt(u"RestrictExemptFlagged", m_bRestrictExemptFlagged, u"0");
      g.ReadInt(u"SaveType", m_nSaveType);
      g.ReadText(u"OpenFolder", m_wsOpenFolder);
      g.ReadInt(u"SingleMenu", m_nSingleMenu, u"1");
      g.ReadInt(u"ShowOpenURLPrompt", m_nShowOpenURLPrompt, u"0");
    }
  }
  {
    Group g(pStore, kPrevThumbnailAssoc, false);
    g.ReadInt(u"UsingPreView", m_bUsingPreView);
    g.ReadInt(u"ThumbAssoc", m_bThumbAssoc);
  }
  {
    Group g(pStore, kEmbedDocAssoc, false);
    g.ReadInt(u"EmbDoc", m_nEmbDoc);
  }
}

void CPE_Preferences::LoadHistoryPreferences(IReader_RegistryManager* pStore) {
  if (!pStore)
    return;
  Group options(pStore, kHistoryOptions, true);
  if (!options.IsOpen())
    return;
  // These four come first because the last-session option just read decides, a few lines on,
  // whether the documents are loaded at all.
  options.ReadInt(u"UseHistoryWhenOpen", m_bUseHistoryWhenOpen);
  options.ReadInt(u"LastSession", m_bLastSession);
  options.ReadInt(u"MaxItemSize", m_nMaxItemSize);
  options.ReadInt(u"RecListSize", m_nRecListSize);
  // Either flag is enough. m_bReopenOnce is neither read from the store nor written to it here, so
  // it has to be set in memory before the load.
  if (!m_bLastSession && !m_bReopenOnce)
    return;
  // Each document is a subkey of the session section. With none, the list and the active name stay
  // as they were.
  int count = pStore->CountSubKeys(kLastSession);
  if (count <= 0)
    return;
  // Replaces the old list with one blank item per subkey. An item whose key does not open or that
  // has no file name stays in the list with its ordinal and blank fields, so readers of the list
  // have to check the name.
  m_LastSession.assign(static_cast<size_t>(count), CPE_LastSessionItem());
  pStore->GetString(m_wsActiveDocName, kLastSession, u"Active", nullptr);
  for (int i = 0; i < count; ++i) {
    CPE_LastSessionItem& item = m_LastSession[static_cast<size_t>(i)];
    CFX_WideString name;
    pStore->GetSubKeyName(name, kLastSession, i);
    // The subkey's name is the ordinal in decimal with leading zeros: "0003" gives 3, which the
    // save turns back into "0003".
    item.nOrdinal = static_cast<int>(ParseLong(name));
    CFX_WideString section = CFX_WideString(kLastSession) + u"\\" + name;
    HKEY hKey = pStore->OpenSectionKey(section.c_str());
    if (!hKey)
      continue;
    pStore->GetKeyString(item.wsFileName, hKey, u"FileName", nullptr);
    if (!item.wsFileName.IsEmpty()) {
      BYTE* data = nullptr;
      int size = 0;
      // The store hands over a buffer that is released here with delete[], whether the read
      // succeeded or not; deleting null does nothing.
      if (pStore->GetKeyBinary(hKey, u"Left", &data, &size))
        CopyFirst4(data, size, item.left);
      delete[] data;
      // Set back to null before the next read. If that read failed without touching the pointer,
      // the delete[] after it would otherwise free the same buffer twice.
      data = nullptr;
      if (pStore->GetKeyBinary(hKey, u"Top", &data, &size))
        CopyFirst4(data, size, item.top);
      delete[] data;
      data = nullptr;
      item.nPage = pStore->GetKeyInt(hKey, u"Page", 0);
      item.bFacing = pStore->GetKeyInt(hKey, u"Facing", 0);
      if (pStore->GetKeyBinary(hKey, u"ZoomFactor", &data, &size))
        CopyFirst4(data, size, item.zoomFactor);
      delete[] data;
      item.nZoomMode = pStore->GetKeyInt(hKey, u"ZoomMode", 0);
      item.nDisplayMode = pStore->GetKeyInt(hKey, u"DisplayMode", 0);
      item.nCoverPage = pStore->GetKeyInt(hKey, u"UseCoverPage", 0);
    }
    pStore->CloseKey(hKey);
  }
}

// Mirrors the load section by section. An entry's name here has to match the one read there,
// otherwise the option falls back to its default at the next start.
void CPE_Preferences::SaveAll(IReader_RegistryManager* pStore, IPDE_App* pApp) {
  if (!pStore)
    return;
  {
    auto g = RewriteGroup(pStore, kCommn, true);
    g->WriteInt(u"DPI_SNAPSHOT_FIXED", m_nDpiSnapshotFixed);
    g->WriteInt(u"DPI_SNAPSHOT_CMMN", m_nDpiSnapshotCmmn);
    g->WriteInt(u"ExtractURL", m_bExtractURL);
    g->WriteInt(u"MenuRow", m_nMenuRow);
    g->WriteInt(u"HandToolSelection", m_bHandToolSelection);
    g->WriteInt(u"ExtractWord", m_bExtractWord);
    g->WriteInt(u"TabClose", m_bTabClose);
    g->WriteInt(u"TabWidth", m_nTabWidth);
    g->WriteInt(u"IndexMinMode", m_nIndexMinMode);
    // The name comes from the application's present tool, not from m_wsLastTool. Without a tool no
    // entry is written, and as the section has just been deleted the next load asks with the
    // fallback "Hand".
    if (IPDE_Tool* pTool = pApp ? pApp->GetCurrentTool() : nullptr) {
      CFX_ByteString name;
      pTool->GetName(name);
      g->Write(u"LastTool", name.UTF8Decode());
    }
    g->Write(u"FirstRun", u"0");
  }
  {
    auto g = RewriteGroup(pStore, kPrint, true);
    // The only entry written for this option; the load lets it override the older one in the
    // common section.
    g->WriteInt(u"UseGraphicsPrintAsImages", m_bPrintAsImages);
    g->WriteInt(u"ShowBatchJobPrompt", m_bShowBatchJobPrompt);
    g->WriteInt(u"ShowBatchPrintSettingPrompt", m_bShowBatchPrintSettingPrompt);
  }
  {
    auto g = RewriteGroup(pStore, kShowState, true);
    g->WriteInt(u"GridIsVisible", m_bGridVisible);
    g->WriteInt(u"CheckLogicalPage", m_bCheckLogicalPage);
    // The option that the load fills, so the value survives a restart.
    g->WriteInt(u"UseHilightType", m_nHilightType);
    g->Write(u"DefaultZoom", DoubleText(m_dDefaultZoom));
    g->WriteInt(u"MarginSize", m_nMarginSize);
    g->WriteInt(u"UserMargin", m_bUserMargin);
    g->WriteInt(u"FacingNumber", m_nFacingNumber);
    g->WriteInt(u"UseCustomizeFacing", m_bUseCustomizeFacing);
    g->WriteInt(u"DisplayMode", m_nDisplayMode);
    g->WriteInt(u"ZoomMode", m_nZoomMode);
  }
  {
    auto g = RewriteGroup(pStore, kHistoryOptions, true);
    g->WriteInt(u"UseHistoryWhenOpen", m_bUseHistoryWhenOpen);
    g->WriteInt(u"LastSession", m_bLastSession);
    g->WriteInt(u"MaxItemSize", m_nMaxItemSize);
    g->WriteInt(u"RecListSize", m_nRecListSize);
    // The same two flags that gate the load, and there must be something to write. Otherwise the
    // stored session is deleted in the branch below, so that documents of an earlier run are not
    // brought back.
    if ((m_bLastSession || m_bReopenOnce) && !m_LastSession.empty()) {
      // Without this, subkeys of a longer earlier session would remain: after five documents and
      // then two, the load would still count five.
      pStore->DeleteSection(kLastSession);
      pStore->WriteString(kLastSession, u"Active", m_wsActiveDocName.c_str());
      for (const CPE_LastSessionItem& item : m_LastSession) {
        char ordinal[16];
        // Four digits keep the names in numeric order when sorted as text, up to 9999: 2 becomes
        // "0002" and 10 becomes "0010". Ordinals have to differ, since two equal ones would write
        // to the same subkey and the later item would replace the earlier. Sixteen bytes hold even
        // the longest int with its sign.
        std::snprintf(ordinal, sizeof(ordinal), "%04d", item.nOrdinal);
        CFX_WideString section =
            CFX_WideString(kLastSession) + u"\\" + CFX_WideString::FromUTF8(ordinal);
        HKEY hKey = pStore->OpenSectionKey(section.c_str());
        if (!hKey)
          continue;
        // An item without a name still gets its subkey, but an empty one, which the load turns
        // back into a nameless item.
        if (!item.wsFileName.IsEmpty()) {
          // Written as the four raw bytes, the least that CopyFirst4 accepts on the way back.
          pStore->SetKeyBinary(hKey, u"Left", item.left, 4);
          pStore->SetKeyBinary(hKey, u"Top", item.top, 4);
          pStore->SetKeyString(hKey, u"FileName", item.wsFileName.c_str());
          pStore->SetKeyInt(hKey, u"Page", item.nPage);
          // Any nonzero value is stored as 1.
          pStore->SetKeyInt(hKey, u"Facing", item.bFacing ? 1 : 0);
          pStore->SetKeyBinary(hKey, u"ZoomFactor", item.zoomFactor, 4);
          pStore->SetKeyInt(hKey, u"ZoomMode", item.nZoomMode);
          pStore->SetKeyInt(hKey, u"DisplayMode", item.nDisplayMode);
          pStore->SetKeyInt(hKey, u"UseCoverPage", item.nCoverPage);
        }
        pStore->CloseKey(hKey);
      }
    } else {
      pStore->DeleteSection(kLastSession);
    }
    // The list is used up by the save. It has to be filled again before another one, as a save
    // with an empty list deletes the stored session.
    m_LastSession.clear();
  }
  {
    auto g = RewriteGroup(pStore, kReadState, false);
    g->WriteInt(u"Mode", m_nReadMode);
    g->WriteInt(u"PageCount", m_nReadPageCount);
  }
  {
    auto g = RewriteGroup(pStore, kLevState, true);
    g->WriteInt(u"ShowCloseTabsPrompt", m_bShowCloseTabsPrompt);
    g->WriteInt(u"ShowFullScreenPrompt", m_bShowFullScreenPrompt);
    g->WriteInt(u"AllowHideBars", m_bAllowHideBars);
    g->WriteInt(u"PageForeClr", m_nPageForeClr);
    g->WriteInt(u"PageBackClr", m_nPageBackClr);
    g->WriteInt(u"ReplacePageClr", m_bReplacePageClr);
    g->WriteInt(u"UseTwoClr", m_bUseTwoClr);
    g->WriteInt(u"CustomizeClr", m_bCustomizeClr);
    g->WriteInt(u"UnitType", m_nUnitType);
    g->WriteInt(u"OpenMode", m_nOpenMode);
    g->WriteInt(u"ReadmodeInIE", m_bReadmodeInIE);
  }
  {
    // Written by section name although the load reads it through a key; both routes lead to the
    // same section.
    auto g = RewriteGroup(pStore, kShowFullScreen, false);
    g->WriteInt(u"FullScreen_BgClr", m_nFullScreenBgClr);
    g->WriteInt(u"FullScreen_DisplayBookmark", m_bFullScreenDisplayBookmark);
    g->WriteInt(u"FullScreen_DisplayTabBar", m_bFullScreenDisplayTabBar);
    g->WriteInt(u"FullScreen_ShowMenuBar", m_bFullScreenShowMenuBar);
    g->WriteInt(u"FullScreen_ShowExitBtn", m_bFullScreenShowExitBtn);
    g->WriteInt(u"FullScreen_DisplayMode", m_nFullScreenDisplayMode);
    g->WriteInt(u"FullScreen_HandDown", m_bFullScreenHandDown);
    g->WriteInt(u"FullScreen_IgnoreTrans", m_bFullScreenIgnoreTrans);
    g->WriteInt(u"FullScreen_TransNav", m_nFullScreenTransNav);
    g->Write(u"FullScreen_TransType", m_wsFullScreenTransType);
    g->Write(u"FullScreen_TransDI", m_wsFullScreenTransDI);
    g->Write(u"FullScreen_TransDOP", m_wsFullScreenTransDOP);
  }
  {
    auto g = RewriteGroup(pStore, kOthers, true);
    g->WriteInt(u"EnableJS", m_bEnableJS);
    g->WriteInt(u"RestrictScripts", m_nRestrictScripts);
    g->WriteInt(u"RestrictExemptRMS", m_bRestrictExemptRMS);
    g->WriteInt(u"RestrictExemptFlagged", m_bRestrictExemptFlagged);
    g->WriteInt(u"SaveType", m_nSaveType);
    g->Write(u"OpenFolder", m_wsOpenFolder);
    g->WriteInt(u"SingleMenu", m_nSingleMenu);
    g->WriteInt(u"ShowOpenURLPrompt", m_nShowOpenURLPrompt);
  }
  // This section is removed and nothing is written in its place; the load does not read it either.
  pStore->DeleteSection(kIE);
  {
    auto g = RewriteGroup(pStore, kPrevThumbnailAssoc, false);
    g->WriteInt(u"UsingPreView", m_bUsingPreView);
    g->WriteInt(u"ThumbAssoc", m_bThumbAssoc);
  }
  {
    auto g = RewriteGroup(pStore, kEmbedDocAssoc, false);
    g->WriteInt(u"EmbDoc", m_nEmbDoc);
  }
}
