#pragma once
// Exports the active view's model as a KxF file together with an HTML page that shows it in
// the 3D browser plug-in: the page holds the text items typed here and the plug-in's
// settings; the model file is written beside the page under the page's base name.
#include <QString>

#include "KxString.h"                 // defaults
#include "MqHTMLExportDialog_base.h"  // base class

class KxView;

// What the page says and how the plug-in starts.
struct MqHTMLPageContent {
  QString heading, description, modelTitle, simulator, organization, date;
  QString modelFile;  // the KxF file's name, relative to the page
  bool autoload = true, softwareRendering = false, showToolbar = true;
};

// The page as UTF-8 text; every typed text is escaped, so that it shows as typed and
// cannot add markup to the page.
QByteArray MqMakeHTMLPage(const MqHTMLPageContent& content);

class MqHTMLExportDialog : public MqHTMLExportDialog_base {
  Q_OBJECT
 public:
  // `view` is not owned; the model written is the active view's.
  MqHTMLExportDialog(KxView* view, QWidget* parent = nullptr, const char* name = nullptr,
                     bool modal = false, Qt::WindowFlags flags = Qt::WindowFlags());
  ~MqHTMLExportDialog() override;

  // The defaults shown: the folder followed by the name (the name alone without folder).
  void SetFileName(const KxString& name);
  void SetDirectory(const KxString& directory);
  // The folder part of the name in the field, with its separator.
  KxString GetDirectory() const;

  KxView* GetView() const { return m_pView; }

  // "dialog_MqHTMLExportDialog.html".
  static KxString GetHelpPage();

 protected slots:
  void slotHelp();
  void SlotBrowse();
  // Writes the model, then the page; accepts only when both were written. An existing
  // page is replaced only when the user agrees.
  void SlotExport();

 private:
  KxView* m_pView;
  KxString m_sFileName, m_sDirectory;
};
