/*
 * Shows the installed conversion languages as a list with ticks and keeps the ticked codes in the
 * settings store. OnInitDialog fills and sorts the list, then CheckSavedLanguages applies the
 * saved codes, or the defaults when there are none. Clicks, double clicks and the space bar all
 * end in ToggleItem, which keeps tick and selection equal. OnOK collects the ticked codes and
 * writes them. GetSavedLanguages reads the same setting and works without the dialog being shown.
 */
#include "print/export/CExport_LangSettingDlg.h"

#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTreeWidget>

#include "api/IPDE_App.h"
#include "api/IPDE_OCRConverter.h"
#include "api/IReader_RegistryManager.h"
#include "app/core/CPE_AppImpl.h"
#include "app/core/app_host.h"
#include "platform/ui/qt_string.h"

namespace {

constexpr const FX_WCHAR* kSection = u"ConvertToOther";
constexpr const FX_WCHAR* kKey = u"CurrentLanguage";

std::vector<CFX_WideString> SplitCodes(const CFX_WideString& list) {
  std::vector<CFX_WideString> codes;
  CFX_WideString code;
  // The loop runs one step past the end and treats that step as a comma, so the last code is
  // stored without a closing separator. Empty pieces are dropped: "en, fr" gives "en" and "fr",
  // with nothing for the gap between comma and space.
  for (int i = 0; i <= list.GetLength(); ++i) {
    const FX_WCHAR c = i < list.GetLength() ? list[i] : u',';
    if (c == u' ' || c == u',' || c == u'\t' || c == u'\r' || c == u'\n') {
      if (!code.IsEmpty())
        codes.push_back(code);
      code.Empty();
    } else {
      code += c;
    }
  }
  return codes;
}

}  // namespace

CExport_LangSettingDlg::CExport_LangSettingDlg(IPDE_App* host, QWidget* parent, int layoutMode)
    : CPDE_DialogEx(kTemplate, parent, host, nullptr, "Quillon", TRUE, FALSE, TRUE),
      m_pHost(host),
      m_nLayoutMode(layoutMode) {}

IPDE_App* CExport_LangSettingDlg::Host() const { return m_pHost ? m_pHost : static_cast<IPDE_App*>(GetHostApp()); }

QTreeWidget* CExport_LangSettingDlg::GetList() const { return qobject_cast<QTreeWidget*>(GetDlgItem(kList)); }

bool CExport_LangSettingDlg::IsCodeInList(const CFX_WideString& list, const CFX_WideString& code) {
  for (const CFX_WideString& part : SplitCodes(list)) {
    // Whole codes are compared, so "zh" is not found in a list that holds "zh_cn".
    if (part == code)
      return true;
  }
  return false;
}

CFX_WideString CExport_LangSettingDlg::NormalizeCodes(const CFX_WideString& saved) {
  CFX_WideString text;
  for (const CFX_WideString& code : SplitCodes(saved))
    text += code + u",";
  return text;
}

CFX_WideString CExport_LangSettingDlg::DefaultLanguages() {
  IPDE_App* pHost = Host();
  IPDE_OCRConverter* pConverter = pHost ? pHost->GetOCRConverter() : nullptr;
  if (!pConverter)
    return CFX_WideString();
  // The id starts at 0 and ids not listed below keep "en", so an unknown interface language falls
  // back to the languages for English.
  int id = 0;
  pHost->GetLanguageIdTo(id);
  const char* code = "en";
  switch (id) {
    case 6:
      code = "zh_cn";
      break;
    case 7:
      code = "zh_tw";
      break;
    case 9:
      code = "nl";
      break;
    case 13:
      code = "fr";
      break;
    case 15:
      code = "de";
      break;
    case 17:
      code = "it";
      break;
    case 18:
      code = "ko";
      break;
    case 32:
      code = "ja";
      break;
    default:
      break;
  }
  return pConverter->GetLanguagesForUILanguage(code);
}

CFX_WideString CExport_LangSettingDlg::GetSavedLanguages(int bEmpty) {
  if (bEmpty)
    return CFX_WideString();
  IPDE_App* pHost = Host();
  IReader_RegistryManager* pRegistry = pHost ? pHost->GetRegistryManager() : nullptr;
  CFX_WideString saved;
  if (pRegistry)
    pRegistry->GetString(saved, kSection, kKey, u"");
  // A saved text of separators alone normalizes to an empty one and so counts as nothing saved.
  const CFX_WideString codes = NormalizeCodes(saved);
  return codes.IsEmpty() ? DefaultLanguages() : codes;
}

void CExport_LangSettingDlg::CheckSavedLanguages() {
  IPDE_App* pHost = Host();
  IReader_RegistryManager* pRegistry = pHost ? pHost->GetRegistryManager() : nullptr;
  CFX_WideString saved;
  if (pRegistry)
    pRegistry->GetString(saved, kSection, kKey, u"");
  CFX_WideString codes = NormalizeCodes(saved);
  if (codes.IsEmpty()) {
    codes = DefaultLanguages();
    // The defaults are stored as soon as they are applied, so they remain saved even if the dialog
    // is then cancelled. Without a converter they are empty and nothing is written.
    if (!codes.IsEmpty() && pRegistry)
      pRegistry->WriteString(kSection, kKey, codes.c_str());
  }
  QTreeWidget* pList = GetList();
  if (!pList)
    return;
  for (int row = 0; row < pList->topLevelItemCount(); ++row) {
    QTreeWidgetItem* pItem = pList->topLevelItem(row);
    const CFX_WideString code = platform::FromQString(pItem->data(0, Qt::UserRole).toString());
    const bool on = IsCodeInList(codes, code);
    pItem->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
    pItem->setSelected(on);
    // NoUpdate moves the current item without touching the selection set just above. After the
    // loop the last ticked row is the current one.
    if (on)
      pList->setCurrentItem(pItem, 0, QItemSelectionModel::NoUpdate);
  }
}

BOOL CExport_LangSettingDlg::OnInitDialog() {
  CPDE_DialogEx::OnInitDialog();
  QTreeWidget* pList = GetList();
  if (pList) {
    pList->setColumnCount(1);
    pList->header()->hide();
    pList->header()->setStretchLastSection(true);
    pList->setSelectionMode(QAbstractItemView::MultiSelection);
    pList->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The view emits itemClicked on the mouse release, after the viewport filter has seen the
    // press or double click; the flag set there decides whether this click counts.
    QObject::connect(pList, &QTreeWidget::itemClicked, pList, [this, pList](QTreeWidgetItem* pItem) {
      // The release that ends a double click is no click of its own.
      if (m_bAfterDoubleClick) {
        m_bAfterDoubleClick = false;
        return;
      }
      ToggleItem(pList->indexOfTopLevelItem(pItem));
    });
    pList->viewport()->installEventFilter(this);
    pList->installEventFilter(this);
  }
  IPDE_App* pHost = Host();
  IPDE_OCRConverter* pConverter = pHost ? pHost->GetOCRConverter() : nullptr;
  // Without a converter the list stays empty, and the saved choice is neither read nor changed
  // here.
  if (!pConverter || !pList)
    return FALSE;
  pConverter->SetLayoutMode(m_nLayoutMode);
  std::vector<CFX_WideString> names;
  std::vector<CFX_WideString> keys;
  std::vector<CFX_WideString> codes;
  pConverter->GetLanguageList(names, keys, codes);
  // The three lists run in parallel, one language per index; the loop stops at the shortest.
  for (size_t i = 0; i < names.size() && i < keys.size() && i < codes.size(); ++i) {
    if (!pConverter->IsLanguageInstalled(keys[i]))
      continue;
    // The tree given as parent takes ownership of the item. Its code travels in the user data,
    // where ticking and saving read it.
    auto* pItem = new QTreeWidgetItem(pList, QStringList(platform::ToQString(names[i])));
    pItem->setData(0, Qt::UserRole, platform::ToQString(codes[i]));
    pItem->setCheckState(0, Qt::Unchecked);
    // The dialog's own click handling toggles the tick: the view toggling
    // it too would undo a click on the check box.
    pItem->setFlags(pItem->flags() & ~Qt::ItemIsUserCheckable);
  }
  // Sorting comes before ticking, so the current item is the last ticked one in the order shown.
  // OnOK writes the codes in this order too.
  pList->sortItems(0, Qt::AscendingOrder);
  CheckSavedLanguages();
  return TRUE;
}

void CExport_LangSettingDlg::ToggleItem(int row) {
  QTreeWidget* pList = GetList();
  QTreeWidgetItem* pItem = pList && row >= 0 ? pList->topLevelItem(row) : nullptr;
  if (!pItem)
    return;
  const bool on = pItem->checkState(0) != Qt::Checked;
  pItem->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
  // Set explicitly, because in multi-selection mode the click itself has already changed the
  // selection, which could otherwise drift from the tick.
  pItem->setSelected(on);
  pList->setCurrentItem(pItem, 0, QItemSelectionModel::NoUpdate);
}

bool CExport_LangSettingDlg::IsOnCheckBox(QTreeWidgetItem* pItem, const QPoint& point) const {
  QTreeWidget* pList = GetList();
  if (!pList || !pItem)
    return false;
  QStyleOptionViewItem option;
  option.initFrom(pList);
  option.rect = pList->visualItemRect(pItem);
  // The style reserves room for the check box only when this feature is set; without it the
  // rectangle would not match the box drawn.
  option.features |= QStyleOptionViewItem::HasCheckIndicator;
  return pList->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, pList).contains(point);
}

bool CExport_LangSettingDlg::eventFilter(QObject* watched, QEvent* event) {
  QTreeWidget* pList = GetList();
  // The space bar ticks the current item, as the list's own check boxes did.
  if (pList && watched == pList && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space) {
    if (QTreeWidgetItem* pItem = pList->currentItem())
      ToggleItem(pList->indexOfTopLevelItem(pItem));
    // The key is consumed here, so the view does not also act on it with its own selection
    // handling.
    return true;
  }
  // A fresh press clears a flag left over from a double click whose release gave no itemClicked,
  // as on empty space; otherwise the next real click would be swallowed.
  if (pList && watched == pList->viewport() && event->type() == QEvent::MouseButtonPress)
    m_bAfterDoubleClick = false;
  if (pList && watched == pList->viewport() && event->type() == QEvent::MouseButtonDblClick) {
    m_bAfterDoubleClick = true;
    const QPoint point = static_cast<QMouseEvent*>(event)->position().toPoint();
    QTreeWidgetItem* pItem = pList->itemAt(point);
    if (pItem) {
      // The first click of the pair has already toggled the item. On the check box the second one
      // toggles it back, so an unticked item ends unticked; elsewhere on the row the item is
      // toggled just once and ends ticked.
      if (IsOnCheckBox(pItem, point))
        ToggleItem(pList->indexOfTopLevelItem(pItem));
      pList->setCurrentItem(pItem, 0, QItemSelectionModel::NoUpdate);
    }
    return true;
  }
  return CPDE_DialogEx::eventFilter(watched, event);
}

void CExport_LangSettingDlg::OnOK() {
  // The ticked languages in list order.
  CFX_WideString text;
  if (QTreeWidget* pList = GetList()) {
    for (int row = 0; row < pList->topLevelItemCount(); ++row) {
      QTreeWidgetItem* pItem = pList->topLevelItem(row);
      if (pItem->checkState(0) == Qt::Checked)
        text += platform::FromQString(pItem->data(0, Qt::UserRole).toString()) + u",";
    }
  }
  IPDE_App* pHost = Host();
  // With nothing ticked an empty text is stored, which later reads treat as nothing saved, so the
  // defaults come back.
  if (IReader_RegistryManager* pRegistry = pHost ? pHost->GetRegistryManager() : nullptr)
    pRegistry->WriteString(kSection, kKey, text.c_str());
  EndDialog(IDOK);
}
