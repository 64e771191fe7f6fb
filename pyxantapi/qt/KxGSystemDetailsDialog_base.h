#pragma once
// The form of the system details dialog: four groups of label and value rows, the list of
// GL/GLU extensions and the button row. The buttons' slots are the derived dialog's.
#include <QDialog>  // base class

#include "ui_KxGSystemDetailsDialog_base.h"  // the generated widgets, members of this form

class KxGSystemDetailsDialog_base : public QDialog, public Ui::KxGSystemDetailsDialog_base {
  Q_OBJECT
 public:
  explicit KxGSystemDetailsDialog_base(QWidget* parent = nullptr, const char* name = nullptr,
                                       bool modal = false, Qt::WindowFlags flags = {});
  ~KxGSystemDetailsDialog_base() override;

 public slots:
  virtual void languageChange();
  virtual void slotCopyToClipboard();
  virtual void slotSaveToFile();
  virtual void slotPrint();
};
