// Typed texts made fit for an XML document.
#include "plot/xml_text.hpp"

#include <cstdint>

namespace lumdat {
namespace {

// The length of the valid UTF-8 sequence at the start of `text` and its
// code point, or 0 when it starts with no valid sequence.
std::size_t utf8_sequence_read(std::string_view text, std::uint32_t& code) {
    const auto byte = [&](std::size_t i) {
        return static_cast<std::uint8_t>(text[i]);
    };
    const std::uint8_t lead = byte(0);
    std::size_t length;
    std::uint32_t lowest;
    if (lead < 0x80) {
        code = lead;
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, lowest = 0x80, code = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, lowest = 0x800, code = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, lowest = 0x10000, code = lead & 0x07u;
    } else {
        return 0;
    }
    if (text.size() < length) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0u) != 0x80) return 0;
        code = (code << 6) | (byte(i) & 0x3Fu);
    }
    // Overlong forms, surrogates and code points past U+10FFFF are not UTF-8.
    if (code < lowest || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF)
        return 0;
    return length;
}

bool is_xml_character(std::uint32_t code) {
    return code == 0x9 || code == 0xA || code == 0xD ||
           (code >= 0x20 && code <= 0xD7FF) ||
           (code >= 0xE000 && code <= 0xFFFD) || code >= 0x10000;
}

}  // namespace

void xml_text_append(std::string& out, std::string_view text) {
    while (!text.empty()) {
        std::uint32_t code = 0;
        const std::size_t length = utf8_sequence_read(text, code);
        if (length == 0) {
            text.remove_prefix(1);  // a stray byte: left out
            continue;
        }
        switch (code) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default:
                if (is_xml_character(code)) out.append(text.substr(0, length));
        }
        text.remove_prefix(length);
    }
}

}  // namespace lumdat
