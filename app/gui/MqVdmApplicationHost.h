// The application side of the kit readers: the user's settings, the question and the
// error box through the UI link. One object, handed to the readers at start-up
// (MqVdmReaderHost::Set).
#ifndef MQVDMAPPLICATIONHOST_H
#define MQVDMAPPLICATIONHOST_H

#include "MqVdmReaderHost.h"  // base class

class MqVdmApplicationHost : public MqVdmReaderHost {
 public:
  MqVdmApplicationHost();
  ~MqVdmApplicationHost() override;

  bool ReadBool(const KxString& key, bool* value) override;
  bool ReadTriState(const KxString& key, unsigned char* value) override;
  bool Question(const KxString& title, const KxString& text) override;
  void ErrorBox(const KxString& caption, const KxString& text) override;

  // The program's one host, made on first use.
  static MqVdmApplicationHost* Get();
};

#endif
