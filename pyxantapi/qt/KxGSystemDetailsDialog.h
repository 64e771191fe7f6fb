#pragma once
// The system details dialog: what the program runs on (system, processor, memory, module
// versions, the OpenGL driver and the display mode of a render context, the GL/GLU
// extensions), as a form and as one text report that can be copied or saved.
#include <QString>
#include <cstdint>  // the memory size
#include <vector>

#include "KxGSystemDetailsDialog_base.h"  // base class

class KxRenderContext;
class KxString;
class QLabel;

class KxGSystemDetailsDialog : public KxGSystemDetailsDialog_base {
  Q_OBJECT
 public:
  // The render context (not owned, used only here) is described when given; it must be
  // the one current on this thread for its driver texts.
  explicit KxGSystemDetailsDialog(KxRenderContext* context, QWidget* parent = nullptr,
                                  const char* name = nullptr, bool modal = false,
                                  Qt::WindowFlags flags = {});
  ~KxGSystemDetailsDialog() override;

  // A blank text hides the row; otherwise the label gets a ":" when it has none.
  void SetMainSoftwareVersion(const KxString& label, const KxString& version);
  // One more row of the software modules; nothing when either text is blank.
  void AddCustomVersionInfo(const KxString& label, const KxString& version);
  // The whole report, one line per row, each ended by a line feed.
  QString GetSystemDetails() const;

  // "%d %s " of the memory in KB, stepping by 1000 to MB, GB and TB while above 999.
  static QString FormatMemorySize(uint64_t bytes);
  // Vendor, model name and a family/model/stepping text of the first processor in a
  // processor description as /proc/cpuinfo gives it; "N/A" where a field is missing.
  static void ParseProcessorInfo(const QString& text, QString& vendor, QString& name,
                                 QString& identifier);
  // "Disabled" for the software rasterisers (llvmpipe, softpipe, swrast), else
  // "Enabled (ICD)"; "N/A" for an empty renderer.
  static QString AccelerationText(const QString& renderer);

 public slots:
  void slotCopyToClipboard() override;
  void slotSaveToFile() override;
  void slotPrint() override;

 private:
  void FillForm(KxRenderContext* context);
  void FillDisplayMode(KxRenderContext* context);
  void FillExtensions();

  // Label and value alternately; the widgets belong to the software modules group.
  std::vector<QLabel*> m_customVersionLabels;
};
