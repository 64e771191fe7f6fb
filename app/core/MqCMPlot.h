#pragma once
// The "plot" commands: plots made (also from a file of 2D plot series), activated, selected,
// deleted, reloaded and resized, and the selected plot saved as an image or its curves
// exported as data.
#include "MqCommandModule.h"  // base class

class MqPOPlot;

class MqCMPlot : public MqCommandModule {
 public:
  MqCMPlot();
  ~MqCMPlot() override;

  // The first plot matching the name (best match); 256 without a log line when it is the
  // active plot already.
  int Activate(const KxString& name, bool bestMatch);
  // The active plot selected alone: 256, or 257 when it was already the only selection.
  int ActiveSelect();
  // "Plot" when the name is blank, made unique; the plot gets its window, is selected
  // alone and becomes the active plot. 16 when the object or its window cannot be made.
  int New(const KxString& name);
  // The first plot with the name (whole names with case, unless `bestMatch`).
  int Delete(const KxString& name, bool bestMatch);
  // A KxF or KxFx file holding 2D plot series: added as a database, then a plot named
  // after the file with one KxF plot curve reading that database. A file without series
  // is refused before anything is added.
  int NewFromFile(const KxString& fileName);
  // Every curve of every plot reads its data again.
  int Reload();
  int SetSize(int width, int height);
  // The format upper-cased, from the file's extension when blank, "JPG" read as "JPEG";
  // 16 with "No plot selected" unless exactly one plot is selected, or when the image
  // cannot be written.
  int SaveImage(const KxString& fileName, const KxString& format);
  // The texts go to the writer as values (a header may hold line breaks and quotes).
  int ExportData(const KxString& fileName, const KxString& curves, const KxString& format,
                 const KxString& separator, const KxString& header);

 private:
  // The one selected plot; null after "No plot selected".
  MqPOPlot* GetSelectedPlot();
  // The number of 2D plot series in the file; -1 after the error is reported.
  int CountPlotSeries(const KxString& fileName);
  // A plot object with its window and the name made unique (reported on failure); the
  // index receives its position.
  MqPOPlot* AddPlot(const KxString& name, int* index);
  // The plot at the index selected alone and made the active plot, with the notifications.
  void MakeActiveSelected(MqPOPlot* plot, int index);
};
