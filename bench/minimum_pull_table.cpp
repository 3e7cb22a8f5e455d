// The pulls of the times of minimum on made-up nights, kind by kind: the
// symmetric fit, Kwee-van Woerden on the points the fit used, and
// Kwee-van Woerden on the whole night (the command line's way before the
// fit), as a Markdown table, and the fit's refusals.
// Usage: minimum_pull_table [NIGHTS_PER_KIND [FIRST_NUMBER]]
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "eclipse/eclipse_minimum.hpp"
#include "support/minimum_pulls.hpp"

namespace {

using lumdat::test::pull_summary;

// "mean SD beyond-3" of the pulls, or a dash where there are none.
std::string pulls_text(const pull_summary& s) {
    char text[80];
    if (s.timed == 0) return "– | – | –";
    std::snprintf(text, sizeof text, "%+.2f | %.2f | %.1f %%", s.mean, s.deviation,
                  100 * s.beyond_3);
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    const std::size_t count = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 1000;
    const std::uint64_t first = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 0;
    std::printf("%zu nights of each kind, numbers %llu on.\n\n", count,
                static_cast<unsigned long long>(first));
    std::printf(
        "| nights | way | timed / minima | false | nights refused | pull mean | pull SD "
        "| beyond 3 |\n|---|---|---|---|---|---|---|---|\n");
    const std::vector<lumdat::test::kind_pulls> kinds = lumdat::test::pulls_measure(count, first);
    for (const lumdat::test::kind_pulls& k : kinds) {
        const struct {
            const char* name;
            const pull_summary& s;
        } ways[] = {{"KvW, whole night", k.kvw_night},
                    {"KvW on the fit's points", k.kvw_window},
                    {"symmetric fit", k.fit}};
        for (const auto& way : ways)
            std::printf("| %s | %s | %zu / %zu | %zu | %.1f %% | %s |\n",
                        std::string(lumdat::test::night_kind_name(k.kind)).c_str(), way.name,
                        way.s.timed, way.s.minima, way.s.false_times,
                        100.0 * static_cast<double>(way.s.refused) /
                            static_cast<double>(way.s.nights),
                        pulls_text(way.s).c_str());
    }
    // The fit's refusals by kind and reason, as the command line words
    // the first of them.
    std::printf("\n| nights | refusals of the fit | the first of them |\n|---|---|---|\n");
    for (const lumdat::test::kind_pulls& k : kinds)
        for (std::size_t reason = 0; reason < k.refusals.size(); ++reason)
            if (k.refusals[reason] > 0)
                std::printf("| %s | %zu | %s |\n",
                            std::string(lumdat::test::night_kind_name(k.kind)).c_str(),
                            k.refusals[reason],
                            lumdat::minimum_refusal_text(k.first_refusals[reason]).c_str());
}
