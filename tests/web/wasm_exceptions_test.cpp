// The page's exception runtime (web/wasm_exceptions.cpp) and operator new
// (web/page_memory.cpp) on their own: each kind of throw and catch the
// compiler emits, and an allocation the memory cannot hold, as a WASI
// program. Prints each case that fails and exits with 1 if any did.
#include <cstdio>
#include <iterator>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

int destroyed = 0;  // objects of `both` destroyed

struct first { int a = 1; virtual ~first() = default; };
struct second { int b = 2; virtual ~second() = default; };
// Its `second` part is not at its start: a handler of second& needs the
// address adjusted.
struct both : first, second { ~both() override { ++destroyed; } };

struct count_on_exit {
    int& count;
    ~count_on_exit() { ++count; }
};

[[gnu::noinline]] void throw_runtime_error() { throw std::runtime_error("runtime"); }
[[gnu::noinline]] void throw_both() { throw both(); }
[[gnu::noinline]] void throw_int() { throw 42; }
[[gnu::noinline]] void throw_string() { throw std::string("text"); }

// Throws through a frame whose local is destroyed on the way out.
[[gnu::noinline]] void throw_through_frame(int& exits) {
    count_on_exit on_exit{exits};
    throw_runtime_error();
}

bool caught_by_base_class() {
    try { throw_runtime_error(); } catch (const std::exception& e) {
        return std::string(e.what()) == "runtime";
    }
    return false;
}

bool caught_by_second_base_adjusted_and_destroyed_once() {
    destroyed = 0;
    bool seen = false;
    try { throw_both(); } catch (second& s) {
        seen = s.b == 2 && dynamic_cast<both*>(&s) != nullptr;
    }
    return seen && destroyed == 1;
}

bool skips_a_clause_that_does_not_match() {
    try { throw_int(); } catch (const std::exception&) { return false; } catch (int value) {
        return value == 42;
    }
    return false;
}

bool caught_by_catch_all() {
    try { throw_string(); } catch (...) { return true; }
    return false;
}

bool unwinds_through_a_frame_running_its_destructors() {
    int exits = 0;
    try { throw_through_frame(exits); } catch (const std::logic_error&) { return false; } catch (const std::runtime_error&) {
        return exits == 1;
    }
    return false;
}

bool caught_inside_a_handler_leaving_the_first_alone() {
    try { throw_string(); } catch (const std::string& outer) {
        int inner = 0;
        try { throw_int(); } catch (int value) { inner = value; }
        return inner == 42 && outer == "text";
    }
    return false;
}

bool thrown_from_a_handler_lets_the_first_go() {
    destroyed = 0;
    try {
        try { throw_both(); } catch (first&) { throw_runtime_error(); }
    } catch (const std::runtime_error&) {
        return destroyed == 1;
    }
    return false;
}

bool every_caught_object_is_destroyed() {
    destroyed = 0;
    for (int i = 0; i < 1000; ++i) {
        try {
            if (i % 2) throw_string(); else throw_both();
        } catch (...) {
        }
    }
    return destroyed == 500;
}

// The page's operator new (web/page_memory.cpp): an allocation the memory
// cannot hold throws std::bad_alloc, which is caught, and the memory taken
// before it can be given back.
bool allocation_past_the_memory_is_caught() {
    std::vector<char*> taken;
    bool caught = false;
    try {
        // 256 MiB at a time, never touched: wasm32 addresses 4 GiB at most.
        for (int i = 0; i < 20; ++i) taken.push_back(new char[std::size_t{256} << 20]);
    } catch (const std::bad_alloc&) {
        caught = true;
    }
    const bool some_taken = !taken.empty();
    for (char* memory : taken) delete[] memory;
    return caught && some_taken;
}

}  // namespace

int main() {
    const struct { const char* name; bool (*holds)(); } cases[] = {
        {"caught by a base class", caught_by_base_class},
        {"caught by a second base, adjusted, destroyed once",
         caught_by_second_base_adjusted_and_destroyed_once},
        {"skips a clause that does not match", skips_a_clause_that_does_not_match},
        {"caught by catch (...)", caught_by_catch_all},
        {"unwinds through a frame, running its destructors",
         unwinds_through_a_frame_running_its_destructors},
        {"caught inside a handler, leaving the first alone",
         caught_inside_a_handler_leaving_the_first_alone},
        {"thrown from a handler, lets the first go",
         thrown_from_a_handler_lets_the_first_go},
        {"every caught object is destroyed", every_caught_object_is_destroyed},
        {"an allocation past the memory is caught", allocation_past_the_memory_is_caught},
    };
    int failed = 0;
    for (const auto& c : cases) {
        if (c.holds()) continue;
        std::printf("FAILED: %s\n", c.name);
        ++failed;
    }
    std::printf("%d of %zu cases failed\n", failed, std::size(cases));
    return failed == 0 ? 0 : 1;
}
