#pragma once
// The one line that tells an engineer why a file did not open, for the dialog, the command
// window and the log alike: "Cannot open <file>: <cause>". The cause is the file's own
// state when that says it all (missing, empty), else what the innermost reader recorded,
// cleaned of the file name it repeats, else the text of its error code.
class KxError;
class KxErrorBase;
class KxString;

KxString MqOpenRefusal(const KxString& file, const KxError& error);

// Why a file cannot be written at the path, as the cause of a line that names the file: a
// missing or read-only folder (with the system's words for why), a folder, device or pipe
// (or a link to one) where the file would go, or a file there that its user may not write
// ("Permission denied", "Read-only file system"); empty when it can. A write that goes straight into what the name opens,
// or that reaches the disk only at its end, asks this before it does any work, so that a
// device never takes a file's content and nothing is made beside one.
KxString MqWriteRefusal(const KxString& file);

// What a failed write recorded on the file (or writer) that made it: "Cannot write <file>:
// <cause>" from a file opened to replace another; empty when nothing was recorded.
KxString MqWriteFailure(const KxErrorBase& file);
