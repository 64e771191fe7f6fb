#pragma once
// The application's read-only information page: the library's text browser whose links
// are reported rather than followed, with the application's context menu (saving starts
// in the last open folder and is reported, a failing preview is an error, and the page
// can be captured for the report builder).
#include "KxQTextBrowser.h"  // base class

class MqTextBrowser : public KxQTextBrowser {
  Q_OBJECT
 public:
  explicit MqTextBrowser(QWidget* parent, const char* name = nullptr);
  ~MqTextBrowser() override;

  // The library's menu followed by "Capture...".
  QMenu* createPopupMenu() override;

 protected slots:
  void slotSaveHTML() override;
  void slotShowInBrowser() override;
  void slotCaptureToReporter();
};
