// The eclipse timer's command line: light elements, the table of minima kept
// night after night, the O-C diagram drawn from it, and the observer's site.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "support/aavso_reader.hpp"
#include "support/cli_run.hpp"

namespace lumdat {
namespace {

using test::aavso_file;
using test::aavso_file_read;
using test::args_join;
using test::cli_result;
using test::cli_run;
using test::example_read;
using test::file_read;
using test::temp_folder;

// RZ Cas: its position, and light elements near enough to the example
// night's made-up eclipse.
const std::vector<std::string> rz_cas = {"--star", "RZ Cas", "--ra", "02:48:55.5",
                                         "--dec", "+69:38:07"};
const std::vector<std::string> elements = {"--elements", "2443200.30641,1.19524781"};

// The example eclipse night moved `days` later (0 to 9): each line's day of
// the month (the night's are the 15th and 16th) written anew.
std::string eclipse_night_moved(int days) {
    std::istringstream lines(example_read("eclipse.txt"));
    std::string text;
    for (std::string line; std::getline(lines, line);) {
        line.replace(0, 2, std::to_string(std::stoi(line.substr(0, 2)) + days));
        text += line + "\n";
    }
    return text;
}

// The table's lines of minima, without its header.
std::vector<std::string> table_rows(const std::string& text) {
    std::vector<std::string> rows;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        if (!line.empty() && line[0] != '#') rows.push_back(line);
    return rows;
}

// Returns the exit status of the shell `command`, or -1.
int shell_status(const std::string& command) {
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Three nights in one command add three lines in time order; one of them
// added again replaces its line, so the table keeps three; the O-C diagram
// is then drawn from the table alone.
TEST(EclipseTiming, TableKeepsOneLinePerMinimumAcrossNights) {
    const temp_folder folder;
    std::vector<std::string> nights;
    for (const int days : {4, 0, 2})
        nights.push_back(folder.file_write("night" + std::to_string(days) + ".txt",
                                           eclipse_night_moved(days)));
    const std::string table = folder / "rzcas.txt";
    const std::vector<std::string> timing =
        args_join({{"-q", "--minimum", "--minima-table", table}, rz_cas, elements});

    cli_result r = cli_run(args_join({timing, nights}));
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string first = file_read(table);
    std::vector<std::string> rows = table_rows(first);
    ASSERT_EQ(rows.size(), 3u) << first;
    EXPECT_EQ(first.substr(0, first.find('\n')), "# minima of RZ Cas");
    EXPECT_NE(first.find("\n# elements 2443200.30641,1.19524781,BJD_TDB\n"), std::string::npos)
        << first;
    // In time order, each at its own cycle, as the run printed them.
    std::vector<double> cycles;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i]);
        EXPECT_EQ(rows[i].substr(0, 31), "RZ Cas                         ");
        cycles.push_back(std::stod(rows[i].substr(70, 13)));
        if (i > 0) {
            EXPECT_GT(rows[i].substr(31, 14), rows[i - 1].substr(31, 14));
            EXPECT_GT(cycles[i], cycles[i - 1]);
        }
        EXPECT_NE(r.out.find(rows[i].substr(31, 14)), std::string::npos) << r.out;
    }

    // The middle night again: the same three lines.
    r = cli_run(args_join({timing, {nights[0]}}));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(file_read(table), first);

    // The diagram from the table alone, against the table's elements: the
    // fit's elements told, the picture well formed.
    const std::string picture = folder / "oc.svg";
    r = cli_run(args_join({{"--oc-plot", picture, "--minima-table", table}, rz_cas, elements}));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("M0"), std::string::npos) << r.out;
    const std::string svg = file_read(picture);
    EXPECT_EQ(svg.rfind("</svg>\n"), svg.size() - 7);
    EXPECT_EQ(shell_status("xmllint --noout " + picture), 0);
}

// A run that cannot add its minimum leaves the table as it was, and tells
// why in words; a diagram needs a table.
TEST(EclipseTiming, RefusedRunsLeaveTheTableAsItWas) {
    const temp_folder folder;
    const std::string night = folder.file_write("night.txt", eclipse_night_moved(0));
    const std::string table = folder / "table.txt";
    const std::vector<std::string> timing =
        args_join({{"-q", "--minimum", "--minima-table", table}, rz_cas, elements});
    ASSERT_EQ(cli_run(args_join({timing, {night}})).status, 0);
    const std::string before = file_read(table);

    const struct {
        const char* name;
        std::vector<std::string> args;
        const char* words;
    } cases[] = {
        {"another star",
         args_join({{"-q", "--minimum", "--minima-table", table, "--star", "SW Lac", "--ra",
                     "02:48:55.5", "--dec", "+69:38:07"},
                    elements, {night}}),
         "the table holds minima of \"RZ Cas\", not of \"SW Lac\""},
        // Refused for its minimum: a range of too few points.
        {"no minimum",
         args_join({timing, {"--minimum-from", "20:30", "--minimum-to", "20:40", night}}),
         "no time of minimum"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const cli_result r = cli_run(c.args);
        EXPECT_EQ(r.status, 1) << r.out;
        EXPECT_NE(r.err.find(c.words), std::string::npos) << r.err;
        EXPECT_EQ(file_read(table), before);
    }

    // A night with no minimum starts a new table with its header alone,
    // naming the star, and the next night adds to it.
    const std::string fresh = folder / "fresh.txt";
    const std::string flat = folder.file_write("flat.txt", example_read("lumdat.txt"));
    EXPECT_EQ(cli_run(args_join({{"-q", "--minimum", "--minima-table", fresh}, rz_cas, elements,
                                 {flat}}))
                  .status,
              1);
    EXPECT_EQ(file_read(fresh).substr(0, 19), "# minima of RZ Cas\n");
    EXPECT_TRUE(table_rows(file_read(fresh)).empty()) << file_read(fresh);
    EXPECT_EQ(cli_run(args_join({{"-q", "--minimum", "--minima-table", fresh}, rz_cas, elements,
                                 {night}}))
                  .status,
              0);
    EXPECT_EQ(file_read(fresh), before);

    // A write-protected table is refused as such, and kept.
    ASSERT_EQ(::chmod(table.c_str(), 0444), 0);
    const cli_result r = cli_run(args_join({timing, {night}}));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "lumdat2std: " + table + ": the table of minima is write-protected\n");
    EXPECT_EQ(file_read(table), before);

    const cli_result none = cli_run(args_join(
        {{"--oc-plot", folder / "oc.svg", "--minima-table", folder / "none.txt"}, rz_cas,
         elements}));
    EXPECT_EQ(none.status, 1);
    EXPECT_NE(none.err.find("no table of minima there"), std::string::npos) << none.err;
    EXPECT_FALSE(std::filesystem::exists(folder / "oc.svg"));
}

// The O-C diagram takes the table and the elements beside nights converted
// without their minimum: the nights leave the table as it was.
TEST(EclipseTiming, DiagramBesideNightsWithoutTheirMinimum) {
    const temp_folder folder;
    const std::string night = folder.file_write("night.txt", eclipse_night_moved(0));
    const std::string table =
        folder.file_write("table.txt", file_read(LUMDAT_SOURCE_DIR "/tests/data/minima_table.txt"));
    const std::string before = file_read(table);
    const cli_result r = cli_run(args_join(
        {{"-q", "--summary", "--oc-plot", folder / "oc.svg", "--minima-table", table}, rz_cas,
         elements, {night}}));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(file_read(table), before);
    EXPECT_NE(file_read(folder / "oc.svg").find("</svg>"), std::string::npos);
    EXPECT_NE(file_read(folder / "night.std"), "<missing>");
    // A table that is not there is not made by such a night.
    const cli_result none = cli_run(args_join(
        {{"-q", "--summary", "--oc-plot", folder / "none.svg", "--minima-table",
          folder / "none.txt"},
         rz_cas,
         elements, {night}}));
    EXPECT_EQ(none.status, 1);
    EXPECT_NE(none.err.find("no table of minima there"), std::string::npos) << none.err;
    EXPECT_FALSE(std::filesystem::exists(folder / "none.txt"));
}

// A malformed table is refused at its line (and column), naming the file,
// and left byte for byte as it was; a table whose lines end in CR LF or a
// lone CR reads as one ended by LF.
TEST(EclipseTiming, MalformedTablesAreRefusedWhereTheyGoWrong) {
    const temp_folder folder;
    const std::string night = folder.file_write("night.txt", eclipse_night_moved(0));
    const std::string table = folder / "table.txt";
    const std::vector<std::string> timing =
        args_join({{"-q", "--minimum", "--minima-table", table}, rz_cas, elements});
    ASSERT_EQ(cli_run(args_join({timing, {night}})).status, 0);
    const std::string good = file_read(table);
    const std::string row = table_rows(good)[0];  // line 4
    // The good table with its lines ended by `end`.
    const auto ended = [&](const std::string& text, std::string_view end) {
        std::string out;
        for (const char c : text) out += c == '\n' ? std::string(end) : std::string(1, c);
        return out;
    };
    std::string shifted = row;
    shifted.insert(54, " ");  // one more blank before the error
    std::string old_hjd = row;
    old_hjd.replace(31, 22, "2430000.500000 HJD    ");
    std::string nul_star = good;
    nul_star.replace(good.find("RZ Cas"), 6, std::string("RZ\0Cas", 6));
    const struct {
        const char* name;
        std::string text;
        std::string words;
    } cases[] = {
        {"a line shifted by a column", good + shifted + "\n",
         table + ":5:63: a blank is expected between the error and the type"},
        {"an X in a blank column",
         ended(good, "\r").replace(good.size() - row.size() - 1 + 111, 1, "X"),
         table + ":4:112: a blank is expected between the points and the method"},
        {"lines ended by a lone CR", ended(good + "RZ Cas x\n", "\r"),
         table + ":5: the line ends before its time"},
        {"a time before 1960 on another scale", good + old_hjd + "\n",
         table + ":5: the time 2430000.500000 HJD is before 1960, which UTC does not reach"},
        {"a NUL in the table's star", nul_star,
         table + ":4: the table holds minima of \"RZ\\x00Cas\", not of \"RZ Cas\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        folder.file_write("table.txt", c.text);
        const cli_result r = cli_run(args_join({timing, {night}}));
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, "lumdat2std: " + c.words + "\n");
        EXPECT_EQ(file_read(table), c.text);
        // The O-C diagram refuses the table alike, where it reads its lines.
        if (c.words.find(":5:") == std::string::npos) continue;
        const cli_result oc = cli_run(args_join(
            {{"--oc-plot", folder / "oc.svg", "--minima-table", table}, rz_cas, elements}));
        EXPECT_EQ(oc.status, 1);
        EXPECT_EQ(oc.err, "lumdat2std: " + c.words + "\n");
        EXPECT_FALSE(std::filesystem::exists(folder / "oc.svg"));
    }
    // Lines ended by CR LF or a lone CR: the night again replaces its line,
    // the table written back as it is with LF.
    for (const std::string_view end : {"\r\n", "\r"}) {
        folder.file_write("table.txt", ended(good, end));
        const cli_result r = cli_run(args_join({timing, {night}}));
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(file_read(table), good);
    }
}

// Minima of one night at one cycle give one line, the one of the smallest
// error; those left out are told, and the input is not failed for them.
TEST(EclipseTiming, OneCycleKeepsOneMinimumAndTellsTheOthers) {
    const temp_folder folder;
    // The eclipse night and the same eclipse six hours later: two minima a
    // quarter of a day apart, one cycle of a ten-day period.
    std::string twice = eclipse_night_moved(0);
    const auto two_digits = [](int n) {
        return std::string{char('0' + n / 10), char('0' + n % 10)};
    };
    std::istringstream lines(eclipse_night_moved(0));
    for (std::string line; std::getline(lines, line);) {
        int day = std::stoi(line.substr(0, 2)), hour = std::stoi(line.substr(9, 2)) + 6;
        if (hour >= 24) hour -= 24, ++day;
        line.replace(0, 2, two_digits(day));
        twice += line.replace(9, 2, two_digits(hour)) + "\n";
    }
    const std::string night = folder.file_write("night.txt", twice);
    const std::string table = folder / "table.txt";
    const std::vector<std::string> timing =
        args_join({{"-q", "--minimum", "--minima-table", table}, rz_cas});

    // Without elements, a quarter of a day apart: two lines.
    cli_result r = cli_run(args_join({timing, {night}}));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    ASSERT_EQ(table_rows(file_read(table)).size(), 2u);
    const std::string first = table_rows(file_read(table))[0].substr(31, 14);
    const std::string second = table_rows(file_read(table))[1].substr(31, 14);

    // One cycle: one line, the other told.
    std::filesystem::remove(table);
    r = cli_run(args_join({timing, {"--elements", "2459960.0,10", night}}));
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> rows = table_rows(file_read(table));
    ASSERT_EQ(rows.size(), 1u);
    const std::string kept = rows[0].substr(31, 14);
    const std::string other = kept == first ? second : first;
    EXPECT_EQ(r.err, "lumdat2std: " + table + ": the table of minima keeps one line a cycle: " +
                         kept + " BJD_TDB of cycle E 0.0, error " + rows[0].substr(54, 8) +
                         " d, the smallest; 1 more minimum of that cycle left out, " + other +
                         "\n");
    // Both minima are printed, as found.
    EXPECT_NE(r.out.find("minimum         " + first), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("minimum         " + second), std::string::npos) << r.out;
}


// What stands in a folder, each entry by its path inside it: a regular
// file's bytes, a symbolic link's target, or what else it is (nothing is
// read but regular files).
std::map<std::string, std::string> folder_snapshot(const temp_folder& folder) {
    namespace fs = std::filesystem;
    std::map<std::string, std::string> entries;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder.path())) {
        const std::string name = fs::relative(entry.path(), folder.path()).string();
        const fs::file_status status = entry.symlink_status();
        if (fs::is_symlink(status))
            entries[name] = "link to " + fs::read_symlink(entry.path()).string();
        else if (fs::is_regular_file(status))
            entries[name] = file_read(entry.path().string());
        else
            entries[name] = fs::is_directory(status) ? "folder" : "other";
    }
    return entries;
}

// A table, a report or an O-C diagram that is not a regular file, or is
// one behind a symbolic link: refused in words, every file as it was, or
// written where the link leads, the link kept.
TEST(EclipseTiming, OnlyRegularFilesAreReadAndLinksAreWrittenThrough) {
    // The table after night 0, then after night 2 too, and night 2's std
    // report, from runs on plain files.
    const temp_folder plain;
    const std::string nights[] = {plain.file_write("night.txt", eclipse_night_moved(0)),
                                  plain.file_write("night2.txt", eclipse_night_moved(2))};
    const std::vector<std::string> timing =
        args_join({{"-q", "--minimum", "--minima-table", plain / "table.txt"}, rz_cas, elements});
    ASSERT_EQ(cli_run(args_join({timing, {nights[0]}})).status, 0);
    const std::string before = file_read(plain / "table.txt");
    ASSERT_EQ(cli_run(args_join({timing, {nights[1]}})).status, 0);
    const std::string after = file_read(plain / "table.txt");
    ASSERT_NE(before, after);
    ASSERT_EQ(cli_run({"-q", nights[1]}).status, 0);
    const std::string night_std = file_read(plain / "night2.std");

    // In each case's folder: night.txt (night 2), and the table of night 0
    // as table.txt; "@" in an argument or a message stands for the folder.
    const auto night_timing = [&](const std::string& table) {
        return args_join({{"-q", "--minimum", "--minima-table", table}, rz_cas, elements,
                          {"@night.txt"}});
    };
    const auto oc_plot = [&](const std::string& table, const std::string& picture) {
        return args_join({{"--oc-plot", picture, "--minima-table", table}, rz_cas, elements});
    };
    const auto link = [](const char* target, const char* name) {
        return [=](const temp_folder& folder) {
            std::filesystem::create_symlink(target, folder / name);
        };
    };
    const auto fifo = [](const char* name) {
        return [=](const temp_folder& folder) {
            ASSERT_EQ(::mkfifo((folder / name).c_str(), 0644), 0);
        };
    };
    const struct {
        const char* name;
        std::function<void(const temp_folder&)> make;  // beyond night.txt and table.txt
        std::vector<std::string> args;
        int status;
        std::string err;  // whole, "" for none
        // The files the run writes, and their bytes ("*": any bytes); every
        // other entry stays as it was.
        std::map<std::string, std::string> written;
    } cases[] = {
        {"a FIFO with no writer as the table", fifo("fifo.txt"), night_timing("@fifo.txt"), 1,
         "@fifo.txt: the table of minima is not a regular file: a FIFO (named pipe)", {}},
        {"a FIFO as the table of the O-C diagram", fifo("fifo.txt"),
         oc_plot("@fifo.txt", "@oc.svg"), 1,
         "@fifo.txt: the table of minima is not a regular file: a FIFO (named pipe)", {}},
        {"/dev/zero through a link as the table", link("/dev/zero", "zero.txt"),
         night_timing("@zero.txt"), 1,
         "@zero.txt: the table of minima is not a regular file: a character device", {}},
        {"a table past the bound, sparse",
         [](const temp_folder& folder) {
             std::filesystem::resize_file(folder / "table.txt", (64 << 20) + 1);
         },
         night_timing("@table.txt"), 1,
         "@table.txt: the table of minima is larger than 64 MiB, the most that is read", {}},
        {"a link that leads nowhere as the table", link("store/rzcas.txt", "lost.txt"),
         night_timing("@lost.txt"), 1,
         "@lost.txt: the table of minima is a symbolic link to @store/rzcas.txt, which does "
         "not exist",
         {}},
        {"a link to a FIFO as the vsnet report",
         [&](const temp_folder& folder) {
             fifo("pipe")(folder);
             link("pipe", "night.vst")(folder);
         },
         {"-q", "@night.txt"}, 1,
         "@night.vst: the vsnet report is not a regular file: a FIFO (named pipe)", {}},
        {"an O-C diagram that is a link to the table", link("table.txt", "oc.svg"),
         oc_plot("@table.txt", "@oc.svg"), 2,
         "@oc.svg: the table of minima and the O-C diagram are the same file\n"
         "Try 'lumdat2std --help' for more information.",
         {}},
        {"a table behind links, the last relative to its own folder",
         [](const temp_folder& folder) {
             std::filesystem::create_directories(folder / "store/old");
             std::filesystem::rename(folder / "table.txt", folder / "store/old/rzcas.txt");
             std::filesystem::create_symlink("old/rzcas.txt", folder / "store/rzcas.txt");
             std::filesystem::create_symlink(folder / "store/rzcas.txt", folder / "table.txt");
         },
         night_timing("@table.txt"), 0, "",
         {{"store/old/rzcas.txt", after}, {"night.std", "*"}, {"night.vst", "*"}}},
        {"a std report behind a link",
         [](const temp_folder& folder) {
             std::filesystem::create_directory(folder / "reports");
             folder.file_write("reports/kept.std", "an earlier std report\r\n");
             std::filesystem::create_symlink("reports/kept.std", folder / "night.std");
         },
         {"-q", "@night.txt"}, 0, "", {{"reports/kept.std", night_std}, {"night.vst", "*"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const temp_folder folder;
        const std::string at = folder.path().string() + "/";
        folder.file_write("night.txt", eclipse_night_moved(2));
        folder.file_write("table.txt", before);
        c.make(folder);
        const std::map<std::string, std::string> earlier = folder_snapshot(folder);
        std::vector<std::string> args;
        for (std::string arg : c.args) {
            if (arg.starts_with('@')) arg.replace(0, 1, at);
            args.push_back(arg);
        }
        const cli_result r = cli_run(args);
        EXPECT_EQ(r.status, c.status) << r.err;
        std::string err = c.err.empty() ? "" : "lumdat2std: " + c.err + "\n";
        for (std::size_t i = 0; (i = err.find('@', i)) != std::string::npos;)
            err.replace(i, 1, at);
        EXPECT_EQ(r.err, err);
        std::map<std::string, std::string> expected = earlier;
        std::map<std::string, std::string> now = folder_snapshot(folder);
        for (const auto& [name, bytes] : c.written) {
            expected[name] = bytes;
            if (bytes == "*" && now.contains(name)) now[name] = "*";
        }
        EXPECT_EQ(now, expected);
    }
}

// Killed at any moment, a run leaves the table as it was or with the
// night's line: never a part of it, nor a temporary beside it.
TEST(EclipseTiming, KilledRunLeavesTheTableWhole) {
    const temp_folder folder;
    // The eclipse, then many lines that are not exposures, for a run long
    // enough to be killed in the middle.
    std::string night = eclipse_night_moved(0);
    const std::string heading = "date     time     exp   check    comp     var\n";
    std::string block;
    for (int i = 0; i < 10'000; ++i) block += heading;
    const std::string input = folder.file_write("night.txt", "");
    {
        std::ofstream out(input, std::ios::binary);
        out << night;
        for (int i = 0; i < 60; ++i) out << block;
    }
    const std::string table = folder / "table.txt";
    const std::string old_table = "# minima of RZ Cas\n";
    const std::vector<std::string> args =
        args_join({{LUMDAT_PROGRAM, "-q", "--minimum", "--minima-table", table}, rz_cas,
                   elements, {input}});
    for (const int after_ms : {0, 5, 20, 60, 150}) {
        SCOPED_TRACE("killed after " + std::to_string(after_ms) + " ms");
        folder.file_write("table.txt", old_table);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            std::vector<char*> argv;
            for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            const int quiet = ::open("/dev/null", O_WRONLY);
            ::dup2(quiet, 1);
            ::dup2(quiet, 2);
            ::execv(LUMDAT_PROGRAM, argv.data());
            ::_exit(127);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(after_ms));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        const std::string after = file_read(table);
        if (after != old_table) {
            // The run ended before it was killed: the table is whole.
            EXPECT_TRUE(WIFEXITED(status)) << after;
            EXPECT_EQ(table_rows(after).size(), 1u) << after;
        }
        for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
            EXPECT_TRUE(entry.path().filename() == "table.txt" ||
                        entry.path().filename() == "night.txt" ||
                        entry.path().extension() == ".std" ||
                        entry.path().extension() == ".vst")
                << entry.path();
    }
}

// With the observer's site, each exposure's airmass: the AAVSO report's
// AMASS, read as its readers read it, spans what the summary says.
TEST(EclipseTiming, SiteGivesTheAirmassOfEveryExposure) {
    const temp_folder folder;
    const std::string night = folder.file_write("night.txt", eclipse_night_moved(0));
    const std::vector<std::string> aavso = {"--aavso", "--aavso-observer=XYZ",
                                            "--aavso-name=RZ CAS", "--summary", "-q"};
    cli_result r = cli_run(args_join({aavso, rz_cas, {"--site", "35.6,139.7,40", night}}));
    ASSERT_EQ(r.status, 0) << r.err;
    const aavso_file report = aavso_file_read(file_read(folder / "night.aavso.txt"));
    ASSERT_EQ(report.fault, "") << report.fault;
    ASSERT_EQ(report.rows.size(), 150u);
    double least = 99, most = 0;
    for (const std::vector<std::string>& row : report.rows) {
        const std::string& amass = row[11];
        ASSERT_EQ(amass.size(), 6u) << amass;  // four decimals
        least = std::min(least, std::stod(amass));
        most = std::max(most, std::stod(amass));
    }
    EXPECT_GE(least, 1.0);
    const std::size_t at = r.out.find("  airmass         ");
    ASSERT_NE(at, std::string::npos) << r.out;
    std::istringstream range(r.out.substr(at + 18));
    double from = 0, to = 0;
    std::string word;
    range >> from >> word >> to;
    EXPECT_NEAR(from, least, 0.0005 + 1e-9) << r.out;
    EXPECT_NEAR(to, most, 0.0005 + 1e-9) << r.out;

    // Without the site, no airmass.
    r = cli_run(args_join({aavso, rz_cas, {night}}));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.find("  airmass"), std::string::npos) << r.out;
    for (const std::vector<std::string>& row :
         aavso_file_read(file_read(folder / "night.aavso.txt")).rows)
        EXPECT_EQ(row[11], "na");
}

// What the eclipse timer's options need, and their values refused in words.
TEST(EclipseTiming, OptionsRefusedInWords) {
    const struct {
        std::vector<std::string> args;
        const char* words;
    } cases[] = {
        {{"--minimum", "--elements", "2443200.3,1.19", "night.txt"},
         "--elements, --minima-table and --site need --ra and --dec"},
        {{"--oc-plot", "oc.svg", "--minima-table", "t.txt"},
         "--oc-plot needs --minima-table and --elements"},
        {{"--elements", "2443200.3,1.19", "--ra", "1", "--dec", "2", "night.txt"},
         "--elements and --minima-table need --minimum, or --oc-plot"},
        {args_join({{"--minimum"}, rz_cas, {"--site", "95,0", "night.txt"}}), "--site"},
        {args_join({{"--minimum"}, rz_cas, {"--elements", "2443200.3", "night.txt"}}),
         "--elements"},
        {{"--minimum", "--minimum-type", "tertiary", "night.txt"}, "--minimum-type"},
    };
    for (const auto& c : cases) {
        const cli_result r = cli_run(c.args);
        EXPECT_EQ(r.status, 2) << c.words;
        EXPECT_NE(r.err.find(c.words), std::string::npos) << r.err;
    }
}

}  // namespace
}  // namespace lumdat
