// Checks of the texts the core writes, independent of the code that writes
// them: UTF-8, and the well-formed XML of its pictures, for the tests and
// the fuzz targets.
#pragma once

#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace lumdat::test {

// Whether `text` is well-formed UTF-8: no stray continuation byte, no
// sequence cut short, none longer than it needs, no surrogate.
inline bool is_utf8(std::string_view text) {
    // Walks one encoded character at a time; `i` always lands on a lead byte, since each pass
    // steps over exactly the length it decoded.
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The lead byte fixes the length. 0x80 to 0xC1 (continuation bytes, and the two leads that
        // could only spell overlong two-byte forms) and 0xF5 upward get 0 and are refused.
        const std::size_t length = lead < 0x80 ? 1 : lead >= 0xC2 && lead < 0xE0 ? 2
                                   : lead >= 0xE0 && lead < 0xF0                ? 3
                                   : lead >= 0xF0 && lead < 0xF5                ? 4
                                                                                : 0;
        // A sequence that would run past the end counts as malformed, just like a bad lead.
        if (length == 0 || i + length > text.size()) return false;
        // Keeps the payload bits of the lead: the mask 0x7F >> length is 0x1F, 0x0F or 0x07 for
        // two, three or four bytes.
        char32_t point = length == 1 ? lead : lead & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            // Each continuation byte adds six bits; for C3 A9 the point is 0x03, then (0x03 << 6)
            // | 0x29 = 0xE9.
            point = (point << 6) | (next & 0x3F);
        }
        // Holds the smallest point each length may carry, indexed by length. E0 80 80 decodes to
        // 0, below 0x800, so it is refused as overlong; ED A0 80 gives 0xD800, a surrogate; F4 90
        // 80 80 gives 0x110000, past the top.
        const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
        if (point < least[length] || point > 0x10FFFF || (point >= 0xD800 && point < 0xE000))
            return false;
        i += length;
    }
    return true;
}

// Returns the first fault of `svg` as an SVG picture of the project's
// pictures, or an empty text where there is none: well-formed UTF-8 with
// no character XML 1.0 forbids, an XML declaration, one root `svg`
// element, every element closed in order, attribute values quoted, every
// & an entity reference, and every place and size (x, y, cx, cy, r, width,
// height, ...) a finite number (or a percentage).
inline std::string svg_fault(std::string_view svg) {
    // The byte checks below assume valid UTF-8, so a bad sequence is reported before anything
    // else.
    if (!is_utf8(svg)) return "not UTF-8";
    for (std::size_t i = 0; i < svg.size(); ++i) {
        const auto c = static_cast<unsigned char>(svg[i]);
        // Tab, line feed and carriage return are the only C0 controls XML 1.0 allows; bytes from
        // 0x20 up pass this test.
        if (c < 0x20 && c != '\t' && c != '\n' && c != '\r')
            return "a control character at byte " + std::to_string(i);
        // U+FFFE and U+FFFF: EF BF BE, EF BF BF.
        if (c == 0xEF && i + 2 < svg.size() && static_cast<unsigned char>(svg[i + 1]) == 0xBF &&
            (static_cast<unsigned char>(svg[i + 2]) & 0xFE) == 0xBE)
            return "U+FFFE or U+FFFF at byte " + std::to_string(i);
    }
    // The declaration must be the very first bytes, spelled exactly so: no leading blank or
    // byte-order mark, double quotes, and this order of pseudo-attributes.
    constexpr std::string_view declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
    if (!svg.starts_with(declaration)) return "no XML declaration";
    // Only ASCII letters, digits and - _ : . count as name characters, so a name ends where it
    // meets any other byte.
    const auto is_name_char = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '-' || c == '_' || c == ':' || c == '.';
    };
    const auto is_blank = [](char c) { return c == ' ' || c == '\n' || c == '\t' || c == '\r'; };
    // An entity reference at `at` (an &): its length, or 0.
    const auto entity_length = [&](std::size_t at) -> std::size_t {
        // Looks for the semicolon at most 12 bytes on. Only the five predefined names and decimal
        // references such as &#38; count, so &#x26; or &nbsp; is a bare &. For "&amp;" at 0, the
        // end is 4 and the length 5.
        const std::size_t end = svg.find(';', at);
        if (end == std::string_view::npos || end - at > 12) return 0;
        const std::string_view name = svg.substr(at + 1, end - at - 1);
        if (name == "amp" || name == "lt" || name == "gt" || name == "quot" || name == "apos")
            return end - at + 1;
        if (name.size() > 1 && name[0] == '#' &&
            name.find_first_not_of("0123456789", 1) == std::string_view::npos)
            return end - at + 1;
        return 0;
    };
    // Names the attributes whose values must be numbers; any other value is checked only for < and
    // &.
    const auto is_place = [](std::string_view name) {
        for (const std::string_view place : {"x", "y", "x1", "y1", "x2", "y2", "cx", "cy", "r",
                                             "rx", "ry", "width", "height", "font-size",
                                             "stroke-width"})
            if (name == place) return true;
        return false;
    };
    // The character filter runs first, so strtod cannot take inf, nan, hex or an exponent such as
    // 1e5. strtod must then use every byte, so 1.2.3 or a lone - fails. A trailing % is dropped
    // first, so 50% passes.
    const auto is_finite_number = [](std::string_view value) {
        if (value.ends_with('%')) value.remove_suffix(1);
        if (value.empty() || value.find_first_not_of("+-.0123456789") != std::string_view::npos)
            return false;
        const std::string text(value);
        char* end = nullptr;
        const double number = std::strtod(text.c_str(), &end);
        return end == text.c_str() + text.size() && std::isfinite(number);
    };
    // Holds the names of the open elements, innermost last, as views into `svg`. `roots` counts
    // start tags met with nothing open.
    std::vector<std::string_view> open;
    std::size_t roots = 0;
    // Scanning starts right after the declaration. A later <!DOCTYPE or <?...?> has no name by
    // `is_name_char` and is refused.
    std::size_t i = declaration.size();
    while (i < svg.size()) {
        if (svg[i] == '&') {
            const std::size_t length = entity_length(i);
            if (length == 0) return "a bare & at byte " + std::to_string(i);
            i += length;
            continue;
        }
        // Any > met in text is refused, so text must spell it &gt;.
        if (svg[i] == '>') return "a bare > at byte " + std::to_string(i);
        if (svg[i] != '<') {
            // Inside the root, text may hold anything but & and >. Outside it only blanks pass, so
            // text before the root or after it closes fails.
            if (open.empty() && !is_blank(svg[i]))
                return "text outside the root at byte " + std::to_string(i);
            ++i;
            continue;
        }
        if (svg.substr(i, 4) == "<!--") {
            const std::size_t end = svg.find("-->", i + 4);
            if (end == std::string_view::npos) return "an unclosed comment";
            i = end + 3;
            continue;
        }
        // `closing` is a bool, so adding it to the index skips the / of an end tag.
        const bool closing = i + 1 < svg.size() && svg[i + 1] == '/';
        std::size_t at = i + 1 + closing;
        const std::size_t name_start = at;
        while (at < svg.size() && is_name_char(svg[at])) ++at;
        const std::string_view name = svg.substr(name_start, at - name_start);
        if (name.empty()) return "a tag without a name at byte " + std::to_string(i);
        // An end tag may have blanks before its >, and must close the innermost open element.
        if (closing) {
            while (at < svg.size() && is_blank(svg[at])) ++at;
            if (at >= svg.size() || svg[at] != '>') return "an unfinished end tag </" + std::string(name);
            if (open.empty() || open.back() != name)
                return "</" + std::string(name) + "> closes " +
                       (open.empty() ? std::string("nothing") : "<" + std::string(open.back()) + ">");
            open.pop_back();
            i = at + 1;
            continue;
        }
        // Attributes, then > or />.
        std::vector<std::string_view> attributes;
        for (;;) {
            // `before` marks where the blanks began. An attribute with none before it, as in <rect
            // x="1"y="2">, is refused.
            const std::size_t before = at;
            while (at < svg.size() && is_blank(svg[at])) ++at;
            if (at >= svg.size()) return "an unfinished tag <" + std::string(name);
            if (svg[at] == '>' || svg.substr(at, 2) == "/>") break;
            if (at == before) return "no blank before an attribute of <" + std::string(name) + ">";
            const std::size_t attribute_start = at;
            while (at < svg.size() && is_name_char(svg[at])) ++at;
            const std::string_view attribute = svg.substr(attribute_start, at - attribute_start);
            // Only name="value" is taken: no blank around =, no single quotes, no bare value.
            if (attribute.empty() || svg.substr(at, 2) != "=\"")
                return "a malformed attribute in <" + std::string(name) + ">";
            // Each attribute name may appear only once per tag, compared byte for byte.
            for (const std::string_view seen : attributes)
                if (seen == attribute)
                    return "attribute " + std::string(attribute) + " twice in <" +
                           std::string(name) + ">";
            attributes.push_back(attribute);
            at += 2;
            const std::size_t value_start = at;
            // A value runs to the next double quote. A < inside it fails, and each & must start a
            // valid reference, which is skipped whole.
            while (at < svg.size() && svg[at] != '"') {
                if (svg[at] == '<') return "a < in an attribute of <" + std::string(name) + ">";
                if (svg[at] == '&') {
                    const std::size_t length = entity_length(at);
                    if (length == 0) return "a bare & in an attribute of <" + std::string(name) + ">";
                    at += length;
                    continue;
                }
                ++at;
            }
            if (at >= svg.size()) return "an unclosed attribute value in <" + std::string(name) + ">";
            const std::string_view value = svg.substr(value_start, at - value_start);
            // The value is checked as written, with entities unexpanded, so x="&#49;" fails as no
            // finite number.
            if (is_place(attribute) && !is_finite_number(value))
                return std::string(attribute) + "=\"" + std::string(value) + "\" in <" +
                       std::string(name) + "> is no finite number";
            ++at;
        }
        // The attribute loop ended on > or on the / of />. A self-closing tag opens nothing and
        // ends two bytes on.
        const bool empty = svg[at] == '/';
        // A start tag met with nothing open is a root. The first must be svg, and any later one is
        // a second root, even after the first has closed.
        if (open.empty()) {
            if (++roots > 1) return "a second root <" + std::string(name) + ">";
            if (name != "svg") return "the root is <" + std::string(name) + ">, not <svg>";
        }
        if (!empty) open.push_back(name);
        i = at + (empty ? 2 : 1);
    }
    // After the last byte, every element must be closed and a root must have been seen; an empty
    // result means no fault.
    if (!open.empty()) return "<" + std::string(open.back()) + "> is never closed";
    if (roots == 0) return "no root element";
    return {};
}

}  // namespace lumdat::test
