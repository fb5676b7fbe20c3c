/*
 * Builds a Qt dialog from a Windows dialog template and offers Win32-style calls on its controls
 * by numeric id. The constructors choose the template, and Init derives font, units and size from
 * it; the controls follow when Create or DoModal first runs BuildControls. CreateControl maps
 * class name and style to a widget, and controls_ keeps the results in template order for the item
 * methods to search. Widget signals arrive at OnCommand, which passes OK and Cancel to OnOK and
 * OnCancel. OnOK closes the dialog only after UpdateData has succeeded.
 */
#include "platform/ui/CDialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSlider>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QTabBar>
#include <QTreeWidget>

#include <cmath>
#include <type_traits>

#include "platform/ui/CDataExchange.h"
#include "platform/ui/control_classes.h"
#include "platform/ui/owner_drawn_controls.h"
#include "platform/ui/qt_string.h"
#include "platform/ui/window_fit.h"
#include "platform/ui/window_styles.h"

namespace platform {

namespace {

// Holds the text as it was set, for widgets that show it changed or have no text of their own.
// GetControlText reads it back from here.
const char kTextProperty[] = "fvText";
// Set for labels with SS_NOPREFIX, whose ampersands are ordinary characters.
const char kNoPrefixProperty[] = "fvNoPrefix";

bool IsClass(const CFX_WideString& name, const char16_t* expected) {
  return name.EqualNoCase(expected);
}

bool IsRadioStyle(DWORD style) {
  // The button type is a number in the low bits, not a set of flags, so it is masked out and
  // compared as a whole.
  const DWORD type = style & BS_TYPEMASK;
  return type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
}

// Labels show "&x" as an underlined x; Qt labels without a buddy do not, so
// the ampersands are taken out of what is shown ("&&" shows one "&").
QString WithoutMnemonics(const QString& text) {
  // "&Save && close" becomes "Save & close". A single ampersand at the very end is dropped.
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == u'&') {
      if (i + 1 < text.size() && text[i + 1] == u'&') {
        out += u'&';
        ++i;
      }
      continue;
    }
    out += text[i];
  }
  return out;
}

// The faces that Windows dialog templates name for the shell's UI font
// stand for the desktop's UI font here.
bool IsShellDialogFace(const QString& face) {
  // An empty face counts as well, so a template that names no font gets the desktop's.
  return face.isEmpty() || face.compare(u"MS Shell Dlg", Qt::CaseInsensitive) == 0 ||
         face.compare(u"MS Shell Dlg 2", Qt::CaseInsensitive) == 0 ||
         face.compare(u"MS Sans Serif", Qt::CaseInsensitive) == 0 ||
         face.compare(u"Tahoma", Qt::CaseInsensitive) == 0 ||
         face.compare(u"Segoe UI", Qt::CaseInsensitive) == 0;
}

// Check boxes and radio buttons without the AUTO styles leave their state to
// the owner, who sets it in answer to BN_CLICKED.
class ManualCheckBox : public QCheckBox {
 public:
  using QCheckBox::QCheckBox;

 protected:
  // Qt calls this on a click before it emits clicked. Doing nothing leaves the state for the owner
  // to set, for instance with CheckDlgButton.
  void nextCheckState() override {}
};

class ManualRadioButton : public QRadioButton {
 public:
  using QRadioButton::QRadioButton;

 protected:
  void nextCheckState() override {}
};

// Check boxes and radio buttons with BS_MULTILINE: the text wraps over the
// control's width below the first line, the indicator stands at the top,
// and the whole control takes clicks.
template <typename Base>
class WrappingButton : public Base {
 public:
  // manual makes the choice here that ManualCheckBox and ManualRadioButton make by their type, so
  // one template serves all four combinations.
  WrappingButton(const QString& text, QWidget* parent, bool manual)
      : Base(text, parent), manual_(manual) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QStylePainter painter(this);
    QStyleOptionButton option;
    this->initStyleOption(&option);
    const QString text = option.text;
    // The style would not wrap the text, so it is taken out of the option and drawn separately
    // below.
    option.text.clear();
    // The rectangle is one text line high, so a style that centres the indicator puts it beside
    // the first line instead of halfway down the control.
    option.rect = QRect(0, 0, this->width(), this->fontMetrics().height());
    constexpr bool radio = std::is_base_of_v<QRadioButton, Base>;
    const QRect indicator = this->style()->subElementRect(
        radio ? QStyle::SE_RadioButtonIndicator : QStyle::SE_CheckBoxIndicator, &option, this);
    QStyleOptionButton box = option;
    box.rect = indicator;
    painter.drawPrimitive(radio ? QStyle::PE_IndicatorRadioButton : QStyle::PE_IndicatorCheckBox,
                          box);
    const QRect textRect = this->rect().adjusted(indicator.right() + 5, 0, 0, 0);
    this->style()->drawItemText(&painter, textRect,
                                Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap |
                                    Qt::TextShowMnemonic,
                                option.palette, this->isEnabled(), text, QPalette::WindowText);
  }
  // The base classes take clicks in the area the style computes for its own layout, which need not
  // cover the wrapped lines.
  bool hitButton(const QPoint& pos) const override { return this->rect().contains(pos); }
  void nextCheckState() override {
    if (!manual_) Base::nextCheckState();
  }

 private:
  bool manual_;
};

// A group box drawn as the templates expect it: its frame starts halfway
// down the title, which interrupts the top line. The style's own box puts
// the frame below the title, about a line lower, where the first controls
// of a template already stand.
class TemplateGroupBox : public QGroupBox {
 public:
  using QGroupBox::QGroupBox;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    const QFontMetrics metrics(font());
    const int top = metrics.height() / 2;
    // Right and bottom stay two pixels inside, which leaves room for the light line drawn one
    // pixel further on in the second pass.
    const QRect frame = rect().adjusted(0, top, -2, -2);
    QString plain = title();
    // Doubled ampersands are parked as U+0001 while the single ones are removed, then come back as
    // one: "A && &B" is measured as "A & B".
    plain.replace(QStringLiteral("&&"), QStringLiteral("\x01")).remove(u'&').replace(u'\x01', u'&');
    const int textLeft = 8;
    // Sets where the top line resumes. With a title 40 pixels wide it stops at x = 6 and goes on
    // at 8 + 40 + 4 = 52.
    const int textRight = plain.isEmpty() ? textLeft : textLeft + metrics.horizontalAdvance(plain) + 4;
    // An etched line: dark, with a light one inside it.
    for (int pass = 0; pass < 2; ++pass) {
      painter.setPen(palette().color(pass == 0 ? QPalette::Mid : QPalette::Light));
      const QRect r = frame.translated(pass, pass);
      painter.drawLine(r.left(), r.top(), r.left(), r.bottom());
      painter.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
      painter.drawLine(r.right(), r.top(), r.right(), r.bottom());
      painter.drawLine(r.left(), r.top(), textLeft - 2, r.top());
      painter.drawLine(textRight, r.top(), r.right(), r.top());
    }
    if (!plain.isEmpty())
      style()->drawItemText(&painter, QRect(textLeft, 0, textRight - textLeft, metrics.height()),
                            Qt::AlignLeft | Qt::AlignTop | Qt::TextShowMnemonic, palette(), isEnabled(),
                            title(), QPalette::WindowText);
  }
};

}  // namespace

CDialog::CDialog(UINT templateId, const CFX_ByteString& section, QWidget* parent)
    : QDialog(parent), section_(section) {
  // When the section or the template is not found, only the id is kept and Init runs on an
  // otherwise empty template. Create and DoModal then refuse to run.
  if (ResourceModule* module = ResourceModule::Find(section)) {
    if (const DialogTemplate* found = module->GetDialog(templateId)) {
      template_ = *found;
      has_template_ = TRUE;
    }
  }
  if (!has_template_) template_.id = templateId;
  Init(parent);
}

CDialog::CDialog(const DialogTemplate& dialogTemplate, QWidget* parent,
                 const CFX_ByteString& section)
    : QDialog(parent), template_(dialogTemplate), section_(section), has_template_(TRUE) {
  Init(parent);
}

CDialog::~CDialog() = default;

void CDialog::ReplaceTemplate(const DialogTemplate& dialogTemplate) {
  // Existing controls would no longer match a new template, so the call has no effect once they
  // are built.
  if (created_) return;
  template_ = dialogTemplate;
  has_template_ = TRUE;
  // Font, base units, title and size all come from the template, so they are worked out again.
  Init(parentWidget());
}

namespace {

QFont TemplateFont(const DialogTemplate& dialogTemplate) {
  const QString face = ToQString(dialogTemplate.fontName);
  QFont font = QApplication::font();
  if (!IsShellDialogFace(face)) font.setFamily(face);
  // A template without a point size gets 8 points.
  font.setPointSize(dialogTemplate.pointSize > 0 ? dialogTemplate.pointSize : 8);
  return font;
}

}  // namespace

QSize DialogTemplateSize(const DialogTemplate& dialogTemplate) {
  // Uses the same font and provider as Init, so the result is the size a dialog of this template
  // starts with, found without creating one.
  const DialogBaseUnits units = GetDpiProvider()->GetDialogBaseUnits(TemplateFont(dialogTemplate));
  return platform::MapDialogRect(QRect(0, 0, dialogTemplate.cx, dialogTemplate.cy), units).size();
}

void CDialog::Init(QWidget* parent) {
  QFont font = TemplateFont(template_);
  DpiProvider* provider = GetDpiProvider();
  // Measured before the resize at the end, because MapDialogRect converts with base_units_.
  base_units_ = provider->GetDialogBaseUnits(font);
  // Fix the font in pixels at the provider's DPI, as the units were measured.
  const double pixels = font.pointSizeF() * provider->GetLogicalDpi() / 72.0;
  // 8 points at 96 DPI are 8 * 96 / 72 = 10.67 pixels, rounded to 11. The lower limit of 1 is
  // there because Qt rejects a pixel size of 0.
  font.setPixelSize(std::max(1, static_cast<int>(pixels + 0.5)));
  setFont(font);
  setWindowTitle(ToQString(template_.caption));
  resize(MapDialogRect(QRect(0, 0, template_.cx, template_.cy)).size());
}

QRect CDialog::MapDialogRect(const QRect& dialogUnits) const {
  return platform::MapDialogRect(dialogUnits, base_units_);
}

BOOL CDialog::Create() {
  if (!has_template_) return FALSE;
  // Further calls return TRUE without building the controls or running OnInitDialog again.
  if (!created_) {
    BuildControls();
    created_ = TRUE;
    init_result_ = 0;
    OnInitDialog();
  }
  return TRUE;
}

BOOL CDialog::CreateAsChild(QWidget* parent) {
  if (!has_template_ || !parent) return FALSE;
  // Qt::Widget takes away the window flag, so the dialog lies inside the parent. Changing the
  // parent hides a widget, hence the show() below.
  setParent(parent, Qt::Widget);
  if (!Create()) return FALSE;
  show();
  return TRUE;
}

int CDialog::DoModal() {
  if (!has_template_) return -1;
  // The controls are built once, but OnInitDialog runs on every call, so a dialog shown a second
  // time is filled afresh.
  if (!created_) {
    BuildControls();
    created_ = TRUE;
  }
  // Cleared first, so that a nonzero value after OnInitDialog shows that EndDialog was called in
  // there. The event loop is then never entered.
  init_result_ = 0;
  setResult(0);
  OnInitDialog();
  if (init_result_ != 0) return init_result_;
  return exec();
}

void CDialog::EndDialog(int result) {
  // Remembered as well as passed to done(), because during OnInitDialog there is no event loop yet
  // for done() to end.
  init_result_ = result;
  // Called directly, since accept() and reject() are overridden to run OnOK and OnCancel, which
  // would lead back here.
  QDialog::done(result);
}

BOOL CDialog::OnInitDialog() {
  // FALSE is the direction from the dialog's data to its controls.
  UpdateData(FALSE);
  return TRUE;
}

void CDialog::OnOK() {
  // A failed validation leaves the dialog open, with the focus on the control passed to Fail.
  if (!UpdateData(TRUE)) return;
  EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

BOOL CDialog::OnCommand(UINT id, UINT code) {
  // TRUE means that the notification was handled. Here that holds for clicks on OK and Cancel and
  // for nothing else.
  if (code != BN_CLICKED) return FALSE;
  if (id == static_cast<UINT>(IDOK)) {
    OnOK();
    return TRUE;
  }
  if (id == static_cast<UINT>(IDCANCEL)) {
    OnCancel();
    return TRUE;
  }
  return FALSE;
}

LRESULT CDialog::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  // wParam carries the control id in its low word and the notification code in its high word. The
  // result is 0 for a handled command and 1 for any other.
  if (message == WM_COMMAND) return OnCommand(LOWORD(wParam), HIWORD(wParam)) ? 0 : 1;
  if (message == WM_CLOSE) OnCancel();
  return 0;
}

BOOL CDialog::UpdateData(BOOL saveAndValidate) {
  // Lives for this one pass, so a failure in an earlier pass does not block this one.
  CDataExchange dx(this, saveAndValidate);
  DoDataExchange(&dx);
  return dx.HasFailed() ? FALSE : TRUE;
}

void CDialog::keyPressEvent(QKeyEvent* event) {
  // Enter with no default push button still means OK, as in a dialog
  // without a default button.
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  // The Enter key of the number pad carries KeypadModifier, which must not count. Enter with
  // Shift, Ctrl or Alt goes to Qt.
  if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
    bool has_default = false;
    for (const Control& control : controls_) {
      auto* button = qobject_cast<QPushButton*>(control.widget);
      // An auto-default button counts only while it has the focus. If a button qualifies,
      // QDialog's handler below clicks it, and its clicked signal reaches OnCommand. Hidden and
      // disabled buttons do not qualify.
      if (button && button->isVisible() && button->isEnabled() &&
          (button->isDefault() || (button->autoDefault() && button->hasFocus()))) {
        has_default = true;
        break;
      }
    }
    if (!has_default) {
      OnCommand(static_cast<UINT>(IDOK), BN_CLICKED);
      return;
    }
  }
  QDialog::keyPressEvent(event);
}

void CDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A dialog placed in a parent by CreateAsChild is no window and keeps the geometry it has.
  if (isWindow()) FitWindowToScreen(this);
}

// Esc and the window's close button.
void CDialog::reject() { OnCancel(); }
// Goes through OnOK, so that Qt's own way of accepting a dialog also validates first.
void CDialog::accept() { OnOK(); }

// Works through the items in template order, which the rest relies on: radio groups run from one
// WS_GROUP to the next, an up-down control takes the control before it, and ResetTextsFromTemplate
// pairs items and controls by index.
BOOL CDialog::BuildControls() {
  // Starting at -1 makes the first item open group 0 even without WS_GROUP.
  int group = -1;
  for (const DialogItemTemplate& item : template_.items) {
    // WS_GROUP starts a new group; radio buttons without it join the last.
    if ((item.style & WS_GROUP) || group < 0) {
      ++group;
      radio_ids_.emplace_back();
      radio_groups_.emplace_back();
    }
    // CreateControl sets this to 1 for a radio button. Only the sign is used; the number of the
    // group comes from the loop.
    int radio_group = -1;
    QWidget* widget = CreateControl(item, &radio_group);
    const bool is_radio = radio_group >= 0;
    Control control{item.id, widget, item.className, item.style, is_radio ? group : -1};
    if (is_radio) {
      auto& button_group = radio_groups_[static_cast<size_t>(group)];
      // Most groups hold no radio button, so the QButtonGroup is made when the first one turns up.
      if (!button_group) {
        button_group = std::make_unique<QButtonGroup>();
        button_group->setExclusive(true);
      }
      // The cast holds because CreateControl reports a radio group only for a QRadioButton.
      button_group->addButton(static_cast<QAbstractButton*>(widget));
      radio_ids_[static_cast<size_t>(group)].push_back(item.id);
    }
    QRect rect = MapDialogRect(QRect(item.x, item.y, item.cx, item.cy));
    if (auto* combo = qobject_cast<QComboBox*>(widget)) {
      // A combo box's template height includes its drop-down list.
      rect.setHeight(std::min(rect.height(), combo->sizeHint().height()));
    }
    widget->setGeometry(rect);
    if (item.style & WS_DISABLED) widget->setEnabled(false);
    widget->setProperty("fvCtrlId", static_cast<uint>(item.id));
    // Tab visits only the controls marked as tab stops; clicks still focus.
    if (!(item.style & WS_TABSTOP) && (widget->focusPolicy() & Qt::TabFocus))
      widget->setFocusPolicy(Qt::ClickFocus);
    widget->setVisible(item.visible);
    // An up-down control with UDS_AUTOBUDDY works on the control before it.
    if (auto* spin = dynamic_cast<UpDownControl*>(widget);
        spin && (item.style & UDS_AUTOBUDDY) && !controls_.empty())
      spin->SetBuddy(controls_.back().widget, (item.style & UDS_SETBUDDYINT) != 0,
                     (item.style & UDS_ARROWKEYS) != 0);
    // Appended after the buddy step, where controls_.back() must still be the control before this
    // one.
    controls_.push_back(control);
    // Connected last, so the texts that CreateControl sets do not reach OnCommand.
    ConnectNotifications(controls_.back());
  }
  return TRUE;
}

// Factories are consulted while the controls are built, so one must be set before the first Create
// or DoModal to have an effect.
void CDialog::SetControlFactory(UINT id, ControlFactory factory) {
  factories_[id] = std::move(factory);
}

QWidget* CDialog::CreateControl(const DialogItemTemplate& item, int* radioGroup) {
  const CFX_WideString& cls = item.className;
  const QString text = ToQString(item.text);
  const DWORD style = item.style;
  QWidget* widget = nullptr;
  auto factory = factories_.find(item.id);
  // A factory goes before the class name. If it returns null, the control is made from its class
  // as usual.
  if (factory != factories_.end() && factory->second) {
    widget = factory->second(this, item);
    if (widget) {
      // Makes the dialog the owner, whatever parent the factory gave the widget.
      widget->setParent(this);
      SetControlText(widget, text);
      *radioGroup = qobject_cast<QRadioButton*>(widget) ? 1 : -1;
      if (auto* radio = qobject_cast<QRadioButton*>(widget)) radio->setAutoExclusive(false);
      return widget;
    }
  }
  if (IsClass(cls, u"Button")) {
    const DWORD type = style & BS_TYPEMASK;
    if (type == BS_GROUPBOX) {
      widget = new TemplateGroupBox(text, this);
    } else if (type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE ||
               type == BS_AUTO3STATE) {
      // The types without AUTO leave their state to the owner.
      const bool manual = type == BS_CHECKBOX || type == BS_3STATE;
      QCheckBox* check = (style & BS_MULTILINE) ? new WrappingButton<QCheckBox>(text, this, manual)
                         : manual               ? new ManualCheckBox(text, this)
                                                : new QCheckBox(text, this);
      check->setTristate(type == BS_3STATE || type == BS_AUTO3STATE);
      widget = check;
    } else if (IsRadioStyle(style)) {
      const bool manual = (style & BS_TYPEMASK) == BS_RADIOBUTTON;
      QRadioButton* radio = (style & BS_MULTILINE)
                                ? new WrappingButton<QRadioButton>(text, this, manual)
                            : manual ? new ManualRadioButton(text, this)
                                     : new QRadioButton(text, this);
      // By default Qt treats all radio buttons of one parent as a single exclusive set, which
      // would merge the template's groups.
      radio->setAutoExclusive(false);  // the dialog's button groups do this
      *radioGroup = 1;
      widget = radio;
    } else if (type == BS_OWNERDRAW) {
      widget = new OwnerDrawButton(text, item.id, this);
    } else {
      auto* button = new QPushButton(text, this);
      // A focused push button takes Enter, as a dialog's focused button does.
      button->setAutoDefault(true);
      button->setDefault(type == BS_DEFPUSHBUTTON);
      widget = button;
    }
  } else if (IsClass(cls, u"Edit")) {
    if (style & ES_MULTILINE) {
      auto* edit = new QPlainTextEdit(this);
      edit->setPlainText(text);
      edit->setReadOnly(style & ES_READONLY);
      widget = edit;
    } else {
      auto* edit = new QLineEdit(text, this);
      edit->setReadOnly(style & ES_READONLY);
      // A read-only field is drawn on the button face colour, as the system
      // draws it, so that it does not look as if it took typing.
      if (style & ES_READONLY) {
        QPalette palette = edit->palette();
        palette.setColor(QPalette::Base, palette.color(QPalette::Button));
        edit->setPalette(palette);
      }
      if (style & ES_PASSWORD) edit->setEchoMode(QLineEdit::Password);
      // The pattern also admits an empty field, so the user can clear it. A validator restricts
      // what is typed or pasted, not what setText puts in.
      if (style & ES_NUMBER)
        edit->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
      widget = edit;
    }
  } else if (IsClass(cls, u"Static") && (style & SS_TYPEMASK) == SS_OWNERDRAW) {
    // Tested ahead of the general Static branch, which would make a plain label of it.
    widget = new OwnerDrawStatic(item.id, this);
  } else if (IsClass(cls, u"Static")) {
    auto* label = new QLabel(this);
    // With automatic detection, Qt would render text that looks like HTML as rich text.
    label->setTextFormat(Qt::PlainText);
    const DWORD type = style & SS_TYPEMASK;
    if (type == SS_ICON || type == SS_BITMAP) {
      // A picture; the template text names an image of the dialog's resource
      // section by number ("2505" or "#2505"). Otherwise the dialog supplies it.
      label->setProperty(kTextProperty, text);
      bool numeric = false;
      // For a text that is not a number, numeric becomes false, no module is searched and the
      // label stays without a picture. GetDlgItemText still returns the text.
      const UINT imageId = QString(text).remove(u'#').toUInt(&numeric);
      ResourceModule* module = numeric && !section_.IsEmpty() ? ResourceModule::Find(section_)
                                                              : nullptr;
      const QImage image = module ? module->LoadImage(imageId) : QImage();
      if (!image.isNull()) label->setPixmap(QPixmap::fromImage(image));
    } else if (type == SS_ETCHEDHORZ) {
      label->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    } else if (type == SS_ETCHEDFRAME) {
      label->setFrameStyle(QFrame::Box | QFrame::Sunken);
    } else if (type == SS_BLACKRECT || type == SS_GRAYRECT || type == SS_WHITERECT) {
      // A filled rectangle in the frame colours: dark, shadow grey or window white.
      QPalette palette = label->palette();
      palette.setColor(QPalette::Window, type == SS_BLACKRECT  ? palette.color(QPalette::WindowText)
                                         : type == SS_GRAYRECT ? palette.color(QPalette::Mid)
                                                               : QColor(Qt::white));
      label->setPalette(palette);
      label->setAutoFillBackground(true);
    } else {
      // Has to be set before SetControlText, which reads it to decide whether to take out the
      // ampersands.
      label->setProperty(kNoPrefixProperty, (style & SS_NOPREFIX) != 0);
      SetControlText(label, text);
      label->setAlignment((type == SS_CENTER  ? Qt::AlignHCenter
                           : type == SS_RIGHT ? Qt::AlignRight
                                              : Qt::AlignLeft) |
                          Qt::AlignTop);
      label->setWordWrap(type != SS_LEFTNOWORDWRAP);
    }
    widget = label;
  } else if (IsClass(cls, u"ComboBox")) {
    auto* combo = new QComboBox(this);
    // The low two bits hold the kind of combo box as a number. CBS_DROPDOWNLIST, the value 3, is
    // the kind without an edit field.
    const DWORD kind = style & 0x3;
    combo->setEditable(kind == CBS_DROPDOWN || kind == CBS_SIMPLE);
    if (combo->isEditable()) {
      // A drop-down's edit keeps what is typed: no completion from the list,
      // and Enter adds nothing to it.
      combo->setCompleter(nullptr);
      combo->setInsertPolicy(QComboBox::NoInsert);
    }
    widget = combo;
  } else if (IsClass(cls, u"ListBox")) {
    auto* list = new QListWidget(this);
    // The extended style goes first, so it wins when both are set.
    if (style & LBS_EXTENDEDSEL)
      list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    else if (style & LBS_MULTIPLESEL)
      list->setSelectionMode(QAbstractItemView::MultiSelection);
    widget = list;
  } else if (IsClass(cls, u"SysListView32")) {
    auto* view = new QTreeWidget(this);
    // The tree widget serves as a flat list of rows, so the space for expand arrows is removed.
    view->setRootIsDecorated(false);
    // A list view selects several rows unless it is made for one.
    if (!(style & LVS_SINGLESEL)) view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    widget = view;
  } else if (IsClass(cls, u"SysTreeView32")) {
    auto* tree = new QTreeWidget(this);
    tree->header()->hide();
    widget = tree;
  } else if (IsClass(cls, u"msctls_trackbar32")) {
    widget = new QSlider((style & TBS_VERT) ? Qt::Vertical : Qt::Horizontal, this);
  } else if (IsClass(cls, u"msctls_updown32")) {
    // BuildControls attaches the buddy afterwards, since the neighbouring control is not known
    // here.
    widget = new UpDownControl(item.id, this);
  } else if (IsClass(cls, u"msctls_progress32")) {
    auto* bar = new QProgressBar(this);
    bar->setTextVisible(false);
    widget = bar;
  } else if (IsClass(cls, u"SysTabControl32")) {
    widget = new QTabBar(this);
  } else if (QWidget* registered = CreateRegisteredControl(cls, this)) {
    // A class a module registered (its own control window).
    widget = registered;
    // Kept as a property, where SetControlText and GetControlText look for widgets of other types.
    widget->setProperty(kTextProperty, text);
  } else {
    // A custom control: a plain window that its owner fills in.
    widget = new QWidget(this);
    widget->setProperty(kTextProperty, text);
  }
  widget->setObjectName(ToQString(cls));
  return widget;
}

void CDialog::ConnectNotifications(const Control& control) {
  // The lambdas copy the id instead of holding the Control, because controls_ is a vector that
  // moves its elements as it grows.
  const UINT id = control.id;
  QWidget* widget = control.widget;
  if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
    // clicked is not emitted by setChecked, so CheckDlgButton causes no BN_CLICKED.
    connect(button, &QAbstractButton::clicked, this, [this, id] { OnCommand(id, BN_CLICKED); });
  } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
    // textChanged also follows changes made in code, so SetDlgItemText leads to EN_CHANGE when the
    // text differs.
    connect(edit, &QLineEdit::textChanged, this, [this, id] { OnCommand(id, EN_CHANGE); });
  } else if (auto* edit = qobject_cast<QPlainTextEdit*>(widget)) {
    connect(edit, &QPlainTextEdit::textChanged, this, [this, id] { OnCommand(id, EN_CHANGE); });
  } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
    // activated reports a choice by the user and stays silent when code sets the index. The list
    // box signal below reports both.
    connect(combo, &QComboBox::activated, this, [this, id] { OnCommand(id, CBN_SELCHANGE); });
  } else if (auto* list = qobject_cast<QListWidget*>(widget)) {
    connect(list, &QListWidget::currentRowChanged, this,
            [this, id] { OnCommand(id, LBN_SELCHANGE); });
  }
}

const CDialog::Control* CDialog::FindControl(UINT id) const {
  // The first control in template order wins when several share an id, as static texts often do.
  for (const Control& control : controls_)
    if (control.id == id) return &control;
  return nullptr;
}

QWidget* CDialog::GetDlgItem(UINT id) const {
  const Control* control = FindControl(id);
  return control ? control->widget : nullptr;
}

UINT CDialog::GetDlgCtrlID(const QWidget* widget) const {
  for (const Control& control : controls_)
    if (control.widget == widget) return control.id;
  // 0 stands for a widget that is not one of the dialog's controls.
  return 0;
}

std::vector<UINT> CDialog::GetDlgItemIds() const {
  std::vector<UINT> ids;
  for (const Control& control : controls_) ids.push_back(control.id);
  return ids;
}

CFX_WideString CDialog::GetDlgItemClass(UINT id) const {
  // This is the Windows class name from the template, such as "Edit", not the Qt class.
  const Control* control = FindControl(id);
  return control ? control->className : CFX_WideString();
}

// A null widget is accepted: every qobject_cast gives null and the last branch tests for it, so an
// unknown id changes nothing.
void CDialog::SetControlText(QWidget* widget, const QString& text) {
  if (auto* group = qobject_cast<QGroupBox*>(widget)) {
    group->setTitle(text);
  } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
    button->setText(text);
  } else if (auto* label = qobject_cast<QLabel*>(widget)) {
    // The label may show "Name" while this keeps "&Name", which is what GetControlText returns.
    label->setProperty(kTextProperty, text);
    label->setText(label->property(kNoPrefixProperty).toBool() ? text : WithoutMnemonics(text));
  } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
    edit->setText(text);
  } else if (auto* edit = qobject_cast<QPlainTextEdit*>(widget)) {
    QString plain = text;
    // The edit separates its lines with LF alone. GetControlText does the opposite, so "a\r\nb"
    // reads back unchanged.
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    edit->setPlainText(plain);
  } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
    // An editable combo box takes any text. The other kind selects the entry that equals the text,
    // ignoring case; without one, findText returns -1, which clears the selection.
    if (combo->isEditable())
      combo->setEditText(text);
    else
      combo->setCurrentIndex(combo->findText(text, Qt::MatchFixedString));
  } else if (widget) {
    widget->setProperty(kTextProperty, text);
  }
}

void CDialog::SetDlgItemText(UINT id, const CFX_WideString& text) {
  SetControlText(GetDlgItem(id), ToQString(text));
}

CFX_WideString CDialog::GetDlgItemText(UINT id) const {
  // An unknown id gives an empty string.
  return FromQString(GetControlText(GetDlgItem(id)));
}

QString CDialog::GetControlText(QWidget* widget) const {
  QString text;
  if (auto* group = qobject_cast<QGroupBox*>(widget)) {
    text = group->title();
  } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
    text = button->text();
  } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
    text = edit->text();
  } else if (auto* edit = qobject_cast<QPlainTextEdit*>(widget)) {
    // Multi-line edits hold their lines with CR LF.
    text = edit->toPlainText();
    text.replace(u'\n', QStringLiteral("\r\n"));
  } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
    text = combo->currentText();
  } else if (widget) {
    text = widget->property(kTextProperty).toString();
  }
  return text;
}

void CDialog::SetDlgItemInt(UINT id, int value) {
  SetDlgItemText(id, CFX_WideString::FormatInteger(value));
}

int CDialog::GetDlgItemInt(UINT id, BOOL* translated, BOOL isSigned) const {
  // The result is 0 both for the number 0 and for a text that is no number, so callers that need
  // to tell them apart must pass translated.
  if (translated) *translated = FALSE;
  const QString text = ToQString(GetDlgItemText(id)).trimmed();
  bool ok = false;
  int value = 0;
  if (isSigned) {
    value = text.toInt(&ok, 10);
  } else {
    const uint unsigned_value = text.toUInt(&ok, 10);
    // Values above 2147483647 keep their bits and come back negative: "4294967295" gives -1, which
    // the caller can cast back to UINT.
    value = static_cast<int>(unsigned_value);
  }
  if (!ok) return 0;
  if (translated) *translated = TRUE;
  return value;
}

void CDialog::CheckDlgButton(UINT id, UINT check) {
  const Control* control = FindControl(id);
  if (!control) return;
  if (auto* box = qobject_cast<QCheckBox*>(control->widget)) {
    box->setCheckState(check == BST_CHECKED         ? Qt::Checked
                       : check == BST_INDETERMINATE ? Qt::PartiallyChecked
                                                    : Qt::Unchecked);
  } else if (auto* radio = qobject_cast<QRadioButton*>(control->widget)) {
    QButtonGroup* group = control->radioGroup >= 0
                              ? radio_groups_[static_cast<size_t>(control->radioGroup)].get()
                              : nullptr;
    // An exclusive group refuses to uncheck its checked button.
    if (group) group->setExclusive(false);
    radio->setChecked(check == BST_CHECKED);
    // Exclusive again, so that the next click on another button of the group unchecks this one.
    if (group) group->setExclusive(true);
  }
}

UINT CDialog::IsDlgButtonChecked(UINT id) const {
  QWidget* widget = GetDlgItem(id);
  if (auto* box = qobject_cast<QCheckBox*>(widget)) {
    switch (box->checkState()) {
      case Qt::Checked: return BST_CHECKED;
      case Qt::PartiallyChecked: return BST_INDETERMINATE;
      default: return BST_UNCHECKED;
    }
  }
  if (auto* radio = qobject_cast<QRadioButton*>(widget))
    return radio->isChecked() ? BST_CHECKED : BST_UNCHECKED;
  // An unknown id or a control that cannot be checked counts as unchecked.
  return BST_UNCHECKED;
}

void CDialog::CheckRadioButton(UINT firstId, UINT lastId, UINT checkId) {
  for (const Control& control : controls_) {
    // The range goes by the value of the ids, not by radio group or position in the template.
    if (control.id >= firstId && control.id <= lastId && control.id != checkId)
      CheckDlgButton(control.id, BST_UNCHECKED);
  }
  // Comes after the others are cleared. A checkId outside the range leaves the whole range
  // unchecked.
  if (checkId >= firstId && checkId <= lastId) CheckDlgButton(checkId, BST_CHECKED);
}

BOOL CDialog::EnableDlgItem(UINT id, BOOL enable) {
  QWidget* widget = GetDlgItem(id);
  if (!widget) return FALSE;
  // The result is the state before the call, as with EnableWindow: TRUE if the control was
  // disabled. FALSE also stands for an unknown id.
  const BOOL was_disabled = widget->isEnabled() ? FALSE : TRUE;
  widget->setEnabled(enable != FALSE);
  return was_disabled;
}

BOOL CDialog::IsDlgItemEnabled(UINT id) const {
  QWidget* widget = GetDlgItem(id);
  return widget && widget->isEnabled() ? TRUE : FALSE;
}

void CDialog::SetWindowText(const CFX_WideString& text) { setWindowTitle(ToQString(text)); }

CFX_WideString CDialog::GetWindowText() const { return FromQString(windowTitle()); }

QRect CDialog::GetDlgItemRect(UINT id) const {
  QWidget* widget = GetDlgItem(id);
  // Pixels relative to the dialog, not dialog units. An unknown id gives an empty rectangle.
  return widget ? widget->geometry() : QRect();
}

void CDialog::MoveDlgItem(UINT id, const QRect& pixels) {
  if (QWidget* widget = GetDlgItem(id)) widget->setGeometry(pixels);
}

std::vector<UINT> CDialog::GetRadioGroup(UINT id) const {
  const Control* control = FindControl(id);
  // An unknown id and a control that is no radio button both give an empty list. Otherwise the
  // list includes id itself, in template order.
  if (!control || control->radioGroup < 0) return {};
  return radio_ids_[static_cast<size_t>(control->radioGroup)];
}

void CDialog::ResetTextsFromTemplate() {
  setWindowTitle(ToQString(template_.caption));
  // controls_[i] was built from items[i], so pairing by index also reaches controls that share an
  // id. Before the controls are built, just the title is reset.
  for (size_t i = 0; i < controls_.size() && i < template_.items.size(); ++i) {
    const DialogItemTemplate& item = template_.items[i];
    // Edits and lists hold the user's data, not template texts.
    if (IsClass(item.className, u"Button") || IsClass(item.className, u"Static"))
      SetControlText(controls_[i].widget, ToQString(item.text));
  }
}

void CDialog::SetLayoutRtl(BOOL rtl) {
  // Mirroring a second time would undo the first, so an unchanged direction returns early. Both
  // sides are compared as truth values, because a BOOL may hold any nonzero number.
  if ((rtl != FALSE) == (rtl_ != FALSE)) return;
  rtl_ = rtl;
  setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
  const int width = this->width();
  // The controls stand at fixed positions without a Qt layout, so setLayoutDirection alone would
  // not move them.
  for (const Control& control : controls_) {
    QRect rect = control.widget->geometry();
    // In a dialog 300 wide, a control at x = 10 with width 80 moves to 300 - 10 - 80 = 210.
    rect.moveLeft(width - rect.x() - rect.width());
    control.widget->setGeometry(rect);
  }
}

void CDialog::ApplyItemTranslation(QWidget* widget, const DialogItemTranslation& entry) {
  // An entry with a negative position or without a positive size leaves the geometry alone; its
  // text still applies.
  if (entry.left >= 0 && entry.top >= 0 && entry.width > 0 && entry.height > 0) {
    // Entries are in pixels at 96 DPI. At 144 DPI the scale is 1.5, and a width of 100 becomes
    // 150.
    const double scale = GetDpiProvider()->GetLogicalDpi() / 96.0;
    const int left = static_cast<int>(entry.left * scale);
    const int top = static_cast<int>(entry.top * scale);
    const int width = static_cast<int>(entry.width * scale);
    const int height = static_cast<int>(entry.height * scale);
    // A position of 0, 0 changes only the size, so the dialog or control stays where it is.
    if (left == 0 && top == 0)
      widget->resize(width, height);
    else
      widget->setGeometry(left, top, width, height);
  }
  if (!entry.text.IsEmpty()) {
    // The dialog is none of the types SetControlText knows, so its title has to be set directly.
    if (widget == this)
      setWindowTitle(ToQString(entry.text));
    else
      SetControlText(widget, ToQString(entry.text));
  }
}

void CDialog::ApplyTranslation(IDialogTranslator* translator, const CFX_ByteString& section,
                               const CFX_WideString& dialogKey) {
  if (!translator) return;
  DialogItemTranslation entry;
  // Id 0 asks for the entry of the dialog itself, with its title and size.
  if (translator->TranslateItem(section, dialogKey, 0, &entry)) ApplyItemTranslation(this, entry);
  // Reaches only controls that exist, so a call before Create or DoModal translates just the
  // dialog's own entry.
  for (const Control& control : controls_) {
    // A new entry for each control, so that no text or size carries over from the one before.
    DialogItemTranslation item;
    if (translator->TranslateItem(section, dialogKey, control.id, &item))
      ApplyItemTranslation(control.widget, item);
  }
}

}  // namespace platform
