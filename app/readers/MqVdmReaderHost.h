// What the kit readers need of the application: the user's settings, a question and an
// error box. The readers library is linked by programs without an application (kxdbdump,
// the tests), so the application hands the readers an object of this class at start-up
// (MqVdmReaderHost::Set). Without a host a setting reads as not stored, a question is
// answered No and an error box shows nothing.
#ifndef MQVDMREADERHOST_H
#define MQVDMREADERHOST_H

class KxString;

class MqVdmReaderHost {
 public:
  virtual ~MqVdmReaderHost();

  // False (value untouched) when the key is not stored.
  virtual bool ReadBool(const KxString& key, bool* value) = 0;
  // 0 or 1 as stored, 255 for anything else; false when the key is not stored.
  virtual bool ReadTriState(const KxString& key, unsigned char* value) = 0;
  // A modal Yes/No question under the title, No the default: true only for Yes.
  virtual bool Question(const KxString& title, const KxString& text) = 0;
  // A modal error box without an owner window.
  virtual void ErrorBox(const KxString& caption, const KxString& text) = 0;

  // The program's host (null: none), not owned.
  static void Set(MqVdmReaderHost* host);
  static MqVdmReaderHost* Get();
};

// Through the host when there is one, else with the answers above.
bool MqVdmReadBoolSetting(const KxString& key, bool* value);
// 1 or 0 as stored; -1 when the key is missing or holds anything else.
int MqVdmReadTriStateSetting(const KxString& key);
bool MqVdmAskQuestion(const KxString& title, const KxString& text);
void MqVdmShowErrorBox(const KxString& caption, const KxString& text);

#endif
