#pragma once
// The "plot" commands: a new plot with its window, and the selected plot saved as an image
// or its curves exported as data. The other plot commands answer "%s - Command is not
// available." until they are built.
#include "MqCommandModule.h"  // base class

class MqPOPlot;

class MqCMPlot : public MqCommandModule {
 public:
  MqCMPlot();
  ~MqCMPlot() override;

  // "Plot" when the name is blank, made unique; the plot gets its window, is selected
  // alone and becomes the active plot. 16 when the object or its window cannot be made.
  int New(const KxString& name);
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
};
