#pragma once
// The image export dialog: the file, its format, the colours of the background and the
// texts (or the view's own), the pixel size (locked to the view's aspect ratio on request)
// and whether the active view or all views are drawn. It only gathers the choices: the
// caller runs the export command with them. Colours and the format persist in the
// settings.
#include <QColor>  // the colours are held by value

#include "MqImageExportDialog_base.h"  // base class
#include "MqExportResolution.h"        // held by value

class QPushButton;

class MqImageExportDialog : public MqImageExportDialog_base {
  Q_OBJECT
 public:
  MqImageExportDialog(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                      Qt::WindowFlags flags = Qt::WindowFlags());
  ~MqImageExportDialog() override;

  // Without it the "All views" choice is disabled and the active view is drawn.
  void SetAllViewsAllowed(bool allowed);
  void SetDirectory(const QString& folder);
  // A name without folder and extension: the format's extension is added.
  void SetFileName(const QString& name);
  // The sizes the resolution starts from and returns to on reset.
  void SetViewSizes(const int active[2], const int all[2]);

  // The full path as shown.
  QString GetFileName() const;
  // Upper case ("PNG").
  QString GetFormat() const;
  void GetImageSize(int size[2]) const;
  void GetAnnotationColor(unsigned char rgb[3]) const;
  void GetBackgroundColor(unsigned char rgb[3]) const;
  bool IsAllViews() const;
  bool UseDefaultColors() const;

 protected slots:
  void slotBrowse();
  void slotWidthChanged(int width);
  void slotHeightChanged(int height);
  void slotKeepAspectRatio();
  void slotLockSize(bool locked);
  void slotResetResolution();
  void slotBgrColorBtnClicked();
  void slotAnnoColorBtnClicked();
  void slotUseDefaultColorsChanged();
  void slotImageFormatChanged(const QString& format);
  void slotViewportsSelectionChanged(int index);
  void slotExport();
  void slotCancel();

 private:
  void ShowColor(QPushButton* button, const QColor& color);
  void ApplyViewSize() { m_resolution.Apply(IsAllViews()); }

  MqExportResolution m_resolution;
  QColor m_background;
  QColor m_annotation;
};
