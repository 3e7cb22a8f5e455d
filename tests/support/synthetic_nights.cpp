// Made-up nights of an eclipsing star with known minima.
#include "support/synthetic_nights.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

namespace lumdat::test {
namespace {

constexpr double hour = 1.0 / 24, second = 1.0 / 86400;

// splitmix64: a small generator whose sequence is the same everywhere.
class random_numbers {
public:
    // Starts the sequence at `start`: the same start, the same numbers.
    explicit random_numbers(std::uint64_t start) : state_(start) {}
    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9e3779b97f4a7c15u);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
        return z ^ (z >> 31);
    }
    // Uniform in (0, 1).
    double uniform() { return (static_cast<double>(next() >> 11) + 0.5) / 9007199254740992.0; }
    double uniform(double low, double high) { return low + (high - low) * uniform(); }
    double log_uniform(double low, double high) {
        return low * std::exp(std::log(high / low) * uniform());
    }
    bool chance(double p) { return uniform() < p; }
    double normal() {
        return std::sqrt(-2 * std::log(uniform())) * std::cos(2 * std::numbers::pi * uniform());
    }

private:
    std::uint64_t state_;
};

// An eclipse's dip in magnitudes (positive, fainter) at `tau` days from
// its middle; symmetric in tau.
using dip_shape = std::function<double(double tau)>;

// A Gaussian dip whose 4 % level lies at +-duration/2.
dip_shape gaussian_dip(double depth, double duration) {
    const double width = duration / 5;
    return [=](double tau) { return depth * std::exp(-tau * tau / (2 * width * width)); };
}

// The share of a star's light (linear limb darkening `darkening`, radius 1)
// hidden by a dark disc of radius `k` whose centre is `d` from the star's.
double hidden_share(double d, double k, double darkening) {
    constexpr int rings = 400;
    double hidden = 0, total = 0;
    for (int i = 0; i < rings; ++i) {
        const double r = (i + 0.5) / rings;
        const double light = (1 - darkening * (1 - std::sqrt(1 - r * r))) * r;
        total += light * std::numbers::pi;
        double angle = 0;  // half the arc of the ring behind the disc
        if (d < 1e-12) {
            angle = r < k ? std::numbers::pi : 0;
        } else {
            const double c = (r * r + d * d - k * k) / (2 * r * d);
            angle = c <= -1 ? std::numbers::pi : c >= 1 ? 0 : std::acos(c);
        }
        hidden += light * angle;
    }
    return hidden / total;
}

// A star's disc eclipsed by a dark companion, with light of its own from
// the companion so that the dip is `depth` deep; first to last contact
// lasts `duration`.
dip_shape limb_darkened_dip(random_numbers& random, double depth, double duration) {
    const double lost = 1 - std::pow(10.0, -0.4 * depth);  // of the system's light
    for (;;) {
        const double k = random.uniform(0.4, 1.4);
        const double b = random.uniform(0, 0.7) * (1 + k);
        const double darkening = random.uniform(0.3, 0.8);
        const double deepest = hidden_share(b, k, darkening);
        if (deepest < lost) continue;
        const double star_share = lost / deepest;
        constexpr int steps = 1200;
        std::vector<double> table(steps + 1);
        for (int i = 0; i <= steps; ++i)
            table[static_cast<std::size_t>(i)] = hidden_share((1 + k) * i / steps, k, darkening);
        const double speed = std::sqrt((1 + k) * (1 + k) - b * b) / (duration / 2);
        return [=](double tau) {
            const double d = std::sqrt(b * b + speed * speed * tau * tau);
            const double at = d / (1 + k) * steps;
            if (at >= steps) return 0.0;
            const auto i = static_cast<std::size_t>(at);
            const double share =
                table[i] + (at - static_cast<double>(i)) * (table[i + 1] - table[i]);
            return -2.5 * std::log10(1 - star_share * share);
        };
    }
}

// The time from the middle at which `dip` has come back to `left` of its
// depth (0 to 1), by halving: the dips fall monotonically from the middle.
double time_at_share(const dip_shape& dip, double left, double duration) {
    double low = 0, high = duration;
    const double level = left * dip(0);
    for (int i = 0; i < 60; ++i) {
        const double middle = (low + high) / 2;
        (dip(middle) > level ? low : high) = middle;
    }
    return (low + high) / 2;
}

// Mid-exposure times from `start` to `end`: even, or with the spacing
// changing once or twice in the night, jittering by 20 % and a frame in 20
// lost; with gaps, one to three clouds of 3 to 30 minutes.
std::vector<double> times_make(random_numbers& random, night_kind kind, double start,
                               double end, double& cadence) {
    cadence = random.log_uniform(30, 120);
    std::vector<double> times;
    if (kind == night_kind::even) {
        for (double t = start; t <= end;
             t = start + static_cast<double>(times.size()) * cadence * second)
            times.push_back(t);
        return times;
    }
    const int segments = 1 + static_cast<int>(random.uniform() * 3);
    std::vector<double> changes, spacings{cadence};
    for (int i = 1; i < segments; ++i) {
        changes.push_back(random.uniform(start, end));
        spacings.push_back(random.log_uniform(30, 120));
    }
    std::sort(changes.begin(), changes.end());
    for (double t = start; t <= end;) {
        const auto segment = static_cast<std::size_t>(
            std::upper_bound(changes.begin(), changes.end(), t) - changes.begin());
        if (!random.chance(0.05)) times.push_back(t);
        t += spacings[segment] * random.uniform(0.8, 1.2) * second;
    }
    if (kind == night_kind::gaps) {
        const int clouds = 1 + static_cast<int>(random.uniform() * 3);
        for (int i = 0; i < clouds; ++i) {
            const double from = random.uniform(start, end);
            const double to = from + random.uniform(3, 30) / 1440;
            std::erase_if(times, [=](double t) { return t >= from && t <= to; });
        }
    }
    return times;
}

}  // namespace

std::string_view night_kind_name(night_kind kind) {
    switch (kind) {
    case night_kind::even: return "even cadence";
    case night_kind::uneven: return "uneven cadence";
    case night_kind::gaps: return "gaps";
    case night_kind::short_branch: return "one short branch";
    case night_kind::two_minima: return "two minima";
    case night_kind::noise: return "pure noise";
    case night_kind::ingress: return "ingress only";
    case night_kind::egress: return "egress only";
    }
    return "";
}

bool is_timed_kind(night_kind kind) {
    return kind != night_kind::noise && kind != night_kind::ingress &&
           kind != night_kind::egress;
}

synthetic_night synthetic_night_make(night_kind kind, std::uint64_t number, bool noisy) {
    random_numbers random(number * 0x100000001b3u + static_cast<std::uint64_t>(kind) + 1);
    synthetic_night night;
    night.kind = kind;
    night.noise = random.log_uniform(0.005, 0.05);
    night.depth = random.uniform(0.3, 1.5);
    night.duration = random.uniform(1, 4);
    night.limb_darkened = random.chance(0.5);
    // A short period leaves room for two eclipses a night.
    const double period = random.uniform(0.2, 0.45);
    if (kind == night_kind::two_minima)
        night.duration = std::min(night.duration, 0.3 * period * 24);
    const double duration = night.duration * hour;
    const double base = random.uniform(9, 13);
    const double middle = 2460000.5 + random.uniform(0, 1);
    const auto shape_make = [&](double depth) {
        return night.limb_darkened ? limb_darkened_dip(random, depth, duration)
                                   : gaussian_dip(depth, duration);
    };
    const auto outside = [&] { return random.uniform(1.1, 2.5) * duration / 2; };

    std::vector<std::pair<double, dip_shape>> eclipses;  // middles and dips
    double start = 0, end = 0;
    double slope = 0;  // magnitudes a day
    switch (kind) {
    case night_kind::even:
    case night_kind::uneven:
    case night_kind::gaps:
        eclipses.emplace_back(middle, shape_make(night.depth));
        start = middle - outside();
        end = middle + outside();
        break;
    case night_kind::short_branch: {
        const dip_shape dip = shape_make(night.depth);
        const double cut = time_at_share(dip, 1 - random.uniform(0.4, 0.95), duration);
        eclipses.emplace_back(middle, dip);
        const bool early = random.chance(0.5);  // the ingress is the short one
        start = middle - (early ? cut : outside());
        end = middle + (early ? outside() : cut);
        break;
    }
    case night_kind::two_minima: {
        const double second_depth = night.depth * random.uniform(0.3, 0.9);
        eclipses.emplace_back(middle, shape_make(night.depth));
        eclipses.emplace_back(middle + period / 2, shape_make(second_depth));
        start = middle - outside();
        end = middle + period / 2 + outside();
        break;
    }
    case night_kind::noise: {
        const double length = random.uniform(1, 8) * hour;
        start = middle - length / 2;
        end = middle + length / 2;
        if (random.chance(0.5)) slope = random.uniform(-0.1, 0.1) / length;
        night.depth = night.duration = 0;
        break;
    }
    case night_kind::ingress:
    case night_kind::egress: {
        const dip_shape dip = shape_make(night.depth);
        // From well before the bottom to after it by no more than a tenth
        // of the depth coming back.
        const double cut = random.uniform(-0.35 * duration, time_at_share(dip, 0.9, duration));
        eclipses.emplace_back(middle, dip);
        start = kind == night_kind::ingress ? middle - outside() - 0.35 * duration : middle - cut;
        end = kind == night_kind::ingress ? middle + cut : middle + outside() + 0.35 * duration;
        break;
    }
    }

    night.times = times_make(random, kind, start, end, night.cadence);
    if (!noisy) night.noise = 0;
    for (const double t : night.times) {
        double magnitude = base + slope * (t - middle);
        if (noisy) magnitude += night.noise * random.normal();
        for (const auto& [at, dip] : eclipses) magnitude += dip(t - at);
        night.magnitudes.push_back(magnitude);
    }
    if (is_timed_kind(kind))
        for (const auto& eclipse : eclipses) night.minima.push_back(eclipse.first);
    return night;
}

}  // namespace lumdat::test
