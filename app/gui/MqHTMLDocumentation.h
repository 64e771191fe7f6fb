#pragma once
// The program's HTML documentation, written from its own tables: the pages that Help opens
// (index, object classes, dialogs, commands, and the page of every window and dialog that
// has help) and the library's property reference.
class KxString;

// Writes index.html, objectclasses.html, dialogs.html, commands.html and properties.html
// into the folder, which is made when missing. False, with the reason in `error`, at the
// first page that cannot be written.
bool MqWriteHTMLDocumentation(const KxString& folder, KxString* error);
