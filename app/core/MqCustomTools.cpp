/*
 * Keeps two XML documents of titled tools, the system's and the user's, and looks up, edits and
 * saves tools through them. The constructor runs Load, which also gives the user's document the
 * elements that the editing methods need. Methods that take a title go through FindTool, which
 * returns a pointer into one of the two documents. RemoveTool and MoveTool compare a tool's parent
 * with GetUserCommands to tell whose tool it is. Edits stay in memory until Save writes the user's
 * document.
 */
#include "MqCustomTools.h"

#include <cstring>

#include "KxArray.h"
#include "KxString.h"
#include "KxXmlElement.h"
#include "MqApplicationCore.h"
#include "MqGlobals.h"
#include "MqOptions.h"

namespace {

const char* const kToolsNamespace = "http://www.tarvolk.com/PyxantQuarn/CustomTools";

// The "Commands" element of a tools document: under the root "QuarnCustomTools", which
// counts only as the document's first element.
TiXmlElement* ToolCommandsOf(KxXmlDocument& document)
{
  TiXmlElement* root = document.FirstChildElement();
  if (!root || std::strcmp(root->Value(), "QuarnCustomTools") != 0) return nullptr;
  return root->FirstChildElement("Commands");
}

// The comparison is exact. A tool without a "Title" attribute reads as an empty title, so an empty
// search title finds the first such tool.
TiXmlElement* FindToolIn(KxXmlDocument& document, const KxString& title)
{
  TiXmlElement* commands = ToolCommandsOf(document);
  for (TiXmlElement* tool = commands ? commands->FirstChildElement("Quarn_Command") : nullptr; tool;
       tool = tool->NextSiblingElement("Quarn_Command")) {
    if (KxXmlElement::GetAttribute(tool, u"Title", u"") == title) return tool;
  }
  return nullptr;
}

void AddToolTitles(KxXmlDocument& document, KxStringArray& titles)
{
  TiXmlElement* commands = ToolCommandsOf(document);
  for (TiXmlElement* tool = commands ? commands->FirstChildElement("Quarn_Command") : nullptr; tool;
       tool = tool->NextSiblingElement("Quarn_Command"))
    titles.Add(KxXmlElement::GetAttribute(tool, u"Title", u""));
}

}  // namespace

// The result of Load is dropped here, which is why the editing methods check for a null "Commands"
// element themselves.
MqCustomTools::MqCustomTools() : m_systemTools(false), m_userTools(false)
{
  Load();
}

MqCustomTools::~MqCustomTools() = default;

KxString MqCustomTools::GetUserFileName()
{
  MqApplicationCore* application = MqGetApplicationCore();
  const KxString folder = application ? application->GetUserDataFolder(false) : KxString(u"");
  if (folder.IsBlank()) return KxString(u"");
  return folder + u"/CustomTools.xml";
}

KxString MqCustomTools::GetSystemFileName(bool withLanguage)
{
  MqApplicationCore* application = MqGetApplicationCore();
  if (!application) return KxString(u"");
  KxString name(u"CustomTools");
  const KxString language = application->GetLanguageCode();
  if (withLanguage && !language.IsBlank()) name += KxString(u"_") + language;
  // The name is appended without a separator, so the program folder has to end in one, unlike the
  // user folder in GetUserFileName.
  return application->GetProgramFolder(false) + name + u".xml";
}

bool MqCustomTools::Load()
{
  const KxString localised = GetSystemFileName(true);
  if (localised.IsBlank() || !m_systemTools.LoadFile(localised)) {
    // A failed load may leave part of a tree behind; clearing makes sure that no tools of a broken
    // file show up beside those of the plain file tried next.
    m_systemTools.Clear();
    const KxString plain = GetSystemFileName(false);
    if (plain.IsBlank() || !m_systemTools.LoadFile(plain)) m_systemTools.Clear();
  }
  const KxString userFile = GetUserFileName();
  if (userFile.IsBlank() || !m_userTools.LoadFile(userFile)) m_userTools.Clear();

  TiXmlElement* root = m_userTools.FirstChildElement();
  if (!root || std::strcmp(root->Value(), "QuarnCustomTools") != 0) {
    // Only a document without a single node gets a declaration; one read from a file keeps its
    // own.
    if (!m_userTools.FirstChild()) m_userTools.SetDeclaration(u"1.0", u"UTF-8", u"yes");
    root =
        KxXmlElement::AddElement(&m_userTools, u"QuarnCustomTools", -1, KxString(kToolsNamespace));
    if (!root) return false;
  }
  // The version is written only when the element is absent, so a file that already carries one
  // keeps it unchanged.
  if (!root->FirstChildElement("PyxantQuarn")) {
    KxXmlElement* version = KxXmlElement::AddElement(root, u"PyxantQuarn", -1, u"");
    if (!version) return false;
    KxString versionText;
    int build = 0;
    MqGetVersion(nullptr, nullptr, &versionText, &build);
    version->SetAttribute(u"Version", versionText);
    version->SetAttribute(u"Build", build);
  }
  if (!root->FirstChildElement("Commands") && !KxXmlElement::AddElement(root, u"Commands", -1, u""))
    return false;
  return true;
}

TiXmlElement* MqCustomTools::GetUserCommands()
{
  return ToolCommandsOf(m_userTools);
}

KxStringArray MqCustomTools::GetToolTitles(bool includeSystem)
{
  KxStringArray titles;
  if (includeSystem) AddToolTitles(m_systemTools, titles);
  AddToolTitles(m_userTools, titles);
  return titles;
}

TiXmlElement* MqCustomTools::FindTool(const KxString& title)
{
  // The returned element belongs to its document. The pointer must not be used after Load, or
  // after RemoveTool or MoveTool has deleted that element.
  TiXmlElement* tool = FindToolIn(m_systemTools, title);
  return tool ? tool : FindToolIn(m_userTools, title);
}

void MqCustomTools::SetToolTitle(const KxString& title, const KxString& newTitle)
{
  TiXmlElement* tool = FindTool(title);
  if (!tool) {
    TiXmlElement* commands = GetUserCommands();
    if (!commands) return;
    tool = KxXmlElement::AddElement(commands, u"Quarn_Command", -1, u"");
    if (!tool) return;
  }
  KxXmlElement::SetAttribute(tool, u"Title", newTitle);
}

bool MqCustomTools::SetToolCommands(const KxString& title, const KxStringArray& lines)
{
  TiXmlElement* tool = FindTool(title);
  if (!tool) return false;
  // This deletes the child elements only; the attributes stay, so the tool keeps its title.
  tool->Clear();
  for (int i = 0; i < lines.GetCount(); i++) {
    KxXmlElement* line = KxXmlElement::AddElement(tool, u"Cmd", -1, u"");
    if (!line) return false;
    // An empty line still gets its "Cmd" element, only without text, so positions hold: the lines
    // "a", "", "b" give three elements.
    if (!lines[i].IsEmpty()) line->SetText(lines[i]);
  }
  return true;
}

KxStringArray MqCustomTools::GetToolCommands(const KxString& title)
{
  KxStringArray lines;
  TiXmlElement* tool = FindTool(title);
  for (TiXmlElement* line = tool ? tool->FirstChildElement("Cmd") : nullptr; line;
       line = line->NextSiblingElement("Cmd"))
    lines.Add(KxXmlElement::GetText(line));
  return lines;
}

bool MqCustomTools::RemoveTool(const KxString& title)
{
  TiXmlElement* commands = GetUserCommands();
  TiXmlElement* tool = FindTool(title);
  // The parent check keeps system tools out of reach, and RemoveChild deletes the element. The
  // method returns true even when there was nothing to remove.
  if (commands && tool && tool->Parent() == commands) commands->RemoveChild(tool);
  return true;
}

bool MqCustomTools::MoveTool(const KxString& title, const KxString& beforeTitle)
{
  TiXmlElement* commands = GetUserCommands();
  TiXmlElement* tool = FindTool(title);
  TiXmlElement* before = FindTool(beforeTitle);
  if (!commands || !tool || !before) return false;
  if (tool->Parent() != commands || before->Parent() != commands) return false;
  // InsertBeforeChild puts in a copy, so the original has to be removed afterwards or the tool
  // would appear twice. Moving C before A in A, B, C gives C, A, B, C and then C, A, B.
  if (!commands->InsertBeforeChild(before, *tool)) return false;
  commands->RemoveChild(tool);
  return true;
}

bool MqCustomTools::Save()
{
  const KxString fileName = GetUserFileName();
  return !fileName.IsBlank() && m_userTools.SaveFile(fileName);
}
