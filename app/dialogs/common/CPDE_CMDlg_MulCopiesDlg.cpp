/*
 * Computes where the copies of form fields go and lets the user set their number and spacing. Each
 * edit leads to Changed, which converts the spacings to points, lowers the count limits to what
 * fits on the page, and sends a fresh layout to the notify object. MaxCounts and Layout are static
 * and work purely in points, so they can be used without a dialog. Layout applies the limits again
 * itself and does not rely on the spin boxes.
 */
#include "app/dialogs/common/CPDE_CMDlg_MulCopiesDlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// Bounds the count boxes and is also the starting value from which MaxCounts works downwards.
constexpr int kMaxCount = 20;

}  // namespace

// Finds the counts that suit all sources at once by taking the smallest fit over them. Across, the
// room between the field's right edge and the page's is divided by one step. With a page edge at
// 612, a field edge at 172, width 100 and spacing 10, (612 - 172) / 110 = 4, so 5 copies fit
// including the original, and the last one ends exactly at 612.
void CPDE_CMDlg_MulCopiesDlg::MaxCounts(const std::vector<PDE_FieldCopySource>& sources,
                                        const CFX_FloatRect& pageBox, float hSpace, float vSpace, int& across,
                                        int& down) {
  across = down = kMaxCount;
  for (const PDE_FieldCopySource& source : sources) {
    const float w = source.rect.Width(), h = source.rect.Height();
    // A field without area sets no limit; skipping it also avoids dividing by zero when the
    // spacing is 0 too.
    if (w <= 0 || h <= 0) continue;
    const int fitAcross = 1 + static_cast<int>(std::floor((pageBox.right - source.rect.right) / (w + hSpace)));
    // Page coordinates grow upwards, so the room for further rows lies between the field's bottom
    // and the page's bottom.
    const int fitDown = 1 + static_cast<int>(std::floor((source.rect.bottom - pageBox.bottom) / (h + vSpace)));
    across = std::min(across, fitAcross);
    down = std::min(down, fitDown);
  }
  // A field that already sticks out of the box gives a fit of 0 or less. The floor of 1 keeps the
  // original place and gives the clamps in Layout a valid range.
  across = std::max(1, across);
  down = std::max(1, down);
}

// Returns one entry per source, in source order, with rectangles row by row from the top. The
// first rectangle is the field's own place, not an extra copy. With 3 across and 2 down there are
// 6 rectangles, and index 4 is row 1, column 1.
std::vector<PDE_FieldCopies> CPDE_CMDlg_MulCopiesDlg::Layout(const std::vector<PDE_FieldCopySource>& sources,
                                                              const CFX_FloatRect& pageBox, int across, int down,
                                                              float hSpace, float vSpace) {
  int maxAcross = 1, maxDown = 1;
  MaxCounts(sources, pageBox, hSpace, vSpace, maxAcross, maxDown);
  across = std::clamp(across, 1, maxAcross);
  down = std::clamp(down, 1, maxDown);
  std::vector<PDE_FieldCopies> out;
  for (const PDE_FieldCopySource& source : sources) {
    PDE_FieldCopies entry;
    entry.pAnnot = source.pAnnot;
    entry.columns = across;
    const float w = source.rect.Width(), h = source.rect.Height();
    for (int row = 0; row < down; ++row) {
      for (int column = 0; column < across; ++column) {
        const float left = source.rect.left + column * (w + hSpace);
        // Rows go down the page by subtracting. A top of 700, height 20 and spacing 5 put row 1 at
        // top 675 and bottom 655.
        const float top = source.rect.top - row * (h + vSpace);
        entry.rects.emplace_back(left, top - h, left + w, top);
      }
    }
    out.push_back(std::move(entry));
  }
  return out;
}

CPDE_CMDlg_MulCopiesDlg::CPDE_CMDlg_MulCopiesDlg(IPDE_App* pApp, QWidget* parent, IFieldMulCopiesNotify* pNotify,
                                                 const std::vector<PDE_FieldCopySource>& sources,
                                                 const CFX_FloatRect& pageBox)
    : QDialog(parent), m_pApp(pApp), m_pNotify(pNotify), m_Sources(sources), m_PageBox(pageBox) {
  setWindowTitle(tr("Create Multiple Copies of Fields"));
  m_nUnit = pApp ? pApp->GetUnitType() : 0;
  // The unit indexes kUnitNames below, so a value outside 0 to 4 falls back to points.
  if (m_nUnit < 0 || m_nUnit > 4) m_nUnit = 0;
  static const char* const kUnitNames[] = {"pt", "in", "cm", "pc", "mm"};
  auto* form = new QFormLayout;
  m_pAcross = new QSpinBox(this);
  m_pDown = new QSpinBox(this);
  for (QSpinBox* box : {m_pAcross, m_pDown}) {
    box->setRange(1, kMaxCount);
    box->setValue(1);
  }
  m_pAcross->setObjectName("across");
  m_pDown->setObjectName("down");
  m_pHSpace = new QDoubleSpinBox(this);
  m_pVSpace = new QDoubleSpinBox(this);
  for (QDoubleSpinBox* box : {m_pHSpace, m_pVSpace}) {
    // The upper limit is 10000 points expressed in the user's unit, so the same distance is
    // allowed whichever unit is shown.
    box->setRange(0, m_pApp ? m_pApp->ConvertUnits(10000.0f, 0, m_nUnit) : 10000.0);
    box->setDecimals(m_nUnit == 0 ? 1 : 2);
    box->setSuffix(QStringLiteral(" ") + QLatin1String(kUnitNames[m_nUnit]));
  }
  m_pHSpace->setObjectName("hspace");
  m_pVSpace->setObjectName("vspace");
  m_pPreview = new QCheckBox(tr("Preview"), this);
  m_pPreview->setObjectName("preview");
  form->addRow(tr("Copies across:"), m_pAcross);
  form->addRow(tr("Copies down:"), m_pDown);
  form->addRow(tr("Horizontal spacing:"), m_pHSpace);
  form->addRow(tr("Vertical spacing:"), m_pVSpace);
  form->addRow(m_pPreview);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(buttons);
  // The signals are connected only once all five controls exist, because Changed reads every one
  // of them.
  connect(m_pAcross, qOverload<int>(&QSpinBox::valueChanged), this, [this] { Changed(); });
  connect(m_pDown, qOverload<int>(&QSpinBox::valueChanged), this, [this] { Changed(); });
  connect(m_pHSpace, qOverload<double>(&QDoubleSpinBox::valueChanged), this, [this] { Changed(); });
  connect(m_pVSpace, qOverload<double>(&QDoubleSpinBox::valueChanged), this, [this] { Changed(); });
  connect(m_pPreview, &QCheckBox::toggled, this, [this] { Changed(); });
  // Sets the first count limits and sends the first layout from within the constructor, so the
  // notify object must be ready before the dialog is created.
  Changed();
}

float CPDE_CMDlg_MulCopiesDlg::ToPoints(double value) const {
  // The unit settings: 0 points, 1 inches, 2 centimetres, 3 picas, 4 mm.
  return m_pApp && m_nUnit ? m_pApp->ConvertUnits(static_cast<float>(value), m_nUnit, 0) : static_cast<float>(value);
}

// Lowering a maximum below the current count makes the spin box change its value and signal, which
// enters this method again before the outer call goes on. If 8 across shrinks to 5, the inner call
// already finds 5 within its limit, so the nesting ends, and the notify object may receive the
// same layout twice.
void CPDE_CMDlg_MulCopiesDlg::Changed() {
  const float h = ToPoints(m_pHSpace->value()), v = ToPoints(m_pVSpace->value());
  int maxAcross = 1, maxDown = 1;
  MaxCounts(m_Sources, m_PageBox, h, v, maxAcross, maxDown);
  m_pAcross->setMaximum(maxAcross);
  m_pDown->setMaximum(maxDown);
  if (m_pNotify)
    m_pNotify->OnCopiesChanged(Layout(m_Sources, m_PageBox, m_pAcross->value(), m_pDown->value(), h, v),
                               m_pPreview->isChecked() ? 1 : 0, 0);
}
