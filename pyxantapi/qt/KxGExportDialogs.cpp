#include "KxGExportDialogs_p.h"

#include <QFileDialog>
#include <QLineEdit>

#include "KxAnimationControl.h"
#include "KxFile.h"
#include "KxQString.h"
#include "KxView.h"

KxString KxGExportFolderPart(const KxString& path)
{
  return KxFile::GetPath(path, true);
}

KxString KxGExportStartName(const QLineEdit* edit, const KxString& defaultDirectory)
{
  const KxString text = KxQToKxString(edit->text()).Trimmed();
  KxString folder = KxGExportFolderPart(text).Trimmed();
  if (folder.IsBlank()) folder = KxGExportFolderPart(defaultDirectory);
  return folder + KxFile::GetFileName(text, true).Trimmed();
}

bool KxGExportBrowse(QWidget* parent, QLineEdit* edit, const KxString& defaultDirectory,
                     const QString& filter)
{
  const QString chosen = QFileDialog::getSaveFileName(
      parent, QStringLiteral("Specify filename"),
      KxQToQString(KxGExportStartName(edit, defaultDirectory)), filter);
  if (chosen.isEmpty()) return false;
  edit->setText(chosen);
  return true;
}

KxGAnimationPause::KxGAnimationPause(KxView* view) : m_pView(view)
{
  if (!m_pView) return;
  m_bWasRunning = m_pView->GetAnimationControl()->IsRunning();
  m_pView->GetAnimationControl()->SetRunning(false);
}

KxGAnimationPause::~KxGAnimationPause()
{
  if (m_pView) m_pView->GetAnimationControl()->SetRunning(m_bWasRunning);
}
