#pragma once
// Custom tools: titled lists of command-language lines that the Tools menu runs as one
// action. They come from two XML files, the system file in the program's folder (read
// only) and the user's own file in the user's data folder, which the tools editor
// changes and saves. Each user makes an object on the spot; it reads both files anew.
#include "KxXmlDocument.h"  // the two documents are members

class KxString;
class KxStringArray;
class TiXmlElement;

class MqCustomTools {
 public:
  MqCustomTools();
  ~MqCustomTools();
  MqCustomTools(const MqCustomTools&) = delete;
  MqCustomTools& operator=(const MqCustomTools&) = delete;

  // Reads the system file (in the application's language when there is one), then the
  // user's, and gives the user's document its root, version and "Commands" elements in
  // memory. Missing or unreadable files give no tools; false only when an element of the
  // user's document cannot be made.
  bool Load();
  // The titles of the system tools (when asked) and then those of the user's, each in
  // file order; a tool without title gives an empty one.
  KxStringArray GetToolTitles(bool includeSystem);
  // The first tool with exactly this title, the system file first; null without one.
  TiXmlElement* FindTool(const KxString& title);
  // Renames the tool with the title, or appends a new tool of the user's with the new
  // title when there is none.
  void SetToolTitle(const KxString& title, const KxString& newTitle);
  // Replaces the lines of the tool; false when no tool has the title.
  bool SetToolCommands(const KxString& title, const KxStringArray& lines);
  // The tool's lines in order; empty when no tool has the title.
  KxStringArray GetToolCommands(const KxString& title);
  // Removes a tool of the user's; a system tool stays.
  bool RemoveTool(const KxString& title);
  // Moves the user's tool in front of another of the user's tools; false unless both are
  // tools of the user's file (a tool moved among the system tools would vanish from the
  // user's file on the next save).
  bool MoveTool(const KxString& title, const KxString& beforeTitle);
  // Writes the user's document; the old file is replaced only by a complete new one.
  bool Save();

  // "CustomTools.xml" in the user's data folder; blank without one.
  static KxString GetUserFileName();
  // "CustomTools_<language>.xml" (without language "CustomTools.xml") in the program's
  // folder.
  static KxString GetSystemFileName(bool withLanguage);

 private:
  TiXmlElement* GetUserCommands();

  KxXmlDocument m_systemTools;
  KxXmlDocument m_userTools;
};
