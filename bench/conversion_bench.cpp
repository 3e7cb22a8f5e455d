// Cost per line of the conversion's steps, and of a whole run in memory.
#include <streambuf>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "conversion/conversion_run.hpp"
#include "conversion/fast_reduce.hpp"
#include "conversion/line_fields.hpp"
#include "conversion/record_reduce.hpp"
#include "conversion/report_lines.hpp"
#include "conversion/text_buffers.hpp"
#include "night/night_outputs.hpp"

namespace {

// The four lines every benchmark cycles through: the third carries three-decimal magnitudes, and
// the second and third straddle midnight, at 23:59:45 and 00:31:12.
const std::string lines[] = {
    "23/07/04 02:14:50 030        -8.12       -9.10     -10.23",
    "15/11/04 23:59:45 029        -8.12       -9.11     -10.52",
    "16/11/04 00:31:12 060        -8.119      -9.104      -10.566",
    "01/08/04 09:30:00 000        -8.12       -9.10     -10.23",
};

void record_reduce_each(benchmark::State& state) {
    std::size_t i = 0;
    for (auto _ : state) {
        // The index i++ % 4 steps through the four lines in turn, so no two consecutive iterations
        // reduce the same line.
        benchmark::DoNotOptimize(lumdat::record_reduce(lines[i++ % 4], true, 10.0));
    }
    // Counting one item per iteration makes the reported rate lines per second.
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(record_reduce_each);

void report_lines_each(benchmark::State& state) {
    // The records are made before the timed loop, so only the writing of the two report lines is
    // measured.
    lumdat::report_numbers records[4];
    for (int i = 0; i < 4; ++i)
        records[i] = lumdat::report_numbers_make(
            lumdat::record_reduce(lines[i], true, 10.0));
    const lumdat::line_texts texts("CASRZ", "Rc", "Abc");
    // The writers take no buffer size, so the one buffer is sized by texts.line_room and each
    // write overwrites it.
    std::vector<char> out(texts.line_room);
    std::size_t i = 0;
    for (auto _ : state) {
        // Each item writes both the std and the vsnet line of one record, so the rate is records
        // per second, not lines.
        const lumdat::report_numbers& r = records[i++ % 4];
        benchmark::DoNotOptimize(
            lumdat::std_line_write(out.data(), r, texts));
        benchmark::DoNotOptimize(
            lumdat::vsnet_line_write(out.data(), r, texts));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(report_lines_each);

void line_fields_read_each(benchmark::State& state) {
    lumdat::line_fields fields;
    std::size_t i = 0;
    for (auto _ : state) {
        // The same fields object is refilled each time, and DoNotOptimize keeps the read from
        // being discarded.
        lumdat::line_fields_read(lines[i++ % 4], fields);
        benchmark::DoNotOptimize(fields);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(line_fields_read_each);

void report_numbers_fast_each(benchmark::State& state) {
    lumdat::line_fields fields[4];
    // The fields are read once before timing, so only report_numbers_fast is measured.
    for (int i = 0; i < 4; ++i) lumdat::line_fields_read(lines[i], fields[i]);
    lumdat::report_numbers numbers;
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(lumdat::report_numbers_fast(
            fields[i++ % 4], true, 10000, 9 * 60, numbers));
        benchmark::DoNotOptimize(numbers);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(report_numbers_fast_each);

// Takes every character and keeps none, so that only the run is measured.
class discard_buffer : public std::streambuf {
protected:
    // Returning the full count tells the stream that every character was written, so output never
    // fails.
    std::streamsize xsputn(const char*, std::streamsize count) override {
        return count;
    }
    // not_eof(c) gives a success value even when c is EOF, so single-character writes never fail
    // either.
    int_type overflow(int_type c) override { return traits_type::not_eof(c); }
};

constexpr int lines_per_run = 100000;

std::string run_input() {
    std::string input;
    // With lines_per_run at 100000, each of the four lines appears 25000 times, each ended by CR
    // LF.
    for (int i = 0; i < lines_per_run; ++i) input += lines[i % 4] + "\r\n";
    return input;
}

// A whole run in memory.
void lines_convert_per_line(benchmark::State& state) {
    const std::string input = run_input();
    const lumdat::run_request request;
    for (auto _ : state) {
        // The source is made anew each iteration, so every run reads the input from its start.
        lumdat::text_source in(input);
        discard_buffer std_out, vsnet_out;
        benchmark::DoNotOptimize(
            lumdat::lines_convert(in, std_out, vsnet_out, request));
    }
    // Items are lines, so 100000 per iteration.
    state.SetItemsProcessed(state.iterations() * lines_per_run);
}
BENCHMARK(lines_convert_per_line)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same run with the night's further outputs, chosen by the bits of the
// argument: 1 the summary, 2 the picture, 4 the AAVSO report.
void night_outputs_per_line(benchmark::State& state) {
    const std::string input = run_input();
    const lumdat::run_request request;
    lumdat::night_request night;
    night.summary = state.range(0) & 1;
    night.plot = state.range(0) & 2;
    // Argument 7 sets all three bits: the summary, the picture and the AAVSO report.
    if (state.range(0) & 4) {
        lumdat::aavso_settings settings;
        settings.star_name = settings.observer_code = "CASRZ";
        night.aavso = settings;
    }
    for (auto _ : state) {
        lumdat::night_outputs exposures(request, night);
        // Slots 0 and 1 take the std and vsnet reports, and the further reports take slots 2
        // onward, in the order further_reports returns them.
        discard_buffer in_memory[4];
        const std::vector<lumdat::further_report*> files = exposures.further_reports();
        for (std::size_t i = 0; i < files.size(); ++i) files[i]->out = &in_memory[2 + i];
        lumdat::text_source in(input);
        const lumdat::run_result result =
            lumdat::lines_convert(in, in_memory[0], in_memory[1], request, {}, &exposures);
        // run_close is called after the conversion and before summary_text is taken, within the
        // timed loop.
        exposures.run_close();
        if (night.summary) benchmark::DoNotOptimize(exposures.summary_text(result));
    }
    state.SetItemsProcessed(state.iterations() * lines_per_run);
}
BENCHMARK(night_outputs_per_line)
    ->Arg(1)->Arg(2)->Arg(4)->Arg(7)
    ->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

// BENCHMARK_MAIN supplies main, which runs every benchmark registered above.
BENCHMARK_MAIN();
