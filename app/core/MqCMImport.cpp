/*
 * Loads an image file into the data manager's image store, where the file name also serves as the
 * image's name. The command log is written last, so neither a refused import nor a repeated one
 * leaves an entry.
 */
#include "MqCMImport.h"

#include <new>

#include "KxCommandHandlerBase.h"
#include "KxDataImageManager.h"
#include "KxQRGBImage.h"
#include "MqDataManager.h"

MqCMImport::MqCMImport()
{
  SetClassName("MqCMImport");
}

MqCMImport::~MqCMImport() = default;

int MqCMImport::LoadImageFile(const KxString& fileName)
{
  KxCommandHandlerCount count(m_pHandler);
  m_pHandler->SetCurrentCommandID(100202);
  if (!IsProjectLoaded()) return 17;
  KxDataImageManager* store = GetDataManager() ? GetDataManager()->GetDataImageManager() : nullptr;
  if (!store) return 17;
  if (store->FindImage(fileName)) {
    ReportInfo(u"Image has been loaded from file '%s' already.", ~fileName);
    return 256;
  }
  auto* image = new (std::nothrow) KxQRGBImage();
  if (!image) return ReportError(u"Error loading image from file %s.", ~fileName);
  if (!image->Load(fileName)) {
    // The cause (a pipe or a folder, a damaged image) goes with the report.
    const int result = ReportError(image, u"Error loading image from file %s.", ~fileName);
    // Taking and dropping one reference frees an image that nothing else holds; the report comes
    // first because it still reads the image.
    KxRefCountClass::AddRef(image);
    KxRefCountClass::Release(image);
    return result;
  }
  // Named before it is stored, so that FindImage can recognise a later import of the same file.
  image->SetName(fileName);
  if (store->AddImage(image) < 0) {
    {
      KxRefCountClass::AddRef(image);
      KxRefCountClass::Release(image);
    }
    return ReportError(u"Error loading image from file %s.", ~fileName);
  }
  LogCommandQuoted(fileName);
  return ReportInfo(u"Loaded image: %s", ~fileName);
}
