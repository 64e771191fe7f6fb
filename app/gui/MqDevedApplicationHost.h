// The application side of the Deved reader's tools: item states that look at the active
// view, the dispatch of menu items, the command log, the reader's dialogs and the user's
// preferences. One object, handed to the reader at start-up (MqDevedReader::SetHost).
#ifndef MQDEVEDAPPLICATIONHOST_H
#define MQDEVEDAPPLICATIONHOST_H

#include "MqDevedReaderHost.h"  // base class

class MqDevedApplicationHost : public MqDevedReaderHost {
 public:
  MqDevedApplicationHost();
  ~MqDevedApplicationHost() override;

  void GetMenuItemState(MqDevedReader& reader, int itemID, unsigned char* flags,
                        MqReaderCallContext* context) override;
  bool MenuItemActivated(MqDevedReader& reader, int itemID, MqReaderCallContext* context,
                         MqReaderCommandResult* result) override;
  void LogTransvalorCommand(const KxString& text) override;
  void CloseDialogs(MqDevedReader& reader) override;
  bool ReadPreferenceInt(const KxString& key, int* value) override;
  bool ReadPreferenceBool(const KxString& key, bool* value) override;
  bool ReadPreferenceColor(const KxString& key, unsigned char rgb[3]) override;

  // The program's one host, made on first use.
  static MqDevedApplicationHost* Get();
};

#endif
