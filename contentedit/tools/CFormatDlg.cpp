/*
 * Runs the format panel for text in page content, passing values both ways between its controls
 * and the shared IPDE_FormatTools. A user's choice reaches OnCommand, which stores a list value in
 * the tools and then fires a command id at the toolbar handler. In the other direction
 * OnTextFormatChanged enables the controls and selects the entries that match the tools' values.
 * Each list entry carries an index into m_Records, where the real values are kept. A repeated idle
 * check disables the controls again once neither of the two content tools is current.
 */
#include "contentedit/tools/CFormatDlg.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTimer>

#include <cmath>

#include "api/CReader_ToolbarHandler.h"
#include "api/IPDE_App.h"
#include "api/IPDE_FormatTools.h"
#include "api/IPDE_SysFont.h"
#include "api/IPDE_Tool.h"
#include "api/IPDE_Toolbar.h"
#include "app/core/localisation.h"
#include "app/dialogs/controls/CPDE_ColorButton.h"
#include "app/ui/toolbars/CPE_ToolbarUpdatePass.h"
#include "app/ui/toolbars/CPE_ResourceModuleSource.h"
#include "app/ui/uimgr/ui_windows.h"
#include "platform/ui/qt_string.h"

namespace {

constexpr int kFontCommand = 3338, kSizeCommand = 3339, kColorCommand = 3340, kBoldCommand = 3343,
              kItalicCommand = 3344, kLeftCommand = 3345, kCenterCommand = 3346, kRightCommand = 3347,
              kCharSpaceCommand = 3348, kHorzScaleCommand = 3349, kLineSpaceCommand = 3350,
              kUnderlineCommand = 3351, kStrikeCommand = 3352, kSuperCommand = 3353, kSubCommand = 3354;
// Kept as an entry's user data in place of a record index. Being negative, it can never be a valid
// index, so RecordAt returns null for the separator.
constexpr int kSeparator = -1;
const QColor kOnFill(125, 125, 125);
const QColor kOnFrame(0, 255, 0);
const QColor kPanel(250, 250, 250);
const QColor kSelected(238, 238, 238);

// The panel's own resources: its template and its icons.
CPE_ResourceModuleSource* ModuleSource() {
  // Made on the first call and then shared by every panel in the process.
  static CPE_ResourceModuleSource source("EditContent");
  return &source;
}

struct ButtonSpec {
  UINT id;
  UINT tipId;
  const FX_WCHAR* tip;
  UINT icon;
  int command;  // 0 for the label buttons
};
// The constructor, OnInitDialog and OnCommand all walk this table. A new button that can look
// switched on also needs a case in the state query in OnInitDialog, or it is drawn as off.
const ButtonSpec kButtons[] = {
    {CFormatDlg::kBold, 4102, u"Bold", 257, kBoldCommand},
    {CFormatDlg::kItalic, 4103, u"Italic", 261, kItalicCommand},
    {CFormatDlg::kUnderline, 33395, u"Underline", 246, kUnderlineCommand},
    {CFormatDlg::kAlignLeft, 4104, u"Align Left", 254, kLeftCommand},
    {CFormatDlg::kCenter, 4105, u"Center", 253, kCenterCommand},
    {CFormatDlg::kAlignRight, 4106, u"Align Right", 255, kRightCommand},
    {CFormatDlg::kStrikeOut, 33396, u"Cross", 245, kStrikeCommand},
    {CFormatDlg::kSuperscript, 33397, u"Superscript", 248, kSuperCommand},
    {CFormatDlg::kSubscript, 33398, u"Subscript", 247, kSubCommand},
    {CFormatDlg::kLineSpacingLabel, 33399, u"Line Spacing", 277, 0},
    {CFormatDlg::kCharSpacingLabel, 33400, u"Character Spacing", 259, 0},
    {CFormatDlg::kHorzScaleLabel, 33401, u"Horizontal Scaling", 263, 0},
};

// The controls that the enabled flag switches (colour and underline stay).
const UINT kSwitched[] = {CFormatDlg::kBold,        CFormatDlg::kItalic,         CFormatDlg::kAlignLeft,
                          CFormatDlg::kCenter,      CFormatDlg::kAlignRight,     CFormatDlg::kStrikeOut,
                          CFormatDlg::kSuperscript, CFormatDlg::kSubscript,      CFormatDlg::kLineSpacingLabel,
                          CFormatDlg::kCharSpacingLabel, CFormatDlg::kHorzScaleLabel, CFormatDlg::kFont,
                          CFormatDlg::kSize,        CFormatDlg::kLineSpacing,    CFormatDlg::kCharSpacing,
                          CFormatDlg::kHorzScale};

const UINT kCombos[] = {CFormatDlg::kFont, CFormatDlg::kSize, CFormatDlg::kLineSpacing, CFormatDlg::kCharSpacing,
                        CFormatDlg::kHorzScale};

// The position in kCombos is also the list's slot in m_Records. An unknown id gives 0, the slot of
// the font list, so pass only ids from kCombos.
size_t ListIndex(UINT id) {
  for (size_t i = 0; i < std::size(kCombos); ++i)
    if (kCombos[i] == id) return i;
  return 0;
}

CFX_WideString Format(const FX_WCHAR* pattern, double value) {
  CFX_WideString text;
  text.Format(pattern, value);
  return text;
}

CFX_WideString FormatInt(int value) { return CFX_WideString::FormatInteger(value); }

// The entries of a list drawn by the panel: the record's text, or the
// separator, black on white, (238, 238, 238) when selected.
class PanelItemDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // The base class is not called, so nothing but the fill and the text is drawn. The separator is
  // known by its user data, not by its text, so a font name cannot be taken for it.
  void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const bool selected = option.state & QStyle::State_Selected;
    p->fillRect(option.rect, selected ? kSelected : QColor(Qt::white));
    const bool separator = index.data(Qt::UserRole).toInt() == kSeparator;
    p->setPen(Qt::black);
    p->drawText(option.rect.adjusted(2, 0, 0, 0), Qt::AlignVCenter | Qt::TextSingleLine,
                separator ? QStringLiteral("-----------------") : index.data(Qt::DisplayRole).toString());
  }
};

}  // namespace

void CFormatPanelButton::enterEvent(QEnterEvent* event) {
  m_bHot = true;
  update();
  QPushButton::enterEvent(event);
}

void CFormatPanelButton::leaveEvent(QEvent* event) {
  m_bHot = false;
  update();
  QPushButton::leaveEvent(event);
}

void CFormatPanelButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // drawRect with a thin pen covers one pixel more than the rectangle's width and height, so the
  // frame is made one smaller to stay inside the button.
  const QRect r = rect().adjusted(0, 0, -1, -1);
  p.fillRect(rect(), kPanel);
  // The on state wins over hovering. Label buttons do not react to being pressed, as they have no
  // command.
  if (IsOn() || (isDown() && !m_bLabel)) {
    p.fillRect(rect(), kOnFill);
    p.setPen(kOnFrame);
    p.drawRect(r);
  } else if (m_bHot) {
    p.setPen(kOnFrame);
    p.drawRect(r);
  }
  if (!m_Icon.isNull()) {
    if (!isEnabled()) p.setOpacity(0.45);
    p.drawImage(QPoint(4, 4), m_Icon);
  }
}

CFormatDlg::CFormatDlg(QWidget* parent) : CDialogEx(kTemplate, "EditContent", parent) {
  // One record list for each combo box, needed before FillLists adds to them.
  m_Records.resize(std::size(kCombos));
  SetControlFactory(kColor, CPDE_ColorButton::Factory(&m_pColorButton));
  for (const ButtonSpec& spec : kButtons) {
    const bool label = spec.command == 0;
    // The factory runs later, when the control is created, so label is captured by value; the
    // loop's own variable is gone by then.
    SetControlFactory(spec.id, [label](QWidget* p, const platform::DialogItemTemplate&) -> QWidget* {
      return new CFormatPanelButton(p, label);
    });
  }
  for (UINT id : kCombos) {
    SetControlFactory(id, [](QWidget* p, const platform::DialogItemTemplate&) -> QWidget* {
      auto* combo = new QComboBox(p);
      combo->setItemDelegate(new PanelItemDelegate(combo));
      return combo;
    });
  }
  SetBackgroundColor(0xFAFAFA);
}

CFormatDlg::~CFormatDlg() {
  for (auto& list : m_Records) list.clear();
}

IPDE_FormatTools* CFormatDlg::Tools() const { return GetFormatTools(m_pApp); }

QComboBox* CFormatDlg::Combo(UINT id) const { return qobject_cast<QComboBox*>(GetDlgItem(id)); }

// Turns a row into its record. Rows and records differ in the font list: rows 0 to 4 hold records
// 0 to 4, row 5 is the separator, and row 6 holds record 5. Null means a bad row, a missing
// control or the separator. Do not keep the pointer across AddRecord, which grows the same list.
const CFormatDlg::ComboRecord* CFormatDlg::RecordAt(UINT id, int index) const {
  QComboBox* combo = Combo(id);
  if (!combo || index < 0 || index >= combo->count()) return nullptr;
  const int at = combo->itemData(index, Qt::UserRole).toInt();
  const auto& list = m_Records[ListIndex(id)];
  return at >= 0 && at < static_cast<int>(list.size()) ? &list[static_cast<size_t>(at)] : nullptr;
}

int CFormatDlg::AddRecord(UINT id, const ComboRecord& record) {
  QComboBox* combo = Combo(id);
  if (!combo) return -1;
  auto& list = m_Records[ListIndex(id)];
  list.push_back(record);
  // The record is stored first, so its index is the list size less one. The return value is the
  // row instead, which is what setCurrentIndex takes.
  combo->addItem(platform::ToQString(record.text), static_cast<int>(list.size()) - 1);
  return combo->count() - 1;
}

void CFormatDlg::FillLists() {
  for (const FX_WCHAR* name : {u"Courier", u"Helvetica", u"Symbol", u"TimesRoman", u"ZapfDingBats"}) {
    ComboRecord r;
    r.text = name;
    AddRecord(kFont, r);
  }
  if (QComboBox* font = Combo(kFont)) font->addItem(QStringLiteral("----------"), kSeparator);
  // Without the toolbar service or its fonts, the list ends at the separator.
  IPDE_Toolbar* pToolbar = GetToolbarService(m_pApp);
  if (IPDE_SysFont* pFonts = pToolbar ? pToolbar->GetSysFont() : nullptr) {
    for (int i = 0; i < pFonts->GetFontCount(); ++i) {
      ComboRecord r;
      CFX_WideString alt;
      pFonts->GetFont(i, r.text, alt);
      // The list keeps records, not strings: its own search finds no name,
      // so every face is appended.
      AddRecord(kFont, r);
    }
  }
  // Each record holds the text shown and the number it stands for, so OnCommand never has to parse
  // text.
  for (int size : {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72}) {
    ComboRecord r;
    r.text = FormatInt(size);
    r.fontSize = static_cast<float>(size);
    AddRecord(kSize, r);
  }
  for (float spacing : {1.0f, 1.2f, 1.4f, 1.5f, 2.0f, 2.5f, 3.0f}) {
    ComboRecord r;
    r.text = Format(u"%.1f", spacing);
    r.lineSpacing = spacing;
    AddRecord(kLineSpacing, r);
  }
  for (float spacing : {-1.0f, -0.75f, -0.5f, -0.25f, -0.1f, 0.0f, 0.1f, 0.25f, 0.5f, 0.75f, 1.0f, 2.0f}) {
    ComboRecord r;
    r.text = Format(u"%.2f", spacing);
    r.charSpacing = spacing;
    AddRecord(kCharSpacing, r);
  }
  for (int scale : {80, 85, 90, 95, 100, 105, 110, 115, 120}) {
    ComboRecord r;
    r.text = FormatInt(scale);
    r.horzScale = scale;
    AddRecord(kHorzScale, r);
  }
}

BOOL CFormatDlg::OnInitDialog() {
  // The base call comes first because the code below looks the controls up with GetDlgItem.
  CDialogEx::OnInitDialog();
  if (m_pColorButton) {
    CFX_WideString tip;
    LoadLangStringEx(tip, nullptr, "Quillon", 4109);
    m_pColorButton->setToolTip(platform::ToQString(tip.IsEmpty() ? CFX_WideString(u"Font Color") : tip));
  }
  for (const ButtonSpec& spec : kButtons) {
    auto* button = dynamic_cast<CFormatPanelButton*>(GetDlgItem(spec.id));
    if (!button) continue;
    CFX_WideString tip;
    LoadLangStringEx(tip, nullptr, "Quillon", spec.tipId);
    button->setToolTip(platform::ToQString(tip.IsEmpty() ? CFX_WideString(spec.tip) : tip));
    if (m_pApp) button->SetIcon(ImageFromBitmap(m_pApp->LoadCachedImage(ModuleSource(), spec.icon)));
    const UINT id = spec.id;
    // The state is read from the tools whenever the query is called, so the button has no copy
    // that could fall behind. The id is captured by value because the loop moves on.
    button->SetStateQuery([this, id]() {
      IPDE_FormatTools* pTools = Tools();
      if (!pTools) return false;
      switch (id) {
        case kBold: return pTools->IsBold() != 0;
        case kItalic: return pTools->IsItalic() != 0;
        case kUnderline: return pTools->IsUnderline() != 0;
        case kStrikeOut: return pTools->IsStrikeout() != 0;
        case kSuperscript: return pTools->IsSuperscript() != 0;
        case kSubscript: return pTools->IsSubscript() != 0;
        case kAlignLeft: return pTools->GetAlign() == 0;
        case kCenter: return pTools->GetAlign() == 1;
        case kAlignRight: return pTools->GetAlign() == 2;
        default: return false;
      }
    });
  }
  FillLists();
  for (UINT id : kCombos)
    if (QComboBox* combo = Combo(id); combo && combo->count() > 0) combo->setCurrentIndex(0);
  // These are the first entries of the lists, selected just above. Change them together with
  // FillLists, or the panel will show values that the tools do not hold.
  if (IPDE_FormatTools* pTools = Tools()) {
    pTools->SetFontName(u"Courier");
    pTools->SetFontSize(8);
    pTools->SetLineLeading(1.0f);
    pTools->SetCharSpace(-1.0f);
    pTools->SetHorzScale(80);
  }
  // SetControlsEnabled returns early when the flag does not change, so it is set to 1 here to make
  // sure that the next call really disables the controls.
  m_bEnabled = 1;
  SetControlsEnabled(0);
  AttachIdlePass();
  return TRUE;
}

void CFormatDlg::showEvent(QShowEvent* event) {
  CDialogEx::showEvent(event);
  // The panel may not have been inside the main window yet during OnInitDialog, so the search for
  // the pass is repeated on showing.
  AttachIdlePass();
}

void CFormatDlg::AttachIdlePass() {
  if (m_pIdlePass) return;
  // The main frame owns its pass as a direct child of its window.
  QWidget* pWindow = window();
  // A panel that is its own window has no frame to search. Without a pass, a timer calls
  // IdleUpdate every 200 ms, five times a second, until a later call finds one.
  auto* pPass = pWindow && pWindow != this
                    ? pWindow->findChild<CPE_ToolbarUpdatePass*>(QString(), Qt::FindDirectChildrenOnly)
                    : nullptr;
  if (pPass) {
    m_pIdlePass = pPass;
    connect(pPass, &CPE_ToolbarUpdatePass::passRan, this, [this] { IdleUpdate(); });
    // The timer goes once the pass is connected, or IdleUpdate would run from both.
    delete m_pIdle;
    m_pIdle = nullptr;
    return;
  }
  if (m_pIdle) return;
  m_pIdle = new QTimer(this);
  m_pIdle->setInterval(200);
  connect(m_pIdle, &QTimer::timeout, this, [this] { IdleUpdate(); });
  m_pIdle->start();
}

void CFormatDlg::SetControlsEnabled(int bEnabled) {
  // IdleUpdate asks for 0 on each run while another tool is current, so an unchanged state must
  // cost nothing. Both sides are compared as 0 or 1, so any nonzero argument means enabled.
  if ((bEnabled ? 1 : 0) == m_bEnabled) return;
  m_bEnabled = bEnabled ? 1 : 0;
  for (UINT id : kSwitched)
    if (QWidget* pWidget = GetDlgItem(id)) pWidget->setEnabled(m_bEnabled != 0);
  update();
}

void CFormatDlg::IdleUpdate() {
  IPDE_Tool* pTool = m_pApp ? m_pApp->GetCurrentTool() : nullptr;
  CFX_ByteString name;
  if (pTool) pTool->GetName(name);
  // This only ever disables. Choosing one of the two tools does not enable the controls by itself;
  // OnTextFormatChanged does that.
  if (!pTool || (name != "ContentAddTextObj" && name != "EditTextAndImages")) SetControlsEnabled(0);
}

void CFormatDlg::FireCommand(int nCmdId) {
  IPDE_FormatTools* pTools = Tools();
  if (CReader_ToolbarHandler* pHandler = pTools ? pTools->GetToolbarHandler() : nullptr) pHandler->OnCommand(nCmdId);
}

BOOL CFormatDlg::OnCommand(UINT id, UINT code) {
  IPDE_FormatTools* pTools = Tools();
  if (code == platform::CBN_SELCHANGE) {
    QComboBox* combo = Combo(id);
    const ComboRecord* pRecord = combo ? RecordAt(id, combo->currentIndex()) : nullptr;
    // Choosing the separator gives no record: the message counts as handled, but no value is set
    // and no command fired.
    if (!pTools || !pRecord) return TRUE;
    switch (id) {
      case kFont:
        pTools->SetFontName(pRecord->text);
        FireCommand(kFontCommand);
        break;
      case kSize:
        pTools->SetFontSize(pRecord->fontSize);
        FireCommand(kSizeCommand);
        break;
      case kLineSpacing:
        pTools->SetLineLeading(pRecord->lineSpacing);
        FireCommand(kLineSpaceCommand);
        break;
      case kCharSpacing:
        pTools->SetCharSpace(pRecord->charSpacing);
        FireCommand(kCharSpaceCommand);
        break;
      case kHorzScale:
        pTools->SetHorzScale(pRecord->horzScale);
        FireCommand(kHorzScaleCommand);
        break;
      default:
        return FALSE;
    }
    return TRUE;
  }
  if (code != BN_CLICKED) return FALSE;
  if (!pTools) return TRUE;
  if (id == kColor) {
    FireCommand(kColorCommand);
    COLORREF color = 0;
    // Read after the command has returned, so the button shows the colour the tools hold by then.
    pTools->GetTextColor(color);
    if (m_pColorButton) m_pColorButton->SetColor(color);
    return TRUE;
  }
  for (const ButtonSpec& spec : kButtons) {
    // Label buttons have command 0 and are passed over, so a click on one ends at the last return
    // without an effect.
    if (spec.id != id || !spec.command) continue;
    FireCommand(spec.command);
    if (QWidget* pWidget = GetDlgItem(id)) pWidget->update();
    // One click can change several buttons: alignment is a single value, so choosing Center
    // switches Align Left off, and that button has to be drawn again too.
    if (id == kBold || id == kItalic || id == kUnderline || id == kAlignLeft || id == kCenter || id == kAlignRight)
      update();
    return TRUE;
  }
  return TRUE;
}

void CFormatDlg::SelectOrAppend(UINT id, const std::function<bool(const ComboRecord&)>& match,
                                const ComboRecord& record) {
  QComboBox* combo = Combo(id);
  if (!combo) return;
  // The first matching row wins, and rows without a record are passed over. A value not found is
  // appended and stays: size 13.5 joins the 16 standard sizes as 13.50 in row 16, and the next
  // call finds it there.
  for (int i = 0; i < combo->count(); ++i) {
    const ComboRecord* pRecord = RecordAt(id, i);
    if (pRecord && match(*pRecord)) {
      combo->setCurrentIndex(i);
      return;
    }
  }
  combo->setCurrentIndex(AddRecord(id, record));
}

void CFormatDlg::OnTextFormatChanged() {
  SetControlsEnabled(1);
  IPDE_FormatTools* pTools = Tools();
  if (!pTools) return;
  ComboRecord r;
  r.text = pTools->GetFontName();
  const CFX_WideString font = r.text;
  // Case is ignored, so helvetica selects the Helvetica entry instead of adding a second one.
  SelectOrAppend(kFont, [&](const ComboRecord& e) { return e.text.EqualNoCase(font.AsStringView()); }, r);
  const float size = pTools->GetFontSize();
  r = ComboRecord();
  r.text = Format(u"%.2f", size);
  r.fontSize = size;
  // Numbers are matched by value, not by text: 12 finds the entry shown as 12, although a new
  // entry would read 12.00.
  SelectOrAppend(kSize, [&](const ComboRecord& e) { return !e.text.IsEmpty() && e.fontSize == size; }, r);
  const float leading = pTools->GetLineLeading();
  r = ComboRecord();
  r.text = Format(u"%.2f", leading);
  r.lineSpacing = leading;
  // The comparison is exact. A spacing that is off by a rounding error matches no entry and gets a
  // row of its own, even if it is shown with the same digits.
  SelectOrAppend(kLineSpacing, [&](const ComboRecord& e) { return e.lineSpacing == leading; }, r);
  const float space = pTools->GetCharSpace();
  r = ComboRecord();
  r.text = Format(u"%.2f", space);
  r.charSpacing = space;
  SelectOrAppend(kCharSpacing, [&](const ComboRecord& e) { return e.charSpacing == space; }, r);
  const int scale = pTools->GetHorzScale();
  r = ComboRecord();
  r.text = FormatInt(scale);
  r.horzScale = scale;
  SelectOrAppend(kHorzScale, [&](const ComboRecord& e) { return e.horzScale == scale; }, r);
  update();
}
