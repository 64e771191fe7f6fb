#pragma once
// One record of the dialog documentation: a name, a description, a key text, the object
// documented (not owned) and child records (groups of a dialog, entries of a group),
// held by value.
#include <QString>  // the texts are held by value

#include <initializer_list>
#include <utility>
#include <vector>

class MqDocInfo {
 public:
  MqDocInfo() = default;
  MqDocInfo(const QString& name, const QString& description, const QString& text = QString())
      : m_sName(name), m_sDescription(description), m_sText(text)
  {}

  void SetName(const QString& name) { m_sName = name; }
  void SetDescription(const QString& description) { m_sDescription = description; }
  void SetText(const QString& text) { m_sText = text; }
  void SetData(void* data) { m_pData = data; }
  const QString& GetName() const { return m_sName; }
  const QString& GetDescription() const { return m_sDescription; }
  const QString& GetText() const { return m_sText; }
  void* GetData() const { return m_pData; }
  // Appends a copy.
  void AddInfo(const MqDocInfo& info) { m_children.push_back(info); }
  // Appends a group record with the title, holding one record per (name, description).
  void AddGroup(const QString& title, std::initializer_list<std::pair<QString, QString>> entries)
  {
    MqDocInfo group(title, QString());
    for (const auto& entry : entries) group.AddInfo(MqDocInfo(entry.first, entry.second));
    AddInfo(group);
  }
  int GetNumInfos() const { return int(m_children.size()); }
  const MqDocInfo& GetInfo(int index) const { return m_children[size_t(index)]; }
  // One line "name|description|text" per record (line feeds written as "\n"), each child
  // indented by two blanks more than its parent; for tests and golden files.
  QString Dump(int indent = 0) const
  {
    auto flat = [](QString s) { return s.replace(QLatin1Char('\n'), QLatin1String("\\n")); };
    QString out = QString(indent, QLatin1Char(' ')) + flat(m_sName) + QLatin1Char('|') +
                  flat(m_sDescription) + QLatin1Char('|') + flat(m_sText) + QLatin1Char('\n');
    for (const MqDocInfo& child : m_children) out += child.Dump(indent + 2);
    return out;
  }

 private:
  QString m_sName;
  QString m_sDescription;
  QString m_sText;
  void* m_pData = nullptr;
  std::vector<MqDocInfo> m_children;
};
