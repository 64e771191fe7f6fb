#pragma once
// The program's own help window: the written documentation in Qt's text browser, for a
// desktop that has no viewer to open it with. Links between the pages are followed inside
// the window; links to anything but a local page go to the desktop.
#include <QWidget>  // base class

class QTextBrowser;
class QUrl;

class MqHelpWindow : public QWidget {
  Q_OBJECT
 public:
  explicit MqHelpWindow(QWidget* parent);
  ~MqHelpWindow() override;

  // Shows the local page (with its fragment) and raises the window; false, with nothing
  // shown, when the page is not a readable file.
  bool ShowPage(const QUrl& page);
  // The page shown, empty before the first.
  QUrl GetPage() const;
  QTextBrowser* GetBrowser() const { return m_pBrowser; }

 private:
  QTextBrowser* m_pBrowser;
};
