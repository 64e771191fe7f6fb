#pragma once
// The "export" commands; the image commands so far.
#include "MqCommandModule.h"  // base class

class MqCMExport : public MqCommandModule {
 public:
  MqCMExport();
  ~MqCMExport() override;

  // `size` (width, height), `textColor` and `background` (red, green, blue) may be null.
  int SaveImage(const KxString& fileName, const KxString& format, const int* size,
                const unsigned char* textColor, const unsigned char* background);
  int SaveAllImages(const KxString& fileName, const KxString& format, const int* size,
                    const unsigned char* textColor, const unsigned char* background);

 private:
  void LogImage(const KxString& fileName, const KxString& format, const int* size,
                const unsigned char* textColor, const unsigned char* background);
  static KxString ImageMessageTail(const int* size, const unsigned char* textColor,
                                   const unsigned char* background);
};
