// A view's settings as property groups: the view-settings group (class 101) over the
// view and its settings objects, and all groups of a view (settings, background,
// navigation, animation, texts, lighting, embedded plots and their curves) read out and
// applied in turn. Groups come from files, so their object-ID paths are checked before
// they are used.
#include <new>

#include "KxAPIPropertyIDs.h"
#include "KxColor.h"
#include "KxDataInterface.h"
#include "KxDatabase.h"
#include "KxDisplayManager.h"
#include "KxDropShadow.h"
#include "KxLighting.h"
#include "KxNavigationCube.h"
#include "KxNavigationHandler.h"
#include "KxPlot.h"
#include "KxPlotCurve.h"
#include "KxPropertyGroup.h"
#include "KxPropertyGroupAPI.h"
#include "KxPropertyValue.h"
#include "KxPyxantAPIInstance.h"
#include "KxRGBImage.h"
#include "KxView.h"
#include "KxViewManager.h"
#include "KxViewTextManager.h"

namespace {

// The pointer must lead to at least three bytes, in the order red, green, blue.
KxColor3ub kxviewprops_Color(const unsigned char* rgb)
{
  return KxColor3ub(rgb[0], rgb[1], rgb[2]);
}

// Calls `set` with the value's colour as three bytes.
template <class Set>
void kxviewprops_ApplyColor(const KxPropertyValue& value, Set set)
{
  // The bytes handed to `set` live only until this function returns, so a setter that needs them
  // later has to copy them.
  const KxColor3ub c = value.GetColor3ub();
  const unsigned char rgb[3] = {c.r, c.g, c.b};
  set(rgb);
}

// One property of the view-settings group: how it is stored into a group and how a
// value of it is applied. A null apply is applied elsewhere (the clipping planes).
struct KxViewPropsEntry {
  // The key for kxviewprops_Find. The store function writes under the same ID, which is what lets
  // a stored group be applied again.
  int id;
  bool (*store)(KxView& v, KxPropertyGroupAPI& g);
  // Called once for each matching property in a group, in the group's order, so it must not rely
  // on another property having been applied before it.
  void (*apply)(KxView& v, const KxPropertyValue& p);
};

// Expands on whatever the argument is, but the shorthands below pass a literal `v`, so they work
// only where the view has that name.
#define KXVP_S(v) (v).GetViewSettings()
// STORE is an expression giving a bool and APPLY is a statement. Both may use the lambda
// parameters v, g and p by name. The lambdas must not capture anything, or they would not convert
// to the plain function pointers of the table.
#define KXVP_ENTRY(ID, STORE, APPLY)                                    \
  {                                                                     \
    ID, [](KxView& v, KxPropertyGroupAPI& g) -> bool { return STORE; }, \
        [](KxView& v, const KxPropertyValue& p) { APPLY; }              \
  }
// OBJ is pasted into both lambdas and evaluated at each call, so the table holds no pointer to any
// view and serves all of them.
#define KXVP_BOOL(ID, OBJ, GET, SET) \
  KXVP_ENTRY(ID, g.SetBool(ID, OBJ.GET(), true), OBJ.SET(p.GetBool() != 0))
#define KXVP_INT(ID, OBJ, GET, SET) \
  KXVP_ENTRY(ID, g.SetInt(ID, OBJ.GET(), true), OBJ.SET(p.GetInt()))
#define KXVP_FLOAT(ID, OBJ, GET, SET) \
  KXVP_ENTRY(ID, g.SetFloat(ID, OBJ.GET(), true), OBJ.SET(p.GetFloat()))
#define KXVP_STRING(ID, OBJ, GET, SET) \
  KXVP_ENTRY(ID, g.SetString(ID, OBJ.GET(), true), OBJ.SET(p.GetString()))
#define KXVP_VECTOR(ID, OBJ, GET, SET) \
  KXVP_ENTRY(ID, g.SetVector(ID, OBJ.GET(), true), OBJ.SET(p.GetVector()))
// Colours need two conversions: the getter's bytes become a KxColor3ub for the group, and on the
// way back the inner lambda hands three bytes to the setter. It captures v by reference, which is
// fine because it runs before the outer lambda returns.
#define KXVP_COLOR(ID, OBJ, GET, SET)                                   \
  KXVP_ENTRY(ID, g.SetColor3ub(ID, kxviewprops_Color(OBJ.GET()), true), \
             kxviewprops_ApplyColor(p, [&v](const unsigned char* rgb) { OBJ.SET(rgb); }))
// The drop shadow is optional: without it its values are neither stored nor applied.
#define KXVP_SHADOW(ID, STORE, APPLY)                   \
  KXVP_ENTRY(                                           \
      ID, (KXVP_S(v).GetDropShadow() ? (STORE) : true), \
      if (KxDropShadow* shadow = KXVP_S(v).GetDropShadow()) { APPLY; })

// These shorthands name the settings object of the view at hand, fetched anew at each use, so an
// entry keeps working if the view's object is replaced.
#define KXVP_IB KXVP_S(v).GetInfoBox()
#define KXVP_RS KXVP_S(v).GetRenderSettings()
#define KXVP_DS KXVP_S(v).GetDrawSettings()
#define KXVP_AX KXVP_S(v).GetAxisCross()
#define KXVP_FG KXVP_S(v).GetFog()
#define KXVP_LO KXVP_S(v).GetViewLogo()

// The view reports both planes in one call. This picks out one so that the near plane can be
// stored as a property of its own.
float kxviewprops_Near(const KxView& v)
{
  float n = 0.0f, f = 0.0f;
  v.GetClippingPlanes(&n, &f);
  return n;
}

// Counterpart of kxviewprops_Near for the far plane.
float kxviewprops_Far(const KxView& v)
{
  float n = 0.0f, f = 0.0f;
  v.GetClippingPlanes(&n, &f);
  return f;
}

// The fixed axis cross keeps its anchor offset and size as pairs: one component applied
// keeps the other.
void kxviewprops_SetPair(KxAxisCross& axes, bool size, int component, int value)
{
  // The pair is copied before the setter runs, since the getter returns a pointer. With an offset
  // of (10, 20), component 1 and value 35, the setter gets (10, 35). Width and height, or x and y,
  // can therefore arrive in either order or alone.
  const int* current = size ? axes.GetFixedSize() : axes.GetFixedAnchorOffset();
  int pair[2] = {current[0], current[1]};
  pair[component] = value;
  if (size)
    axes.SetFixedSize(pair);
  else
    axes.SetFixedAnchorOffset(pair);
}

// In the order the group holds them.
const KxViewPropsEntry kxviewprops_entries[] = {
    KXVP_ENTRY(KX_PS_VS_VIEW_TITLE, g.SetString(KX_PS_VS_VIEW_TITLE, v.GetName(), true),
               v.SetName(p.GetString())),
    KXVP_ENTRY(KX_PS_VS_VIEW_DESCRIPTION,
               g.SetString(KX_PS_VS_VIEW_DESCRIPTION, v.GetDescription(), true),
               v.SetDescription(p.GetString())),
    KXVP_ENTRY(KX_PB_VS_PERSPECTIVE_PROJECTION,
               g.SetBool(KX_PB_VS_PERSPECTIVE_PROJECTION, v.IsPerspective(), true),
               v.SetPerspective(p.GetBool() != 0, false)),
    KXVP_BOOL(KX_PB_VS_AUTO_CLIP, v, GetAutoClip, SetAutoClip),
    {KX_PF_VS_CLIP_FRONT,
     [](KxView& v, KxPropertyGroupAPI& g) {
       // Written out by hand because KXVP_ENTRY would always supply an apply function, and this
       // one has to be null.
       return g.SetFloat(KX_PF_VS_CLIP_FRONT, kxviewprops_Near(v), true);
     },
     nullptr},
    {KX_PF_VS_CLIP_BACK,
     [](KxView& v, KxPropertyGroupAPI& g) {
       return g.SetFloat(KX_PF_VS_CLIP_BACK, kxviewprops_Far(v), true);
     },
     nullptr},
    KXVP_VECTOR(KX_PV_VS_MODEL_SCALE_FACTORS, v, GetModelScaleFactors, SetModelScaleFactors),
    KXVP_BOOL(KX_PB_VS_SHOW_TITLE, KXVP_S(v), GetShowTitle, SetShowTitle),
    KXVP_BOOL(KX_PB_VS_SHOW_DESCRIPTION, KXVP_S(v), GetShowDescription, SetShowDescription),
    KXVP_BOOL(KX_PB_VS_SHOW_LEGEND, KXVP_S(v), GetShowLegend, SetShowLegend),
    KXVP_BOOL(KX_PB_VS_SHOW_ROTATION_POINT, KXVP_S(v), GetShowRotationPoint, SetShowRotationPoint),
    KXVP_BOOL(KX_PB_VS_SHOW_STATE_INFO, KXVP_S(v), GetShowStateInfo, SetShowStateInfo),
    KXVP_INT(KX_PI_VS_STATE_INFO_TYPE, KXVP_S(v), GetStateInfoType, SetStateInfoType),
    KXVP_BOOL(KX_PB_VS_SHOW_FRAME_NUMBER, KXVP_S(v), GetShowFrameNumber, SetShowFrameNumber),
    KXVP_INT(KX_PI_VS_MOVE_AS_MODE, KXVP_S(v), GetMoveAsMode, SetMoveAsMode),
    KXVP_BOOL(KX_PB_VS_VIEW_FRUSTUM_CULLING, KXVP_S(v), GetViewFrustumCulling,
              SetViewFrustumCulling),
    KXVP_BOOL(KX_PB_VS_DISTANCE_CULLING, KXVP_S(v), GetDistanceCulling, SetDistanceCulling),
    KXVP_BOOL(KX_PB_VS_PART_PIXEL_SIZE_CULLING, KXVP_S(v), GetPartPixelSizeCulling,
              SetPartPixelSizeCulling),
    KXVP_BOOL(KX_PB_VS_USE_PART_LOD, KXVP_S(v), GetUsePartLOD, SetUsePartLOD),
    KXVP_BOOL(KX_PB_VS_IB_SHOW, KXVP_IB, GetShow, SetShow),
    KXVP_BOOL(KX_PB_VS_IB_SHOW_APP_NAME, KXVP_IB, GetShowAppName, SetShowAppName),
    KXVP_BOOL(KX_PB_VS_IB_SHOW_VIEW_TITLE, KXVP_IB, GetShowViewTitle, SetShowViewTitle),
    KXVP_BOOL(KX_PB_VS_IB_SHOW_MODEL_NAMES, KXVP_IB, GetShowModelNames, SetShowModelNames),
    KXVP_BOOL(KX_PB_VS_IB_SHOW_CUSTOM_1, KXVP_IB, GetShowCustom1, SetShowCustom1),
    KXVP_BOOL(KX_PB_VS_IB_SHOW_CUSTOM_2, KXVP_IB, GetShowCustom2, SetShowCustom2),
    KXVP_BOOL(KX_PB_VS_IB_SHOW_RESULT_NAMES, KXVP_IB, GetShowResultNames, SetShowResultNames),
    KXVP_BOOL(KX_PB_VS_IB_SHOW_RESULT_INFO, KXVP_IB, GetShowResultInfo, SetShowResultInfo),
    KXVP_BOOL(KX_PB_VS_IB_TRANSPARENT, KXVP_IB, GetTransparent, SetTransparent),
    KXVP_INT(KX_PI_VS_IB_WIDTH, KXVP_IB, GetWidth, SetWidth),
    KXVP_BOOL(KX_PB_VS_IB_AUTO_WIDTH, KXVP_IB, GetAutoWidth, SetAutoWidth),
    KXVP_STRING(KX_PS_VS_IB_CUSTOM_1, KXVP_IB, GetCustom1, SetCustom1),
    KXVP_STRING(KX_PS_VS_IB_CUSTOM_2, KXVP_IB, GetCustom2, SetCustom2),
    KXVP_BOOL(KX_PB_VS_IB_USER_MODE, KXVP_IB, GetUserMode, SetUserMode),
    KXVP_BOOL(KX_PB_VS_IB_USER_MODE_D_AND_T, KXVP_IB, GetUserModeDateAndTime,
              SetUserModeDateAndTime),
    KXVP_BOOL(KX_PB_VS_IB_SHOW_IDS, KXVP_IB, GetShowIDs, SetShowIDs),
    KXVP_BOOL(KX_PB_VS_IB_SHOW_DATABASE_NAME, KXVP_IB, GetShowDatabaseName, SetShowDatabaseName),
    KXVP_BOOL(KX_PB_VS_IB_SHOW_ANALYSIS_TITLE, KXVP_IB, GetShowAnalysisTitle, SetShowAnalysisTitle),
    KXVP_STRING(KX_PS_VS_IB_CUSTOMTEXT, KXVP_IB, GetCustomText, SetCustomText),
    KXVP_BOOL(KX_PB_VS_RS_DITHERING, KXVP_RS, GetDithering, SetDithering),
    KXVP_BOOL(KX_PB_VS_RS_USE_ZBUFFER, KXVP_RS, GetUseZBuffer, SetUseZBuffer),
    KXVP_BOOL(KX_PB_VS_RS_POLYGON_OFFSET, KXVP_RS, GetPolygonOffset, SetPolygonOffset),
    KXVP_BOOL(KX_PB_VS_RS_DRAW_LINES_OAAT, KXVP_RS, GetDrawLinesOneAtATime, SetDrawLinesOneAtATime),
    KXVP_BOOL(KX_PB_VS_RS_FAST_TRANSPARENT, KXVP_RS, GetFastTransparency, SetFastTransparency),
    KXVP_BOOL(KX_PB_VS_RS_BYTE_NORMALS, KXVP_RS, GetByteNormals, SetByteNormals),
    KXVP_BOOL(KX_PB_VS_RS_AUTO_DETECT_RENDERER, KXVP_RS, GetAutoDetectRenderer,
              SetAutoDetectRenderer),
    KXVP_BOOL(KX_PB_VS_DS_SMOOTH_LINES, KXVP_DS, GetSmoothLines, SetSmoothLines),
    KXVP_BOOL(KX_PB_VS_DS_SMOOTH_POINTS, KXVP_DS, GetSmoothPoints, SetSmoothPoints),
    KXVP_FLOAT(KX_PF_VS_DS_MESH_FACTOR, KXVP_DS, GetMeshLiftFactor, SetMeshLiftFactor),
    KXVP_FLOAT(KX_PF_VS_DS_VEC_AND_LABEL_LIFT_F, KXVP_DS, GetVectorAndLabelLiftFactor,
               SetVectorAndLabelLiftFactor),
    KXVP_FLOAT(KX_PF_VS_DS_VISUAL_PRIORITY_F, KXVP_DS, GetVisualPriorityLiftFactor,
               SetVisualPriorityLiftFactor),
    KXVP_COLOR(KX_PC_VS_DS_MESH_COLOR, KXVP_DS, GetMeshColor, SetMeshColor),
    KXVP_COLOR(KX_PC_VS_DS_OUTLINE_MESH_COLOR, KXVP_DS, GetOutlineMeshColor, SetOutlineMeshColor),
    KXVP_COLOR(KX_PC_VS_DS_TEXT_COLOR, KXVP_DS, GetTextColor, SetTextColor),
    KXVP_BOOL(KX_PB_VS_DS_HIDDEN_LINE_OBSCURE, KXVP_DS, GetHiddenLineObscure, SetHiddenLineObscure),
    KXVP_BOOL(KX_PB_VS_AX_SHOW_FIXED, KXVP_AX, GetShowFixed, SetShowFixed),
    KXVP_BOOL(KX_PB_VS_AX_SHOW_ORIGIN, KXVP_AX, GetShowOrigin, SetShowOrigin),
    KXVP_BOOL(KX_PB_VS_AX_FIXED_DRAW_3D, KXVP_AX, GetFixedDraw3D, SetFixedDraw3D),
    KXVP_BOOL(KX_PB_VS_AX_ORIGIN_DRAW_3D, KXVP_AX, GetOriginDraw3D, SetOriginDraw3D),
    KXVP_FLOAT(KX_PF_VS_AX_FIXED3D_CYL_REL_RAD, KXVP_AX, GetFixed3DShaftRadius,
               SetFixed3DShaftRadius),
    KXVP_FLOAT(KX_PF_VS_AX_FIXED3D_CONE_REL_RAD, KXVP_AX, GetFixed3DConeRadius,
               SetFixed3DConeRadius),
    KXVP_FLOAT(KX_PF_VS_AX_FIXED3D_HEAD_REL_LEN, KXVP_AX, GetFixed3DHeadLength,
               SetFixed3DHeadLength),
    KXVP_FLOAT(KX_PF_VS_AX_ORIGIN3D_CYL_REL_RAD, KXVP_AX, GetOrigin3DShaftRadius,
               SetOrigin3DShaftRadius),
    KXVP_FLOAT(KX_PF_VS_AX_ORIGIN3D_CONE_REL_RAD, KXVP_AX, GetOrigin3DConeRadius,
               SetOrigin3DConeRadius),
    KXVP_FLOAT(KX_PF_VS_AX_ORIGIN3D_HEAD_REL_LEN, KXVP_AX, GetOrigin3DHeadLength,
               SetOrigin3DHeadLength),
    KXVP_INT(KX_PI_VS_AX_FIXED_ANCHOR, KXVP_AX, GetFixedAnchor, SetFixedAnchor),
    KXVP_ENTRY(KX_PI_VS_AX_FIXED_ANCHOR_OFFSET_X,
               g.SetInt(KX_PI_VS_AX_FIXED_ANCHOR_OFFSET_X, KXVP_AX.GetFixedAnchorOffset()[0], true),
               kxviewprops_SetPair(KXVP_AX, false, 0, p.GetInt())),
    KXVP_ENTRY(KX_PI_VS_AX_FIXED_ANCHOR_OFFSET_Y,
               g.SetInt(KX_PI_VS_AX_FIXED_ANCHOR_OFFSET_Y, KXVP_AX.GetFixedAnchorOffset()[1], true),
               kxviewprops_SetPair(KXVP_AX, false, 1, p.GetInt())),
    KXVP_ENTRY(KX_PI_VS_AX_FIXED_ANCHOR_SIZE_X,
               g.SetInt(KX_PI_VS_AX_FIXED_ANCHOR_SIZE_X, KXVP_AX.GetFixedSize()[0], true),
               kxviewprops_SetPair(KXVP_AX, true, 0, p.GetInt())),
    KXVP_ENTRY(KX_PI_VS_AX_FIXED_ANCHOR_SIZE_Y,
               g.SetInt(KX_PI_VS_AX_FIXED_ANCHOR_SIZE_Y, KXVP_AX.GetFixedSize()[1], true),
               kxviewprops_SetPair(KXVP_AX, true, 1, p.GetInt())),
    KXVP_BOOL(KX_PB_VS_AX_DIM_INWARD_AXIS, KXVP_AX, GetDimInwardAxes, SetDimInwardAxes),
    KXVP_VECTOR(KX_PV_VS_AX_ORIGIN, KXVP_AX, GetOrigin, SetOrigin),
    KXVP_FLOAT(KX_PF_VS_AX_ORIGIN_AXIS_SIZE, KXVP_AX, GetOriginAxisSize, SetOriginAxisSize),
    KXVP_BOOL(KX_PB_VS_AX_WITH_ORIGIN_SPHERE, KXVP_AX, GetOriginSphere, SetOriginSphere),
    KXVP_INT(KX_PI_VS_AX_ORIGIN_MAX_TICKS, KXVP_AX, GetOriginMaxTicks, SetOriginMaxTicks),
    KXVP_VECTOR(KX_PV_VS_AX_X_AXIS, KXVP_AX, GetXAxis, SetXAxis),
    KXVP_VECTOR(KX_PV_VS_AX_Y_AXIS, KXVP_AX, GetYAxis, SetYAxis),
    KXVP_VECTOR(KX_PV_VS_AX_Z_AXIS, KXVP_AX, GetZAxis, SetZAxis),
    KXVP_STRING(KX_PS_VS_AX_X_AXIS_NAME, KXVP_AX, GetXAxisName, SetXAxisName),
    KXVP_STRING(KX_PS_VS_AX_Y_AXIS_NAME, KXVP_AX, GetYAxisName, SetYAxisName),
    KXVP_STRING(KX_PS_VS_AX_Z_AXIS_NAME, KXVP_AX, GetZAxisName, SetZAxisName),
    KXVP_COLOR(KX_PC_VS_AX_X_AXIS_COLOR, KXVP_AX, GetXAxisColor, SetXAxisColor),
    KXVP_COLOR(KX_PC_VS_AX_Y_AXIS_COLOR, KXVP_AX, GetYAxisColor, SetYAxisColor),
    KXVP_COLOR(KX_PC_VS_AX_Z_AXIS_COLOR, KXVP_AX, GetZAxisColor, SetZAxisColor),
    KXVP_FLOAT(KX_PF_VS_AX_AXIS_ARROW_SIZE, KXVP_AX, GetArrowSize, SetArrowSize),
    KXVP_BOOL(KX_PB_VS_FG_ENABLE_FOG, KXVP_FG, GetEnabled, SetEnabled),
    KXVP_INT(KX_PI_VS_FG_FOG_MODE, KXVP_FG, GetMode, SetMode),
    KXVP_FLOAT(KX_PF_VS_FG_LIN_FOG_START, KXVP_FG, GetLinearStart, SetLinearStart),
    KXVP_FLOAT(KX_PF_VS_FG_LIN_FOG_RANGE, KXVP_FG, GetLinearRange, SetLinearRange),
    KXVP_BOOL(KX_PB_VS_FG_LIN_FOG_EXTENDS, KXVP_FG, GetExtendToBackClip, SetExtendToBackClip),
    KXVP_FLOAT(KX_PF_VS_FG_EXP_FOG_DENSITY, KXVP_FG, GetDensity, SetDensity),
    KXVP_COLOR(KX_PC_VS_FG_FOG_COLOR, KXVP_FG, GetColor, SetColor),
    KXVP_BOOL(KX_PB_VS_FG_FOG_COLOR_USE_BKGRD, KXVP_FG, GetUseBackgroundColor,
              SetUseBackgroundColor),
    KXVP_BOOL(KX_PB_VS_LO_LOGO_SHOW, KXVP_LO, IsShown, SetShow),
    KXVP_ENTRY(KX_PG_VS_LO_LOGO_IMAGE,
               g.SetObject(KX_PG_VS_LO_LOGO_IMAGE, KXVP_LO.GetImage(), true),
               KXVP_LO.SetImage(dynamic_cast<KxRGBImage*>(p.GetObject()))),
    KXVP_INT(KX_PI_VS_LO_LOGO_POSITION, KXVP_LO, GetPosition, SetPosition),
    KXVP_FLOAT(KX_PF_VS_LO_LOGO_XSCALE, KXVP_LO, GetXScale, SetXScale),
    KXVP_FLOAT(KX_PF_VS_LO_LOGO_YSCALE, KXVP_LO, GetYScale, SetYScale),
    KXVP_INT(KX_PI_VS_LO_LOGO_XOFFSET, KXVP_LO, GetXOffset, SetXOffset),
    KXVP_INT(KX_PI_VS_LO_LOGO_YOFFSET, KXVP_LO, GetYOffset, SetYOffset),
    KXVP_FLOAT(KX_PF_VS_LO_LOGO_ALPHA, KXVP_LO, GetAlpha, SetAlpha),
    KXVP_SHADOW(KX_PB_VS_SH_SHOW,
                g.SetBool(KX_PB_VS_SH_SHOW, KXVP_S(v).GetDropShadow()->GetShow(), true),
                shadow->SetShow(p.GetBool() != 0)),
    KXVP_SHADOW(KX_PI_VS_SH_TYPE,
                g.SetInt(KX_PI_VS_SH_TYPE, KXVP_S(v).GetDropShadow()->GetType(), true),
                shadow->SetType(p.GetInt())),
    KXVP_SHADOW(
        KX_PC_VS_SH_COLOR,
        g.SetColor3ub(KX_PC_VS_SH_COLOR, kxviewprops_Color(KXVP_S(v).GetDropShadow()->GetColor()),
                      true),
        kxviewprops_ApplyColor(p, [shadow](const unsigned char* rgb) { shadow->SetColor(rgb); })),
    KXVP_SHADOW(
        KX_PF_VS_SH_FIXED_DISTANCE,
        g.SetFloat(KX_PF_VS_SH_FIXED_DISTANCE, KXVP_S(v).GetDropShadow()->GetFixedDistance(), true),
        shadow->SetFixedDistance(p.GetFloat())),
    KXVP_SHADOW(KX_PB_VS_SH_CLIP_MODEL,
                g.SetBool(KX_PB_VS_SH_CLIP_MODEL, KXVP_S(v).GetDropShadow()->GetClipModel(), true),
                shadow->SetClipModel(p.GetBool() != 0)),
    KXVP_SHADOW(KX_PB_VS_SH_CLIP_SHADOWMODEL,
                g.SetBool(KX_PB_VS_SH_CLIP_SHADOWMODEL,
                          KXVP_S(v).GetDropShadow()->GetClipShadowModel(), true),
                shadow->SetClipShadowModel(p.GetBool() != 0)),
    KXVP_SHADOW(KX_PB_VS_SH_OVERLAY_MODEL_ON_SHADOW,
                g.SetBool(KX_PB_VS_SH_OVERLAY_MODEL_ON_SHADOW,
                          KXVP_S(v).GetDropShadow()->GetOverlayModelOnShadow(), true),
                shadow->SetOverlayModelOnShadow(p.GetBool() != 0)),
};

// A linear search that returns the first match, so an ID should stand in the table only once. Null
// means that the ID is no view setting.
const KxViewPropsEntry* kxviewprops_Find(int id)
{
  for (const KxViewPropsEntry& entry : kxviewprops_entries)
    if (entry.id == id) return &entry;
  return nullptr;
}

// The least path length a class needs before its IDs can be read.
int kxviewprops_PathLength(int classID)
{
  // The length is the highest path index read plus one. Texts and plots read their own ID at index
  // 1 and so need 2; curves read the plot at 1 and themselves at 2 and so need 3. A class that
  // starts reading object IDs in ApplyAllPropertyGroups needs a case here.
  switch (classID) {
    case KX_CT_VIEW_TEXT:
    case KX_CT_EMBEDDED_2D_PLOT:
      return 2;
    case KX_CT_EMBEDDED_2D_PLOT_CURVE:
      return 3;
    default:
      return 0;
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------
// The view-settings group

bool KxView::GetViewSettingsPropertyGroup(KxPropertyGroupAPI* group)
{
  if (!group) return false;
  group->SetClass(KX_CT_VIEW_SETTINGS);
  // Index 0 of the path is the view. Groups for objects inside the view put their own IDs after
  // it.
  group->SetObjectID(0, m_id);
  for (const KxViewPropsEntry& entry : kxviewprops_entries) entry.store(*this, *group);
  return true;
}

// Works on partial groups: a setting that the group does not mention keeps its value, apart from
// the clipping planes, which are handed to the view in any case.
bool KxView::ApplyViewSettingsPropertyGroup(KxPropertyGroupAPI* group)
{
  if (!group || group->GetClass() >= 500) return false;
  for (int i = 0; i < group->GetNumProperties(); i++) {
    const KxPropertyValue* value = group->GetPropertyByIndex(i);
    // IDs that the table does not know are passed over without an error, so a group may carry
    // properties meant for others.
    const KxViewPropsEntry* entry = value ? kxviewprops_Find(value->GetID()) : nullptr;
    if (entry && entry->apply) entry->apply(*this, *value);
  }
  // The planes go last and together: each is checked against the other.
  const float nearDistance = group->FindProperty(KX_PF_VS_CLIP_FRONT)
                                 ? group->GetFloat(KX_PF_VS_CLIP_FRONT, FLT_MAX)
                                 : FLT_MAX;
  // FLT_MAX stands for a plane the group does not give. A group with only a front plane of 0.5
  // leads to SetClippingPlanes(0.5, FLT_MAX).
  const float farDistance = group->FindProperty(KX_PF_VS_CLIP_BACK)
                                ? group->GetFloat(KX_PF_VS_CLIP_BACK, FLT_MAX)
                                : FLT_MAX;
  // Runs after the loop, so the projection type and the auto-clip flag from the same group are
  // already in force.
  SetClippingPlanes(nearDistance, farDistance);
  return true;
}

// ---------------------------------------------------------------------------------------
// All groups of the view

bool KxView::GetAllPropertyGroups(KxPropertyGroupAPI* parent)
{
  // Stops at the first group that fails. The groups added until then stay in the parent, so after
  // false its content is incomplete.
  if (!parent) return false;
  // The groups are created as direct children of the parent, the flat layout that
  // ApplyAllPropertyGroups walks through.
  auto child = [parent](int classID) { return parent->AddCreateGroup(-1, classID); };
  KxPropertyGroupAPI* g = child(KX_CT_VIEW_SETTINGS);
  if (!g || !GetViewSettingsPropertyGroup(g)) return false;
  g = child(KX_CT_BACKGROUND);
  if (!g || !m_settings.GetBackground().GetPropertyGroup(g, m_id)) return false;
  // Optional objects that the view does not have simply leave out their group, which is not a
  // failure. The same goes for the navigation handler, the texts and the lights.
  if (m_navigationCube) {
    g = child(KX_CT_NAVIGATION_CUBE);
    if (!g || !m_navigationCube->GetPropertyGroup(g, m_id)) return false;
  }
  if (m_navigationHandler) {
    g = child(KX_CT_NAVIGATION_SETUP);
    if (!g || !m_navigationHandler->GetPropertyGroup(g)) return false;
  }
  // The animation control adds its own groups to the parent, which is why it gets the parent
  // instead of a single child.
  if (!m_animationControl.GetAllPropertyGroups(parent)) return false;
  // The manager is tested in the loop condition, so a view without texts skips the loop.
  for (int i = 0; m_textManager && i < m_textManager->GetNumItems(); i++) {
    g = child(KX_CT_VIEW_TEXT);
    if (!g || !m_textManager->GetItem(i)->GetPropertyGroup(g, m_id)) return false;
  }
  if (m_lightConfig) {
    g = child(KX_CT_LIGHTING);
    // The light configuration is not told which view it belongs to, so the view's ID is put into
    // the path afterwards.
    if (!g || !m_lightConfig->GetPropertyValues(g, nullptr) || !g->SetObjectID(0, m_id))
      return false;
  }
  for (int i = 0; i < m_plots.GetSize(); i++) {
    const KxPlot* plot = m_plots[i];
    // Empty slots in the plot list are skipped, and so are empty curve slots below.
    if (!plot) continue;
    g = child(KX_CT_EMBEDDED_2D_PLOT);
    if (!g || !plot->GetPropertyGroup(g, m_id)) return false;
    // Each curve becomes a sibling of its plot's group, not a child of it. What links the two is
    // the plot ID passed here, which ends up in the curve's path.
    for (int k = 0; k < plot->GetNumCurves(); k++) {
      const KxPlotCurve* curve = plot->GetCurve(k);
      if (!curve) continue;
      g = child(KX_CT_EMBEDDED_2D_PLOT_CURVE);
      if (!g || !curve->GetPropertyGroup(g, m_id, plot->GetID())) return false;
    }
  }
  return true;
}

// Returns false in two different ways. A group that cannot be applied ends the call at once, and
// what was applied before stays applied. A group with too short a path is skipped, the rest is
// still applied, and false comes only at the end.
bool KxView::ApplyAllPropertyGroups(KxPropertyGroup* groups)
{
  const char* function = "KxView::ApplyAllPropertyGroups()";
  if (!groups) return false;
  KxFrameSet* frameSet = GetCurrentFrameSet();
  KxDatabase* database = frameSet ? frameSet->GetDatabase() : nullptr;
  KxDataInterface* data = database ? database->GetInterface() : nullptr;
  // Plots and curves take their points from the database of the current frame set. If it offers no
  // 2D plots, their groups are ignored without an error, so the frame set has to be in place
  // before this call.
  const bool plotData = data && data->GetNum2DPlots() > 0;
  bool ok = true;

  // Children that are plain groups have no path; they are applied through an API copy.
  auto apiOf = [](KxPropertyGroup* plain, KxPropertyGroupAPI** temp) -> KxPropertyGroupAPI* {
    // A child that already is an API group is used directly, and `temp` stays null. Only a copy is
    // put into `temp`, which is how the caller knows what it has to release.
    if (KxPropertyGroupAPI* api = dynamic_cast<KxPropertyGroupAPI*>(plain)) return api;
    KxPropertyGroupAPI* copy =
        KxAllocationFailsNow() ? nullptr : new (std::nothrow) KxPropertyGroupAPI;
    if (!copy) return nullptr;
    // This reference belongs to the caller of the lambda and is given back through `temp`.
    KxRefCountClass::AddRef(copy);
    // The qualified call copies the base-class part alone, because a plain group has nothing more
    // to give. A copied text, plot or curve group therefore does not pass the path check further
    // down.
    copy->KxPropertyGroup::CopyFrom(*plain);
    *temp = copy;
    return copy;
  };
  // Records the error and returns false, so that a failure can be written as a single return
  // statement.
  auto fail = [&](int code, const char* text) {
    SetError(KX_LOC(function), code, KxString(text));
    return false;
  };

  // Curves wait for the second pass because they look up their plot by ID. A file that lists a
  // curve of plot 4 ahead of plot 4 itself still loads, since the first pass has created the plot
  // by then.
  for (int pass = 0; pass < 2; pass++) {
    for (int i = 0; i < groups->GetNumSubGroups(); i++) {
      KxPropertyGroup* plain = groups->GetSubGroup(i);
      if (!plain) continue;
      const int classID = plain->GetClass();
      // `data` is used without a null check in the curve case, and this condition is what
      // guarantees it: plotData is true only when there is a data interface.
      if (pass == 1 && (classID != KX_CT_EMBEDDED_2D_PLOT_CURVE || !plotData)) continue;
      if (pass == 0 && classID == KX_CT_EMBEDDED_2D_PLOT_CURVE) continue;
      KxPropertyGroupAPI* temp = nullptr;
      KxPropertyGroupAPI* group = apiOf(plain, &temp);
      // Releases the copy at the end of each round, whichever way the round ends: the continue
      // below, a break out of the switch or one of the many returns. It holds a reference to
      // `temp`, not a copy of its value.
      struct Releaser {
        KxPropertyGroupAPI*& p;
        ~Releaser() { KxRefCountClass::Release(p); }
      } releaser{temp};
      if (!group) return fail(KX_ERR_ALLOC, "Error allocating a property group");
      // A path shorter than its class needs (a damaged file) names no object: skip it.
      if ((classID != KX_CT_EMBEDDED_2D_PLOT || plotData) &&
          group->GetNumObjectIDs() < kxviewprops_PathLength(classID)) {
        SetError(KX_LOC(function), KX_ERR_INCONSISTENT_DATA,
                 KxString::Formatted("Property group of class %d has an incomplete object path",
                                     classID));
        // Remembered for the return value only. With a text group whose path holds just the view's
        // ID, the length is 1 where 2 are needed: the error is set, the text is left out and the
        // next group is applied as usual.
        ok = false;
        continue;
      }
      // Classes are applied in the order in which the file lists them, apart from the curves.
      switch (classID) {
        case KX_CT_VIEW_SETTINGS:
          if (!ApplyViewSettingsPropertyGroup(group))
            return fail(KX_ERR_INTERFACE, "Error applying View settings");
          break;
        case KX_CT_BACKGROUND:
          if (!m_settings.GetBackground().ApplyPropertyGroup(group))
            return fail(KX_ERR_INTERFACE, "Error applying Background settings");
          break;
        case KX_CT_NAVIGATION_SETUP:
          // Settings for a navigation handler that the view does not have are dropped without an
          // error.
          if (m_navigationHandler && !m_navigationHandler->ApplyPropertyGroup(*group))
            return fail(KX_ERR_INTERFACE, "Error applying Navigation handler settings");
          break;
        case KX_CT_VIEW_TEXT: {
          if (!m_textManager) return fail(KX_ERR_ALLOC, "Error allocating view text");
          const int id = group->GetObjectID(1);
          // An existing text with this ID is updated and only an unknown ID creates one, so
          // applying the same groups twice does not double the texts.
          KxViewTextItem* item = m_textManager->GetItemByID(id);
          if (!item) {
            item = KxAllocationFailsNow() ? nullptr : new (std::nothrow) KxViewTextItem;
            if (!item) return fail(KX_ERR_ALLOC, "Error allocating view text");
            // The ID must be set before the item is used further, as the next group with the same
            // ID finds the item by it.
            item->SetID(id);
            // Until AddItem succeeds the item belongs to this function and has to be deleted here.
            // Afterwards it belongs to the manager, so the failure further down must not delete
            // it.
            if (m_textManager->AddItem(item) < 0) {
              delete item;
              return fail(KX_ERR_ALLOC, "Error allocating view text");
            }
          }
          if (!item->ApplyPropertyGroup(group))
            return fail(KX_ERR_INTERFACE, "Error applying View Text settings");
          break;
        }
        case KX_CT_EMBEDDED_2D_PLOT: {
          // Must come before the ID is read: without plot data the path length was not checked for
          // this class, and the path may be too short.
          if (!plotData) break;
          const int id = group->GetObjectID(1);
          KxPlot* plot = GetPlotByID(id);
          if (!plot) {
            plot = KxAllocationFailsNow() ? nullptr : new (std::nothrow) KxPlot(id);
            if (!plot) return fail(KX_ERR_ALLOC, "Error allocating embedded 2D plot");
            // Holds the plot while it is handed to the plot manager and the view, so that neither
            // can make it disappear halfway.
            KxRefCountClass::AddRef(plot);
            KxDisplayManager* display =
                m_viewManager ? m_viewManager->GetDisplayManager() : nullptr;
            // Prefers the plot manager of the display this view belongs to. A view without a view
            // manager or display falls back on the API-wide one.
            KxPlotManager* plots = display ? display->GetPlotManager() : KxAPIGetPlotManager();
            if (plots) plots->AddPlot(plot);
            // The outcome is kept in a variable because the reference has to be given back on
            // success and on failure alike.
            const bool added = AddPlot(plot) >= 0;
            // From here on the plot lives through the references of others. It is used below only
            // when the view has taken it.
            KxRefCountClass::Release(plot);
            if (!added) return fail(KX_ERR_ALLOC, "Error allocating embedded 2D plot");
          }
          // Applied to new and existing plots alike, so a group for a known plot ID changes that
          // plot in place.
          plot->ApplyPropertyGroup(*group);
          break;
        }
        case KX_CT_EMBEDDED_2D_PLOT_CURVE: {
          // All plots of the groups exist by now. A missing one means that the curve names a plot
          // that neither the view nor the groups have, which ends the whole call, unlike a path
          // that is too short.
          KxPlot* plot = GetPlotByID(group->GetObjectID(1));
          if (!plot)
            return fail(KX_ERR_INCONSISTENT_DATA,
                        "An embedded 2D curve referes a 2D block that is not found");
          const int id = group->GetObjectID(2);
          KxPlotCurve* curve = plot->FindCurve(id);
          // As with texts, a known ID is updated in place and only a new one adds a curve.
          if (!curve) {
            curve = KxAllocationFailsNow() ? nullptr : new (std::nothrow) KxPlotCurve;
            if (!curve) return fail(KX_ERR_ALLOC, "Error allocating embedded 2D curve");
            curve->SetID(id);
            if (plot->AddCurve(curve) < 0) {
              // The plot did not take the curve, so it is still owned here.
              delete curve;
              return fail(KX_ERR_ALLOC, "Error allocating embedded 2D curve");
            }
          }
          // The curve's own settings go in first; the points are looked up separately below, since
          // the group names only where they come from.
          curve->ApplyPropertyGroup(*group);
          // -1 stands for a property the group does not have. All three numbers must be given, so
          // a curve without a complete data source keeps the points it has.
          const int block = group->GetInt(KX_PI_EC_2DPLOT_BLOCK_ID, -1);
          const int xVariable = group->GetInt(KX_PI_EC_2DPLOT_VARIABLE_IDX_X, -1);
          const int yVariable = group->GetInt(KX_PI_EC_2DPLOT_VARIABLE_IDX_Y, -1);
          if (block >= 0 && xVariable >= 0 && yVariable >= 0) {
            // The group holds the block's ID, while GetPlotValues wants its index in the data
            // interface. A block that the current database does not have gives a negative index.
            const int index = data->Get2DPlotIndex(block);
            KxFloatArray x, y;
            if (index >= 0 && data->GetPlotValues(index, xVariable, yVariable, &x, &y)) {
              // Replaced only after the values were read, so a failed read leaves the curve's
              // points alone and is not reported as an error.
              curve->SetPoints(x, y);
              // Comes after SetPoints so that the plot works with the new points.
              plot->Update();
            }
          }
          break;
        }
        case KX_CT_NAVIGATION_CUBE:
          // A view without a navigation cube ignores the group.
          if (m_navigationCube && !m_navigationCube->ApplyPropertyGroup(*group))
            return fail(KX_ERR_INTERFACE, "Error applying Navigation Cube settings");
          break;
        case KX_CT_LIGHTING: {
          // The type decides which configuration object to create, so a group without it cannot be
          // applied and the present lights stay.
          if (!group->FindProperty(KX_PI_LT_LIGHT_CONFIG_TYPE)) break;
          KxLightConfigBase* config =
              KxLightConfigBase::CreateLightConfig(group->GetInt(KX_PI_LT_LIGHT_CONFIG_TYPE, -1));
          if (!config) break;  // a type the library does not know leaves the lights alone
          // Keeps the new configuration alive across the next steps. The release below then either
          // leaves it to the view or lets it go if its values could not be applied.
          KxRefCountClass::AddRef(config);
          const bool applied = config->ApplyPropertyValues(*group);
          // The view gets the configuration only when all its values have been accepted. On
          // failure the old lights remain in use.
          if (applied) SetLightConfig(config);
          KxRefCountClass::Release(config);
          if (!applied) return fail(KX_ERR_INTERFACE, "Error applying light config settings");
          break;
        }
        default:
          if (classID >= 500) ApplyViewSettingsPropertyGroup(group);
          break;
      }
    }
  }

  // The animation control looks for its groups among all children, so it gets the whole parent,
  // and only after the view's other groups are in place. This `temp` is outside the loop and its
  // Releaser, so it is released by hand.
  KxPropertyGroupAPI* temp = nullptr;
  KxPropertyGroupAPI* all = apiOf(groups, &temp);
  // A failed copy of the parent counts as a failure of the animation settings and ends in the same
  // error.
  const bool animated = all && m_animationControl.ApplyAllPropertyGroups(*all);
  // Has to come before the return below, or a failure would leak the copy.
  KxRefCountClass::Release(temp);
  if (!animated) return fail(KX_ERR_INTERFACE, "Error applying Animation control settings");
  // False here means that at least one group was skipped for its path, although everything else
  // has been applied.
  return ok;
}
