// Parameters and methods of the result, scalar, vector, selection and view navigation
// commands.
#include "KxArray.h"
#include "KxParamParser.h"
#include "KxVector.h"
#include <cmath>

#include "MqCommandHandler.h"
#include "MqCopyViewItems.h"
#include "MqCommandItem.h"

namespace {
// Marks a zoom that was not given. It is tested by equality, so each place that means "no zoom"
// has to assign this very constant.
const float kViewingNotGiven = 3.402823466e38f;
// The largest coordinate of a camera's points: the camera's lengths and directions are
// worked out in single precision, whose squares of larger numbers overflow.
const float kLargestCameraCoordinate = 1e18f;

// The test is written as a negated "<=" so that a NaN, for which every comparison is false, is
// refused along with infinities. At the limit the squares are 1e36 and three of them add up to
// 3e36, still below the largest float of about 3.4e38.
bool CameraCanTake(const KxVector& point)
{
  for (const float value : {point.x, point.y, point.z})
    if (!(std::fabs(value) <= kLargestCameraCoordinate)) return false;
  return true;
}
}  // namespace

// Reads the parameters that the command id calls for, hands them to one method of an embedded
// module and returns that method's result code. Ids that are not listed go on to
// DispatchSceneCommand, so an id must be handled in one link of this chain only: the first link
// that lists it wins.
int MqCommandHandler::DispatchViewingCommand(MqCommandItem* item, KxParamParser& parser)
{
  KxString text;
  // 255 is the third state of a switch, "not given". Commands whose switch is optional pass it on
  // unchanged, and the module method has to tell it from 0 and 1.
  unsigned char flag = 255;
  const int id = item->GetID();
  switch (id) {
    case 100074:
    case 100077:
    case 100078:
    case 100079:
    case 100080:
    case 100081:
    case 100082:
    case 100083:
      // Eight commands share this read of one required text; the inner switch then only picks the
      // method that receives it.
      if (!parser.GetFirstParam(text, true, KxParamParser::kRestOfLine))
        return ReportParseError(parser);
      text = text.Trimmed();
      switch (id) {
        case 100074:
          return m_result.SetState(text, true);
        case 100077:
          return m_result.SetFringes(text, true);
        case 100078:
          return m_result.SetContourLines(text, true);
        case 100079:
          return m_result.SetDisplacement(text, true);
        case 100080:
          return m_result.SetVector(text, true);
        case 100081:
          return m_result.AddVector(text, true);
        case 100082:
          return m_result.DeleteVector(text, true);
        // Stands for 100083, the one id left over. An id added to the outer list without a case of
        // its own here would end up in SetSection.
        default:
          return m_result.SetSection(text, true);
      }
    case 100075:
      return m_result.FirstState();
    case 100076:
      return m_result.LastState();
    case 100084:
      return m_result.Apply();
    case 100085:
      if (!ReadSwitch(parser, flag, true)) return ReportParseError(parser);
      return m_result.SetAutoApply(flag);
    case 100086: {
      // Starting values for a line that gives only the text. The last one reaches Sample lowered
      // by one, so 0 arrives there as -1.
      int counts[4] = {10, 10, 10, 0};
      if (!parser.GetFirstParam(text, true, KxParamParser::kNextQuoted))
        return ReportParseError(parser);
      // A false return alone is no failure, since it also means that the count was left out; the
      // line is refused only when the parser holds an error as well.
      for (int& value : counts)
        if (!parser.GetNextParam(value, KxParamParser::kOptional) && parser.HasError())
          return ReportParseError(parser);
      return m_result.Sample(text, counts[0], counts[1], counts[2], counts[3] - 1);
    }
    case 100103:
    case 100104:
    case 100105:
    case 100106:
    case 100107:
      // The condition makes the switch required for 100104 and 100105 only. For 100103, 100106 and
      // 100107 it may be left out, and the method then gets 255.
      if (!ReadSwitch(parser, flag, id != 100103 && id < 100106)) return ReportParseError(parser);
      switch (id) {
        case 100103:
          return m_scalar.SetNodeAverage(flag);
        case 100104:
          return m_scalar.SetShowMinMax(flag);
        case 100105:
          return m_scalar.SetShowMinMaxFromVisibleItems(flag);
        case 100106:
          return m_scalar.SetColorContoursByScalar(flag);
        default:
          return m_scalar.SetAnnotateContourLines(flag);
      }
    case 100111:
      if (!ReadSwitch(parser, flag, false)) return ReportParseError(parser);
      return m_vector.SetNodeAverage(flag);
    case 100099:
      return m_part.Info();
    case 100122:
      return m_cutplane.Info();
    case 100119:
    case 100128:
    case 100134:
    case 100120:
    case 100129:
    case 100135: {
      // The three adding commands accept a line without a text, while the three deleting ones
      // answer a missing text with a parse error.
      const bool adding = id == 100119 || id == 100128 || id == 100134;
      if (!parser.GetFirstParam(text, !adding, KxParamParser::kRestOfLine) && !adding)
        return ReportParseError(parser);
      // The three modules are different classes, so the conditional expression needs each branch
      // cast to their common base. The id pairs are 100119/100120 for cut-planes, 100128/100129
      // for iso-surfaces and 100134/100135 for iso-volumes; the id goes along in the call below.
      MqCMSceneItemModule& module =
          id == 100119 || id == 100120   ? static_cast<MqCMSceneItemModule&>(m_cutplane)
          : id == 100128 || id == 100129 ? static_cast<MqCMSceneItemModule&>(m_isosurface)
                                         : static_cast<MqCMSceneItemModule&>(m_isovolume);
      return adding ? module.New(text, id) : module.Delete(text, true, id);
    }
    case 100219:
    case 100220:
    case 100221:
    case 100222: {
      // The part stays optional; -1 stands for a line that names none.
      int number = 0, part = -1;
      if (!parser.GetFirstParam(number, KxParamParser::kRequired) ||
          (!parser.GetNextParam(part, KxParamParser::kOptional) && parser.HasError()))
        return ReportParseError(parser);
      if (id == 100219) return m_selection.SelectElementByID(number, part);
      if (id == 100221) return m_selection.SelectNodeByID(number, part);
      // Indices are typed from 1; the least integer stays out of reach of the step down.
      if (number == -2147483647 - 1) number++;
      // A typed 1 arrives as 0. The least integer was raised to -2147483647 above, so the
      // subtraction gives -2147483648, which still fits an int.
      return id == 100220 ? m_selection.SelectElementByIndex(number - 1, part)
                          : m_selection.SelectNodeByIndex(number - 1, part);
    }
    case 100223: {
      KxVector point, direction;
      if (!parser.GetFirstParam(point, true) || !parser.GetNextParam(direction, true))
        return ReportParseError(parser);
      return m_selection.Pick(point, direction);
    }
    case 100224:
      if (!parser.GetFirstParam(text, true)) return ReportParseError(parser);
      return m_selection.SetMode(MqCMSelection::ModeOf(text));
    case 100225:
    case 100226:
      if (!ReadSwitch(parser, flag, false)) return ReportParseError(parser);
      return id == 100225 ? m_selection.SetMultiSelect(flag) : m_selection.SetToggleSelect(flag);
    case 100227: {
      int index = 0;
      if (!parser.GetFirstParam(index, KxParamParser::kRequired)) return ReportParseError(parser);
      // The same guard as for the selection indices: one less than the least integer would
      // overflow, which is undefined for a signed int.
      if (index == -2147483647 - 1) index++;
      return m_selection.DeleteItem(index - 1);
    }
    case 100228:
      return m_selection.Clear();
    case 100035:
    case 100042:
    case 100044:
    case 100050:
    case 100051:
    case 100041:
      if (!ReadSwitch(parser, flag, false)) return ReportParseError(parser);
      switch (id) {
        case 100035:
          return m_view.SetSyncNavigation(flag);
        case 100042:
          return m_view.SetAutoRotationPoint(flag);
        case 100044:
          return m_view.ShowRotationPoint(flag);
        case 100050:
          return m_view.SetObjectSelection(flag);
        case 100051:
          return m_view.SetContinuousPicking(flag);
        // Only 100041 is left for this branch.
        default:
          return m_view.SetSpin(flag);
      }
    case 100030:
    case 100032:
      if (!parser.GetFirstParam(text, true)) return ReportParseError(parser);
      return id == 100030 ? m_view.Activate(text, true) : m_view.AssignCase(text, true, false);
    case 100031:
      return m_view.ActiveSelect();
    case 100033:
      // The name is optional, so the return value is ignored and only a real parse error stops the
      // command.
      parser.GetFirstParam(text, false);
      if (parser.HasError()) return ReportParseError(parser);
      return m_view.NewView(text);
    case 100034:
      if (!parser.GetFirstParam(text, true)) return ReportParseError(parser);
      return m_view.DeleteView(text, true);
    case 100052:
    case 100053:
      if (!parser.GetFirstParam(text, true)) return ReportParseError(parser);
      return id == 100052 ? m_view.AddAdditionalCase(text) : m_view.RemoveAdditionalCase(text);
    case 100056: {
      KxString corner;
      float xScale = 1.0f, yScale = 1.0f;
      int xOffset = 5, yOffset = 5;
      if (!parser.GetFirstParam(text, true)) return ReportParseError(parser);
      // Placements not given keep their defaults.
      if (parser.GetNextParam(corner, false)) {
        // The default is written again after a failed read, so the result does not depend on what
        // the parser left in the variable. These four are read only when a corner was given.
        if (!parser.GetNextParam(xScale, KxParamParser::kOptional)) xScale = 1.0f;
        if (!parser.GetNextParam(yScale, KxParamParser::kOptional)) yScale = 1.0f;
        if (!parser.GetNextParam(xOffset, KxParamParser::kOptional)) xOffset = 5;
        if (!parser.GetNextParam(yOffset, KxParamParser::kOptional)) yOffset = 5;
      }
      // One check covers the corner and the four placement values, which were read without looking
      // at errors one by one.
      if (parser.HasError()) return ReportParseError(parser);
      // A negative position means that the corner's text was not recognised; nothing is drawn
      // then, and the message shows the text trimmed and in capitals.
      const int position = MqCMView::LogoCorner(corner);
      if (position < 0)
        return m_view.ReportError(u"%s: Illegal parameter.", ~KxString(corner.Trimmed()).ToUpper());
      return m_view.DrawLogo(text, position, xScale, yScale, xOffset, yOffset);
    }
    case 100057:
      return m_view.RemoveLogo();
    case 100060: {
      // The source's name, then one switch per item but iso-volumes; a blank switch or
      // the toggle value leaves the item on.
      MqCopyViewItems items;
      // The order of this table is the order of the switches on the command line: moving an entry
      // changes the meaning of command files already written.
      bool* const switches[13] = {
          &items.m_bViewSettings,     &items.m_bNavigation,      &items.m_bAnimation,
          &items.m_bCaseSettings,     &items.m_bResultSelection, &items.m_bResultSettings,
          &items.m_bSetAttributes,    &items.m_bPartAttributes,  &items.m_bCutplanePlacement,
          &items.m_bCutplaneSettings, &items.m_bIsoSurfaces,     &items.m_bParticleTraces,
          &items.m_bAnnotations};
      parser.GetFirstParam(text, false);
      // Inside the loop "item" is the switch's target and hides the command item of the same name.
      for (bool* item : switches) {
        unsigned char on = 255;
        if (parser.GetNextParam(on, false)) *item = on != 0;
      }
      // Checked after all reads and before the copy, so a line with one bad switch copies nothing.
      if (parser.HasError()) return ReportParseError(parser);
      return m_view.CopySettings(text, items);
    }
    case 100038:
      return m_view.WalkNavigation();
    case 100039:
      return m_view.ZoomNavigation();
    case 100049:
      if (!parser.GetFirstParam(text, true)) return ReportParseError(parser);
      return m_view.SetViewportConfiguration(text);
    case 100040:
      if (!parser.GetFirstParam(text, true)) return ReportParseError(parser);
      return m_view.SetMoveAs(MqCMView::MoveAsStyle(text));
    case 100036: {
      // Nine zeros and no zoom until given.
      float spec[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
      float zoom = kViewingNotGiven;
      KxVector vectors[3];
      // A parameter written but not three numbers is refused: read as left out, the line
      // would succeed and leave the camera where it was.
      KxStringArray fields;
      // A second parser splits the line into raw fields for checking and for the messages; the
      // first one is still needed to read the vectors below.
      KxParamParser split(parser);
      split.SetSeparator(m_cSeparator);
      split.SetQuotedStrings(true);
      split.SetStripQuotes(true);
      split.GetAllParamsFromStart(fields);
      // Looks at the three vector fields at most. Fewer fields or blank ones are no error here.
      for (int i = 0; i < 3 && i < fields.GetCount(); i++) {
        if (fields[i].IsBlank()) continue;
        KxParamParser field(fields[i]);
        field.SetSeparator(m_cSeparator);
        KxVector probe;
        // Exactly three numbers: a fourth one would be dropped without a word.
        if (!field.GetFirstParam(probe, true) || fields[i].CountFields() != 3)
          return ReportError(
              u"Error parsing parameter number %d.\nNumerical parameter expected. "
              u"\"%s\" is not a numerical vector (x y z).",
              i + 1, ~fields[i].Trimmed());
      }
      bool given = true;
      int vectorsGiven = 0;
      // Stops at the first vector that is not given, so the count always covers leading vectors.
      // With an eye and a reference only, vectorsGiven is 2, spec[0] to spec[5] are filled and
      // spec[6] to spec[8] stay zero.
      for (int i = 0; i < 3 && given; i++) {
        given = i == 0 ? parser.GetFirstParam(vectors[i], false)
                       : parser.GetNextParam(vectors[i], false);
        // A number read beyond single precision's range becomes infinite; the camera would
        // be left where it was, or the line of sight taken as parallel to anything.
        if (given && !CameraCanTake(vectors[i]))
          return ReportError(
              u"Error in parameter number %d.\n\"%s\" is outside the range a camera can take: "
              u"each coordinate lies between -1e18 and 1e18.",
              i + 1, i < fields.GetCount() ? ~fields[i].Trimmed() : u"");
        if (given) {
          vectorsGiven++;
          spec[3 * i] = vectors[i].x;
          spec[3 * i + 1] = vectors[i].y;
          spec[3 * i + 2] = vectors[i].z;
        }
      }
      // The zoom is read only after all three vectors; a failed read puts the marker back so that
      // LookAt sees it as not given.
      if (given && !parser.GetNextParam(zoom, KxParamParser::kOptional)) zoom = kViewingNotGiven;
      if (parser.HasError()) return ReportParseError(parser);
      // A zoom read beyond single precision's range becomes infinite, which would read
      // as left out and keep the current zoom.
      if (zoom != kViewingNotGiven && !(zoom <= 2.99e38f) && !(zoom < 0.0f))
        return ReportError(
            u"Error in parameter number 4.\n\"%s\" is outside the range of a zoom factor: a "
            u"positive number below 3e38.",
            fields.GetCount() > 3 ? ~fields[3].Trimmed() : u"");
      return m_view.LookAt(spec, zoom, vectorsGiven);
    }
    case 100037:
      parser.GetFirstParam(text, false, KxParamParser::kRestOfLine);
      return m_view.SetPerspective(text.Trimmed());
    case 100043:
    case 100047: {
      KxVector point;
      if (!parser.GetFirstParam(point, true)) return ReportParseError(parser);
      return id == 100043 ? m_view.SetRotationPoint(point) : m_view.ViewFrom(point);
    }
    case 100045:
      return m_view.ResetView();
    case 100046:
      return m_view.FrameModel();
    case 100048:
      return m_view.ViewFromActiveCut();
    case 100058:
    case 100059:
      if (!ReadSwitch(parser, flag, false)) return ReportParseError(parser);
      return id == 100058 ? m_view.EnableStereo(flag) : m_view.EnableSideBySideStereo(flag);
    default:
      // The next link of the chain; its result is returned unchanged.
      return DispatchSceneCommand(item, parser);
  }
}
