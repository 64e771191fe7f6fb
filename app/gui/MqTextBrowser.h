#pragma once
// The application's read-only information page: rich text in a browser whose links are
// reported rather than followed.
#include <QTextBrowser>

class MqTextBrowser : public QTextBrowser {
  Q_OBJECT
 public:
  explicit MqTextBrowser(QWidget* parent, const char* name = nullptr);
  ~MqTextBrowser() override;
};
