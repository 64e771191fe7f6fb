#pragma once
// The one line that tells an engineer why a file did not open, for the dialog, the command
// window and the log alike: "Cannot open <file>: <cause>". The cause is the file's own
// state when that says it all (missing, empty), else what the innermost reader recorded,
// cleaned of the file name it repeats, else the text of its error code.
class KxError;
class KxString;

KxString MqOpenRefusal(const KxString& file, const KxError& error);
