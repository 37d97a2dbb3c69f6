// The manual page's generated part: every command of the command table with
// its keys on the ANSI console and on the PC console, as roff, and the page
// made from its template (doc/zimb.1.in) by filling in that list and the
// program's version.
#pragma once
#include <string>

namespace zimb {

// The template's markers: a line of its own for the key list, and the version.
extern const char* const MANPAGE_KEYS_MARKER;
extern const char* const MANPAGE_VERSION_MARKER;

// One ".TP" item per command name of the default table, in name order: the
// name in bold, then its keys as the editor names them, the PC console's own
// keys after "PC:", and on a line of its own the command's description. Read
// from the key map of a freshly set-up editor on the PC console, so the list
// is what the program binds.
std::string manpage_key_list();

// The page: the template with the marker line replaced by the key list and
// every version marker by the version. Empty, with why set, when the template
// lacks the key-list line.
std::string manpage_from_template(const std::string& page_template, std::string& why);

// Text made safe for roff: backslashes and hyphens escaped.
std::string roff_escape(const std::string& text);

}  // namespace zimb
