#pragma once
// What the library's export and print dialogs share: the resolution boxes with their
// aspect-ratio lock, the folder part of the name typed, the browse dialog's start name and
// answer, and the pause of the view's animation while a case is written.
#include <QString>

#include "KxString.h"

class KxView;
class QLineEdit;
class QSpinBox;
class QWidget;

// Fills the resolution boxes with the view's window size (each at least 1, the boxes'
// minimum 1) and gives the ratio height / width.
double KxGInitResolution(QSpinBox* width, QSpinBox* height, KxView* view);
// After a change of one box: with the ratio kept, the other box follows (its signals
// blocked); otherwise the ratio is taken from the two values.
void KxGFollowResolution(QSpinBox* changed, QSpinBox* other, bool widthChanged, bool keep,
                         double& ratio);

// The folder part of `path` with its separator (either separator counts); empty when it
// has none.
KxString KxGExportFolderPart(const KxString& path);
// Shows the default folder followed by the default name (the name alone without folder).
void KxGExportShowName(QLineEdit* edit, const KxString& directory, const KxString& name);
// The edit's trimmed text with its folder part, or the default folder's when it has none.
KxString KxGExportStartName(const QLineEdit* edit, const KxString& defaultDirectory);
// Qt's save-file dialog ("Specify filename") from the start name of the edit; the chosen
// name goes into the edit as chosen (the platform's separator stays: a backslash would
// be part of a file name). False when cancelled, with the edit unchanged.
bool KxGExportBrowse(QWidget* parent, QLineEdit* edit, const KxString& defaultDirectory,
                     const QString& filter);

// Stops the view's animation for its lifetime and restarts it when it was running.
class KxGAnimationPause {
 public:
  explicit KxGAnimationPause(KxView* view);
  ~KxGAnimationPause();
  KxGAnimationPause(const KxGAnimationPause&) = delete;
  KxGAnimationPause& operator=(const KxGAnimationPause&) = delete;

 private:
  KxView* m_pView;
  bool m_bWasRunning = false;
};
