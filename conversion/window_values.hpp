// What a conversion run reads from its caller, and the two services it needs.
#pragma once

#include <string>
#include <string_view>

namespace lumdat {

// The run's only view of the outside. The window implements it over its
// controls; the command line and the tests over fixed or scripted values.
// Text returned by reference stays valid until the next call of the same
// function.
class window_values {
public:
    virtual ~window_values() = default;

    // Paths, read once per run, before the matching file is opened.
    virtual std::string input_path() = 0;
    virtual std::string std_path() = 0;
    virtual std::string vsnet_path() = 0;

    // Read for every record: true when the comparison star is the reference,
    // false for the check star.
    virtual bool reference_is_comparison() = 0;
    // Read for every record: the reference star's magnitude as typed.
    virtual const std::string& reference_magnitude_text() = 0;
    // Read for every record, once for each of its two report lines.
    virtual const std::string& star_name() = 0;
    virtual const std::string& colour_code() = 0;
    virtual const std::string& observer_code() = 0;

    // Lets the caller handle what is waiting for it. Returns false when the
    // run should stop (the window is closing).
    virtual bool yield() = 0;
    // Shows `message` and returns when the user has taken note of it.
    virtual void notify(std::string_view message) = 0;
};

}  // namespace lumdat
