// The vsnet report written from a second reading of the input, on a thread
// of its own.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <exception>
#include <mutex>
#include <streambuf>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace lumdat {

// Returns a hash of `line`, by which the two readings of an input tell that
// they saw the same lines.
inline std::uint64_t line_hash(std::string_view line) {
    std::uint64_t hash = line.size() * 0x9e3779b97f4a7c15ull;
    std::size_t at = 0;
    for (; at + 8 <= line.size(); at += 8) {
        std::uint64_t word;
        std::memcpy(&word, line.data() + at, 8);
        hash = (hash ^ word) * 0xff51afd7ed558ccdull;
        hash ^= hash >> 32;
    }
    std::uint64_t rest = 0;
    for (; at < line.size(); ++at)
        rest = rest << 8 | static_cast<unsigned char>(line[at]);
    hash = (hash ^ rest) * 0xc4ceb9fe1a85ec53ull;
    return hash ^ (hash >> 29);
}

// True when `a` and `b` hold the same text. Typed texts are short: a plain
// loop costs less than the library's comparison.
inline bool text_same(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    if (a.size() > 16) return a == b;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) return false;
    return true;
}

// The values a record's vsnet line is made with, as the run read them for
// that record.
struct vsnet_values {
    bool comparison = true;
    double reference = 0;
    std::string star;
    std::string colour;
    std::string observer;
};

// Writes the vsnet report on a second thread from a second reading of the
// input, while the caller's thread reads the values, reduces the lines and
// writes the std report. Both reports come out as if written by one pass:
// the thread converts a record only once the caller has read that record's
// values, and makes its line with exactly those. The two readings are
// compared line by line (by hash); if the input changed between them, the
// run fails rather than write reports of two different inputs.
class vsnet_pass {
public:
    // Starts the thread on `input`, a reading of the run's input from its
    // start, writing to `vsnet_report`.
    vsnet_pass(std::streambuf& input, std::streambuf& vsnet_report);
    // Stops the thread, abandoning what it has not written.
    ~vsnet_pass();
    vsnet_pass(const vsnet_pass&) = delete;
    vsnet_pass& operator=(const vsnet_pass&) = delete;

    // Notes the values record `number` (from 1) was read with for its vsnet
    // line; kept only where they differ from the record before.
    void values_note(std::uint64_t number, bool comparison, double reference,
                     const std::string& star, const std::string& colour,
                     const std::string& observer);
    // Notes that record `number`, read as `line`, is reduced and its values
    // noted. Throws the thread's failure, if it has failed.
    void record_done(std::uint64_t number, std::string_view line);
    // Lets the thread write the rest (`lines` records in all), waits for it
    // and throws its failure, if any.
    void finish(std::uint64_t lines);

private:
    // Records handed to the thread at a time, and hashed together.
    static constexpr std::uint64_t batch_size = 4096;

    struct values_change {
        std::uint64_t first;  // the first record made with these values
        vsnet_values values;
    };

    void batch_hand_over(std::uint64_t lines, bool last);
    void lines_write();

    std::streambuf& input_;
    std::streambuf& vsnet_report_;

    // The caller's side.
    alignas(64) vsnet_values noted_;
    bool noted_any_ = false;
    std::uint64_t batch_hash_ = 0;

    // Shared, under mutex_.
    alignas(64) std::mutex mutex_;
    std::condition_variable changed_;
    std::uint64_t ready_ = 0;    // records the thread may write
    bool finished_ = false;      // ready_ is all there is
    bool closing_ = false;       // the thread is to stop at once
    std::exception_ptr failure_;
    std::vector<values_change> changes_;      // not yet taken by the thread
    std::vector<std::uint64_t> batch_hashes_; // not yet taken by the thread

    std::thread thread_;
};

}  // namespace lumdat
