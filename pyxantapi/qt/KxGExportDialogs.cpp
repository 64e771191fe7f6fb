/*
 * Fills and couples the resolution boxes, builds the start name for browsing and pauses a view's
 * animation. The functions keep no state: the caller holds the aspect ratio, gets it first from
 * KxGInitResolution and then passes it by reference to KxGFollowResolution. KxGExportBrowse starts
 * from the name that KxGExportStartName puts together.
 */
#include "KxGExportDialogs_p.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSpinBox>

#include "KxAnimationControl.h"
#include "KxFile.h"
#include "KxQString.h"
#include "KxView.h"

double KxGInitResolution(QSpinBox* width, QSpinBox* height, KxView* view)
{
  int w = 0, h = 0;
  if (view) view->GetWindowSize(&w, &h);
  width->setMinimum(1);
  height->setMinimum(1);
  // setValue clamps to the box's range, so the ratio is read back from the boxes: 800 x 600 gives
  // 0.75, and no view gives 1.
  width->setValue(w > 0 ? w : 1);
  height->setValue(h > 0 ? h : 1);
  return double(height->value()) / double(width->value());
}

void KxGFollowResolution(QSpinBox* changed, QSpinBox* other, bool widthChanged, bool keep,
                         double& ratio)
{
  QSpinBox* width = widthChanged ? changed : other;
  QSpinBox* height = widthChanged ? other : changed;
  if (!keep) {
    ratio = double(height->value()) / double(width->value());
    return;
  }
  // Without the blocker the other box would answer with a change of its own. At ratio 0.75 a width
  // of 401 gives 300.75 + 0.5, cut to 301.
  const QSignalBlocker blocker(other);
  other->setValue(
      int(widthChanged ? changed->value() * ratio + 0.5 : changed->value() / ratio + 0.5));
}

KxString KxGExportFolderPart(const KxString& path)
{
  return KxFile::GetPath(path, true);
}

void KxGExportShowName(QLineEdit* edit, const KxString& directory, const KxString& name)
{
  edit->setText(KxQToQString(directory.IsBlank() ? name : directory + name));
}

KxString KxGExportStartName(const QLineEdit* edit, const KxString& defaultDirectory)
{
  const KxString text = KxQToKxString(edit->text()).Trimmed();
  KxString folder = KxGExportFolderPart(text).Trimmed();
  // The default must end with its separator: of "/data/out" only "/data/" would remain.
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
  // Read before the stop, or the destructor could not restart the animation. The view must outlive
  // this object.
  m_bWasRunning = m_pView->GetAnimationControl()->IsRunning();
  m_pView->GetAnimationControl()->SetRunning(false);
}

KxGAnimationPause::~KxGAnimationPause()
{
  if (m_pView) m_pView->GetAnimationControl()->SetRunning(m_bWasRunning);
}
