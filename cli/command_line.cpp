// The lumdat2std command line.
#include "command_line.hpp"

#include <csignal>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "conversion_error.hpp"
#include "conversion_run.hpp"
#include "report_paths.hpp"

#ifndef LUMDAT_VERSION
#define LUMDAT_VERSION "unknown"
#endif

namespace lumdat {
namespace {

volatile std::sig_atomic_t interrupted = 0;

extern "C" void interrupt_note(int) { interrupted = 1; }

constexpr std::string_view program = "lumdat2std";

constexpr std::string_view usage_text =
    "Usage: lumdat2std [OPTIONS] INPUT...\n"
    "Convert photometry result files to std and vsnet format reports.\n"
    "\n"
    "Each INPUT gets two reports beside it, named after it with the\n"
    "extensions .std and .vst (night1.txt gives night1.std and night1.vst).\n"
    "\n"
    "Options:\n"
    "  --ref-mag TEXT    known magnitude of the reference star (default 10.0)\n"
    "  --check-star      calibrate against the check star (default: the\n"
    "                    comparison star)\n"
    "  --star NAME       star name written in the reports (default CASRZ)\n"
    "  --observer CODE   observer code (default Abc)\n"
    "  --color CODE      colour code (default Rc)\n"
    "  --std PATH        std report path (only with a single INPUT)\n"
    "  --vsnet PATH      vsnet report path (only with a single INPUT)\n"
    "  -q, --quiet       print nothing on success\n"
    "      --help        show this help and exit\n"
    "      --version     show the version and exit\n"
    "\n"
    "An option's value may follow it or be joined with '=' (--star=RZCAS).\n"
    "Exit status: 0 when every input converted, 1 when any failed,\n"
    "2 for a usage error.\n";

struct options {
    run_request request;
    std::optional<std::string> std_report;
    std::optional<std::string> vsnet_report;
    bool quiet = false;
    std::vector<std::string> inputs;
};

// The outcome of reading the arguments: go on, or exit with `status`.
struct parse_result {
    bool proceed = true;
    int status = 0;
};

parse_result usage_error(std::ostream& err, const std::string& message) {
    err << program << ": " << message << "\n"
        << "Try 'lumdat2std --help' for more information.\n";
    return {false, 2};
}

parse_result arguments_parse(int argc, const char* const* argv, options& o,
                             std::ostream& out, std::ostream& err) {
    struct valued {
        std::string_view name;
        std::string* target;
    };
    std::string std_text, vsnet_text;
    bool std_given = false, vsnet_given = false;
    const valued valued_options[] = {
        {"--ref-mag", &o.request.reference_magnitude},
        {"--star", &o.request.star_name},
        {"--observer", &o.request.observer_code},
        {"--color", &o.request.colour_code},
        {"--std", &std_text},
        {"--vsnet", &vsnet_text},
    };
    bool options_end = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (options_end || arg.size() < 2 || arg[0] != '-') {
            o.inputs.emplace_back(arg);
            continue;
        }
        if (arg == "--") {
            options_end = true;
            continue;
        }
        if (arg == "--help") {
            out << usage_text;
            return {false, 0};
        }
        if (arg == "--version") {
            out << program << " " << LUMDAT_VERSION << "\n";
            return {false, 0};
        }
        if (arg == "--check-star") {
            o.request.reference_is_comparison = false;
            continue;
        }
        if (arg == "--quiet" || arg == "-q") {
            o.quiet = true;
            continue;
        }
        const std::size_t equals = arg.find('=');
        const std::string_view name = arg.substr(0, equals);
        const valued* match = nullptr;
        for (const valued& v : valued_options)
            if (v.name == name) match = &v;
        if (!match) return usage_error(err, "unknown option '" +
                                                std::string(name) + "'");
        if (equals != std::string_view::npos) {
            *match->target = std::string(arg.substr(equals + 1));
        } else if (i + 1 < argc) {
            *match->target = argv[++i];
        } else {
            return usage_error(err, "option '" + std::string(name) +
                                        "' requires an argument");
        }
        if (match->target == &std_text) std_given = true;
        if (match->target == &vsnet_text) vsnet_given = true;
    }
    if (o.inputs.empty()) return usage_error(err, "no input file given");
    if ((std_given || vsnet_given) && o.inputs.size() != 1)
        return usage_error(err,
                           "--std and --vsnet need exactly one input file");
    if (std_given) o.std_report = std_text;
    if (vsnet_given) o.vsnet_report = vsnet_text;
    return {};
}

}  // namespace

void interrupt_handlers_install() {
    std::signal(SIGINT, interrupt_note);
    std::signal(SIGTERM, interrupt_note);
}

int command_line_run(int argc, const char* const* argv, std::ostream& out,
                     std::ostream& err) {
    options o;
    if (const parse_result parsed = arguments_parse(argc, argv, o, out, err);
        !parsed.proceed)
        return parsed.status;

    // An interrupt stops the run at its next progress call.
    const run_progress progress = [](std::uint64_t) {
        return interrupted == 0;
    };
    // A refused reference magnitude fails every input: say it once.
    try {
        run_values_make(o.request);
    } catch (const conversion_error& e) {
        err << program << ": " << e.what() << "\n";
        return 1;
    }
    int status = 0;
    for (const std::string& input : o.inputs) {
        if (interrupted != 0) {
            err << program << ": interrupted before " << input << "\n";
            return 130;
        }
        const report_paths derived = report_paths_derive(input);
        run_request& request = o.request;
        request.input_path = input;
        request.std_path = o.std_report.value_or(derived.std_path);
        request.vsnet_path = o.vsnet_report.value_or(derived.vsnet_path);
        try {
            const run_result summary = conversion_run(request, progress);
            if (summary.stopped) {
                err << program << ": " << input
                    << ": interrupted; reports left as they were\n";
                return 130;
            }
            if (!o.quiet)
                out << input << ": " << summary.lines
                    << (summary.lines == 1 ? " line -> " : " lines -> ")
                    << request.std_path << ", " << request.vsnet_path
                    << "\n";
        } catch (const conversion_error& e) {
            err << program << ": " << e.what() << "\n";
            status = 1;
        } catch (const std::exception& e) {
            err << program << ": " << input << ": " << e.what() << "\n";
            status = 1;
        }
    }
    out.flush();
    return status;
}

}  // namespace lumdat
