// The static commands' parameters, parsed in the order of each command's syntax, and the
// one module method each calls.
#include "KxArray.h"
#include "KxColor.h"
#include "KxParamParser.h"
#include "MqCMDatabase.h"
#include "MqCommandHandler.h"
#include "MqCommandItem.h"

namespace {
// Marks a float parameter that was left out. It is the largest finite float, so ordinary settings,
// 0 and negative numbers included, stay distinguishable from it.
const float kNotGiven = 3.402823466e38f;
}  // namespace

// The result says whether the command may go on, not whether a switch was read. A left-out
// optional switch gives true with value still at its preset 255, a left-out required one gives
// false, and a parse error gives false in both cases.
bool MqCommandHandler::ReadSwitch(KxParamParser& parser, unsigned char& value, bool required)
{
  value = 255;
  const bool read = parser.GetFirstParam(value, required);
  return read || (!required && !parser.HasError());
}

// Each case reads its parameters from left to right, returns through ReportParseError if one is
// wrong, and only then calls the module, so that a parse error reported here leaves the project
// unchanged. The result of the module method is passed back as it is.
int MqCommandHandler::DispatchCommand(MqCommandItem* item, KxParamParser& parser)
{
  // Shared by the cases, since one call runs one command. An optional text that is left out
  // reaches the module as an empty string.
  KxString text, second;
  unsigned char flag = 255;
  switch (item->GetID()) {
    case 100001:
      if (!ReadSwitch(parser, flag, false)) return ReportParseError(parser);
      // Without a switch flag is still 255, so New gets true; only an explicit 0 gives false.
      return m_project.New(flag != 0);
    case 100002:
      return m_project.Close();
    case 100003:
      if (!parser.GetFirstParam(text, true)) return ReportParseError(parser);
      return m_project.Open(text);
    case 100004:
      return m_project.Save();
    case 100005:
      if (!parser.GetFirstParam(text, true)) return ReportParseError(parser);
      return m_project.SaveAs(text);
    case 100006:
      if (!parser.GetFirstParam(text, true)) return ReportParseError(parser);
      parser.GetNextParam(second, false);
      return m_database.Add(text, second, 0, -1);
    case 100007:
      // The file list takes the whole rest of the line, so it has to be the last parameter;
      // MqSplitFileList then breaks it up.
      if (!parser.GetFirstParam(text, true) ||
          !parser.GetNextParam(second, true, KxParamParser::kRestOfLine))
        return ReportParseError(parser);
      return m_database.OpenSecondary(text, MqSplitFileList(second));
    case 100008:
      if (!parser.GetFirstParam(text, true)) return ReportParseError(parser);
      return m_database.Delete(text, true);
    case 100009:
      if (!parser.GetFirstParam(text, true)) return ReportParseError(parser);
      return m_database.Reload(text, true);
    case 100010: {
      int steps = 0;
      if (!parser.GetFirstParam(steps, KxParamParser::kRequired)) return ReportParseError(parser);
      // Switches left out: all results off, overwrite off, auto-load on.
      bool on[3] = {false, false, true};
      // A switch changes its default only if it was read and is not 255: the values 1, 255 and 0
      // turn {false, false, true} into {true, false, false}. GetNextParam returns false both for a
      // missing and for a malformed switch, so HasError is asked after each one.
      for (int i = 0; i < 3; i++) {
        unsigned char value = 255;
        const bool read = parser.GetNextParam(value, false);
        if (parser.HasError()) return ReportParseError(parser);
        if (read && value != 255) on[i] = value != 0;
      }
      parser.GetNextParam(text, false);
      if (parser.HasError()) return ReportParseError(parser);
      return m_database.CreatePhaseResponse(steps, on[0], on[1], on[2], text);
    }
    case 100014:
      if (!parser.GetFirstParam(text, true)) return ReportParseError(parser);
      return m_plot.Activate(text, true);
    case 100015:
      return m_plot.ActiveSelect();
    case 100017:
      parser.GetFirstParam(text, false);
      if (parser.HasError()) return ReportParseError(parser);
      return m_plot.Delete(text, false);
    case 100018:
      if (!parser.GetFirstParam(text, true, KxParamParser::kRestOfLine))
        return ReportParseError(parser);
      return m_plot.NewFromFile(text);
    case 100019:
      return m_plot.Reload();
    case 100022: {
      int width = 0, height = 0;
      // The limits 1 and 2147483647, the largest int, turn a size of zero or below into a parse
      // error before the plot sees it.
      if (!parser.GetFirstParam(width, KxParamParser::kRequired, 1, 2147483647) ||
          !parser.GetNextParam(height, KxParamParser::kRequired, 1, 2147483647))
        return ReportParseError(parser);
      return m_plot.SetSize(width, height);
    }
    case 100026:
      parser.GetFirstParam(text, false);
      parser.GetNextParam(second, false);
      if (parser.HasError()) return ReportParseError(parser);
      // The type is optional for the parser but not for the command: leaving it out brings this
      // specific message instead of a general parse error. The curve name may stay empty.
      if (second.IsBlank()) return m_curve.ReportError(u"No curve type specified");
      return m_curve.New(text, second);
    case 100027:
      parser.GetFirstParam(text, false);
      if (parser.HasError()) return ReportParseError(parser);
      return m_curve.Delete(text);
    case 100016:
      parser.GetFirstParam(text, false);
      if (parser.HasError()) return ReportParseError(parser);
      return m_plot.New(text);
    case 100020:
      if (!parser.GetFirstParam(text, true)) return ReportParseError(parser);
      parser.GetNextParam(second, false, KxParamParser::kRestOfLine);
      if (parser.HasError()) return ReportParseError(parser);
      return m_plot.SaveImage(text, second);
    case 100021: {
      // Only the first parameter is required. The four others are read in a row and checked once
      // at the end, and those left out are passed on empty.
      KxString curves, format, separator, header;
      if (!parser.GetFirstParam(text, true)) return ReportParseError(parser);
      parser.GetNextParam(curves, false);
      parser.GetNextParam(format, false);
      parser.GetNextParam(separator, false);
      parser.GetNextParam(header, false);
      if (parser.HasError()) return ReportParseError(parser);
      return m_plot.ExportData(text, curves, format, separator, header);
    }
    case 100063:
      if (!parser.GetFirstParam(text, true)) return ReportParseError(parser);
      // Activation is asked for without best match, and should several cases still match, the
      // first one is taken.
      return m_viewcase.Activate(text, false);
    case 100064:
      return m_viewcase.ActiveSelect();
    case 100065:
      parser.GetFirstParam(text, false);
      return m_viewcase.NewCase(text, -1);
    case 100066:
      if (!parser.GetFirstParam(text, true)) return ReportParseError(parser);
      // Best match is on here, but DeleteCase refuses a name that matches more than one case, so a
      // loose name cannot pick one of several.
      return m_viewcase.DeleteCase(text, true);
    case 100068:
    case 100069:
      if (!ReadSwitch(parser, flag, true)) return ReportParseError(parser);
      // Both commands have the same syntax, so the item's ID decides only after parsing which
      // method gets the switch.
      return item->GetID() == 100068 ? m_viewcase.ShowLabelResults(flag)
                                     : m_viewcase.OutOfRangeUndefined(flag);
    case 100070:
    case 100071: {
      // No lower limit is set for the number; FreezeNode rejects negative ones itself and can say
      // whether an ID or an index was meant.
      int number = 0;
      if (!parser.GetFirstParam(text, true) ||
          !parser.GetNextParam(number, KxParamParser::kRequired))
        return ReportParseError(parser);
      return item->GetID() == 100070 ? m_viewcase.FreezeNodeByID(text, number)
                                     : m_viewcase.FreezeNodeByIndex(text, number);
    }
    case 100072:
      return m_viewcase.FreezeNodeOff();
    case 100073: {
      int id = 0;
      if (!parser.GetFirstParam(id, KxParamParser::kRequired)) return ReportParseError(parser);
      // Any integer gets through the parser; CopySelections refuses an ID that has no case or that
      // belongs to the active one.
      return m_viewcase.CopySelections(id);
    }
    case 100067: {
      // Quotes decide how the name is matched: Results written plainly allows a best match, while
      // "Results" in quotes turns it off. The last argument limits the command to the selected
      // cases, or to the active one if none is selected.
      bool quoted = false;
      if (!parser.GetFirstParam(text, true, KxParamParser::kNextParam, &quoted))
        return ReportParseError(parser);
      return m_viewcase.SetDatabase(text, !quoted, false);
    }
    case 100176:
    case 100177: {
      if (!parser.GetFirstParam(text, true) || !parser.GetNextParam(second, true))
        return ReportParseError(parser);
      int size[2] = {0, 0};
      // The size counts only as a pair. The height is read only after a width, and with 800 alone
      // sizeArg becomes null, just as if no size had been given.
      const bool width = parser.GetNextParam(size[0], KxParamParser::kOptional);
      const bool height = width && parser.GetNextParam(size[1], KxParamParser::kOptional);
      if (parser.HasError()) return ReportParseError(parser);
      KxColor3ub colors[2];
      bool given[2] = {false, false};
      // The second colour is tried only if the first was read, so a background colour cannot be
      // given without a text colour.
      for (int i = 0; i < 2 && (i == 0 || given[0]); i++)
        given[i] = parser.GetNextParam(colors[i], false);
      if (parser.HasError()) return ReportParseError(parser);
      // The export methods take pointers, with null for a colour left out. The arrays live until
      // the end of this block, which covers the call below.
      const unsigned char text3[3] = {colors[0].r, colors[0].g, colors[0].b};
      const unsigned char back3[3] = {colors[1].r, colors[1].g, colors[1].b};
      const int* sizeArg = width && height ? size : nullptr;
      const unsigned char* textArg = given[0] ? text3 : nullptr;
      const unsigned char* backArg = given[1] ? back3 : nullptr;
      return item->GetID() == 100176
                 ? m_export.SaveImage(text, second, sizeArg, textArg, backArg)
                 : m_export.SaveAllImages(text, second, sizeArg, textArg, backArg);
    }
    case 100188:
    case 100189:
    case 100190: {
      if (!parser.GetFirstParam(text, true)) return ReportParseError(parser);
      // A switch left out is off; "*" counts as on.
      bool on[2] = {false, false};
      // The results export has a single switch; for it the loop runs once and on[1] is never read.
      // The other two commands take two switches.
      const int switches = item->GetID() == 100190 ? 1 : 2;
      for (int i = 0; i < switches; i++) {
        unsigned char value = 255;
        const bool read = parser.GetNextParam(value, false);
        if (parser.HasError()) return ReportParseError(parser);
        on[i] = read && value != 0;
      }
      if (item->GetID() == 100188) return m_export.ExportUNV(text, on[0], on[1]);
      if (item->GetID() == 100189) return m_export.ExportUNVParts(text, on[0], on[1]);
      return m_export.ExportUNVResults(text, on[0]);
    }
    case 100201:
      if (!parser.GetFirstParam(text, true, KxParamParser::kRestOfLine))
        return ReportParseError(parser);
      return RunTransvalorCommand(text);
    case 100202:
      if (!parser.GetFirstParam(text, true, KxParamParser::kRestOfLine))
        return ReportParseError(parser);
      return m_import.LoadImageFile(text);
    case 100203:
      parser.GetFirstParam(text, false, KxParamParser::kRestOfLine);
      return m_global.StartLogging(text);
    case 100204:
      return m_global.StopLogging();
    case 100205:
      parser.GetFirstParam(text, false, KxParamParser::kRestOfLine);
      return m_global.Source(text);
    case 100216:
      if (!ReadSwitch(parser, flag, true)) return ReportParseError(parser);
      // The switch is handed over as the raw byte, unlike in 100001, where it is turned into a
      // bool first. The same holds for the other required switches of this module.
      return m_global.SetCommandFileStopOnError(flag);
    case 100217:
      if (!ReadSwitch(parser, flag, true)) return ReportParseError(parser);
      return m_global.SetSuppressErrorDialog(flag);
    case 100218:
      if (!ReadSwitch(parser, flag, true)) return ReportParseError(parser);
      return m_global.SetExitOnError(flag);
    case 100206:
      if (!parser.GetFirstParam(text, true, KxParamParser::kRestOfLine))
        return ReportParseError(parser);
      return m_global.ChangeDirectory(text);
    case 100207:
      return m_global.PrintWorkingDirectory();
    case 100208: {
      if (!parser.GetFirstParam(text, true)) return ReportParseError(parser);
      KxStringArray parameters;
      parser.GetAllParams(parameters);
      // Each parameter is trimmed so that blanks around the separators do not reach the tool as
      // part of its arguments.
      for (int i = 0; i < parameters.GetCount(); i++) parameters[i] = parameters[i].Trimmed();
      return m_global.RunExternalTool(text, parameters);
    }
    case 100209: {
      float rotation = kNotGiven, translation = kNotGiven;
      // A read that fails puts the marker back, whatever the parser may have left in the variable.
      // HasError below then tells a malformed number, which stops the command, from one left out,
      // which goes on as kNotGiven.
      if (!parser.GetFirstParam(rotation, KxParamParser::kOptional)) rotation = kNotGiven;
      if (!parser.GetNextParam(translation, KxParamParser::kOptional)) translation = kNotGiven;
      if (parser.HasError()) return ReportParseError(parser);
      return m_global.Set3DMouseSettings(rotation, translation);
    }
    case 100210:
      return m_global.Exit();
    case 100211:
      if (!ReadSwitch(parser, flag, true)) return ReportParseError(parser);
      return m_global.SetMarcElementSetParts(flag);
    case 100212:
      if (!ReadSwitch(parser, flag, true)) return ReportParseError(parser);
      return m_global.SetMarcFirstElementSetPriority(flag);
    case 100213:
      if (!ReadSwitch(parser, flag, true)) return ReportParseError(parser);
      return m_global.SetMarcLegacyReader(flag);
    case 100214:
      if (!ReadSwitch(parser, flag, true)) return ReportParseError(parser);
      return m_global.SetMarcMentatLinearExtrapolation(flag);
    case 100215:
      if (!ReadSwitch(parser, flag, true)) return ReportParseError(parser);
      return m_global.SetOdbAutoConvert(flag);
    case 100256:
      return m_internal.OpenRemoteAnalysis();
    case 100251:
      if (!parser.GetFirstParam(text, true)) return ReportParseError(parser);
      return m_internal.WritePropertyDocumentation(text);
    case 100252:
      if (!parser.GetFirstParam(text, true)) return ReportParseError(parser);
      return m_internal.WriteHTMLDocumentation(text);
    case 100265:
      if (!parser.GetFirstParam(text, true)) return ReportParseError(parser);
      // This reader setting is passed on as text, not as a parsed switch, so it is up to the
      // module to interpret it.
      return m_internal.SetLegacyLSDYNAReader(text);
    // An ID without a case above goes on with the parser untouched, so DispatchViewingCommand can
    // start with the first parameter. A new command needs its case in one of the two methods.
    default:
      return DispatchViewingCommand(item, parser);
  }
}
