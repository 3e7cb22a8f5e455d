// Why a run, one of its lines or a value given for it failed, in the core's
// words: English and Japanese side by side.
#include "conversion/failure.hpp"

#include <cstring>

#include "conversion/choice_read.hpp"

namespace lumdat {
namespace {

// The reference magnitude as typed, shortened for a message, escaped.
std::string typed_quote(std::string_view text) {
    // Texts longer than 24 bytes are cut to their first 24 bytes, and "..." is added inside the
    // closing quote; the escaping uses text_escape's default set of bytes.
    constexpr std::size_t shown = 24;
    if (text.size() <= shown) return "\"" + text_escape(text) + "\"";
    return "\"" + text_escape(text.substr(0, shown)) + "...\"";
}

// The same strerror text goes into both the English and the Japanese message.
std::string system_text(int code) { return std::strerror(code); }

both_words<std::string> action_words(const failure& why, words_language language) {
    // The role is named in the language asked, and both halves use that name; this is correct
    // because the caller keeps only the half that matches `language`.
    const std::string role(output_role_name(why.role, language));
    switch (why.action) {
    case system_action::open_input: return {"cannot open input", "入力を開けません"};
    case system_action::read_input: return {"cannot read input", "入力を読めません"};
    case system_action::create: return {"cannot create " + role, role + "を作れません"};
    case system_action::write: return {"cannot write " + role, role + "に書き込めません"};
    case system_action::replace: return {"cannot replace " + role, role + "を置き換えられません"};
    case system_action::sync_folder:
        return {"cannot sync folder", "フォルダーをディスクに書き出せません"};
    case system_action::read_output: return {"cannot read " + role, role + "を読めません"};
    }
    // This is reached only for an action value the switch does not name, and it gives an empty
    // pair.
    return {};
}

// The ranges a position's angle is read in, as a refusal says them.
both_words<std::string_view> angle_range(run_value value, bool as_degrees) {
    // Declination has one range whatever `as_degrees` is. For right ascension, `as_degrees` (set
    // for angle_out_of_range) gives the decimal-degree range, and the sexagesimal kind gives the
    // hours range.
    if (value == run_value::declination)
        return {"-90 to +90 degrees, minutes and seconds below 60",
                "-90 度から +90 度、分と秒は 60 未満"};
    if (as_degrees) return {"degrees 0 to below 360", "0 度以上 360 度未満"};
    return {"hours 0 to 23, minutes and seconds below 60", "0 時から 23 時、分と秒は 60 未満"};
}

// What a column of the table of minima holds, as a refusal says it.
both_words<std::string_view> column_form(std::string_view column) {
    // `column` is matched exactly against the table's column names; any other name falls back to
    // the generic wording at the end.
    if (column == "time")
        return {"a Julian Date from 2400000 to below 2600000",
                "2400000 以上 2600000 未満のユリウス日"};
    if (column == "scale") return {"BJD_TDB or HJD", "BJD_TDB か HJD"};
    if (column == "error")
        return {"a number of days above 0 and below 10", "0 より大きく 10 未満の日数"};
    if (column == "type") return {"p, s or -", "p、s か -"};
    if (column == "E") return {"a whole or half cycle, or -", "整数か半整数の周期数、または -"};
    if (column == "O-C")
        return {"a number of days between -100000 and 100000, or -",
                "-100000 より大きく 100000 未満の日数、または -"};
    if (column == "points")
        return {"a whole number below 1000000000", "1000000000 未満の整数"};
    return {"as the table writes it", "表の書き方どおりの値"};
}

// What a file that is not a regular one is, as a refusal says it: `key` as
// the file layer names it.
both_words<std::string_view> file_type_words(std::string_view key) {
    // `key` must match the file layer's name exactly; any other key is told as "not a file".
    if (key == "fifo") return {"a FIFO (named pipe)", "FIFO (名前付きパイプ)"};
    if (key == "character device") return {"a character device", "キャラクターデバイス"};
    if (key == "block device") return {"a block device", "ブロックデバイス"};
    if (key == "socket") return {"a socket", "ソケット"};
    return {"not a file", "ファイルではないもの"};
}

// A size in bytes, as a refusal says it: in MiB when it is a whole number
// of them.
both_words<std::string> size_words(std::int64_t bytes) {
    // A positive whole number of MiB is shown in MiB, the same text in both languages: 8388608
    // bytes is 8 × 2^20 and gives "8 MiB". A size of 1000, 0 or a negative size is shown in bytes.
    if (bytes > 0 && bytes % (1 << 20) == 0) {
        const std::string mib = std::to_string(bytes >> 20) + " MiB";
        return {mib, mib};
    }
    return {std::to_string(bytes) + " bytes", std::to_string(bytes) + " バイト"};
}

// Whether a value is written `na` when there is none (the AAVSO report's).
bool takes_na(run_value value) {
    // Only these five values get the "write na for none" hint when they are empty or blank.
    return value == run_value::aavso_name || value == run_value::aavso_observer ||
           value == run_value::comparison_label || value == run_value::check_label ||
           value == run_value::chart;
}

both_words<std::string> failure_both_words(const failure& why, std::string_view subject,
                                           words_language language) {
    // A non-empty `subject` replaces the value's own name in every message. Each piece below is
    // built before the switch, whether or not the kind uses it.
    const std::string named(subject.empty() ? run_value_name(why.value, language) : subject);
    // The texts given or found, escaped here once for every message: a
    // control byte (NUL, CR, a line end) shows as an escape, never as
    // itself; a text in any script shows as it is.
    const std::string text = text_escape(why.text, escaped_bytes::controls);
    const std::string part_text = text_escape(why.part, escaped_bytes::controls);
    const std::string quoted = named + " \"" + text + "\"";
    const std::string role(output_role_name(why.role, language));
    const std::string given = named + " " + typed_quote(why.text);
    const std::string limit = std::to_string(why.limit);
    const std::string part = "\"" + part_text + "\"";
    const bool na = takes_na(why.value);
    switch (why.kind) {
    case failure_kind::value_missing:
        // With no needing value the message is a bare "is needed". Otherwise the English half
        // names the needing value in English, and the Japanese half names it in `language`.
        if (why.needed_by == run_value::none) return {named + " is needed", named + "が必要です"};
        return {named + " is needed for " + std::string(run_value_name(why.needed_by)),
                std::string(run_value_name(why.needed_by, language)) + "には" + named +
                    "が必要です"};
    case failure_kind::value_unused:
        return {named + " is used by no output asked for",
                named + "は、指定した出力のどれにも使われません"};
    case failure_kind::value_not_a_number:
        // For the noise of one point, "not a number" also covers numbers outside the range above 0
        // up to `limit`, so the message states that range.
        if (why.value == run_value::minimum_noise)
            return {given + " is not a magnitude above 0 and at most " + limit,
                    given + " は 0 より大きく " + limit + " 以下の等級ではありません"};
        return {given + " is not a number", given + " は数値ではありません"};
    case failure_kind::value_out_of_range:
        if (why.value == run_value::utc_offset)
            return {given + " is out of range: -12:00 to +14:00, in quarter hours",
                    given + " は範囲外です: -12:00 から +14:00 まで、15 分きざみ"};
        return {given + " is out of range", given + " は範囲外です"};
    case failure_kind::value_malformed:
        // Only the start and end of the minimum's points are read as times or Julian Dates; every
        // other malformed value here is a UTC offset form.
        if (why.value == run_value::minimum_from || why.value == run_value::minimum_to)
            return {given + " is neither hh:mm (local time), hh:mm UT nor a Julian Date",
                    given + " は hh:mm (地方時)、hh:mm UT、ユリウス日のどれでもありません"};
        return {given + " is not +hh:mm or -hh:mm", given + " は +hh:mm か -hh:mm の形ではありません"};
    case failure_kind::choice_bad: {
        // The two accepted words come from choice_words, the same words choice_read compares
        // against, so the message lists exactly what is accepted.
        const auto words = choice_words(why.value);
        const std::string first(words[0]), second(words[1]);
        return {quoted + " is neither " + first + " nor " + second,
                quoted + " は " + first + " でも " + second + " でもありません"};
    }
    case failure_kind::angle_malformed:
        if (why.value == run_value::declination)
            return {quoted + " is not degrees:minutes:seconds or decimal degrees",
                    quoted + " は 度:分:秒 でも 10 進の度でもありません"};
        return {quoted + " is not hours:minutes:seconds or decimal degrees",
                quoted + " は 時:分:秒 でも 10 進の度でもありません"};
    case failure_kind::angle_out_of_range:
    case failure_kind::sexagesimal_out_of_range: {
        // angle_out_of_range selects the decimal-degree range and sexagesimal_out_of_range the
        // hours range. A right ascension of "400" is therefore told "degrees 0 to below 360", and
        // "25:00:00" is told "hours 0 to 23".
        const auto range =
            angle_range(why.value, why.kind == failure_kind::angle_out_of_range);
        return {quoted + " is out of range: " + std::string(range.english),
                quoted + " は範囲外です: " + std::string(range.japanese)};
    }
    case failure_kind::text_empty:
        // Empty means no characters at all; blank (below) means spaces only, as typed_text_refusal
        // tells them apart.
        return {named + " is empty" + (na ? " (write na for none)" : ""),
                named + "が空です" + (na ? " (ないときは na と書きます)" : "")};
    case failure_kind::text_blank:
        return {quoted + " is blank" + (na ? " (write na for none)" : ""),
                quoted + " は空白だけです" + (na ? " (ないときは na と書きます)" : "")};
    case failure_kind::text_line_end:
        return {quoted + " contains a line end", quoted + " に改行が入っています"};
    case failure_kind::text_not_ascii: {
        // The byte beyond ASCII is the point: every such byte shows escaped.
        const std::string ascii_quoted = named + " \"" + text_escape(why.text) + "\"";
        const std::string ascii_part = "\"" + text_escape(why.part) + "\"";
        return {ascii_quoted + " contains " + ascii_part + ": the format takes printable ASCII only",
                ascii_quoted + " に " + ascii_part +
                    " が入っています: この形式は表示できる ASCII 文字だけを受け付けます"};
    }
    case failure_kind::text_delimiter:
        return {quoted + " contains the delimiter \",\"", quoted + " に区切り文字 \",\" が入っています"};
    case failure_kind::text_hash:
        return {quoted + " contains \"#\"", quoted + " に \"#\" が入っています"};
    case failure_kind::text_quote:
        return {quoted + " contains a double quote", quoted + " に二重引用符が入っています"};
    case failure_kind::text_too_long:
        // typed_text_refusal compares the length in bytes, but only printable ASCII gets that far,
        // so bytes and characters count the same.
        return {quoted + " is longer than " + limit + " characters",
                quoted + " は " + limit + " 文字を超えています"};
    case failure_kind::colour_without_filter:
        return {quoted + " has no AAVSO filter (accepted: " + part_text + ")",
                quoted + " に当たる AAVSO のフィルターがありません (使えるもの: " + part_text + ")"};
    case failure_kind::month_blank:
        return {"the month is blank (01 to 12)", "月が空白です (01 から 12)"};
    case failure_kind::month_not_a_month:
        return {"month " + text + " is not a month (01 to 12)",
                "月 " + text + " は月ではありません (01 から 12)"};
    case failure_kind::aavso_number_too_long:
        // `part` names the number and `text` holds its digits as written.
        return {part_text + " " + text + " is longer than " + limit +
                    " characters, more than the AAVSO report takes",
                part_text + " " + text + " は " + limit +
                    " 文字を超え、AAVSO 報告に入りません"};
    case failure_kind::date_before_utc:
        return {"the time " + text + " " + part_text + " is before 1960, which UTC does not reach",
                "時刻 " + text + " " + part_text + " は 1960 年より前で、UTC の範囲の外です"};
    case failure_kind::input_missing:
        return {"no input file given", "入力ファイルが指定されていません"};
    case failure_kind::output_name_missing:
        return {"no file name given for the " + role, role + "のファイル名が指定されていません"};
    case failure_kind::output_is_input:
        return {"the " + role + " would replace the input file",
                role + "が入力ファイルを上書きしてしまいます"};
    case failure_kind::outputs_same_file:
        // `other_role` is the file met first in files_apart_check's list, so it comes first here.
        // The English half names it in English.
        return {"the " + std::string(output_role_name(why.other_role)) + " and the " + role +
                    " are the same file",
                std::string(output_role_name(why.other_role, language)) + "と" + role +
                    "が同じファイルです"};
    case failure_kind::report_write_protected:
        return {"the " + role + " is write-protected", role + "が書き込み禁止です"};
    case failure_kind::output_exists: return {"the " + role + " exists", role + "がすでにあります"};
    case failure_kind::not_regular_file: {
        const auto type = file_type_words(why.part);
        return {"the " + role + " is not a regular file: " + std::string(type.english),
                role + "は通常のファイルではありません: " + std::string(type.japanese)};
    }
    case failure_kind::file_too_large: {
        // `limit` here is the largest size read, in bytes, shown through size_words.
        const auto size = size_words(why.limit);
        return {"the " + role + " is larger than " + size.english + ", the most that is read",
                role + "が読み込める大きさの上限 " + size.japanese + " を超えています"};
    }
    case failure_kind::link_dangling:
        return {"the " + role + " is a symbolic link to " + text + ", which does not exist",
                role + "は " + text + " へのシンボリックリンクですが、その先にファイルがありません"};
    case failure_kind::system: {
        const auto action = action_words(why, language);
        // The system's error text follows the action in both languages.
        return {action.english + ": " + system_text(why.code),
                action.japanese + ": " + system_text(why.code)};
    }
    case failure_kind::output_short:
        return {"cannot write " + role, role + "に書き込みきれません"};
    // Words already, in the language asked: not a text given.
    case failure_kind::fields_miscounted:
        // The site's fields are checked here; every other miscounted value is the light elements.
        if (why.value == run_value::site)
            return {quoted + " is not LAT,LON or LAT,LON,HEIGHT",
                    quoted + " は 緯度,経度 か 緯度,経度,標高 の形ではありません"};
        return {quoted + " are not M0,P or M0,P,SCALE",
                quoted + " は M0,P か M0,P,時刻系 の形ではありません"};
    case failure_kind::epoch_bad:
        // `part` is the one field of the whole text that is at fault, shown escaped and quoted.
        return {quoted + ": the epoch M0 " + part + " is not a Julian Date from 2400000 to 2600000",
                quoted + ": 元期 M0 " + part + " が 2400000 から 2600000 のユリウス日ではありません"};
    case failure_kind::period_bad:
        return {quoted + ": the period P " + part +
                    " is not a number of days from 0.001 to below 100000",
                quoted + ": 周期 P " + part + " が 0.001 以上 100000 未満の日数ではありません"};
    case failure_kind::time_scale_bad:
        return {quoted + ": the scale " + part + " is not BJD_TDB or HJD",
                quoted + ": 時刻系 " + part + " が BJD_TDB でも HJD でもありません"};
    case failure_kind::latitude_bad:
        return {quoted + ": the latitude " + part + " is not degrees from -90 to +90",
                quoted + ": 緯度 " + part + " が -90 度から +90 度の値ではありません"};
    case failure_kind::longitude_bad:
        return {quoted + ": the longitude " + part +
                    " is not degrees from -180 to +180 (east positive)",
                quoted + ": 経度 " + part + " が -180 度から +180 度 (東が正) の値ではありません"};
    case failure_kind::height_bad:
        return {quoted + ": the height " + part + " is not metres from -500 to +9000",
                quoted + ": 標高 " + part + " が -500 m から +9000 m の値ではありません"};
    case failure_kind::minimum_type_bad:
        return {quoted + " is not primary or secondary",
                quoted + " は primary (主極小) でも secondary (副極小) でもありません"};
    case failure_kind::table_header_bad:
        return {"the first line is not the table's header \"# minima of STAR\"",
                "1 行目が表の見出し \"# minima of STAR\" ではありません"};
    case failure_kind::table_field_missing:
        return {"the line ends before its " + part_text,
                "行が " + part_text + " の欄より前で終わっています"};
    case failure_kind::table_field_bad: {
        // `part` is the column's name; column_form says what that column should hold.
        const auto form = column_form(why.part);
        return {"the " + part_text + " \"" + text + "\" is not " + std::string(form.english),
                part_text + " の欄の \"" + text + "\" が " +
                    std::string(form.japanese) + "ではありません"};
    }
    case failure_kind::table_blank_expected:
        return {"a blank is expected between the " + part_text + " and the " + text,
                part_text + " と " + text + " の欄の間は空白でなければなりません"};
    case failure_kind::table_other_star:
        return {"the table holds minima of " + part + ", not of \"" + text + "\"",
                "この表は " + part + " の極小時刻の表で、\"" + text + "\" のものではありません"};
    case failure_kind::fit_too_few:
        // `limit` is the number of distinct cycles that have minima; fewer than two cannot fix
        // both M0 and P.
        return {"a fit of the light elements needs minima at two cycles or more; they are at " +
                    limit,
                "変光要素を求めるには 2 つ以上の周期数での極小が要りますが、極小のある周期数は " +
                    limit + " つです"};
    case failure_kind::earlier_report_unremoved:
        return {"replaced, but cannot remove the earlier report: " + system_text(why.code),
                "置き換えましたが、前の報告を消せません: " + system_text(why.code)};
    }
    // This is reached only for a kind the switch does not name, and it gives an empty pair.
    return {};
}

}  // namespace

// Only the kind and the text are set; every other field keeps its default, and callers fill in
// value, part or limit afterwards.
failure failure_make(failure_kind kind, std::string text) {
    failure why;
    why.kind = kind;
    why.text = std::move(text);
    return why;
}

namespace {

both_words<std::string_view> output_role_names(output_role role) {
    switch (role) {
    // `none` is the input's role in files_apart_check and is told as the generic "output".
    case output_role::none: return {"output", "出力"};
    case output_role::std_report: return {"std report", "std 形式の報告"};
    case output_role::vsnet_report: return {"vsnet report", "vsnet 形式の報告"};
    case output_role::plot: return {"SVG plot", "光度曲線の SVG"};
    case output_role::aavso_report: return {"AAVSO report", "AAVSO 報告"};
    case output_role::minima_table: return {"table of minima", "極小時刻の表"};
    case output_role::oc_plot: return {"O-C diagram", "O-C 図"};
    }
    return {};
}

both_words<std::string_view> run_value_names(run_value value) {
    switch (value) {
    // `none` reads as "the value", so a failure with no value still makes a sentence.
    case run_value::none: return {"the value", "値"};
    case run_value::reference_magnitude: return {"reference magnitude", "基準等級"};
    case run_value::colour_code: return {"colour code", "色コード"};
    case run_value::aavso_name: return {"the AAVSO star name", "AAVSO の星名"};
    case run_value::aavso_observer: return {"the AAVSO observer code", "AAVSO の観測者コード"};
    case run_value::comparison_label: return {"the comparison star label", "比較星の名前"};
    case run_value::check_label: return {"the check star label", "チェック星の名前"};
    case run_value::chart: return {"the chart id", "星図の ID"};
    case run_value::right_ascension: return {"right ascension", "赤経"};
    case run_value::declination: return {"declination", "赤緯"};
    case run_value::star_position: return {"the star's position", "星の位置"};
    case run_value::aavso_date: return {"the AAVSO report's HJD date", "AAVSO 報告の HJD"};
    case run_value::utc_offset: return {"UTC offset", "UTC との時差"};
    case run_value::minimum_from: return {"start of the minimum's points", "極小を求める範囲の始め"};
    case run_value::minimum_to: return {"end of the minimum's points", "極小を求める範囲の終わり"};
    case run_value::minimum_noise: return {"noise of one point", "1 点のノイズ"};
    case run_value::light_elements: return {"light elements", "変光要素"};
    case run_value::minimum_type: return {"minimum type", "極小の種類"};
    case run_value::site: return {"site", "観測地"};
    case run_value::star_name: return {"star name", "星名"};
    case run_value::observer_code: return {"observer code", "観測者コード"};
    case run_value::minima_table: return {"the table of minima", "極小時刻の表"};
    case run_value::minimum: return {"the time of minimum", "極小時刻"};
    case run_value::aavso_report: return {"the AAVSO report", "AAVSO 報告"};
    case run_value::oc_plot: return {"the O-C diagram", "O-C 図"};
    case run_value::aavso_error: return {"the AAVSO report's MERR", "AAVSO 報告の MERR"};
    case run_value::language: return {"language", "言語"};
    }
    return {};
}

}  // namespace

std::string_view output_role_name(output_role role, words_language language) {
    // in() picks the half that matches `language`; the view refers to string literals, so it stays
    // valid after the call.
    return output_role_names(role).in(language);
}

std::string_view run_value_name(run_value value, words_language language) {
    return run_value_names(value).in(language);
}

std::string text_escape(std::string_view text, escaped_bytes which) {
    // Escaping works a byte at a time. In controls mode, bytes 0x20 and above (except DEL) pass as
    // they are, including backslash and every UTF-8 byte. Otherwise, backslash becomes "\\" and
    // any byte outside 0x20–0x7E becomes an escape, such as 0xC3 to "\xC3".
    std::string escaped;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // This check comes first, so in controls mode only control bytes and DEL reach the escapes
        // below.
        if (which == escaped_bytes::controls && byte >= 0x20 && byte != 0x7f) {
            escaped += c;
        } else if (c == '\r') {
            escaped += "\\r";
        } else if (c == '\n') {
            escaped += "\\n";
        } else if (c == '\t') {
            escaped += "\\t";
        } else if (c == '\\') {
            escaped += "\\\\";
        } else if (byte < 0x20 || byte > 0x7e) {
            static constexpr char hex[] = "0123456789ABCDEF";
            escaped += "\\x";
            // The high nibble comes first, so 0x1B gives "\x1B", in capital hex.
            escaped += hex[byte >> 4];
            escaped += hex[byte & 15];
        } else {
            escaped += c;
        }
    }
    return escaped;
}

std::optional<failure> typed_text_refusal(std::string_view text, run_value value,
                                          std::size_t limit) {
    // The checks run in this order: empty, blank, then the first line end or non-printable byte,
    // and the length last. For example, "ab\tc" is refused as text_not_ascii with part "\t". A
    // `limit` of 0 means no length check.
    failure why;
    why.value = value;
    why.text = text;
    // The lambda sets the kind and then returns a copy of `why` with the fields filled so far,
    // such as `part`.
    const auto refused = [&why](failure_kind kind) {
        why.kind = kind;
        return std::optional(why);
    };
    if (text.empty()) return refused(failure_kind::text_empty);
    if (text.find_first_not_of(' ') == std::string_view::npos)
        return refused(failure_kind::text_blank);
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // A CR or LF is tested before the general control test, so it gets its own kind instead of
        // text_not_ascii.
        if (c == '\r' || c == '\n') return refused(failure_kind::text_line_end);
        if (byte < 0x20 || byte > 0x7e) {
            why.part = std::string(1, c);
            return refused(failure_kind::text_not_ascii);
        }
    }
    if (limit != 0 && text.size() > limit) {
        why.limit = static_cast<std::int64_t>(limit);
        return refused(failure_kind::text_too_long);
    }
    return std::nullopt;
}

std::string failure_words(const failure& why, std::string_view subject,
                          words_language language) {
    std::string words = failure_both_words(why, subject, language).in(language);
    // Each leftover file is appended in order after the message, "; " before each. An earlier file
    // is told as kept at its path, and a new one as staying at its path.
    for (const leftover& left : why.leftovers) {
        const std::string role(output_role_name(left.role, language));
        const both_words<std::string> told =
            left.earlier ? both_words<std::string>{"; the earlier " + role + " is kept as " +
                                                       left.path,
                                                   "; 前の" + role + "は " + left.path +
                                                       " として残してあります"}
                         : both_words<std::string>{"; the new " + role + " stays at " + left.path,
                                                   "; 新しい" + role + "は " + left.path +
                                                       " に残っています"};
        words += told.in(language);
    }
    return words;
}

}  // namespace lumdat
