// A reader of AAVSO Extended Format files, strict as a receiver of reports,
// for the tests that read an AAVSO report back.
#pragma once

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace lumdat::test {

// An AAVSO Extended Format file as a reader takes it: the header's
// parameters (#KEY=value), the data rows split at the delimiter, and the
// first thing a reader would refuse (empty: nothing).
struct aavso_file {
    std::map<std::string, std::string> parameters;
    std::vector<std::vector<std::string>> rows;
    std::string fault;
};

// Whether `text` is a number as a reader takes it: an optional sign, digits
// and at most one point, at least one digit, nothing else.
inline bool is_aavso_number(const std::string& text) {
    const std::size_t start = !text.empty() && (text[0] == '-' || text[0] == '+');
    const std::string body = text.substr(start);
    return body.find_first_not_of("0123456789.") == std::string::npos &&
           std::count(body.begin(), body.end(), '.') <= 1 &&
           body.find_first_of("0123456789") != std::string::npos;
}

// Returns what a reader refuses in a data row's 15 fields; empty: nothing.
inline std::string aavso_row_fault(const std::vector<std::string>& f) {
    static const char* const names[15] = {"NAME", "DATE",  "MAG",  "MERR",  "FILT",
                                          "TRANS", "MTYPE", "CNAME", "CMAG", "KNAME",
                                          "KMAG", "AMASS", "GROUP", "CHART", "NOTES"};
    static const std::size_t longest[15] = {30, 16, 8, 6, 5, 3, 3, 20, 8, 20, 8, 8, 5, 20, 100};
    if (f.size() != 15) return "a row of " + std::to_string(f.size()) + " fields";
    for (std::size_t i = 0; i < 15; ++i) {
        if (f[i].empty()) return std::string(names[i]) + " is empty";
        if (f[i].size() > longest[i]) return std::string(names[i]) + " \"" + f[i] + "\" is too long";
        if (f[i].find_first_not_of(' ') == std::string::npos)
            return std::string(names[i]) + " is blank";
    }
    if (!is_aavso_number(f[1])) return "DATE \"" + f[1] + "\" is not a number";
    for (std::size_t i : {2, 3, 8, 10, 11})
        if (f[i] != "na" && !is_aavso_number(f[i]))
            return std::string(names[i]) + " \"" + f[i] + "\" is neither a number nor na";
    if (f[5] != "YES" && f[5] != "NO") return "TRANS \"" + f[5] + "\"";
    if (f[6] != "STD" && f[6] != "DIF" && f[6] != "ABS") return "MTYPE \"" + f[6] + "\"";
    return "";
}

// Returns the file `text` as a reader takes it, up to the first fault.
inline aavso_file aavso_file_read(const std::string& text) {
    aavso_file file;
    std::size_t at = 0;
    while (at < text.size() && file.fault.empty()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        at = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        for (const char c : line)
            if (c < 0x20 || c > 0x7e || c == '"') {
                file.fault = "a byte " + std::to_string(static_cast<unsigned char>(c)) +
                             " in \"" + line + "\"";
                break;
            }
        if (!file.fault.empty()) break;
        if (line.empty()) {
            file.fault = "an empty line";
        } else if (line[0] == '#') {
            const std::size_t equals = line.find('=');
            // #KEY=value before the data; other comments (the column names)
            // are passed over.
            if (equals == std::string::npos) continue;
            if (!file.rows.empty()) file.fault = "a parameter after the data: " + line;
            file.parameters[line.substr(1, equals - 1)] = line.substr(equals + 1);
        } else {
            const auto delimiter = file.parameters.find("DELIM");
            if (delimiter == file.parameters.end() || delimiter->second.size() != 1) {
                file.fault = "data before a one-character #DELIM";
                break;
            }
            std::vector<std::string> fields;
            for (std::size_t from = 0;;) {
                const std::size_t comma = line.find(delimiter->second[0], from);
                fields.push_back(line.substr(from, comma - from));
                if (comma == std::string::npos) break;
                from = comma + 1;
            }
            file.fault = aavso_row_fault(fields);
            if (!file.fault.empty()) file.fault += " in \"" + line + "\"";
            file.rows.push_back(std::move(fields));
        }
    }
    for (const char* key : {"TYPE", "OBSCODE", "SOFTWARE", "DELIM", "DATE", "OBSTYPE"})
        if (file.fault.empty() && !file.parameters.contains(key))
            file.fault = std::string("no #") + key;
    return file;
}

}  // namespace lumdat::test
