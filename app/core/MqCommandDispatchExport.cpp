// Parameters of the movie and model export commands.
#include "KxColor.h"
#include "KxParamParser.h"
#include "MqCMExport.h"
#include "MqCommandHandler.h"
#include "MqCommandItem.h"

namespace {

// The movie commands' numbers in order, each with the error for a missing one.
struct MovieNumber {
  const char16_t* missing;
  // Stays 0 until the number is read, and is passed on only once all the command's numbers have
  // been read.
  int value;
};

// The width, height, switches and colours after the texts of an image situation; false
// on a parse error. Without a width nothing is passed on.
bool ReadReportImageOptions(KxParamParser& parser, int switches, MqReportImageOptions& options,
                            bool& given)
{
  // The width decides whether the caller passes the options on at all: `given` becomes false when
  // it can't be read, and the callers then hand over a null pointer.
  given = parser.GetNextParam(options.width, KxParamParser::kOptional);
  // A failed read means either no width or a malformed one. Only the parser's error state
  // separates them, so a width left out ends here as success.
  if (!given) return !parser.HasError();
  // A malformed height is set to 0 as well, but the error state then keeps both loops from running
  // and makes the final return false.
  if (!parser.GetNextParam(options.height, KxParamParser::kOptional)) options.height = 0;
  for (int i = 0; i < switches && !parser.HasError(); i++) {
    // 255 marks a switch without a value. A field of 0 is stored as given and off, 1 as given and
    // on, while a field left out is stored as not given and off.
    unsigned char value = 255;
    options.switchGiven[i] = parser.GetNextParam(value, false) && value != 255;
    options.switches[i] = value == 1;
  }
  // A switch-less command has background and mesh only.
  const int colors = switches ? 3 : 2;
  for (int i = 0; i < colors && !parser.HasError(); i++) {
    KxColor3ub color;
    // The components are copied whether or not a colour was read, so `colorGiven` must be
    // consulted before `colors` is used.
    options.colorGiven[i] = parser.GetNextParam(color, false);
    options.colors[i][0] = color.r;
    options.colors[i][1] = color.g;
    options.colors[i][2] = color.b;
  }
  return !parser.HasError();
}

}  // namespace

// Takes the ids that DispatchAnimationCommand doesn't handle, which has by then set quote
// stripping on for them. The parser moves forward through the fields, so the order of the reads in
// each case is the order of the command's parameters. The result is that of the export method, or
// of the error report when reading fails.
int MqCommandHandler::DispatchExportCommand(MqCommandItem* item, KxParamParser& parser)
{
  const int id = item->GetID();
  switch (id) {
    case 100178:
    case 100179:
    case 100180: {
      KxString file;
      parser.GetFirstParam(file, false);
      if (parser.HasError()) return ReportParseError(parser);
      // The method reports an empty name before looking at any number.
      if (file.IsEmpty()) {
        // The empty `file` also fills the compressor argument; the zeros are mere placeholders.
        if (id == 100178) return m_export.ExportAVI(file, 0, 0, 0, 0, 0, false, file);
        if (id == 100179) return m_export.ExportGIF(file, 0, 0, 0, 0, 0, 0, false);
        return m_export.ExportMPEG(file, 0, 0, 0, 0, 0, 0, false);
      }
      MovieNumber numbers[7] = {{u"No width specified", 0},
                                {u"No height specified", 0},
                                {u"No frame repetition specified", 0}};
      // Counts the filled entries and bounds the read loop: 5 for 100178, 4 for 100179 and 6 for
      // 100180. The rest of the array has no error text and must not be reached.
      int count = 3;
      // The order of these additions fixes both the order of reading and the indices used in the
      // export calls below, so a new number must be fitted into both.
      if (id == 100178) {
        numbers[count++] = {u"No frames per second specified", 0};
        numbers[count++] = {u"No bits per pixel specified", 0};
      } else if (id == 100179) {
        numbers[count++] = {u"No number of loops specified", 0};
      } else {
        numbers[count++] = {u"No frames in GOP specified", 0};
        numbers[count++] = {u"No target bitrate specified", 0};
        numbers[count++] = {u"No P-frame distance specified", 0};
      }
      for (int i = 0; i < count; i++) {
        if (parser.GetNextParam(numbers[i].value, KxParamParser::kOptional)) continue;
        // A malformed number gets the parser's own report; only a number that is absent gets the
        // text from the table.
        if (parser.HasError()) return ReportParseError(parser);
        return m_export.ReportError(u"%s", numbers[i].missing);
      }
      // Index into `words` below. It stays 1, the same as "auto", when the word matches none of
      // the four.
      int transparency = 1;
      int framesPerSecond = 0;
      if (id == 100179) {
        KxString word;
        parser.GetNextParam(word, false);
        if (parser.HasError()) return ReportParseError(parser);
        if (word.IsEmpty()) return m_export.ReportError(u"No transparency color mode specified");
        word = word.ToLower();
        const char16_t* words[4] = {u"off", u"auto", u"white", u"black"};
        for (int mode = 0; mode < 4; mode++)
          if (word == words[mode]) transparency = mode;
        // For 100179 the frame rate follows the transparency word, so it can't be read in the
        // number loop above. For 100178 it is the fourth number there.
        if (!parser.GetNextParam(framesPerSecond, KxParamParser::kOptional)) {
          if (parser.HasError()) return ReportParseError(parser);
          return m_export.ReportError(u"No frames per second specified");
        }
      }
      KxString views, compressor;
      parser.GetNextParam(views, false);
      // Only 100178 has a field after the views. Both texts may be left out and then stay empty.
      if (id == 100178) parser.GetNextParam(compressor, false);
      if (parser.HasError()) return ReportParseError(parser);
      const bool all = views == u"all";
      if (id == 100178)
        return m_export.ExportAVI(file, numbers[0].value, numbers[1].value, numbers[2].value,
                                  numbers[3].value, numbers[4].value, all, compressor);
      if (id == 100179)
        return m_export.ExportGIF(file, numbers[0].value, numbers[1].value, numbers[2].value,
                                  numbers[3].value, transparency, framesPerSecond, all);
      return m_export.ExportMPEG(file, numbers[0].value, numbers[1].value, numbers[2].value,
                                 numbers[3].value, numbers[4].value, numbers[5].value, all);
    }
    case 100182: {
      KxString file, word;
      if (!parser.GetFirstParam(file, true)) return ReportParseError(parser);
      // The default becomes "exp" below, which is neither "asc" nor "bin" and so selects format 2.
      if (!parser.GetNextParam(word, false)) word = KxString(u"EXP");
      if (parser.HasError()) return ReportParseError(parser);
      word = word.ToLower();
      const int format = word == u"asc" ? 0 : word == u"bin" ? 1 : 2;
      // Switches left out (or "*") are off; the preview size left out is -1.
      bool on[7] = {false, false, false, false, false, false, false};
      int preview[2] = {-1, -1};
      for (int i = 0; i < 7; i++) {
        // The two preview sizes stand between the fifth and sixth switch: after the file and
        // format come five switches, two integers, then two more switches.
        if (i == 5)
          for (int& side : preview) {
            if (!parser.GetNextParam(side, KxParamParser::kOptional)) side = -1;
            if (parser.HasError()) return ReportParseError(parser);
          }
        unsigned char value = 255;
        const bool read = parser.GetNextParam(value, false);
        if (parser.HasError()) return ReportParseError(parser);
        on[i] = read && value == 1;
      }
      return m_export.ExportKxF(file, format, on[0], on[1], on[2], on[3], on[4], preview[0],
                                preview[1], on[5], on[6]);
    }
    case 100183: {
      KxString file, caseName, description, password, word;
      if (!parser.GetFirstParam(file, true)) return ReportParseError(parser);
      parser.GetNextParam(caseName, false);
      // Switches: append, create signature; then polygon model, start animation, visible
      // parts only, preview image; then first-order nodes, relative values, all sets.
      auto readSwitch = [&](bool fallback, bool& value) {
        unsigned char v = 255;
        const bool read = parser.GetNextParam(v, false);
        // An explicit 0 turns a switch off even where the fallback is true; the fallback counts
        // only for a field left out or a value of 255.
        value = read && v != 255 ? v == 1 : fallback;
        return !parser.HasError();
      };
      bool append = true, sign = true, flags[4] = {true, false, false, true}, tail[3] = {};
      // The append switch stands between the case name and the description. The error test comes
      // first so that nothing more is read after a failed case name.
      if (parser.HasError() || !readSwitch(true, append)) return ReportParseError(parser);
      parser.GetNextParam(description, false);
      if (parser.HasError() || !readSwitch(true, sign)) return ReportParseError(parser);
      parser.GetNextParam(password, false);
      int level = 6;
      if (!parser.GetNextParam(level, KxParamParser::kOptional)) level = 6;
      if (parser.HasError()) return ReportParseError(parser);
      parser.GetNextParam(word, false);
      if (parser.HasError()) return ReportParseError(parser);
      word = word.ToLower();
      const int format = word == u"asc" ? 0 : word == u"bin" ? 1 : 2;
      // readSwitch overwrites its target each time, so the initial values in `flags` don't survive
      // and the defaults are passed in here. With all four fields left out the result is on, off,
      // off, on.
      const bool defaults[4] = {true, false, false, true};
      for (int i = 0; i < 4; i++)
        if (!readSwitch(defaults[i], flags[i])) return ReportParseError(parser);
      int preview[2] = {640, 400};
      for (int& side : preview) {
        int value = 0;
        // Read into a temporary so that a side left out keeps its 640 or 400.
        if (parser.GetNextParam(value, KxParamParser::kOptional)) side = value;
        if (parser.HasError()) return ReportParseError(parser);
      }
      for (bool& value : tail)
        if (!readSwitch(false, value)) return ReportParseError(parser);
      return m_export.ExportKxFx(file, caseName, append, description, sign, password, level, format,
                                 flags[0], flags[1], flags[2], flags[3], preview[0], preview[1],
                                 tail[0], tail[1], tail[2]);
    }
    case 100184:
    case 100186: {
      KxString file;
      parser.GetFirstParam(file, false);
      if (parser.HasError()) return ReportParseError(parser);
      return id == 100184 ? m_export.SignKxFx(file) : m_export.UpdateExpressSignature(file);
    }
    case 100181: {
      KxString file;
      // Taking the rest of the line keeps a name with separators in it whole.
      parser.GetFirstParam(file, false, KxParamParser::kRestOfLine);
      return m_export.ExportSTL(file.Trimmed());
    }
    case 100185: {
      KxString file, word;
      if (!parser.GetFirstParam(file, true)) return ReportParseError(parser);
      int skipBy = 1;
      if (!parser.GetNextParam(skipBy, KxParamParser::kOptional)) skipBy = 1;
      if (parser.HasError()) return ReportParseError(parser);
      parser.GetNextParam(word, false);
      // Only "asc" makes the last argument false; a word left out gives true.
      return m_export.ExportDataModelKxF(file, skipBy, word.ToLower() != u"asc");
    }
    case 100191: {
      KxString text;
      parser.GetFirstParam(text, false, KxParamParser::kRestOfLine);
      // Any text but "off", including none, turns the textures on.
      return m_export.SetVrmlTextures(text.Trimmed().ToLower() != u"off");
    }
    case 100192:
    case 100194:
    case 100195: {
      KxString texts[3];
      parser.GetFirstParam(texts[0], false);
      parser.GetNextParam(texts[1], false);
      parser.GetNextParam(texts[2], false);
      MqReportImageOptions options;
      bool given = false;
      // The three texts are read without a check in between, so this test relies on the parser
      // keeping an earlier error. Only 100192 has the three switches; the other two ids go
      // straight from the height to two colours.
      if (parser.HasError() ||
          !ReadReportImageOptions(parser, id == 100192 ? 3 : 0, options, given))
        return ReportParseError(parser);
      // The pointer refers to a local object and is valid only during the call.
      if (id == 100192)
        return m_export.RepAddImage(texts[0], texts[1], texts[2], given ? &options : nullptr);
      if (id == 100195)
        return m_export.RepAddPlot(texts[0], texts[1], texts[2], given ? &options : nullptr);
      return m_export.RepAddViewPlot(texts[0], texts[1], texts[2], given ? &options : nullptr);
    }
    case 100193:
    case 100196:
    case 100197: {
      KxString texts[3];
      parser.GetFirstParam(texts[0], false);
      parser.GetNextParam(texts[1], false);
      parser.GetNextParam(texts[2], false);
      if (parser.HasError()) return ReportParseError(parser);
      if (id == 100193) return m_export.RepAdd3D(texts[0], texts[1], texts[2]);
      if (id == 100197) return m_export.RepAddTable(texts[0], texts[1], texts[2]);
      return m_export.RepAddPlotTable(texts[0], texts[1], texts[2]);
    }
    case 100199: {
      KxString name;
      parser.GetFirstParam(name, false);
      if (parser.HasError()) return ReportParseError(parser);
      return m_export.RepUpdate3D(name);
    }
    case 100198: {
      KxString name;
      parser.GetFirstParam(name, false);
      MqReportImageOptions options;
      bool given = false;
      // Same fields after the name as 100192 has after its three texts: width, height, three
      // switches, three colours.
      if (parser.HasError() || !ReadReportImageOptions(parser, 3, options, given))
        return ReportParseError(parser);
      return m_export.RepUpdateImage(name, given ? &options : nullptr);
    }
    case 100200: {
      KxString text;
      parser.GetFirstParam(text, false, KxParamParser::kRestOfLine);
      return m_export.ReporterCommand(text.Trimmed());
    }
    // Last link of the chain: an id unknown there too yields kNotAvailable.
    default:
      return DispatchTraceAndNoteCommand(item, parser);
  }
}
