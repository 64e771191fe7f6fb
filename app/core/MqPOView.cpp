#include "MqPOView.h"

#include <cmath>
#include <new>

#include "KxAnimationControl.h"
#include "KxAxisCross.h"
#include "KxBackground.h"
#include "KxDropShadow.h"
#include "KxInfoBox.h"
#include "KxLighting.h"
#include "KxNavigationCube.h"
#include "KxNavigationHandler.h"
#include "KxStereo.h"
#include "KxViewLogo.h"
#include "KxViewSettings.h"
#include "MqGlobals.h"
#include "MqPropInfo.h"
#include "MqPropVal.h"
#include "MqView.h"
#include "MqViewCase.h"
#include "MqViewManager.h"

namespace {
// Values read back with change detection; all others count as changed on every read.
bool IsViewValueCompared(int id)
{
  return (id >= 601 && id <= 606) || id == 612 || id == 621 || id == 622 || id == 625 ||
         id == 626 || id == 628;
}

// Seconds as whole milliseconds cut towards zero; false when they do not fit an int.
bool ViewSecondsToMs(float seconds, int* ms)
{
  // To the nearest millisecond: 0.04 s is 39.99999... in single precision, and
  // truncation lost a millisecond each time a workspace was saved and reopened.
  const double value = std::round(double(seconds) * 1000.0);
  if (!(value > -2147483648.0 && value < 2147483648.0)) return false;
  *ms = int(value);
  return true;
}

// The light configuration of the view by its class; at most one is set.
struct ViewLights {
  explicit ViewLights(KxLightConfigBase* config)
      : base(config),
        basic(dynamic_cast<KxLightConfigBasicHeadlight*>(config)),
        sun(dynamic_cast<KxLightConfigSunAndHeadlight*>(config)),
        multi(dynamic_cast<KxLightConfigMultiHeadlight*>(config))
  {}
  KxLightConfigBase* base;
  KxLightConfigBasicHeadlight* basic;
  KxLightConfigSunAndHeadlight* sun;
  KxLightConfigMultiHeadlight* multi;
};
}  // namespace

MqPOView::MqPOView() : MqPropertiesObject(256)
{
  SetClassName("MqPOView");
}

MqPOView::~MqPOView() = default;

MqView* MqPOView::GetView() const
{
  MqViewManager* views = MqGetViewManager();
  return views ? dynamic_cast<MqView*>(views->GetViewByID(GetID())) : nullptr;
}

bool MqPOView::ApplyValue(int index, int* errorFlags, int* updateFlags)
{
  if (errorFlags) *errorFlags = 0;
  if (updateFlags) *updateFlags = 0;
  MqPropVal* value = index >= 0 && index < GetNumValues() ? GetValue(index) : nullptr;
  MqView* view = GetView();
  // A view that is gone takes nothing.
  if (!value || !view) return false;
  KxViewSettings& settings = view->GetViewSettings();
  KxAnimationControl* animation = view->GetAnimationControl();
  KxNavigationHandler* navigation = view->GetNavigationHandler();
  KxStereo* stereo = settings.GetStereo();
  KxDropShadow* shadow = settings.GetDropShadow();
  const ViewLights lights(view->GetLightConfig());
  const int id = value->GetID();
  const KxColor3ub color = value->GetColor();
  const unsigned char rgb[3] = {color.r, color.g, color.b};
  bool now = false;
  // The view refuses clip distances and fields of view it cannot use.
  bool refused = false;
  switch (id) {
    case 601:
      settings.GetBackground().SetColor(rgb);
      settings.SetTextColorFromBackground();
      break;
    case 602:
      settings.GetDrawSettings().SetMeshColor(rgb);
      break;
    case 603:
    case 604:
    case 605: {
      KxVector scale = view->GetModelScaleFactors();
      (id == 603 ? scale.x : id == 604 ? scale.y : scale.z) = value->GetFloat();
      view->SetModelScaleFactors(scale);
      break;
    }
    case 606:
      settings.SetViewFrustumCulling(value->GetBool());
      break;
    case 607:
      if (navigation) navigation->SetAllowRotation(!value->GetBool());
      break;
    case 608:
      if (navigation) navigation->SetAllowPan(!value->GetBool());
      break;
    case 611:
      view->SetShowDimensions(value->GetBool());
      break;
    case 612:
      settings.GetDrawSettings().SetHiddenLineObscure(value->GetBool());
      break;
    case 614:
      view->SetUseCustomDescription(value->GetBool());
      break;
    case 615:
      view->SetCustomDescription(value->GetString());
      break;
    case 616:
      settings.SetShowDescription(value->GetBool());
      settings.SetShowTitle(value->GetBool() && !view->GetUseCustomDescription());
      break;
    case 617:
      settings.SetShowStateInfo(value->GetBool());
      break;
    case 618:
      settings.GetInfoBox().SetShow(value->GetBool());
      break;
    case 619:
      settings.SetShowLegend(value->GetBool());
      break;
    case 620:
      settings.GetAxisCross().SetShowFixed(value->GetBool());
      break;
    case 621:
      view->SetFastSingleFrame(true, value->GetBool());
      break;
    case 622:
      view->SetTwoSidedLighting(value->GetBool());
      break;
    case 623:
      settings.GetViewLogo().SetShow(value->GetBool());
      break;
    case 624:
      settings.SetShowFrameNumber(value->GetBool());
      break;
    case 625:
      refused = !view->SetFieldOfView(value->GetFloat());
      break;
    case 626:
      if (stereo) stereo->SetFocusMode(value->GetInt());
      break;
    case 627:
      if (stereo) stereo->SetFocalDistance(value->GetFloat());
      break;
    case 628:
      // The panel's percentage: 100 % is a separation of 2.
      if (stereo) stereo->SetSeparation(value->GetFloat() / 100.0f * 2.0f);
      break;
    case 629:
      view->SetAutoClip(value->GetBool());
      view->Redraw(true);
      RefreshValue(630);
      RefreshValue(631);
      break;
    case 630:
    case 631: {
      float nearDistance = 0.0f, farDistance = 0.0f;
      view->GetClippingPlanes(&nearDistance, &farDistance);
      if (id == 630) {
        nearDistance = value->GetFloat();
        if (nearDistance >= farDistance) farDistance = nearDistance * 1.1f;
      } else {
        farDistance = value->GetFloat();
        if (farDistance <= nearDistance) nearDistance = farDistance * 0.9f;
      }
      refused = !view->SetClippingPlanes(nearDistance, farDistance);
      // The other distance may have moved with it.
      if (!refused) RefreshValue(id == 630 ? 631 : 630);
      break;
    }
    case 632:
      // A configuration that cannot be made leaves the view without one.
      view->SetLightConfig(KxLightConfigBase::CreateLightConfig(value->GetInt()));
      for (int light = 633; light <= 647; light++) RefreshValue(light);
      break;
    case 633:
      if (lights.base) lights.base->SetAmbientIntensity(value->GetFloat());
      now = true;
      break;
    case 634:
      m_bHeadlightSync = value->GetBool();
      if (m_bHeadlightSync && lights.basic)
        lights.basic->SetSpecularIntensity(lights.basic->GetDiffuseIntensity());
      if (m_bHeadlightSync && lights.sun)
        lights.sun->SetHeadlightSpecularIntensity(lights.sun->GetHeadlightDiffuseIntensity());
      RefreshValue(635);
      RefreshValue(636);
      break;
    case 635:
    case 636: {
      const bool diffuse = id == 635;
      const float v = value->GetFloat();
      if (lights.basic && (diffuse || m_bHeadlightSync)) lights.basic->SetDiffuseIntensity(v);
      if (lights.basic && (!diffuse || m_bHeadlightSync)) lights.basic->SetSpecularIntensity(v);
      if (lights.sun && (diffuse || m_bHeadlightSync)) lights.sun->SetHeadlightDiffuseIntensity(v);
      if (lights.sun && (!diffuse || m_bHeadlightSync))
        lights.sun->SetHeadlightSpecularIntensity(v);
      if (m_bHeadlightSync) RefreshValue(diffuse ? 636 : 635);
      now = true;
      break;
    }
    case 637:
      if (lights.sun) lights.sun->SetSunDirection(value->GetVector());
      break;
    case 638:
      if (!lights.sun) break;
      m_bSunSync = value->GetBool();
      if (m_bSunSync) lights.sun->SetSunSpecularIntensity(lights.sun->GetSunDiffuseIntensity());
      RefreshValue(639);
      RefreshValue(640);
      break;
    case 639:
    case 640: {
      if (!lights.sun) break;
      const bool diffuse = id == 639;
      const float v = value->GetFloat();
      if (diffuse || m_bSunSync) lights.sun->SetSunDiffuseIntensity(v);
      if (!diffuse || m_bSunSync) lights.sun->SetSunSpecularIntensity(v);
      if (m_bSunSync) RefreshValue(diffuse ? 640 : 639);
      now = true;
      break;
    }
    case 641:
    case 642:
    case 643:
    case 644:
    case 645:
    case 646:
    case 647: {
      using Setter = void (KxLightConfigMultiHeadlight::*)(float);
      static const Setter setters[] = {
          &KxLightConfigMultiHeadlight::SetPrimaryIntensity,
          &KxLightConfigMultiHeadlight::SetFillFactor,
          &KxLightConfigMultiHeadlight::SetHeadFactor,
          &KxLightConfigMultiHeadlight::SetPrimaryElevation,
          &KxLightConfigMultiHeadlight::SetPrimaryAzimuth,
          &KxLightConfigMultiHeadlight::SetFillElevation,
          &KxLightConfigMultiHeadlight::SetFillAzimuth,
      };
      if (lights.multi) (lights.multi->*setters[id - 641])(value->GetFloat());
      now = true;
      break;
    }
    case 650:
      if (shadow) shadow->SetShow(value->GetBool());
      break;
    case 653:
      if (shadow) shadow->SetColor(rgb);
      break;
    case 660:
      if (KxNavigationCube* cube = view->GetNavigationCube()) cube->SetEnabled(value->GetBool());
      break;
    case 661:
      settings.GetAxisCross().SetShowOrigin(value->GetBool());
      break;
    case 1501:
      animation->SetFramesPerSecond(value->GetFloat(), true);
      RefreshValue(1502);
      RefreshValue(1503);
      if (view->GetScaledRealTime()) view->ApplyScaledRealTime();
      break;
    case 1502:
    case 1503: {
      int ms = 0;
      refused = !ViewSecondsToMs(value->GetFloat(), &ms);
      if (!refused && id == 1502) animation->SetFirstFrameDelay(ms);
      if (!refused && id == 1503) animation->SetLastFrameDelay(ms);
      break;
    }
    case 1504:
      view->SetScaledRealTime(value->GetBool());
      if (value->GetBool())
        view->ApplyScaledRealTime();
      else
        view->SetAnimationFrameDurations(-1.0f);
      break;
    default:
      ReportError(u"Internal error applying properties.");
      return false;
  }
  if (refused) {
    if (errorFlags) *errorFlags = MqPropVal::kOutOfRange;
    return false;
  }
  MqPropInfo* info = GetPropInfo(index);
  if (info && info->m_bNotifyOnChange) OnValueChanged(value);
  view->Redraw(now);
  return true;
}

bool MqPOView::ReadValue(int index, int* flags)
{
  if (flags) *flags = MqPropVal::kUnchanged;
  MqPropVal* value = index >= 0 && index < GetNumValues() ? GetValue(index) : nullptr;
  if (!value) return true;
  if (flags) *flags = 0;
  MqView* view = GetView();
  if (!view) return false;
  KxViewSettings& settings = view->GetViewSettings();
  KxAnimationControl* animation = view->GetAnimationControl();
  KxNavigationHandler* navigation = view->GetNavigationHandler();
  KxStereo* stereo = settings.GetStereo();
  KxDropShadow* shadow = settings.GetDropShadow();
  const ViewLights lights(view->GetLightConfig());
  const int id = value->GetID();
  int stored = 0;
  const auto setColor = [&](const unsigned char* rgb) {
    const KxColor3ub color(rgb[0], rgb[1], rgb[2]);
    if (color == value->GetColor()) stored |= MqPropVal::kUnchanged;
    value->SetColor(color, nullptr);
  };
  const auto setBool = [&](bool v) { value->SetBool(v, &stored); };
  const auto setFloat = [&](float v) { value->SetFloat(v, &stored); };
  switch (id) {
    case 601:
      setColor(settings.GetBackground().GetCenterColor());
      break;
    case 602:
      setColor(settings.GetDrawSettings().GetMeshColor());
      break;
    case 603:
      setFloat(view->GetModelScaleFactors().x);
      break;
    case 604:
      setFloat(view->GetModelScaleFactors().y);
      break;
    case 605:
      setFloat(view->GetModelScaleFactors().z);
      break;
    case 606:
      setBool(settings.GetViewFrustumCulling());
      break;
    case 607:
      setBool(navigation && !navigation->GetAllowRotation());
      break;
    case 608:
      setBool(navigation && !navigation->GetAllowPan());
      break;
    case 611:
      setBool(view->GetShowDimensions());
      break;
    case 612:
      setBool(settings.GetDrawSettings().GetHiddenLineObscure());
      break;
    case 613:
      if (const MqViewCase* shown = view->GetViewCase())
        value->SetString(shown->MakeFrameStatisticsReport(view), &stored);
      else
        value->SetString(KxString(u"<p>No case in the view</p>"), &stored);
      break;
    case 614:
      setBool(view->GetUseCustomDescription());
      break;
    case 615:
      value->SetString(view->GetCustomDescription(), nullptr);
      break;
    case 616:
      setBool(settings.GetShowDescription());
      break;
    case 617:
      setBool(settings.GetShowStateInfo());
      break;
    case 618:
      setBool(settings.GetInfoBox().GetShow());
      break;
    case 619:
      setBool(settings.GetShowLegend());
      break;
    case 620:
      setBool(settings.GetAxisCross().GetShowFixed());
      break;
    case 621:
      setBool(view->GetFastSingleFrame());
      break;
    case 622:
      setBool(view->GetTwoSidedLighting());
      break;
    case 623:
      setBool(settings.GetViewLogo().IsShown());
      break;
    case 624:
      setBool(settings.GetShowFrameNumber());
      break;
    case 625:
      setFloat(view->GetFieldOfView(nullptr));
      break;
    case 626:
      value->SetInt(stereo ? stereo->GetFocusMode() : 0, &stored);
      break;
    case 627:
      setFloat(stereo ? stereo->GetFocalDistance() : 0.0f);
      break;
    case 628:
      setFloat(stereo ? stereo->GetSeparation() * 0.5f * 100.0f : 0.0f);
      break;
    case 629:
      setBool(view->GetAutoClip());
      break;
    case 630:
    case 631: {
      float nearDistance = 0.0f, farDistance = 0.0f;
      view->GetClippingPlanes(&nearDistance, &farDistance);
      setFloat(id == 630 ? nearDistance : farDistance);
      break;
    }
    case 632:
      value->SetInt(lights.base ? lights.base->GetType() : 0, &stored);
      break;
    case 633:
      setFloat(lights.base ? lights.base->GetAmbientIntensity() : 0.0f);
      break;
    case 634:
      setBool(m_bHeadlightSync);
      break;
    case 635:
      setFloat(lights.basic ? lights.basic->GetDiffuseIntensity()
               : lights.sun ? lights.sun->GetHeadlightDiffuseIntensity()
                            : 0.0f);
      break;
    case 636:
      setFloat(lights.basic ? lights.basic->GetSpecularIntensity()
               : lights.sun ? lights.sun->GetHeadlightSpecularIntensity()
                            : 0.0f);
      break;
    case 637:
      value->SetVector(lights.sun ? lights.sun->GetSunDirection() : KxVector(0, 0, 0), &stored);
      break;
    case 638:
      setBool(m_bSunSync);
      break;
    case 639:
      setFloat(lights.sun ? lights.sun->GetSunDiffuseIntensity() : 0.0f);
      break;
    case 640:
      setFloat(lights.sun ? lights.sun->GetSunSpecularIntensity() : 0.0f);
      break;
    case 641:
    case 642:
    case 643:
    case 644:
    case 645:
    case 646:
    case 647: {
      using Getter = float (KxLightConfigMultiHeadlight::*)() const;
      static const Getter getters[] = {
          &KxLightConfigMultiHeadlight::GetPrimaryIntensity,
          &KxLightConfigMultiHeadlight::GetFillFactor,
          &KxLightConfigMultiHeadlight::GetHeadFactor,
          &KxLightConfigMultiHeadlight::GetPrimaryElevation,
          &KxLightConfigMultiHeadlight::GetPrimaryAzimuth,
          &KxLightConfigMultiHeadlight::GetFillElevation,
          &KxLightConfigMultiHeadlight::GetFillAzimuth,
      };
      setFloat(lights.multi ? (lights.multi->*getters[id - 641])() : 0.0f);
      break;
    }
    case 650:
      setBool(shadow && shadow->GetShow());
      break;
    case 653:
      if (shadow) setColor(shadow->GetColor());
      break;
    case 660:
      setBool(view->GetNavigationCube() && view->GetNavigationCube()->IsVisible());
      break;
    case 661:
      setBool(settings.GetAxisCross().GetShowOrigin());
      break;
    case 1501:
      setFloat(animation->GetFramesPerSecond());
      break;
    case 1502:
      setFloat(float(animation->GetFirstFrameDelay()) / 1000.0f);
      break;
    case 1503:
      setFloat(float(animation->GetLastFrameDelay()) / 1000.0f);
      break;
    case 1504:
      setBool(view->GetScaledRealTime());
      break;
    default:
      break;
  }
  if (IsViewValueCompared(id) && (stored & MqPropVal::kUnchanged)) {
    if (flags) *flags = MqPropVal::kUnchanged;
    return true;
  }
  MqPropInfo* info = GetPropInfo(index);
  if (info && info->m_bNotifyOnChange) OnValueChanged(value);
  return true;
}

void MqPOView::OnValueChanged(MqPropVal* value)
{
  if (!value) return;
  switch (value->GetID()) {
    case 614:
      SetValueEnabled(615, value->GetBool(), true);
      break;
    case 616: {
      const MqPropVal* custom = GetPropVal(614);
      SetValueEnabled(614, value->GetBool(), true);
      SetValueEnabled(615, value->GetBool() && custom && custom->GetBool(), true);
      break;
    }
    case 626:
      // The focal distance is used only at a fixed distance.
      SetValueEnabled(627, value->GetInt() == 0, true);
      break;
    case 629:
      SetValueEnabled(630, !value->GetBool(), false);
      SetValueEnabled(631, !value->GetBool(), false);
      break;
    case 632: {
      const int type = value->GetInt();
      for (int id = 634; id <= 636; id++) SetValueEnabled(id, type == 0 || type == 1, false);
      for (int id = 637; id <= 640; id++) SetValueEnabled(id, type == 1, false);
      for (int id = 641; id <= 647; id++) SetValueEnabled(id, type == 2, false);
      break;
    }
    default:
      break;
  }
}

void MqPOView::UpdateEnabledStates()
{
  MqView* view = GetView();
  if (!view) return;
  // Dimensions exist only in parallel projection, the field of view only in perspective.
  const bool perspective = view->IsPerspective();
  SetValueEnabled(611, !perspective, true);
  SetValueEnabled(625, perspective, true);
  const bool stereo = view->IsHardwareStereo() || view->IsSoftwareStereo();
  const KxStereo* settings = view->GetViewSettings().GetStereo();
  SetValueEnabled(626, stereo, true);
  SetValueEnabled(627, stereo && settings && settings->GetFocusMode() == 0, true);
  SetValueEnabled(628, stereo, true);
}
