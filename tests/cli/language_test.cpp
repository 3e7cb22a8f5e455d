// The command line in the user's language: the locale chooses English or
// Japanese, --language overrides it, and the bytes scripts and other
// programs read stay the same in both.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <vector>

#include <gtest/gtest.h>

#include "cli/command_words.hpp"
#include "support/cli_run.hpp"
#include "support/temp_folder.hpp"

namespace lumdat {
namespace {

using test::example_read;
using test::file_read;
using test::temp_folder;

// Whether `text` holds a character beyond ASCII, as Japanese words do.
bool has_non_ascii(const std::string& text) {
    for (const char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) return true;
    return false;
}

struct program_result {
    int status = -1;
    std::string out, err;
};

// Runs the program in `folder` with `arguments` (quoted for the shell), in
// an environment of `locale` ("LANG=ja_JP.UTF-8") alone of the locale's
// variables.
program_result program_run(const temp_folder& folder, const std::string& locale,
                           const std::string& arguments) {
    const temp_folder told;
    const std::string command = "cd '" + folder.path().string() +
                                "' && env -u LC_ALL -u LC_MESSAGES -u LANG " + locale + " '" +
                                LUMDAT_PROGRAM + "' " + arguments + " > '" + (told / "out") +
                                "' 2> '" + (told / "err") + "'";
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, file_read(told / "out"),
            file_read(told / "err")};
}

// The files of `folder`, by name, with their bytes.
std::vector<std::pair<std::string, std::string>> files_of(const temp_folder& folder) {
    std::vector<std::pair<std::string, std::string>> files;
    for (const std::string& name : folder.entries()) files.emplace_back(name, file_read(folder / name));
    return files;
}

// The line of `text` that starts with `start`, or none.
std::string line_starting(const std::string& text, const std::string& start) {
    const std::size_t at = text.find("\n" + start);
    if (at == std::string::npos) return {};
    return text.substr(at + 1, text.find('\n', at + 1) - at);
}

TEST(CommandLineLanguage, TheLocaleGivesTheLanguage) {
    const struct {
        const char *lc_all, *lc_messages, *lang;
        words_language language;
    } cases[] = {
        {nullptr, nullptr, "ja_JP.UTF-8", words_language::japanese},
        {"", "", "ja_JP.utf8", words_language::japanese},
        {nullptr, nullptr, "ja.UTF-8", words_language::japanese},
        {nullptr, nullptr, "ja_JP.UTF-8@cjknarrow", words_language::japanese},
        {nullptr, "ja_JP.UTF-8", "en_US.UTF-8", words_language::japanese},
        {"C", nullptr, "ja_JP.UTF-8", words_language::english},
        {"en_US.UTF-8", "ja_JP.UTF-8", nullptr, words_language::english},
        {nullptr, nullptr, "ja_JP.eucJP", words_language::english},
        {nullptr, nullptr, "ja_JP", words_language::english},
        {nullptr, nullptr, "ja", words_language::english},
        {nullptr, nullptr, "jv_ID.UTF-8", words_language::english},
        {nullptr, nullptr, "C.UTF-8", words_language::english},
        {nullptr, nullptr, nullptr, words_language::english},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.lc_all ? c.lc_all : "-") + " " +
                     (c.lc_messages ? c.lc_messages : "-") + " " + (c.lang ? c.lang : "-"));
        EXPECT_EQ(locale_language(c.lc_all, c.lc_messages, c.lang), c.language);
    }
}

// In a Japanese locale the summary and the minimum are told in Japanese;
// every file written, the reports, the AAVSO report, the picture and the
// table of minima, keeps its English bytes, and so does the minima list
// line.
TEST(CommandLineLanguage, JapaneseTellsTheNightAndWritesTheSameFiles) {
    const std::string arguments =
        "--summary --plot --aavso --aavso-observer XYZ --aavso-name 'RZ CAS' --minimum "
        "--star 'RZ Cas' --ra 02:48:55.5 --dec +69:38:07 --elements 2443200.3063,1.1952478 "
        "--minima-table minima.txt night.txt";
    const temp_folder english_folder, japanese_folder;
    for (const temp_folder* folder : {&english_folder, &japanese_folder})
        folder->file_write("night.txt", example_read("eclipse.txt"));
    const program_result english = program_run(english_folder, "LANG=C", arguments);
    const program_result japanese = program_run(japanese_folder, "LANG=ja_JP.UTF-8", arguments);
    ASSERT_EQ(english.status, 0) << english.err;
    ASSERT_EQ(japanese.status, 0) << japanese.err;
    EXPECT_EQ(files_of(japanese_folder), files_of(english_folder));
    EXPECT_EQ(files_of(english_folder).size(), 6u);

    EXPECT_TRUE(has_non_ascii(japanese.out)) << japanese.out;
    for (const char* label : {"night date", "exposures", "magnitude", "minimum error", " lines "})
        EXPECT_EQ(japanese.out.find(label), std::string::npos) << label << " in " << japanese.out;
    const std::string list = line_starting(english.out, "  minima list ");
    EXPECT_NE(list, "");
    EXPECT_EQ(line_starting(japanese.out, "  minima list "), list);
}

// The sample night's summary in Japanese from LANG alone, its reports the
// same bytes as ever.
TEST(CommandLineLanguage, JapaneseSummaryOfTheSampleNight) {
    const temp_folder folder;
    folder.file_write("lumdat.txt", example_read("lumdat.txt"));
    const program_result r = program_run(folder, "LANG=ja_JP.UTF-8", "--summary lumdat.txt");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.rfind("lumdat.txt: 12 ", 0), 0u) << r.out;
    EXPECT_TRUE(has_non_ascii(r.out)) << r.out;
    EXPECT_EQ(r.out.find("night date"), std::string::npos) << r.out;
    EXPECT_EQ(file_read(folder / "lumdat.std"),
              file_read(LUMDAT_SOURCE_DIR "/tests/data/lumdat.std"));
    EXPECT_EQ(file_read(folder / "lumdat.vst"),
              file_read(LUMDAT_SOURCE_DIR "/tests/data/lumdat.vst"));
}

// Messages are told in Japanese; an error keeps its "lumdat2std: PATH:LINE:"
// prefix, which scripts read, and every exit status is the same.
TEST(CommandLineLanguage, JapaneseMessagesKeepTheirPrefixAndStatus) {
    // Three exposures of the sample night, then a fourth line of month 14.
    const std::string sample = example_read("lumdat.txt");
    std::size_t third_end = 0;
    for (int line = 0; line < 3; ++line) third_end = sample.find('\n', third_end) + 1;
    const temp_folder folder;
    folder.file_write("night.txt", sample.substr(0, third_end) +
                                       "01/14/04 05:02:10 030        -8.12       -9.10     -10.21\n");
    const struct {
        const char* name;
        std::string arguments;
        std::string prefix;  // of the error, in both languages
    } cases[] = {
        {"a line at fault", "night.txt", "lumdat2std: night.txt:4: "},
        {"no input there", "none.txt", "lumdat2std: none.txt: "},
        {"a rule unmet", "--ra 1 night.txt", "lumdat2std: "},
        {"a value refused", "--utc-offset +15:00 --ref-mag x night.txt", "lumdat2std: "},
        {"an unknown option", "--sumary night.txt", "lumdat2std: "},
        {"no input", "", "lumdat2std: "},
        {"a language refused", "--language fr night.txt", "lumdat2std: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const program_result english = program_run(folder, "LANG=C", c.arguments);
        const program_result japanese = program_run(folder, "LANG=ja_JP.UTF-8", c.arguments);
        EXPECT_NE(english.status, 0);
        EXPECT_EQ(japanese.status, english.status);
        EXPECT_EQ(japanese.err.rfind(c.prefix, 0), 0u) << japanese.err;
        EXPECT_EQ(english.err.rfind(c.prefix, 0), 0u) << english.err;
        EXPECT_TRUE(has_non_ascii(japanese.err)) << japanese.err;
        EXPECT_FALSE(has_non_ascii(english.err)) << english.err;
    }
}

// --language overrides the locale; any other locale, and Japanese in
// another character set, is English.
TEST(CommandLineLanguage, LanguageOptionAndOtherLocales) {
    const temp_folder folder;
    folder.file_write("lumdat.txt", example_read("lumdat.txt"));
    const std::string night = "--summary --minimum lumdat.txt";
    const program_result english = program_run(folder, "", night);
    const program_result japanese = program_run(folder, "LANG=ja_JP.UTF-8", night);
    EXPECT_EQ(english.status, 1);  // a night of no eclipse: told, its status 1
    EXPECT_NE(japanese.out, english.out);
    const struct {
        const char* locale;
        std::string arguments;
        const program_result& expected;
    } cases[] = {
        {"LANG=ja_JP.UTF-8", "--language en " + night, english},
        {"LANG=C", "--language=ja " + night, japanese},
        {"LC_ALL=C LANG=ja_JP.UTF-8", night, english},
        {"LANG=ja_JP.eucJP", night, english},
        {"LANG=fr_FR.UTF-8", night, english},
        {"LC_MESSAGES=ja_JP.UTF-8 LANG=C", night, japanese},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.arguments);
        const program_result r = program_run(folder, c.locale, c.arguments);
        EXPECT_EQ(r.status, c.expected.status);
        EXPECT_EQ(r.out, c.expected.out);
        EXPECT_EQ(r.err, c.expected.err);
    }
}

}  // namespace
}  // namespace lumdat
