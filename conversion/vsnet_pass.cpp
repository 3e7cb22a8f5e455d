// The vsnet report written from a second reading of the input, on a thread
// of its own.
#include "vsnet_pass.hpp"

#include <bit>
#include <deque>

#include "conversion_error.hpp"
#include "line_reader.hpp"
#include "record_reduce.hpp"
#include "report_buffer.hpp"
#include "report_lines.hpp"

namespace lumdat {
namespace {

// Every mismatch between the two readings is thrown as this one error, with an empty path and
// zeros.
[[noreturn]] void input_changed_throw() {
    throw conversion_error({}, 0, 0,
                           "the input changed while it was being converted");
}

}  // namespace

vsnet_pass::vsnet_pass(std::streambuf& input, std::streambuf& vsnet_report)
    : input_(input), vsnet_report_(vsnet_report) {
    // The thread starts at once and waits on changed_ until the first batch is handed over.
    thread_ = std::thread([this] { lines_write(); });
}

// The thread sees closing_ only when it next waits, so a batch it has started is written out
// first. The joinable check covers a thread that finish has already joined.
vsnet_pass::~vsnet_pass() {
    {
        std::lock_guard lock(mutex_);
        closing_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void vsnet_pass::values_note(std::uint64_t number, bool comparison,
                             double reference, const std::string& star,
                             const std::string& colour,
                             const std::string& observer) {
    // The values seldom change during a run (the window only lets them
    // change between records): most records cost these comparisons only.
    if (noted_any_ && comparison == noted_.comparison &&
        std::bit_cast<std::uint64_t>(reference) ==
            std::bit_cast<std::uint64_t>(noted_.reference) &&
        text_same(star, noted_.star) && text_same(colour, noted_.colour) &&
        text_same(observer, noted_.observer))
        return;
    // lines_write reads only changes_, never noted_, so only the push needs the lock.
    noted_ = {comparison, reference, star, colour, observer};
    noted_any_ = true;
    std::lock_guard lock(mutex_);
    // The thread applies this change to record `number` and every later one. It must therefore be
    // noted before the batch holding that record is handed over.
    changes_.push_back({number, noted_});
}

void vsnet_pass::record_done(std::uint64_t number, std::string_view line) {
    // Folds each line's hash in order with the same step as the thread, so the batch hashes agree
    // only for the same lines in the same order.
    batch_hash_ = batch_hash_ * 0x100000001b3ull + line_hash(line);
    // `number` must count records from 1, as the thread's `done` does, for the batch ends of both
    // sides to meet.
    if (number % batch_size == 0) batch_hand_over(number, false);
}

void vsnet_pass::finish(std::uint64_t lines) {
    // The last, partial batch is handed over too. Then the thread is joined and any failure it
    // kept is rethrown here.
    batch_hand_over(lines, true);
    thread_.join();
    if (failure_) std::rethrow_exception(failure_);
}

void vsnet_pass::batch_hand_over(std::uint64_t lines, bool last) {
    {
        std::lock_guard lock(mutex_);
        // A failure already kept by the thread stops the caller at its next handover rather than
        // at the end.
        if (failure_) std::rethrow_exception(failure_);
        batch_hashes_.push_back(batch_hash_);
        ready_ = lines;
        finished_ = last;
    }
    batch_hash_ = 0;
    changed_.notify_all();
}

// Reads the input again from its start, one line per record the caller counted.
void vsnet_pass::lines_write() {
    try {
        line_reader reader(input_, line_columns_used);
        report_buffer out(vsnet_report_, "vsnet report");
        // Taken over from changes_ and batch_hashes_, and dropped once used,
        // so that neither grows with the input.
        std::deque<values_change> changes;
        std::deque<std::uint64_t> hashes;
        vsnet_values values;
        std::uint64_t done = 0;
        std::uint64_t hash = 0;
        for (;;) {
            std::uint64_t ready;
            bool last;
            {
                std::unique_lock lock(mutex_);
                changed_.wait(lock, [&] {
                    return closing_ || finished_ || ready_ > done;
                });
                // Closing wins over pending work: nothing more is written, and nothing still held
                // in the buffer is flushed.
                if (closing_) return;
                ready = ready_;
                last = finished_;
                for (values_change& change : changes_)
                    changes.push_back(std::move(change));
                changes_.clear();
                hashes.insert(hashes.end(), batch_hashes_.begin(),
                              batch_hashes_.end());
                batch_hashes_.clear();
            }
            while (done < ready) {
                std::string_view line;
                // Fewer lines now than the caller counted means the input changed.
                if (!reader.next(line)) input_changed_throw();
                ++done;
                // Several changes may be due at once; the last one whose number has been reached
                // wins.
                while (!changes.empty() && changes.front().first <= done) {
                    values = std::move(changes.front().values);
                    changes.pop_front();
                }
                hash = hash * 0x100000001b3ull + line_hash(line);
                obs_record record;
                try {
                    record = record_reduce(line, values.comparison,
                                           values.reference);
                } catch (const conversion_error&) {
                    // The caller's reading of this line reduced.
                    input_changed_throw();
                }
                out.line_add<vsnet_line_write>(record, values.star,
                                               values.colour,
                                               values.observer);
                // A batch ends at each multiple of batch_size or at the last line of the final
                // handover, just as the caller's batches do.
                if (done % batch_size == 0 || (last && done == ready)) {
                    // The caller's hash of the same batch of lines.
                    if (hashes.front() != hash) input_changed_throw();
                    hashes.pop_front();
                    hash = 0;
                }
            }
            if (last) break;
        }
        out.flush();
    } catch (...) {
        std::lock_guard lock(mutex_);
        failure_ = std::current_exception();
    }
}

}  // namespace lumdat
