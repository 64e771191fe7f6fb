/*
 * Builds the form, connects its buttons and provides placeholder slots. OK closes the dialog
 * directly, while copy, save and print go through virtual slots that a derived dialog overrides.
 */
#include "KxGSystemDetailsDialog_base.h"

KxGSystemDetailsDialog_base::KxGSystemDetailsDialog_base(QWidget* parent, const char* name,
                                                         bool modal, Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
  // A null name falls back to the class name.
  setObjectName(QString::fromLatin1(name ? name : "KxGSystemDetailsDialog_base"));
  setModal(modal);
  // Creates the widgets, so it must precede the translation and the connections below.
  setupUi(this);
  setSizeGripEnabled(true);
  languageChange();
  // Enlarges the form to at least 538x663 without shrinking a larger one.
  resize(size().expandedTo(QSize(538, 663)));
  connect(m_pOkBtn, &QPushButton::clicked, this, &QDialog::accept);
  // The slots are virtual: the derived dialog's run.
  connect(m_pCopyToClipboardBtn, &QPushButton::clicked, this,
          &KxGSystemDetailsDialog_base::slotCopyToClipboard);
  connect(m_pSaveToFileBtn, &QPushButton::clicked, this,
          &KxGSystemDetailsDialog_base::slotSaveToFile);
  connect(m_pPrintBtn, &QPushButton::clicked, this, &KxGSystemDetailsDialog_base::slotPrint);
}

KxGSystemDetailsDialog_base::~KxGSystemDetailsDialog_base() = default;

void KxGSystemDetailsDialog_base::languageChange()
{
  retranslateUi(this);
}

// Reached only when a derived class does not override it; it logs and copies nothing.
void KxGSystemDetailsDialog_base::slotCopyToClipboard()
{
  qWarning("KxGSystemDetailsDialog_base::slotCopyToClipboard(): Not implemented yet");
}

void KxGSystemDetailsDialog_base::slotSaveToFile()
{
  qWarning("KxGSystemDetailsDialog_base::slotSaveToFile(): Not implemented yet");
}

void KxGSystemDetailsDialog_base::slotPrint()
{
  qWarning("KxGSystemDetailsDialog_base::slotPrint(): Not implemented yet");
}
