// Typed texts made fit for an XML document.
#pragma once

#include <string>
#include <string_view>

namespace lumdat {

// Appends `text` (8-bit bytes as typed) to `out` as XML 1.0 character data
// that may also stand in a double-quoted attribute: &, <, > and " become
// entity references; bytes that are not part of a valid UTF-8 sequence, and
// characters XML 1.0 does not allow (controls other than tab, line feed and
// carriage return; U+FFFE, U+FFFF), are left out.
void xml_text_append(std::string& out, std::string_view text);

}  // namespace lumdat
