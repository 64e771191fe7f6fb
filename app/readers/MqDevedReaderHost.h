// What the tools of the Deved reader (its menu, the "transvalor" sub-commands, the
// exports and the fold display) need of the application: the readers library is linked
// by programs without one, so the application hands the reader an object of this class
// at start-up (MqDevedReader::SetHost). Without a host the menu items stay disabled, the
// tools that need the application fail, and nothing is logged.
#ifndef MQDEVEDREADERHOST_H
#define MQDEVEDREADERHOST_H

class KxString;
class MqDevedReader;
struct MqReaderCallContext;
struct MqReaderCommandResult;

class MqDevedReaderHost {
 public:
  virtual ~MqDevedReaderHost();

  // The state bits of a menu item that depend on the application (the active view, its
  // view case and frame); the caller has set the bits that depend on the file set only.
  virtual void GetMenuItemState(MqDevedReader& reader, int itemID, unsigned char* flags,
                                MqReaderCallContext* context) = 0;
  // Runs the handler of a menu item; true for an id without one.
  virtual bool MenuItemActivated(MqDevedReader& reader, int itemID, MqReaderCallContext* context,
                                 MqReaderCommandResult* result) = 0;
  // Writes "transvalor " + text into the command log when one is open.
  virtual void LogTransvalorCommand(const KxString& text) = 0;
  // Closes the reader's open tensor and sensor dialogs (each forgets itself).
  virtual void CloseDialogs(MqDevedReader& reader) = 0;
  // The user's preferences; false (value untouched) when the key is not stored.
  virtual bool ReadPreferenceInt(const KxString& key, int* value) = 0;
  virtual bool ReadPreferenceBool(const KxString& key, bool* value) = 0;
  virtual bool ReadPreferenceColor(const KxString& key, unsigned char rgb[3]) = 0;
};

#endif
