/*
 * Builds the "Format" toolbar, fills its font name and size boxes and keeps the displayed font,
 * size, colours and visibility up to date. Initialize creates the handlers and tools and links
 * them; LoadToolPaneButtons then loads the buttons and records which runtime command id belongs to
 * which control. FindControl relies on that record, and nearly all later work on a control goes
 * through it. A change made in a combo box travels through a callback to the format tools and then
 * to the format handler as a command. Writes to the combo boxes by the show, refresh and fill
 * methods raise m_bDisplayGuard while they last.
 */
#include "app/dialogs/format/CPDE_FormatToolModule.h"

#include <QComboBox>
#include <QLineEdit>

#include <cmath>

#include "api/CReader_Toolbar.h"
#include "api/CReader_ToolbarButton.h"
#include "api/IReader_UIMgr.h"
#include "app/dialogs/format/CPDE_FormatToolSysFontImpl.h"
#include "app/dialogs/format/CPDE_FormatToolbarHandler.h"
#include "app/dialogs/format/CPDE_FormatToolsImpl.h"
#include "app/dialogs/format/CPDE_PropertyToolImpl.h"
#include "app/dialogs/format/CPDE_PropertyToolbarHandler.h"
#include "app/dialogs/format/CTB_Toolbar.h"
#include "app/dialogs/format/format_controls.h"
#include "engine/graphics/CFX_DIBitmap.h"
#include "platform/ui/ResourceModule.h"
#include "platform/ui/qt_string.h"

namespace {

// Texts of section "Toolbar_DLL".
constexpr UINT kToolbarTitle = 4212;
constexpr UINT kToolbarDescription = 4220;
constexpr UINT kStandardFontTexts[] = {4125, 4126, 4127, 4128, 4211};
// FillFontSizeControl selects index 3 of this list and writes "9" beside it, so an entry added
// before 9 means changing that index too.
constexpr int kFontSizes[] = {6, 7, 8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};
constexpr int kFontNameWidth = 300;
constexpr int kFontSizeWidth = 50;
constexpr int kComboDropDownList = 0;
constexpr int kComboNumber = 2;

// Tooltip and title of the controls the module names.
struct ControlTexts {
  int nCmd;
  UINT nTooltip;
  UINT nTitle;
};
constexpr ControlTexts kControlTexts[] = {
    {format::kFontName, 4157, 4100},    {format::kFontSize, 4158, 4101},
    {format::kUnderline, 4161, 4092},   {format::kStrikeout, 4162, 4093},
    {format::kSuperscript, 4170, 4088}, {format::kSubscript, 4169, 4094},
    {format::kDecreaseIndent, 4160, 4168}, {format::kIncreaseIndent, 4159, 4167},
    {format::kWordSpacing, 4223, 4164},
};

// What each of the two combo controls carries: six words, the application
// and the format toolbar handler first.
struct ComboUserData {
  IPDE_App* pApp = nullptr;
  CPDE_FormatToolbarHandler* pHandler = nullptr;
  uint32_t reserved[4] = {};
};

// Handed to the control together with the pointer. The cast back to ComboUserData is needed
// because the control only holds a plain PDE_Value.
void ReleaseComboUserData(PDE_Value userData) { delete reinterpret_cast<ComboUserData*>(userData); }

// One slot for all modules, built on first use, so it can be set at any point of program start. It
// is empty until SetFontListSource fills it.
CPDE_FormatToolModule::FontListSource& FontListSourceSlot() {
  static CPDE_FormatToolModule::FontListSource source;
  return source;
}

// The application's language text comes first; an empty answer or a null application falls back to
// the string in the resources.
CFX_WideString Text(IPDE_App* pApp, UINT nId) {
  CFX_WideString text;
  if (pApp) pApp->LoadLangString(text, format::kSection, nId);
  if (text.IsEmpty()) text = platform::LoadResString(format::kSection, nId);
  return text;
}

// Sets the display guard for the time of one write.
class DisplayGuard {
 public:
  // The earlier value is put back instead of 0, so a guard inside another one does not lower the
  // flag while the outer write is still running.
  explicit DisplayGuard(int* pFlag) : m_pFlag(pFlag), m_nPrevious(*pFlag) { *pFlag = 1; }
  ~DisplayGuard() { *m_pFlag = m_nPrevious; }

 private:
  int* m_pFlag;
  int m_nPrevious;
};

CFX_WideString FormatFontSize(float size) {
  CFX_WideString text;
  // Compares the size in truncated hundredths: 12.0 gives 1200 == 1200 and prints "12", 12.5 gives
  // 1250 and prints "12.50", and 12.004 also ends as 1200 and prints "12".
  const int whole = static_cast<int>(size);
  if (static_cast<int>(size * 100.0f) == whole * 100)
    text.Format(u"%d", whole);
  else
    text.Format(u"%.2f", static_cast<double>(size));
  return text;
}

// Makes spellings of one font comparable: "Courier New" and "Courier-New" both become
// "CourierNew". Letter case is kept.
CFX_WideString StripBlanksAndDashes(const CFX_WideString& text) {
  CFX_WideString out;
  for (FX_STRSIZE i = 0; i < text.GetLength(); ++i) {
    if (text[i] != u' ' && text[i] != u'-') out += text[i];
  }
  return out;
}

// Runs when the font name box reports a change. The name has to be stored in the tools before the
// command is sent, since OnCommand receives only the command id. The module is looked up through
// the application on each call, and nothing happens when it is not found.
void FontNameChanged(PDE_Value userData, const CFX_WideString& text) {
  auto* pData = reinterpret_cast<ComboUserData*>(userData);
  CPDE_FormatToolModule* pModule = pData ? CPDE_FormatToolModule::Of(pData->pApp) : nullptr;
  if (!pModule || !pModule->GetFormatToolsImpl()) return;
  pModule->GetFormatToolsImpl()->SetFontName(text);
  pModule->GetFormatHandler()->OnCommand(format::kFontName);
}

// Works like FontNameChanged, with the text turned into a number before it is stored.
void FontSizeChanged(PDE_Value userData, const CFX_WideString& text) {
  auto* pData = reinterpret_cast<ComboUserData*>(userData);
  CPDE_FormatToolModule* pModule = pData ? CPDE_FormatToolModule::Of(pData->pApp) : nullptr;
  if (!pModule || !pModule->GetFormatToolsImpl()) return;
  pModule->GetFormatToolsImpl()->SetFontSize(text.GetFloat());
  pModule->GetFormatHandler()->OnCommand(format::kFontSize);
}

// Compares whole texts and returns the first match. The -1 for no match can go straight to
// setCurrentIndex, where it clears the selection.
int FindTextNoCase(QComboBox* pCombo, const QString& text) {
  for (int i = 0; i < pCombo->count(); ++i) {
    if (pCombo->itemText(i).compare(text, Qt::CaseInsensitive) == 0) return i;
  }
  return -1;
}

}  // namespace

// ---------------------------------------------------------------------------
// Life

IPDE_Module* CPDE_FormatToolModule::Create(HINSTANCE hInstance, IPDE_App* pApp) {
  // The caller gets a heap object that is to be ended with Release, which deletes it.
  auto* pModule = new CPDE_FormatToolModule();
  pModule->Initialize(hInstance, pApp);
  return pModule;
}

CPDE_FormatToolModule* CPDE_FormatToolModule::Of(IPDE_App* pApp) {
  // The cast gives null when the module registered as "Toolbar" is of another class, so callers
  // have to check the result.
  return pApp ? dynamic_cast<CPDE_FormatToolModule*>(pApp->GetModuleByName("Toolbar")) : nullptr;
}

void CPDE_FormatToolModule::SetFontListSource(FontListSource source) {
  // Has to be called before a module's first GetSysFont: a list that has been built is kept, and a
  // new source does not replace it.
  FontListSourceSlot() = std::move(source);
}

CPDE_FormatToolModule::CPDE_FormatToolModule() = default;

CPDE_FormatToolModule::~CPDE_FormatToolModule() {
  // Events are cut off first, so that none arrives while the members go away. The handlers were
  // given plain pointers to the tools, so they are destroyed before them; the explicit resets fix
  // this order whatever the order of the member declarations.
  if (m_pApp) m_pApp->UnregisterAppEventHandler(&m_AppEvents);
  m_pFormatHandler.reset();
  m_pPropertyHandler.reset();
  m_pFormatTools.reset();
  m_pPropertyTools.reset();
  m_pToolbarService.reset();
  m_pSysFont.reset();
}

int CPDE_FormatToolModule::Initialize(HINSTANCE hInstance, IPDE_App* pApp) {
  m_hInstance = hInstance;
  m_pApp = pApp;
  if (pApp) pApp->RegisterAppEventHandler(&m_AppEvents);
  // The handlers come before the tools because the property tools take their handler in the
  // constructor. The format tools are passed to their handler afterwards. Objects that already
  // exist are kept.
  if (!m_pFormatHandler) m_pFormatHandler = std::make_unique<CPDE_FormatToolbarHandler>(pApp);
  if (!m_pPropertyHandler) m_pPropertyHandler = std::make_unique<CPDE_PropertyToolbarHandler>(pApp);
  if (!m_pFormatTools) {
    m_pFormatTools = std::make_unique<CPDE_FormatToolsImpl>(pApp);
    m_pFormatHandler->SetFormatTools(m_pFormatTools.get());
  }
  if (!m_pPropertyTools) {
    m_pPropertyTools = std::make_unique<CPDE_PropertyToolImpl>(pApp, m_pPropertyHandler.get());
    m_pPropertyHandler->SetPropertyTools(m_pPropertyTools.get());
  }
  return 1;
}

// The module must have been made with new, as Create does, and must not be touched after this
// call.
void CPDE_FormatToolModule::Release() { delete this; }

IPDE_Toolbar* CPDE_FormatToolModule::GetToolbar() {
  // Built on first request; later calls return the same pointer, which stays valid until the
  // module is destroyed.
  if (!m_pToolbarService) m_pToolbarService = std::make_unique<CTB_Toolbar>(m_pApp);
  return m_pToolbarService.get();
}

IPDE_FormatTools* CPDE_FormatToolModule::GetFormatTools() { return m_pFormatTools.get(); }

IPDE_PropertyTools* CPDE_FormatToolModule::GetPropertyTools() {
  return m_pPropertyHandler ? m_pPropertyHandler->GetPropertyTools() : nullptr;
}

CPDE_FormatToolSysFontImpl* CPDE_FormatToolModule::GetSysFont() {
  if (!m_pSysFont) {
    const FontListSource& source = FontListSourceSlot();
    // A source that returns null leaves the member empty: the caller gets null, and the next call
    // asks the source again.
    m_pSysFont = source ? source() : std::make_unique<CPDE_FormatToolSysFontImpl>();
  }
  return m_pSysFont.get();
}

// ---------------------------------------------------------------------------
// The toolbar

void CPDE_FormatToolModule::LoadToolPaneButtons() {
  IReader_UIMgr* pUIMgr = m_pApp ? m_pApp->GetUIMgr() : nullptr;
  if (!pUIMgr) return;
  CReader_Toolbar* pToolbar = pUIMgr->GetToolbarByName("Format", nullptr, 0);
  if (!pToolbar) {
    pToolbar = pUIMgr->CreateToolbar("Format", Text(m_pApp, kToolbarTitle), nullptr, m_pFormatHandler.get(), 1);
    if (pToolbar) pToolbar->SetDescription(Text(m_pApp, kToolbarDescription));
  }
  // A toolbar that already holds its controls (a second pass over the
  // modules) is left as it is: loading again would double them.
  if (!pToolbar || pToolbar->GetButtonCount() > 0) return;
  if (!pToolbar->LoadButtons(nullptr, m_pApp->GetMainHWnd(), format::kToolbarResource)) return;
  // Has to run before the texts are set and the combo boxes are filled, because these steps find
  // their controls through the pairs recorded here.
  RememberCommands(pToolbar);
  pToolbar->SetImages(nullptr, format::kImages24, format::kImages16, format::kControlCount);
  pToolbar->EnableDocking(PDE_DOCK_TOP);
  SetControlTexts();
  pToolbar->AddDefaultStyles();
  pToolbar->EnableDocking(PDE_DOCK_TOP);
  // Other modules keep the service's pointer: it is made once and kept.
  GetToolbar();
  FillFontNameControl();
  FillFontSizeControl();
  pToolbar->SetReady();
  pToolbar->Show(0, 0);
}

void CPDE_FormatToolModule::RememberCommands(CReader_Toolbar* pToolbar) {
  // Pairs buttons and control commands by position, since the loaded buttons may carry other ids
  // than the template. With template commands A, 0, B and buttons 7001, separator, 7002, the pairs
  // are (7001, A) and (7002, B). Separators have to be skipped on both sides, or the pairs after
  // them would shift. The built-in order serves when the resources have no such toolbar, and
  // pairing stops at the shorter list.
  m_ControlCommands.clear();
  std::vector<int> order(std::begin(format::kToolbarOrder), std::end(format::kToolbarOrder));
  if (const platform::ResourceModule* pResources = platform::ResourceModule::Find("Quillon")) {
    if (const platform::ToolbarTemplate* pTemplate = pResources->GetToolbar(format::kToolbarResource)) {
      order.clear();
      for (UINT nCmd : pTemplate->commands) {
        if (nCmd != 0) order.push_back(static_cast<int>(nCmd));
      }
    }
  }
  size_t next = 0;
  for (int i = 0; i < pToolbar->GetButtonCount() && next < order.size(); ++i) {
    CReader_ToolbarButton* pButton = pToolbar->GetButton(i);
    if (!pButton || pButton->IsSeparator()) continue;
    m_ControlCommands.emplace_back(pButton->GetCommandId(), order[next++]);
  }
}

void CPDE_FormatToolModule::SetControlTexts() {
  for (const ControlTexts& texts : kControlTexts) {
    CReader_ToolbarButton* pControl = FindControl(texts.nCmd);
    // A control that the toolbar does not hold is passed over, and the others still get their
    // texts.
    if (!pControl) continue;
    pControl->SetTooltip(Text(m_pApp, texts.nTooltip));
    pControl->SetTitle(Text(m_pApp, texts.nTitle));
  }
}

void CPDE_FormatToolModule::FillFontNameControl() {
  CReader_ToolbarButton* pControl = FindControl(format::kFontName);
  if (!pControl) return;
  auto* pData = new ComboUserData;
  pData->pApp = m_pApp;
  pData->pHandler = m_pFormatHandler.get();
  // The data is attached before MakeComboBox installs FontNameChanged, which does nothing without
  // it. ReleaseComboUserData goes along as the function that frees it.
  pControl->SetUserData(reinterpret_cast<PDE_Value>(pData), &ReleaseComboUserData);
  pControl->MakeComboBox(kFontNameWidth, kComboDropDownList, &FontNameChanged);
  QComboBox* pCombo = GetFontNameCombo();
  if (!pCombo) return;
  DisplayGuard guard(&m_bDisplayGuard);
  int nData = 1;
  // The five standard names take positions 0 to 4 and carry the data 1 to 5; the separator below
  // follows at position 5 with -1.
  for (UINT nText : kStandardFontTexts) pCombo->addItem(platform::ToQString(Text(m_pApp, nText)), nData++);
  // The separator between the standard names and the installed fonts.
  pCombo->addItem(QString(), -1);
  // Position 1 is the second standard name; the control's own text is set to match the selection.
  pCombo->setCurrentIndex(1);
  pControl->SetComboText(platform::FromQString(pCombo->itemText(1)));
}

void CPDE_FormatToolModule::FillFontSizeControl() {
  CReader_ToolbarButton* pControl = FindControl(format::kFontSize);
  if (!pControl) return;
  auto* pData = new ComboUserData;
  pData->pApp = m_pApp;
  pData->pHandler = m_pFormatHandler.get();
  pControl->SetUserData(reinterpret_cast<PDE_Value>(pData), &ReleaseComboUserData);
  pControl->MakeComboBox(kFontSizeWidth, kComboNumber, &FontSizeChanged);
  pControl->SetNumberRange(0.0f, 300.0f);
  QComboBox* pCombo = GetFontSizeCombo();
  if (!pCombo) return;
  DisplayGuard guard(&m_bDisplayGuard);
  // The size is stored as item data as well, where RefreshFontSize looks for it.
  for (int size : kFontSizes) pCombo->addItem(QString::number(size), size);
  pCombo->setCurrentIndex(3);
  pControl->SetComboText(u"9");
}

CReader_Toolbar* CPDE_FormatToolModule::GetFormatToolbar() {
  IReader_UIMgr* pUIMgr = m_pApp ? m_pApp->GetUIMgr() : nullptr;
  return pUIMgr ? pUIMgr->GetToolbarByName("Format", nullptr, 0) : nullptr;
}

CReader_ToolbarButton* CPDE_FormatToolModule::FindControl(int nControlCmd) {
  CReader_Toolbar* pToolbar = GetFormatToolbar();
  if (!pToolbar) return nullptr;
  // Translates the control command into the id the button really has. If no recorded pair leads to
  // a button, the control command itself is tried as the id.
  for (const auto& [nRuntime, nControl] : m_ControlCommands) {
    if (nControl == nControlCmd) {
      if (CReader_ToolbarButton* pButton = pToolbar->FindButtonByCommand(nRuntime)) return pButton;
    }
  }
  return pToolbar->FindButtonByCommand(nControlCmd);
}

int CPDE_FormatToolModule::ControlCommandOf(int nCmdId) const {
  // The reverse of FindControl's lookup. An id inside the control range is taken as it is, before
  // the pairs are consulted; 0 means the id belongs to none of the controls.
  if (nCmdId >= format::kFirstCommand && nCmdId <= format::kLastCommand) return nCmdId;
  for (const auto& [nRuntime, nControl] : m_ControlCommands) {
    if (nRuntime == nCmdId) return nControl;
  }
  return 0;
}

QComboBox* CPDE_FormatToolModule::GetFontNameCombo() {
  CReader_ToolbarButton* pControl = FindControl(format::kFontName);
  // Null when the control is missing or its window is not a QComboBox, so each caller checks
  // before use.
  return pControl ? qobject_cast<QComboBox*>(pControl->GetComboWnd()) : nullptr;
}

QComboBox* CPDE_FormatToolModule::GetFontSizeCombo() {
  CReader_ToolbarButton* pControl = FindControl(format::kFontSize);
  return pControl ? qobject_cast<QComboBox*>(pControl->GetComboWnd()) : nullptr;
}

CFX_WideString CPDE_FormatToolModule::GetShownText(QComboBox* pCombo) {
  if (!pCombo) return CFX_WideString();
  // What the user sees has three sources: the edit field of an editable box, the selected entry,
  // or, with nothing selected, the placeholder. ShowFontName puts names that are not in the list
  // into the placeholder.
  if (pCombo->isEditable() && pCombo->lineEdit()) return platform::FromQString(pCombo->lineEdit()->text());
  if (pCombo->currentIndex() >= 0) return platform::FromQString(pCombo->currentText());
  return platform::FromQString(pCombo->placeholderText());
}

// ---------------------------------------------------------------------------
// Display

void CPDE_FormatToolModule::ShowFontName(const CFX_WideString& name) {
  QComboBox* pCombo = GetFontNameCombo();
  if (!pCombo) return;
  DisplayGuard guard(&m_bDisplayGuard);
  if (name.IsEmpty()) {
    // An empty name clears the selection, because the placeholder appears only while no entry is
    // selected.
    pCombo->setCurrentIndex(-1);
    pCombo->setPlaceholderText(QStringLiteral("Embed Font"));
    return;
  }
  const int index = FindTextNoCase(pCombo, platform::ToQString(name));
  // A font missing from the list gives -1, and its name is then shown as the placeholder without
  // being added to the list.
  pCombo->setCurrentIndex(index);
  if (index < 0) pCombo->setPlaceholderText(platform::ToQString(name));
}

void CPDE_FormatToolModule::ShowFontSize(float size) {
  CReader_ToolbarButton* pControl = FindControl(format::kFontSize);
  QComboBox* pCombo = GetFontSizeCombo();
  if (!pControl || !pCombo || !pCombo->lineEdit()) return;
  const float shown = platform::FromQString(pCombo->lineEdit()->text()).GetFloat();
  // A text that already stands for this size is left as it was typed: "12.0" is not rewritten to
  // "12" when the size is 12.
  if (std::fabs(shown - size) < 0.001f) return;
  DisplayGuard guard(&m_bDisplayGuard);
  pControl->SetComboText(FormatFontSize(CPDE_FormatToolsImpl::NormalizeFontSize(size)));
}

void CPDE_FormatToolModule::RefreshFontName(const CFX_WideString& name) {
  QComboBox* pCombo = GetFontNameCombo();
  if (!pCombo) return;
  DisplayGuard guard(&m_bDisplayGuard);
  // Stricter than ShowFontName: "arial" does not select an entry "Arial" but is shown as the
  // placeholder.
  const int index = pCombo->findText(platform::ToQString(name), Qt::MatchExactly | Qt::MatchCaseSensitive);
  pCombo->setCurrentIndex(index);
  if (index < 0) pCombo->setPlaceholderText(platform::ToQString(name));
}

void CPDE_FormatToolModule::RefreshFontSize(float size) {
  CReader_ToolbarButton* pControl = FindControl(format::kFontSize);
  QComboBox* pCombo = GetFontSizeCombo();
  if (!pControl || !pCombo) return;
  DisplayGuard guard(&m_bDisplayGuard);
  for (int i = 0; i < pCombo->count(); ++i) {
    // A listed size selects its entry and also sets the text. The tolerance absorbs float
    // rounding.
    if (std::fabs(pCombo->itemData(i).toFloat() - size) < 0.0001f) {
      pCombo->setCurrentIndex(i);
      CFX_WideString text;
      text.Format(u"%d", static_cast<int>(size));
      pControl->SetComboText(text);
      return;
    }
  }
  // A size outside the list changes only the text, such as "10.50" for 10.5; the selected index is
  // not touched.
  pControl->SetComboText(FormatFontSize(size));
}

void CPDE_FormatToolModule::RefreshColorIcon(int nControlCmd, COLORREF color) {
  // The text colour's image and key are the defaults. The border colour changes only the image,
  // while the fill colour has a key of its own.
  UINT nImage = format::kTextColorImage;
  COLORREF key = format::kTextKeyColor;
  if (nControlCmd == format::kBorderColor) nImage = format::kBorderColorImage;
  if (nControlCmd == format::kFillColor) {
    nImage = format::kFillColorImage;
    key = format::kFillKeyColor;
  }
  CReader_ToolbarButton* pControl = FindControl(nControlCmd);
  CFX_DIBitmap* pBase = pControl && m_pApp ? m_pApp->LoadCachedImage(nullptr, nImage) : nullptr;
  if (!pBase) return;
  // The cached image is shared: the copy is recoloured.
  std::unique_ptr<CFX_DIBitmap> pCopy = pBase->Clone();
  if (!pCopy) return;
  format::RecolorIconPixels(pCopy.get(), key, color);
  // SetImage is the fallback for a control whose ReplaceImage reports failure.
  if (!pControl->ReplaceImage(pCopy.get(), nullptr)) pControl->SetImage(pCopy.get(), nullptr);
}

int CPDE_FormatToolModule::SetControlHidden(int nControlCmd, int bHide) {
  CReader_Toolbar* pToolbar = GetFormatToolbar();
  CReader_ToolbarButton* pControl = FindControl(nControlCmd);
  if (!pToolbar || !pControl) return 0;
  // The toolbar is asked with the button's runtime id, which can differ from nControlCmd. The 0
  // returned earlier means that the toolbar or the control was not found.
  return pToolbar->SetButtonHiddenByCommand(pControl->GetCommandId(), bHide);
}

void CPDE_FormatToolModule::AddSystemFonts() {
  if (m_bSysFontsAdded) return;
  // Set before the lookups, so the list is filled at most once. Call this after
  // LoadToolPaneButtons has made the combo box, because a call without one uses up the single run.
  m_bSysFontsAdded = 1;
  CPDE_FormatToolSysFontImpl* pFonts = GetSysFont();
  QComboBox* pCombo = GetFontNameCombo();
  if (!pFonts || !pCombo) return;
  for (int i = 0; i < pFonts->GetFontCount(); ++i) {
    const QString family = platform::ToQString(pFonts->GetEntry(i)->familyName);
    bool bPresent = false;
    // The list box's own search: an entry that begins with the text.
    for (int j = 0; j < pCombo->count() && !bPresent; ++j)
      bPresent = pCombo->itemText(j).startsWith(family, Qt::CaseInsensitive);
    // The data continues the numbering by position: after five names and the separator the count
    // is 6, so the first family added carries 7.
    if (!bPresent) pCombo->addItem(family, pCombo->count() + 1);
  }
}

CFX_WideString CPDE_FormatToolModule::GetAlternateName(const CFX_WideString& fontName) {
  CPDE_FormatToolSysFontImpl* pFonts = GetSysFont();
  // Both sides are stripped the same way before comparing, and the first matching entry wins. A
  // font that is not in the list comes back under the name it was given, blanks and dashes
  // included.
  const CFX_WideString wanted = StripBlanksAndDashes(fontName);
  for (int i = 0; pFonts && i < pFonts->GetFontCount(); ++i) {
    const TB_SYSFONTDATA* pEntry = pFonts->GetEntry(i);
    if (StripBlanksAndDashes(pEntry->familyName) == wanted) return pEntry->altName;
  }
  return fontName;
}

// ---------------------------------------------------------------------------
// State

void CPDE_FormatToolModule::OnStateChange(void* pContext, int nState) {
  (void)pContext;
  // State 5 is the one in which the toolbar is shown; every other value hides it.
  const int bShow = nState == 5 ? 1 : 0;
  IReader_UIMgr* pUIMgr = m_pApp ? m_pApp->GetUIMgr() : nullptr;
  CReader_Toolbar* pToolbar = GetFormatToolbar();
  // Both sides are reduced to true or false before comparing, so any nonzero visibility counts as
  // visible. A toolbar already in the wanted state is left alone.
  if (!pUIMgr || !pToolbar || (pToolbar->IsVisible() != 0) == (bShow != 0)) return;
  pUIMgr->ShowToolbar(pToolbar, bShow);
  // Refreshed only after being shown.
  if (bShow) pUIMgr->RefreshToolbar(reinterpret_cast<PDE_Value>(pToolbar));
}
