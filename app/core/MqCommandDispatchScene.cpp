// Parameters and methods of the part visibility, cut-plane view, set and animation
// commands.
#include "KxArray.h"
#include "KxParamParser.h"
#include "KxPartitioner.h"
#include "KxVector.h"
#include "MqCommandHandler.h"
#include "MqCommandItem.h"

namespace {
// The optional text field that ends a command's parameters (a view list).
KxString OptionalRest(KxParamParser& parser)
{
  KxString text;
  parser.GetNextParam(text, false, KxParamParser::kRestOfLine);
  return text.Trimmed();
}

// A switch read in place: 255 when left out or "*".
bool ReadNextSwitch(KxParamParser& parser, unsigned char& value, bool required)
{
  value = 255;
  const bool read = parser.GetNextParam(value, required);
  return read || (!required && !parser.HasError());
}

// The text read as a switch word alone; false (and `value` 255) when it is none.
bool ReadSwitchWord(const KxString& text, unsigned char& value)
{
  value = 255;
  if (text.IsBlank()) return false;
  KxParamParser word(text);
  word.SetReportErrors(false);
  return word.GetFirstParam(value, true);
}

bool IsSwitchWord(const KxString& text)
{
  unsigned char value = 255;
  return ReadSwitchWord(text, value);
}

// "part rotatecenter" given as four numbers split at blanks, commas or both: true with the
// axis and the angle read; false when the parameters are not four numbers (the usual read
// then decides and names the parameter that is wrong).
bool RotateAroundCenterNumbers(KxParamParser& parser, KxVector& axis, float& angle)
{
  KxStringArray fields;
  KxParamParser split(parser);
  split.SetSeparator(u',');
  split.GetAllParamsFromStart(fields);
  KxString joined;
  for (int i = 0; i < fields.GetCount(); i++) joined += fields[i] + u" ";
  KxParamParser numbers(joined);
  numbers.SetSeparator(u' ');
  numbers.SetReportErrors(false);
  float v[4] = {0, 0, 0, 0};
  for (int i = 0; i < 4; i++)
    if (!(i == 0 ? numbers.GetFirstParam(v[i], KxParamParser::kProbe)
                 : numbers.GetNextParam(v[i], KxParamParser::kProbe)))
      return false;
  KxString rest;
  numbers.GetNextParam(rest, false, KxParamParser::kRestOfLine);
  if (!rest.IsBlank()) return false;
  axis.Set(v[0], v[1], v[2]);
  angle = v[3];
  return true;
}
}  // namespace

int MqCommandHandler::DispatchSceneCommand(MqCommandItem* item, KxParamParser& parser)
{
  KxString text, second;
  unsigned char flag = 255;
  const int id = item->GetID();
  switch (id) {
    case 100091:
      return m_part.ShowAll();
    case 100092:
      return m_part.HideAll();
    case 100093:
      return m_part.SwapVisibilityAll();
    case 100094:
      return m_part.SwapVisibilitySelected();
    case 100095:
      return m_part.ShowSelectedOnly();
    case 100096:
      return m_part.ShowAllExceptSelected();
    case 100097:
      if (!parser.GetFirstParam(text, true, KxParamParser::kNextQuoted) ||
          !ReadNextSwitch(parser, flag, true))
        return ReportParseError(parser);
      return m_part.SetPartVisible(text, flag != 0);
    case 100098: {
      KxVector axis;
      float angle = 0.0f;
      // The parameter text writes the axis and the angle as four numbers without a comma
      // between them ("0 0 1 90"); "0 0 1, 90" is taken as well.
      if (RotateAroundCenterNumbers(parser, axis, angle))
        return m_part.RotateAroundCenter(axis, angle);
      if (!parser.GetFirstParam(axis, true) ||
          !parser.GetNextParam(angle, KxParamParser::kRequired))
        return ReportParseError(parser);
      return m_part.RotateAroundCenter(axis, angle);
    }
    case 100121: {
      // Slices along X, Y, Z, the part (0 the model), width and height.
      int numbers[6] = {10, 10, 10, 0, 800, 600};
      if (!parser.GetFirstParam(text, true, KxParamParser::kNextQuoted))
        return ReportParseError(parser);
      for (int& value : numbers)
        if (!parser.GetNextParam(value, KxParamParser::kOptional) && parser.HasError())
          return ReportParseError(parser);
      // Parts are typed from 1; the least integer stays out of reach of the step down.
      if (numbers[3] == -2147483647 - 1) numbers[3]++;
      return m_cutplane.ExportSlices(text, numbers[0], numbers[1], numbers[2], numbers[3] - 1,
                                     numbers[4], numbers[5]);
    }
    case 100123:
      parser.GetFirstParam(text, false, KxParamParser::kRestOfLine);
      return m_cutplane.ClipView(text.Trimmed().ToLower() != u"off");
    case 100147:
      parser.GetFirstParam(text, false, KxParamParser::kRestOfLine);
      return m_set.ShowSetColors(text.Trimmed().ToLower() != u"off");
    case 100148:
      parser.GetFirstParam(text, false, KxParamParser::kRestOfLine);
      return m_set.SetMode(text.Trimmed());
    case 100149:
      return m_set.List();
    case 100150:
      return m_set.ShowAll();
    case 100151:
      return m_set.HideAll();
    case 100152:
      return m_set.SwapVisibilityAll();
    case 100153:
      return m_set.SwapVisibilitySelected();
    case 100154:
      return m_set.ShowSelectedOnly();
    case 100155:
      return m_set.ShowAllExceptSelected();
    case 100156:
      parser.GetFirstParam(text, false, KxParamParser::kRestOfLine);
      return m_set.NewSet(text.Trimmed());
    case 100157:
      if (!parser.GetFirstParam(text, true, KxParamParser::kRestOfLine))
        return ReportParseError(parser);
      return m_set.DeleteSet(text.Trimmed(), true);
    case 100158:
      return m_set.ClearSelectedSets();
    case 100159:
    case 100160:
      if (!parser.GetFirstParam(text, true) || !parser.GetNextParam(second, true))
        return ReportParseError(parser);
      return id == 100159 ? m_set.AddPart(text, second) : m_set.RemovePart(text, second);
    case 100161:
      return m_set.AddSelectedElements();
    case 100162:
      return m_set.RemoveSelectedElements();
    case 100163:
    case 100164: {
      KxPartitionerPlanes planes;
      for (int i = 0; i < 4; i++) {
        float coefficients[4] = {0, 0, 0, 0};
        const bool read = i == 0 ? parser.GetFirstParam(coefficients, true)
                                 : parser.GetNextParam(coefficients, true);
        if (!read) return ReportParseError(parser);
        KxPartitionPlane plane;
        plane.SetCoefficients(coefficients[0], coefficients[1], coefficients[2], coefficients[3]);
        plane.SetSideFlags(KX_PARTITION_POSITIVE);
        if (planes.AddPlane(plane) < 0) return kError;
      }
      return id == 100163 ? m_set.AddRegion(planes) : m_set.RemoveRegion(planes);
    }
    case 100165:
      return m_set.AddAllInView();
    case 100166:
      return m_set.RemoveAllInView();
    case 100167:
    case 100168: {
      float from = 0.0f, to = 0.0f;
      if (!parser.GetFirstParam(from, KxParamParser::kOptional)) {
        if (parser.HasError()) return ReportParseError(parser);
        return ReportError(u"No \"from\"-value specified");
      }
      if (!parser.GetNextParam(to, KxParamParser::kOptional)) {
        if (parser.HasError()) return ReportParseError(parser);
        return ReportError(u"No \"to\"-value specified");
      }
      return id == 100167 ? m_set.AddElementsInScalarRange(from, to)
                          : m_set.RemoveElementsInScalarRange(from, to);
    }
    default:
      return DispatchAnimationCommand(item, parser);
  }
}

int MqCommandHandler::DispatchAnimationCommand(MqCommandItem* item, KxParamParser& parser)
{
  KxString text;
  unsigned char flag = 255;
  const int id = item->GetID();
  // View lists keep their quotes: a quoted view name may hold blanks.
  parser.SetStripQuotes(id != 100229 && id != 100230 && id != 100231 && id != 100232);
  switch (id) {
    case 100229: {
      int from = 0, to = 0, step = 1;
      if (!parser.GetFirstParam(from, KxParamParser::kRequired, 1, 2147483647) ||
          !parser.GetNextParam(to, KxParamParser::kRequired))
        return ReportParseError(parser);
      if (!parser.GetNextParam(step, KxParamParser::kOptional)) step = 1;
      if (!ReadNextSwitch(parser, flag, false)) return ReportParseError(parser);
      const KxString views = OptionalRest(parser);
      if (parser.HasError()) return ReportParseError(parser);
      // Indices are typed from 1; the least integer stays out of reach of the step down.
      if (to == -2147483647 - 1) to++;
      return m_animation.Setup(from - 1, to - 1, step, flag == 1, views);
    }
    case 100230: {
      if (!parser.GetFirstParam(text, true, KxParamParser::kNextQuoted) ||
          !ReadNextSwitch(parser, flag, false))
        return ReportParseError(parser);
      const KxString views = OptionalRest(parser);
      text.Replace(KxString(u"\""), KxString(u""));
      return m_animation.SetupManual(text.Trimmed(), flag == 1, views);
    }
    case 100231: {
      // Every switch may be left out (off). The parameter text puts the view list before
      // the interpolation switch; the log writes the switch first: a fourth parameter that
      // is a switch is the switch, then the views follow.
      int steps = 0;
      unsigned char on[3] = {255, 255, 255};
      if (!parser.GetFirstParam(steps, KxParamParser::kRequired)) return ReportParseError(parser);
      for (int i = 0; i < 2; i++)
        if (!ReadNextSwitch(parser, on[i], false)) return ReportParseError(parser);
      KxString fourth, views;
      if (!parser.GetNextParam(fourth, false) && parser.HasError()) return ReportParseError(parser);
      if (IsSwitchWord(fourth)) {
        ReadSwitchWord(fourth, on[2]);
        views = OptionalRest(parser);
      } else {
        views = fourth.Trimmed();
        if (!ReadNextSwitch(parser, on[2], false)) return ReportParseError(parser);
      }
      return m_animation.SetupModeShape(steps, on[0] == 1, on[1] == 1, on[2] == 1, views);
    }
    case 100232: {
      int steps = 0;
      if (!parser.GetFirstParam(steps, KxParamParser::kRequired)) return ReportParseError(parser);
      return m_animation.SetupParticleTrace(steps, OptionalRest(parser));
    }
    case 100233:
    case 100234: {
      int steps = 0;
      float values[2] = {0.0f, 0.0f};
      if (!parser.GetFirstParam(text, true) ||
          !parser.GetNextParam(steps, KxParamParser::kRequired) ||
          !parser.GetNextParam(values[0], KxParamParser::kRequired) ||
          (id == 100234 && !parser.GetNextParam(values[1], KxParamParser::kRequired)))
        return ReportParseError(parser);
      return id == 100233 ? m_animation.SetupCutplane(text, steps, values[0])
                          : m_animation.SetupIsosurface(text, steps, values[0], values[1]);
    }
    case 100235:
      if (!ReadSwitch(parser, flag, false)) return ReportParseError(parser);
      return m_animation.Start(flag != 0);
    case 100236:
      return m_animation.Stop();
    case 100237:
      if (!ReadSwitch(parser, flag, false)) return ReportParseError(parser);
      return m_animation.Flipbook(flag);
    default:
      return DispatchExportCommand(item, parser);
  }
}
