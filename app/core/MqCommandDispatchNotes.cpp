// Parameters of the particle-trace and annotation commands and their checks.
#include <utility>

#include "KxParamParser.h"
#include "MqCommandHandler.h"
#include "MqCommandItem.h"

int MqCommandHandler::DispatchTraceAndNoteCommand(MqCommandItem* item, KxParamParser& parser)
{
  KxString text, second;
  switch (item->GetID()) {
    case 100140:
      // The log writes the name first and the kind second; the parameter text shows the
      // kind first. Both are taken: a kind word followed by a word that is none is the
      // kind and then the name.
      if (!parser.GetFirstParam(text, true) ||
          (!parser.GetNextParam(second, false) && parser.HasError()))
        return ReportParseError(parser);
      if (!second.IsBlank() && MqCMParticleTrace::IsKindWord(text) &&
          !MqCMParticleTrace::IsKindWord(second))
        std::swap(text, second);
      return m_particleTrace.New(text, MqCMParticleTrace::KindOfWord(second));
    case 100141:
      if (!parser.GetFirstParam(text, true, KxParamParser::kRestOfLine))
        return ReportParseError(parser);
      return m_particleTrace.Delete(text.Trimmed(), true);
    case 100142:
      if (!parser.GetFirstParam(text, true, KxParamParser::kNextQuoted))
        return ReportParseError(parser);
      return m_particleTrace.ExportData(text);
    case 100173: {
      if ((!parser.GetFirstParam(text, false, KxParamParser::kNextQuoted) && parser.HasError()) ||
          (!parser.GetNextParam(second, false) && parser.HasError()))
        return ReportParseError(parser);
      const int kind = MqCMAnnotation::KindOfWord(second);
      if (kind == 0) return ReportError(u"%s", u"Illegal or no annotation type specified");
      return m_annotation.New(text, kind);
    }
    case 100174:
      if (!parser.GetFirstParam(text, true, KxParamParser::kRestOfLine))
        return ReportParseError(parser);
      return m_annotation.Delete(text.Trimmed(), true);
    case 100175: {
      if (!parser.GetFirstParam(text, true, KxParamParser::kRestOfLine))
        return ReportParseError(parser);
      const int kind = MqCMAnnotation::KindOfWord(text);
      if (kind == 1) return ReportError(u"%s", u"No selected items of type \"note\"");
      if (kind == 3) return ReportError(u"%s", u"No selected items of type \"line\"");
      if (kind == 0) return ReportError(u"%s", u"Illegal or no annotation type specified");
      return m_annotation.AddSelectedItems(kind);
    }
    default:
      return kNotAvailable;
  }
}
