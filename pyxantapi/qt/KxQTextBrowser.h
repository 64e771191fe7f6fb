#pragma once
// The library's read-only rich-text window for information pages. Its context menu adds
// saving the page as an HTML file and showing it in the user's web browser (a page that
// cannot be written is reported with why); files dropped onto it are not opened.
#include <QTextBrowser>  // base class

class KxString;
class QString;
class QMenu;

class KxQTextBrowser : public QTextBrowser {
  Q_OBJECT
 public:
  explicit KxQTextBrowser(QWidget* parent, const char* name = nullptr);
  ~KxQTextBrowser() override;

  // Writes the page (Qt's HTML of the document) as UTF-8, replacing the file. A blank
  // name writes nothing and gives true; false when the file cannot be written, which
  // leaves an existing file as it was, with why (naming the file and the cause).
  bool SaveHTML(const KxString& fileName, QString* why = nullptr);
  // The context menu: Copy, Select All, a separator, "Save as HTML...", "Show in Web
  // Browser". The caller owns it.
  virtual QMenu* createPopupMenu();

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;
  // Writes the page to a new file of its own in the program's private temporary folder
  // (removed when the program ends); the path, or empty with why when no file could be
  // made there (naming the folder and the cause) or written.
  QString WritePreviewPage(QString* why = nullptr);
  // The save dialog of the page, starting at `start`; the chosen name, empty when
  // cancelled.
  QString AskHTMLFileName(const QString& start);

 protected slots:
  // Virtual: the menu's entries reach a derived browser's own forms.
  virtual void slotSaveHTML();
  virtual void slotShowInBrowser();
};
