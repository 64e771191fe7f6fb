/*
 * Replaces macro tokens in a command text by values read from the active view and view case.
 * MqExpandMacroVariables scans the text and finds the token, and MacroValue makes the value from a
 * MacroSituation. The position in kMacroVariables ties everything together: the same index selects
 * the token, the display name and the switch case. The views and the database are looked up only
 * when the first token matches, so a text without one touches neither.
 */
#include "MqMacroVariables.h"

#include <QDir>
#include <optional>

#include "KxArray.h"
#include "KxDataMetaDataInfo.h"
#include "KxDatabase.h"
#include "KxDatabaseMetaData.h"
#include "KxFrame.h"
#include "KxFrameGenerator.h"
#include "KxQString.h"
#include "KxSelection.h"
#include "KxSelectionManager.h"
#include "MqGlobals.h"
#include "MqObjectClass.h"
#include "MqPropertiesObject.h"
#include "MqView.h"
#include "MqViewCase.h"
#include "MqViewCaseOCManager.h"

namespace {

struct MacroVariable {
  const char16_t* token;
  const char16_t* name;
};

// The order is fixed by the case numbers in MacroValue. A row added at the end without its own
// case there would fall into the default branch and expand to the temporary folder, as the last
// row does now.
const MacroVariable kMacroVariables[] = {
    {u"$(DatabaseFileName)", u"Database file name"},
    {u"$(DatabaseFolder)", u"Database folder"},
    {u"$(CurrentStateID)", u"Current state (ID)"},
    {u"$(CurrentStateName)", u"Current state (Name)"},
    {u"$(CurrentStateIndex)", u"Current state (Index)"},
    {u"$(SelectedNodeID)", u"Selected node"},
    {u"$(SelectedPartName)", u"Selected part name"},
    {u"$(TemporaryFolder)", u"Temporary folder"},
};
const int kNumMacroVariables = int(sizeof(kMacroVariables) / sizeof(kMacroVariables[0]));

// What the values are made of, looked up once per expansion.
struct MacroSituation {
  // Each of the three may be null, so MacroValue tests them before use.
  MqViewCase* viewCase = nullptr;
  KxDatabase* database = nullptr;
  KxFrame* frame = nullptr;
};

KxString MacroValue(int index, const MacroSituation& s)
{
  KxString file;
  if (s.database && s.database->GetFileNames().GetCount() > 0) {
    // Only the first file of the database counts. With one kind of slash a single search splits
    // the path: "C:\runs\a.kxf" becomes "C:/runs/a.kxf", the slash is at 7, the name is "a.kxf"
    // and the folder "C:/runs/".
    file = s.database->GetFileNames()[0];
    file.Replace(u'\\', u'/');
  }
  const int slash = file.Find(u'/', -1, false);
  const KxDatabaseMetaData* meta = s.database ? s.database->GetMetaData() : nullptr;
  const int stateID = s.frame ? s.frame->GetStateID() : -1;
  switch (index) {
    case 0:
      return file.Mid(slash + 1);
    case 1: {
      KxString folder = slash >= 0 ? file.Left(slash + 1) : KxString();
      // A quoted path would otherwise leave its opening quote in the folder without the closing
      // one.
      folder.Remove(u'"');
      return folder;
    }
    case 2:
      return s.frame ? KxString::Formatted(u"%d", stateID) : KxString();
    case 3:
      for (int i = 0; s.frame && meta && i < meta->m_apStateInfo.GetSize(); i++)
        if (meta->m_apStateInfo[i] && meta->m_apStateInfo[i]->GetID() == stateID)
          return meta->m_apStateInfo[i]->GetName();
      return KxString();
    // The index counts from 1 in the order of GetStateIDs: with the IDs 10, 20, 30 and the current
    // state 20, Find gives 1 and the text gets 2.
    case 4: {
      if (!s.frame || !meta) return KxString();
      KxIntArray states;
      meta->GetStateIDs(states);
      return KxString::Formatted(u"%d", states.Find(stateID) + 1);
    }
    // The last item of the selection is the one that counts. Without any, the text gets "-1" and
    // not an empty string.
    case 5: {
      KxSelectionManager* selection = s.viewCase ? s.viewCase->GetSelectionManager() : nullptr;
      const int count = selection ? selection->GetNumItems() : 0;
      const KxSelectItem* last = count > 0 ? selection->GetItem(count - 1) : nullptr;
      return KxString::Formatted(u"%d", last ? last->GetID(1) : -1);
    }
    case 6: {
      MqObjectClass* parts = s.viewCase && s.viewCase->GetOCManager()
                                 ? s.viewCase->GetOCManager()->GetClass(8)
                                 : nullptr;
      for (int i = 0; parts && i < parts->GetNumPropertiesObjects(); i++)
        if (parts->GetPropertiesObject(i)->IsSelected())
          return parts->GetPropertiesObject(i)->GetName();
      return KxString(u"<no part>");
    }
    // Index 7. The slash at the end matches the database folder, so a file name can follow either
    // token directly.
    default: {
      const QString temp = QDir::tempPath();
      return temp.isEmpty() ? KxString() : KxQToKxString(temp + QLatin1Char('/'));
    }
  }
}

}  // namespace

KxString MqGetMacroVariableToken(int index)
{
  return index >= 0 && index < kNumMacroVariables ? KxString(kMacroVariables[index].token)
                                                  : KxString();
}

KxString MqGetMacroVariableName(int index)
{
  return index >= 0 && index < kNumMacroVariables ? KxString(kMacroVariables[index].name)
                                                  : KxString();
}

KxString MqExpandMacroVariables(const KxString& text)
{
  if (text.Find(u'$') < 0) return KxString();
  MacroSituation situation;
  bool situationRead = false;
  // An optional tells a value not yet computed from one that was computed and is empty.
  std::optional<KxString> values[kNumMacroVariables];
  KxString result;
  bool any = false;
  // Everything before this position is already in the result. For "a$(SelectedNodeID)b" and node
  // 12, the token starts at 1 and is 17 long: "a" and "12" are added, the position becomes 18, and
  // the tail "b" completes "a12b".
  int copied = 0;
  for (int i = text.Find(u'$'); i >= 0 && i < text.GetLength(); i = text.Find(u'$', i)) {
    int variable = -1;
    for (int v = 0; v < kNumMacroVariables && variable < 0; v++) {
      const KxString token(kMacroVariables[v].token);
      // Every token ends with its only closing parenthesis, so none is the start of another and
      // the order of the table does not affect the match.
      if (text.Mid(i, token.GetLength()) == token) variable = v;
    }
    if (variable < 0) {
      // A dollar sign that starts no token is stepped over but not dropped: it is copied with the
      // text before the next token or with the tail.
      i++;
      continue;
    }
    if (!situationRead) {
      situationRead = true;
      situation.viewCase = MqGetActiveViewCase();
      KxFrameGenerator* generator =
          situation.viewCase ? situation.viewCase->GetFrameGenerator() : nullptr;
      situation.database = generator ? generator->GetDatabase() : nullptr;
      MqView* view = MqGetActiveView();
      situation.frame = view ? view->GetCurrentFrame() : nullptr;
    }
    if (!values[variable]) values[variable] = MacroValue(variable, situation);
    result += text.Mid(copied, i - copied);
    result += *values[variable];
    i += KxString(kMacroVariables[variable].token).GetLength();
    copied = i;
    any = true;
  }
  if (!any) return KxString();
  result += text.Mid(copied);
  return result;
}
