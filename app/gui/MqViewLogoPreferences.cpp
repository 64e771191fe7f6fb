// The user logo of the views, read from the preference settings.
#include <new>

#include "KxDataImageManager.h"
#include "KxQRGBImage.h"
#include "KxString.h"
#include "KxViewLogo.h"
#include "KxViewSettings.h"
#include "MqDataManager.h"
#include "MqGlobals.h"
#include "MqSettings.h"
#include "MqView.h"
#include "MqViewManager.h"

// Starts from the logo's present values, so without settings they are written back unchanged.
// False means that the image could not be loaded; the position, scales and offsets have been set
// by then, and the image is cleared.
bool MqView::ApplyLogoPreferences()
{
  KxViewLogo& logo = GetViewSettings().GetViewLogo();
  KxString fileName = logo.GetImage() ? logo.GetImage()->GetName() : KxString(u"");
  int position = logo.GetPosition();
  float xScale = logo.GetXScale(), yScale = logo.GetYScale();
  int xOffset = logo.GetXOffset(), yOffset = logo.GetYOffset();
  if (MqSettings* settings = MqGetSettings()) {
    settings->ReadString(KxString(u"Preferences/LogoFilename"), fileName);
    settings->ReadInt(KxString(u"Preferences/LogoPosition"), &position);
    settings->ReadFloat(KxString(u"Preferences/LogoXScale"), &xScale);
    settings->ReadFloat(KxString(u"Preferences/LogoYScale"), &yScale);
    settings->ReadInt(KxString(u"Preferences/LogoXOffset"), &xOffset);
    settings->ReadInt(KxString(u"Preferences/LogoYOffset"), &yOffset);
  }
  logo.SetPosition(position);
  logo.SetXScale(xScale);
  logo.SetYScale(yScale);
  logo.SetXOffset(xOffset);
  logo.SetYOffset(yOffset);
  // A blank name asks for no logo, which counts as success.
  if (fileName.IsBlank()) {
    logo.SetImage(nullptr);
    return true;
  }
  MqDataManager* data = MqGetDataManager();
  KxDataImageManager* store = data ? data->GetDataImageManager() : nullptr;
  // An image the store already has under this name is used without reading the file again.
  KxRGBImage* image = store ? KxRGBImageOf(store->FindImage(fileName)) : nullptr;
  if (!image) {
    KxRefPtr<KxQRGBImage> loaded(new (std::nothrow) KxQRGBImage());
    if (!loaded || !loaded->Load(fileName)) {
      logo.SetImage(nullptr);
      return false;
    }
    // The name is set before the image goes into the store, where FindImage looks it up by name;
    // the next call also reads it back as the file name.
    loaded->SetName(fileName);
    // Without a store (or when it refuses the image) the logo alone holds it.
    if (store) store->AddImage(loaded.get());
    logo.SetImage(loaded.get());
    return true;
  }
  logo.SetImage(image);
  return true;
}

// Views of another class are skipped and do not count as failures. If the second of three views
// fails, the first already has its new logo.
bool MqViewManager::ApplyLogoPreferences()
{
  for (int i = 0; i < GetNumViews(); i++) {
    auto* view = dynamic_cast<MqView*>(GetView(i));
    if (view && !view->ApplyLogoPreferences()) return false;
  }
  return true;
}
