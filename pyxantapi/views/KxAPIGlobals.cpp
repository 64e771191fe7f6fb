// The global entry points that create views and report the library version.
#include <new>

#include "KxError.h"
#include "KxPyxantAPIInstance.h"
#include "KxRenderContextWin.h"
#include "KxView.h"
#include "KxViewManager.h"

namespace {

const int kxapi_majorVersion = 2;
const int kxapi_minorVersion = 4;
const int kxapi_buildNumber = 22;
const char* const kxapi_versionSuffix = "";

}  // namespace

KxView* KxAPICreateView(KxWindowHandle window, int viewID, int colorBits, bool doubleBuffer,
                        bool softwareRendering, KxError* error)
{
  // The nothrow form gives null when memory runs out, so the caller sees a null view and an
  // unchanged error.
  KxRenderContextWin* context = new (std::nothrow) KxRenderContextWin();
  if (!context) return nullptr;
  if (!context->Create(window, 32, colorBits, doubleBuffer, softwareRendering, false)) {
    KxReportDebugError("KxAPICreateView()", "KxOGlobals", __LINE__,
                       "Error creating render context");
    // The message is held by the context, so it has to be fetched before the delete.
    if (error) context->GetError(*error);
    delete context;
    return nullptr;
  }
  KxView* view = new (std::nothrow) KxView(viewID);
  if (!view) {
    // No view has taken the context yet, so it must be freed here.
    delete context;
    return nullptr;
  }
  view->SetRenderContext(context);
  // Without a manager the view is still returned, only unregistered.
  if (KxViewManager* manager = KxAPIGetViewManager()) manager->AddView(view);
  return view;
}

void KxAPIGetVersion(int* major, int* minor, KxString* text, int* build)
{
  if (major) *major = kxapi_majorVersion;
  if (minor) *minor = kxapi_minorVersion;
  if (build) *build = kxapi_buildNumber;
  // Major and minor are joined by a dot and followed by the suffix, so the text begins with "2.4";
  // the build number goes out only through its own pointer.
  if (text)
    *text = KxString::Formatted("%s.%s%s", ~KxString(kxapi_majorVersion),
                                ~KxString(kxapi_minorVersion), ~KxString(kxapi_versionSuffix));
}

int KxAPIGetMinorVersion()
{
  return kxapi_minorVersion;
}

int KxAPIGetBuildNumber()
{
  return kxapi_buildNumber;
}

KxString KxAPIGetVersionSuffix()
{
  return KxString(kxapi_versionSuffix);
}

bool KxAPIIsDebugBuild()
{
  return false;
}
