/*
 * Shows failed outputs of a run as a tree with one expanded root per failure. DoModal and Create
 * both go through SetList first, because OnInitDialog builds the tree from m_Results while the
 * dialog is being created. The tree holds copied text, while m_Results holds pointers into the
 * caller's vector.
 */
#include "pagedesign/batch/CPDE_PDErrorDlg.h"

#include <QFontMetrics>
#include <QTreeWidget>

#include "pagedesign/CPDE_PageDesignModule.h"
#include "pagedesign/dialogs/page_design_dialogs.h"
#include "platform/ui/DpiProvider.h"
#include "platform/ui/qt_string.h"

namespace {

constexpr UINT kExistsText = 4497;
constexpr UINT kInUseText = 4510;
constexpr UINT kSavingText = 4496;
constexpr UINT kLabelsText = 4502;

}  // namespace

CPDE_PDErrorDlg::CPDE_PDErrorDlg(CPDE_PageDesignModule* pModule, QWidget* pOwner)
    : platform::CDialogEx(kTemplateId, "Quillon", pOwner), m_pModule(pModule) {}

void CPDE_PDErrorDlg::SetList(const std::vector<PDE_PD_BATCH_RESULT>& results) {
  m_Results.clear();
  // The loop variable must stay a reference: its address is kept, and the address of a copy would
  // dangle after each round.
  for (const PDE_PD_BATCH_RESULT& result : results) m_Results.push_back(&result);
}

int CPDE_PDErrorDlg::DoModal(const std::vector<PDE_PD_BATCH_RESULT>& results) {
  SetList(results);
  return platform::CDialogEx::DoModal();
}

BOOL CPDE_PDErrorDlg::Create(const std::vector<PDE_PD_BATCH_RESULT>& results) {
  SetList(results);
  return platform::CDialogEx::Create();
}

BOOL CPDE_PDErrorDlg::OnInitDialog() {
  platform::CDialogEx::OnInitDialog();
  TranslatePageDesignDialog(m_pModule, this);
  auto* pTree = qobject_cast<QTreeWidget*>(GetDlgItem(kTree));
  if (!pTree) return TRUE;
  pTree->setHeaderHidden(true);
  pTree->setRootIsDecorated(true);
  const int height = platform::ScaleFrom96(kItemHeight);
  // The three labels: before the first "/", between the first and the
  // second, after the second.
  const CFX_WideString labels = m_pModule ? m_pModule->LoadText(kLabelsText) : CFX_WideString();
  // With the text "a/b/c" the slashes are at 1 and 3, giving "a", "b" and "c". Without a slash the
  // whole text becomes the first label and the others stay empty; with one slash the second label
  // takes the rest.
  const int first = labels.Find(u'/');
  const int second = first >= 0 ? labels.Find(u'/', first + 1) : -1;
  const CFX_WideString label1 = first >= 0 ? labels.Left(first) : labels;
  const CFX_WideString label2 = first >= 0 ? (second >= 0 ? labels.Mid(first + 1, second - first - 1) : labels.Mid(first + 1))
                                           : CFX_WideString();
  const CFX_WideString label3 = second >= 0 ? labels.Mid(second + 1) : CFX_WideString();
  const QFontMetrics metrics(pTree->font());
  auto item = [height, &metrics](QTreeWidgetItem* pItem, const CFX_WideString& text) {
    const QString shown = platform::ToQString(text);
    pItem->setText(0, shown);
    // A hint of no width would be ignored, and the height with it.
    pItem->setSizeHint(0, QSize(metrics.horizontalAdvance(shown) + metrics.averageCharWidth(), height));
    return pItem;
  };
  for (const PDE_PD_BATCH_RESULT* pResult : m_Results) {
    CFX_WideString reason;
    // Kinds other than 1 and 2, or a missing module, leave the root without a reason, but its
    // three children are still added.
    if (pResult->kind == 1 && m_pModule) reason = m_pModule->LoadText(kExistsText);
    if (pResult->kind == 2 && m_pModule) reason = m_pModule->LoadText(kInUseText);
    QTreeWidgetItem* pRoot = item(new QTreeWidgetItem(pTree), reason);
    item(new QTreeWidgetItem(pRoot), label1 + pResult->source);
    // The status child is added even when its text is empty, so the target stays the third child.
    item(new QTreeWidgetItem(pRoot),
         pResult->saved == 0 ? label2 + (m_pModule ? m_pModule->LoadText(kSavingText) : CFX_WideString()) : CFX_WideString());
    item(new QTreeWidgetItem(pRoot), label3 + pResult->target);
    pRoot->setExpanded(true);
  }
  return TRUE;
}
