/*
 * Moves preference values between the registry manager and the controls of one page. OnInitDialog
 * prepares the controls once and ends with Reload, which also runs by itself when the page is
 * shown again; Save takes the values back out of the controls. In between, m_nOpacity follows the
 * slider, while m_TimeOut keeps the value last read so that Save can fall back on it.
 */
#include "annot/markup/CPDE_MarkupAnnotPreferComment.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QSlider>

#include <algorithm>

#include "api/IPDE_App.h"
#include "api/IPDE_Markup.h"
#include "api/IPopup_Mgr.h"
#include "api/IReader_RegistryManager.h"
#include "platform/ui/qt_string.h"

namespace {

constexpr const FX_WCHAR kAnnotation[] = u"Annotation";
constexpr const FX_WCHAR kInk[] = u"Annotation\\Ink";

}  // namespace

CPDE_MarkupAnnotPreferComment::CPDE_MarkupAnnotPreferComment(IPDE_App* pApp)
    : CPDE_PageDialog(kTemplate, nullptr, pApp, nullptr, "MarkupAnnot", TRUE, FALSE, TRUE), m_pApp(pApp) {}

QComboBox* CPDE_MarkupAnnotPreferComment::GetTimeOutList() const {
  return qobject_cast<QComboBox*>(GetDlgItem(kTimeOutList));
}

QSlider* CPDE_MarkupAnnotPreferComment::GetSlider() const { return qobject_cast<QSlider*>(GetDlgItem(kOpacitySlider)); }

BOOL CPDE_MarkupAnnotPreferComment::OnInitDialog() {
  CPDE_PageDialog::OnInitDialog();
  if (QComboBox* pList = GetTimeOutList()) {
    if (QLineEdit* pEdit = pList->lineEdit()) {
      // Typing takes up to six digits; choosing "infinite" is no typing (a
      // length limit of the field would cut the item's text).
      pEdit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,6}")), pEdit));
    }
  }
  if (QSlider* pSlider = GetSlider()) {
    // The range must stand before Reload sets the value: a QSlider starts with 0 to 99, so a
    // stored 100 would be cut to 99.
    pSlider->setRange(0, 100);
    QObject::connect(pSlider, &QSlider::valueChanged, this, [this](int value) {
      m_nOpacity = value;
      SetDlgItemInt(kOpacityText, value);
    });
  }
  Reload();
  return TRUE;
}

void CPDE_MarkupAnnotPreferComment::Reload() {
  IReader_RegistryManager* pRegistry = m_pApp ? m_pApp->GetRegistryManager() : nullptr;
  QComboBox* pList = GetTimeOutList();
  if (pList) {
    // Emptied first because Reload can run many times on the same list; otherwise the items would
    // pile up.
    pList->clear();
    for (const char* item : {"2", "5", "10", "15", "20", "25", "infinite"})
      pList->addItem(QString::fromLatin1(item));
  }
  m_TimeOut = u"2";
  m_AllowCreate = u"Yes";
  if (pRegistry) {
    pRegistry->GetString(m_TimeOut, kInk, u"TimeOut", u"2");
    pRegistry->GetInt(kInk, u"bEnable", 0);
    pRegistry->GetString(m_AllowCreate, kInk, u"AllowCreate", u"Yes");
  }
  CheckDlgButton(kAllowCreateCheck,
                 m_AllowCreate.CompareNoCase(u"Yes") == 0 ? platform::BST_CHECKED : platform::BST_UNCHECKED);
  if (pList) {
    int index = -1;
    if (m_TimeOut.CompareNoCase(u"-1") == 0) {
      index = kInfiniteItem;
    } else {
      const QString text = platform::ToQString(m_TimeOut);
      for (int i = 0; i < pList->count() && index < 0; ++i)
        if (pList->itemText(i).startsWith(text, Qt::CaseInsensitive))
          index = i;
      if (index < 0) {
        // A stored time that the list lacks gets an item of its own: "30" matches none of the
        // seven and is added at index 7.
        pList->addItem(text);
        index = pList->count() - 1;
      }
    }
    pList->setCurrentIndex(index);
  }
  // Kept unclamped: with a stored 150 the slider and the text show 100, and Save writes 150 back
  // unless the slider was moved.
  m_nOpacity = pRegistry ? pRegistry->GetInt(kAnnotation, u"PopupOpacity", 70) : 70;
  if (QSlider* pSlider = GetSlider()) {
    // The stored value changes only when the user moves the slider.
    pSlider->blockSignals(true);
    pSlider->setValue(std::clamp(m_nOpacity, 0, 100));
    pSlider->blockSignals(false);
  }
  // With the signals blocked the valueChanged lambda did not run, so the text is set here.
  SetDlgItemInt(kOpacityText, std::clamp(m_nOpacity, 0, 100));
}

void CPDE_MarkupAnnotPreferComment::Save() {
  IReader_RegistryManager* pRegistry = m_pApp ? m_pApp->GetRegistryManager() : nullptr;
  if (!pRegistry || !IsCreated())
    return;
  pRegistry->WriteInt(kAnnotation, u"PopupOpacity", m_nOpacity);
  CFX_WideString timeOut;
  if (QComboBox* pList = GetTimeOutList()) {
    timeOut = platform::FromQString(pList->currentText());
    if (timeOut.IsEmpty()) {
      // An emptied field keeps the stored time-out.
      timeOut = m_TimeOut;
      pList->setEditText(platform::ToQString(timeOut));
    } else if (pList->currentIndex() == kInfiniteItem && pList->currentText() == pList->itemText(kInfiniteItem)) {
      // Both tests are needed: typing in an editable combo box can leave currentIndex on the old
      // item, so "30" typed over "infinite" may still have index 6 and must be stored as "30".
      timeOut = u"-1";
    }
  }
  pRegistry->WriteString(kInk, u"AllowCreate",
                         IsDlgButtonChecked(kAllowCreateCheck) == platform::BST_CHECKED ? u"Yes" : u"No");
  pRegistry->WriteString(kInk, u"TimeOut", timeOut.c_str());
  if (IPDE_Markup* pMarkup = GetMarkupAnnot(m_pApp))
    if (IPopup_Mgr* pMgr = pMarkup->GetPopupMgr())
      pMgr->UpdateVisibleNotes(nullptr);
}

void CPDE_MarkupAnnotPreferComment::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Escape) {
    // Accepting the key stops Qt from handing it on to the parent widget, where a dialog would
    // take it as confirm or cancel.
    event->accept();
    return;
  }
  CPDE_PageDialog::keyPressEvent(event);
}
