/*
 * Turns the table into one text, built in memory in item order and then written by a single call.
 */
#include "MqCommandTable.h"

#include <ctime>

#include "KxQString.h"
#include "platform/FileSystem.h"

MqCommandTable::MqCommandTable()
{
  SetClassName("MqCommandTable");
  SetKeepDisabled(false);
}

MqCommandTable::~MqCommandTable() = default;

bool MqCommandTable::WriteCommandList(const KxString& fileName, const struct tm* now)
{
  struct tm local {};
  if (now) {
    // The caller's time is copied as it is, which gives a repeatable file for a fixed `now`.
    local = *now;
  } else {
    const std::time_t t = std::time(nullptr);
    localtime_r(&t, &local);
  }
  KxString text(u"Pyxant Quarn command list\n");
  // Years count from 1900 and months from 0. The fields are padded with blanks, not zeros: year
  // 124, month 2, day 5, 9:07 prints "2024- 3- 5  9: 7".
  text += KxString::Formatted(u"\nUpdated: %4d-%2d-%2d %2d:%2d\n", local.tm_year + 1900,
                              local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min);
  text += u"Command Token\tParameters\tDescription\n";
  for (int i = 0; i < GetNumItems(); i++) {
    KxCommandItem* item = GetItem(i);
    text += item->GetToken() + u"\t" + item->GetParameterText() + u"\t" + item->GetDescription() +
            u"\n";
  }
  // The list replaces the file only whole, and never what is not a regular file.
  return platform::WriteFileAtomic(KxQToQString(fileName).toStdString(),
                                   KxQToQString(text).toStdString());
}
