#pragma once
// The animation export dialog: the movie file, its format (AVI, animated GIF or MPEG) with
// the settings of each, the frame size and repetition, and the active view or all views.
// The choices live in the program-wide records of the run (MqGetAnimExportRecords), which
// "Set Default" puts back to their initial values; OK stores them there and the caller
// runs the export command.
#include "MqAnimExportDialog_base.h"  // base class
#include "MqExportResolution.h"       // held by value

class KxView;

class MqAnimExportDialog : public MqAnimExportDialog_base {
  Q_OBJECT
 public:
  // `view` is not owned.
  MqAnimExportDialog(QWidget* parent = nullptr, const char* name = nullptr, KxView* view = nullptr,
                     bool modal = false, Qt::WindowFlags flags = Qt::WindowFlags());
  ~MqAnimExportDialog() override;

  void SetAllViewsAllowed(bool allowed);
  void SetDirectory(const QString& folder);
  // A name without folder and extension: the format's extension is added.
  void SetFileName(const QString& name);
  void SetViewSizes(const int active[2], const int all[2]);
  // Shows the settings page of the format the combo box names.
  void SelectFormatPage();
  // 1 AVI, 2 animated GIF, 3 MPEG.
  int GetFormat() const;
  QString GetFileName() const;
  QString GetDirectory() const;
  bool IsAllViews() const;

 protected slots:
  void slotFilenameChanged(const QString& text);
  void slotAnimationFormatChanged(const QString& text);
  void slotWidthChanged(int width);
  void slotHeightChanged(int height);
  void slotKeepAspectRatio();
  void slotLockSize(bool locked);
  void slotResetResolution();
  void slotToogleLoopGifForever(bool endless);
  void slotViewportsSelectionChanged(int index);
  void slotBrowseBtn();
  void slotOkBtn();
  void slotCancelBtn();
  void slotSetDefaultBtn();
  void slotSelectCodecBtn();

 private:
  // The widgets from the records, and back.
  void ShowRecords();
  void StoreRecords();
  void ApplyViewSize() { m_resolution.Apply(IsAllViews()); }
  QString FormatExtension() const;

  KxView* m_pView;
  MqExportResolution m_resolution;
  QString m_sCodec;
};
