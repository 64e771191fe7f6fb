/*
 * Fills the about box from the program's options. The name and version labels are also the source
 * for the system details dialog, so both windows show the same texts.
 */
#include "MqAboutBox.h"

#include "KxGSystemDetailsDialog.h"
#include "KxQString.h"
#include "KxRenderContext.h"
#include "KxString.h"
#include "MqOptions.h"

MqAboutBox::MqAboutBox(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : MqAboutBox_base(parent, name, modal, flags)
{
  const QString product = KxQToQString(MqGetProductName());
  setWindowTitle(tr("About ") + product);
  m_pAppName->setText(product);
  m_pVersion->setText(GetVersionLine());
  m_pLawStuff->setText(
      tr("Warning: this program is protected by copyright law and international treaties."));
  connect(m_pDetailsBtn, &QPushButton::clicked, this, &MqAboutBox::slotShowDetails);
  // Comes after the texts are set, since the size the box needs depends on them.
  adjustSize();
}

MqAboutBox::~MqAboutBox() = default;

QString MqAboutBox::GetVersionLine()
{
  KxString text;
  int build = 0;
  MqGetVersion(nullptr, nullptr, &text, &build);
  QString line = QStringLiteral("%1 %2 (%3 %4)")
                     .arg(tr("Version"), KxQToQString(text), tr("build"), QString::number(build));
  line += QStringLiteral(" - %1 %2").arg(64).arg(tr("bit version"));
  line += QStringLiteral(" (Unicode)");
  return line;
}

void MqAboutBox::slotShowDetails()
{
  auto* details = new KxGSystemDetailsDialog(KxGetCurrentRenderContext(), this, nullptr, true);
  details->SetMainSoftwareVersion(KxQToKxString(m_pAppName->text()),
                                  KxQToKxString(m_pVersion->text()));
  details->AddCustomVersionInfo(KxString(u"Korvanel"), KxString(u"444"));
  // exec returns once the dialog is closed, so it can be deleted right after. Without the delete,
  // each click would leave one more dialog alive until the about box, its parent, is destroyed.
  details->exec();
  delete details;
}
