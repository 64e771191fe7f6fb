#pragma once
// The dialogs of the cloud upload: asking for the user's upload id and showing the
// result. Their pages report link clicks instead of following them.
#include <QDialog>       // base class
#include <QTextBrowser>  // base class

class KxString;
class QLineEdit;

class TextBrowserWithoutFollowLinks : public QTextBrowser {
  Q_OBJECT
 public:
  explicit TextBrowserWithoutFollowLinks(QWidget* parent, const char* name = nullptr);
  ~TextBrowserWithoutFollowLinks() override;
};

class EnterUploadIDDialog : public QDialog {
  Q_OBJECT
 public:
  // The page names the profile and sign-up pages of the server `server`; the field holds
  // `uploadId`.
  EnterUploadIDDialog(QWidget* parent, const QString& server, const QString& uploadId);
  ~EnterUploadIDDialog() override;

  KxString GetUploadId() const;
  TextBrowserWithoutFollowLinks* GetBrowser() const { return m_pBrowser; }
  QLineEdit* GetLineEdit() const { return m_pLineEdit; }
  // The page: welcome, what to enter, and the two links, their addresses escaped.
  static QString GetPage(const QString& server);

 private:
  TextBrowserWithoutFollowLinks* m_pBrowser;
  QLineEdit* m_pLineEdit;
};

class UploadResultDialog : public QDialog {
  Q_OBJECT
 public:
  UploadResultDialog(QWidget* parent, const QString& page, const QString& caption);
  ~UploadResultDialog() override;

  TextBrowserWithoutFollowLinks* GetBrowser() const { return m_pBrowser; }

 private:
  TextBrowserWithoutFollowLinks* m_pBrowser;
};
