// A curve symmetric in time about its middle, fitted to points by least
// squares: the middle of an eclipse with an error from the residuals.
#include "eclipse/symmetric_fit.hpp"

#include <algorithm>
#include <cmath>

#include "eclipse/point_values.hpp"

namespace lumdat {
namespace {

// The most terms of the polynomial, and the least points per unknown
// (three let a deep, narrow dip of few points, as a space telescope's, take
// the terms its shape needs; the choice of terms keeps noise out).
constexpr int terms_most = 12;
constexpr std::size_t points_per_unknown = 3;
static_assert(symmetric_fit_points_least == 3 * points_per_unknown);

// The Legendre polynomials 0 to count - 1 at y, and their derivatives.
void legendre_values(double y, int count, double* p, double* slope) {
    p[0] = 1;
    slope[0] = 0;
    if (count > 1) {
        p[1] = y;
        slope[1] = 1;
    }
    for (int k = 1; k + 1 < count; ++k) {
        p[k + 1] = ((2 * k + 1) * y * p[k] - k * p[k - 1]) / (k + 1);
        slope[k + 1] = slope[k - 1] + (2 * k + 1) * p[k];
    }
}

// A symmetric matrix of order m, row by row.
class square_matrix {
public:
    explicit square_matrix(int m) : m_(m), a_(static_cast<std::size_t>(m * m), 0) {}
    int order() const { return m_; }
    double& operator()(int i, int j) { return a_[static_cast<std::size_t>(i * m_ + j)]; }
    double operator()(int i, int j) const { return a_[static_cast<std::size_t>(i * m_ + j)]; }

private:
    int m_;
    std::vector<double> a_;
};

// The normal equations of linear least squares: the sums of r^T r and of
// r^T y over the rows r and values y taken.
struct normal_equations {
    explicit normal_equations(int m) : gram(m), right(static_cast<std::size_t>(m), 0) {}

    void add(const double* row, double value) {
        for (int j = 0; j < gram.order(); ++j) {
            right[static_cast<std::size_t>(j)] += row[j] * value;
            for (int k = 0; k <= j; ++k) gram(j, k) += row[j] * row[k];
        }
    }
    // Fills the upper triangle from the lower one, once all rows are in.
    void close() {
        for (int j = 0; j < gram.order(); ++j)
            for (int k = 0; k < j; ++k) gram(k, j) = gram(j, k);
    }

    square_matrix gram;
    std::vector<double> right;
};

// The leading `m` rows and columns of a symmetric positive definite matrix,
// factored as L L^T; `ok` is false when they are not positive definite.
class cholesky {
public:
    cholesky(const square_matrix& a, int m) : l_(m) {
        for (int i = 0; i < m && ok; ++i)
            for (int j = 0; j <= i; ++j) {
                double sum = a(i, j);
                for (int k = 0; k < j; ++k) sum -= l_(i, k) * l_(j, k);
                if (i != j) {
                    l_(i, j) = sum / l_(j, j);
                } else if (sum > 0) {
                    l_(i, i) = std::sqrt(sum);
                } else {
                    ok = false;
                    break;
                }
            }
    }
    // Returns z with A z = b.
    std::vector<double> solve(std::vector<double> b) const {
        const int m = l_.order();
        const auto at = [](int i) { return static_cast<std::size_t>(i); };
        for (int i = 0; i < m; ++i) {
            for (int k = 0; k < i; ++k) b[at(i)] -= l_(i, k) * b[at(k)];
            b[at(i)] /= l_(i, i);
        }
        for (int i = m - 1; i >= 0; --i) {
            for (int k = i + 1; k < m; ++k) b[at(i)] -= l_(k, i) * b[at(k)];
            b[at(i)] /= l_(i, i);
        }
        return b;
    }

    bool ok = true;

private:
    square_matrix l_;
};

// The points within half_width of a time, every stride-th of them, and
// where the polynomial is centred.
struct window {
    std::span<const double> t, x;
    std::size_t first = 0;   // of the points given
    std::size_t stride = 1;
    double middle = 0, half_width = 0;
    double mean = 0;  // of x, taken off for precision

    std::size_t used() const { return (t.size() + stride - 1) / stride; }
};

window window_make(std::span<const double> t, std::span<const double> x, double middle,
                   double half_width, std::size_t stride) {
    const auto first = static_cast<std::size_t>(
        std::lower_bound(t.begin(), t.end(), middle - half_width) - t.begin());
    const auto end = static_cast<std::size_t>(
        std::upper_bound(t.begin(), t.end(), middle + half_width) - t.begin());
    window w{t.subspan(first, end - first), x.subspan(first, end - first), first, stride,
             middle, half_width, 0};
    for (std::size_t i = 0; i < w.t.size(); i += stride) w.mean += w.x[i];
    if (w.used() > 0) w.mean /= static_cast<double>(w.used());
    return w;
}

// The residual sum of squares of the polynomial fitted at the window's
// middle, for each number of terms from 2 (index 2) to as many as the
// points allow or `limit`.
std::vector<double> residuals_by_terms(const window& w, int limit = terms_most) {
    const int most = std::min(limit, static_cast<int>(std::min<std::size_t>(
                                         terms_most, w.used() / points_per_unknown)) - 1);
    normal_equations sums(std::max(most, 1));
    double p[terms_most], slope[terms_most];
    double squares = 0;
    for (std::size_t i = 0; i < w.t.size(); i += w.stride) {
        const double s = (w.t[i] - w.middle) / w.half_width;
        legendre_values(2 * std::abs(s) - 1, most, p, slope);
        const double x = w.x[i] - w.mean;
        squares += x * x;
        sums.add(p, x);
    }
    sums.close();
    std::vector<double> residuals(2, 0);
    for (int count = 2; count <= most; ++count) {
        const cholesky c(sums.gram, count);
        if (!c.ok) break;
        const std::vector<double> b(sums.right.begin(), sums.right.begin() + count);
        const std::vector<double> z = c.solve(b);
        double residual = squares;
        for (int j = 0; j < count; ++j)
            residual -= z[static_cast<std::size_t>(j)] * b[static_cast<std::size_t>(j)];
        residuals.push_back(std::max(residual, 0.0));
    }
    return residuals;
}

// The number of terms that the residuals of each choose, by Mallows' Cp
// with a penalty of 6 noises a term (2 would be Akaike's choice): too few
// terms leave the eclipse's shape in the residuals, which would pull the
// middle on a night covered unevenly about it; too many follow the noise,
// whose steep slopes would shrink the error. None when the points allow
// too few.
int terms_choose(const std::vector<double>& residuals, std::size_t points) {
    constexpr double penalty = 6;
    const int most = static_cast<int>(residuals.size()) - 1;
    if (most < 2) return 0;
    const double noise =
        residuals.back() / static_cast<double>(points - static_cast<std::size_t>(most) - 1);
    int chosen = 2;
    double chosen_error = INFINITY;
    for (int count = 2; count <= most; ++count) {
        const double error = residuals[static_cast<std::size_t>(count)] + penalty * noise * count;
        if (error < chosen_error) {
            chosen_error = error;
            chosen = count;
        }
    }
    return chosen;
}

// The noise of one point a fit's error takes: the one given, else the
// residuals' scatter, at least `least`.
struct error_noise {
    std::optional<double> given;
    double least = 0;

    double of(double scatter) const {
        return given ? *given : noise_at_least(scatter, least);
    }
};

// Fits the middle and `count` terms by Gauss-Newton from the window's
// middle; none when the normal equations are singular or the middle does
// not converge.
std::optional<symmetric_fit> terms_fit(window w, int count, const error_noise& noise) {
    const int m = count + 1;  // the terms, then the middle in half widths
    std::vector<double> terms(static_cast<std::size_t>(count), 0);
    double p[terms_most], slope[terms_most], jacobian[terms_most + 1];
    // The sums and residuals where the fit stands, and those of the step
    // being tried from there.
    normal_equations sums(m), tried(m);
    double residual_sum = INFINITY;
    std::vector<double> step(static_cast<std::size_t>(m), 0), from = terms;
    double from_middle = w.middle, share = 1;
    for (int round = 0;; ++round) {
        if (round == 60) return std::nullopt;
        tried = normal_equations(m);
        double tried_sum = 0;
        for (std::size_t i = 0; i < w.t.size(); i += w.stride) {
            const double s = (w.t[i] - w.middle) / w.half_width;
            legendre_values(2 * std::abs(s) - 1, count, p, slope);
            double value = 0, change = 0;
            for (int k = 0; k < count; ++k) {
                value += terms[static_cast<std::size_t>(k)] * p[k];
                change += terms[static_cast<std::size_t>(k)] * slope[k];
                jacobian[k] = p[k];
            }
            // d/d(middle / half_width) of P(2 |s| - 1) is -2 sign(s) P'.
            jacobian[count] = (s < 0 ? 2 : -2) * change;
            const double r = w.x[i] - w.mean - value;
            tried_sum += r * r;
            tried.add(jacobian, r);
        }
        tried.close();
        // Where the curve's slope in |t - middle| turns at a point, a full
        // step can overshoot and swing for ever: a step that leaves more
        // residuals is halved, and one of a thousandth ends the fit.
        if (round > 1 && !(tried_sum <= residual_sum)) {
            share /= 2;
            if (share < 1e-3) break;
            for (int k = 0; k < count; ++k)
                terms[static_cast<std::size_t>(k)] =
                    from[static_cast<std::size_t>(k)] + share * step[static_cast<std::size_t>(k)];
            w.middle = from_middle + share * step.back() * w.half_width;
            continue;
        }
        sums = tried;
        residual_sum = tried_sum;
        // The first round starts with no terms: the middle's column is
        // zero, and only the terms are solved for.
        const int solved = round == 0 ? count : m;
        const cholesky c(sums.gram, solved);
        if (!c.ok) return std::nullopt;
        step = c.solve(std::vector<double>(sums.right.begin(), sums.right.begin() + solved));
        step.resize(static_cast<std::size_t>(m), 0);
        from = terms;
        from_middle = w.middle;
        share = 1;
        const double move = step.back();
        if (round > 0) {
            // Done when the middle would move by a hundredth of its error.
            std::vector<double> unit(static_cast<std::size_t>(m), 0);
            unit.back() = 1;
            const double spread = c.solve(unit).back();
            const double freedom = static_cast<double>(w.used() - static_cast<std::size_t>(m));
            if (std::abs(move) < 0.01 * std::sqrt(residual_sum / freedom * spread)) break;
            if (!(std::abs(move) < 1)) return std::nullopt;
        }
        for (int k = 0; k < count; ++k)
            terms[static_cast<std::size_t>(k)] += step[static_cast<std::size_t>(k)];
        w.middle += move * w.half_width;
    }
    // The fit stands where the sums were taken.
    terms = from;
    w.middle = from_middle;
    const cholesky c(sums.gram, m);
    if (!c.ok) return std::nullopt;
    std::vector<double> unit(static_cast<std::size_t>(m), 0);
    unit.back() = 1;
    const double spread = c.solve(unit).back();  // (J^T J)^-1 of the middle

    symmetric_fit fit;
    fit.middle = w.middle;
    fit.half_width = w.half_width;
    fit.scatter =
        std::sqrt(residual_sum / static_cast<double>(w.used() - static_cast<std::size_t>(m)));
    fit.middle_error = w.half_width * noise.of(fit.scatter) * std::sqrt(spread);
    fit.first = w.first;
    fit.end = w.first + w.t.size();
    terms[0] += w.mean;
    fit.terms = terms;
    return fit;
}

// Moves the window with the middle until they agree, with the number of
// terms fixed (chosen again in each window, it could swing the middle back
// and forth); with `more_terms`, if the settled window asks for more terms,
// it settles again with those.
std::optional<symmetric_fit> middle_settle(std::span<const double> t, std::span<const double> x,
                                           double centre, double half_width, std::size_t stride,
                                           int& count, bool more_terms,
                                           const error_noise& noise) {
    std::optional<symmetric_fit> fit;
    for (int round = 0;; ++round) {
        if (round > 0) {
            if (!more_terms) return fit;
            const window w = window_make(t, x, centre, half_width, stride);
            const int chosen = terms_choose(residuals_by_terms(w), w.used());
            if (chosen <= count) return fit;
            count = chosen;
        }
        for (int move = 0;; ++move) {
            const window w = window_make(t, x, centre, half_width, stride);
            if (w.used() < (static_cast<std::size_t>(count) + 1) * points_per_unknown)
                return std::nullopt;
            fit = terms_fit(w, count, noise);
            if (!fit) return fit;
            const double moved = std::abs(fit->middle - centre);
            centre = fit->middle;
            // A point entering or leaving the window moves the middle a
            // little; a middle that will not settle in its window is not
            // one.
            if (moved < 1e-3 * half_width || moved < 0.1 * fit->middle_error) break;
            if (move == 10) return std::nullopt;
        }
    }
}

}  // namespace

std::optional<symmetric_fit> symmetric_fit_make(std::span<const double> t,
                                                std::span<const double> x, double centre,
                                                double half_width,
                                                std::optional<double> noise,
                                                double noise_least) {
    const error_noise error_from{noise, noise_least};
    // A long window is first fitted on every stride-th point, with its
    // terms chosen there, and only the settled fit on all of them: the
    // cost then does not grow with the points beyond a few passes.
    constexpr std::size_t thinned = 20000;
    const std::size_t stride = window_make(t, x, centre, half_width, 1).t.size() / thinned + 1;
    const window around = window_make(t, x, centre, half_width, stride);
    int count = terms_choose(residuals_by_terms(around), around.used());
    if (count == 0) return std::nullopt;
    // The middle is first looked for on a grid across the window's middle
    // half, where the curve fitted (with as many terms as the window about
    // the guess chooses) leaves the least scatter: from a guess beside a
    // gap, Gauss-Newton could settle on a false middle.
    constexpr int grid = 20;
    double best = INFINITY, start = centre;
    for (int k = 0; k <= grid; ++k) {
        const double middle = centre + half_width * (static_cast<double>(k) / grid - 0.5);
        const window w = window_make(t, x, middle, half_width, stride);
        const std::vector<double> residuals = residuals_by_terms(w, count);
        if (static_cast<int>(residuals.size()) <= count) continue;
        const double scatter = residuals[static_cast<std::size_t>(count)] /
                               static_cast<double>(w.used() - static_cast<std::size_t>(count));
        if (scatter < best) {
            best = scatter;
            start = middle;
        }
    }
    std::optional<symmetric_fit> fit =
        middle_settle(t, x, start, half_width, stride, count, true, error_from);
    if (fit && stride > 1)
        fit = middle_settle(t, x, fit->middle, half_width, 1, count, false, error_from);
    if (!fit) return fit;

    // The points on each side, and the residuals' correlation: the scatter
    // of their means over 2, 4, 8... consecutive points against what
    // independent residuals give (Winn et al. 2008, AJ 136, 1753), on
    // average, when that is more. The middle leans on the branches, so
    // residuals that drift together over a stretch of them move it more
    // than their scatter says.
    point_values residuals;
    residuals.reserve(fit->end - fit->first);
    for (std::size_t i = fit->first; i < fit->end; ++i) {
        residuals.push_back(x[i] - symmetric_fit_value(*fit, t[i]));
        (t[i] < fit->middle ? fit->before : fit->after) += 1;
    }
    const std::size_t n = residuals.size();
    double squares = 0;
    for (const double r : residuals) squares += r * r;
    const double single = std::sqrt(squares / static_cast<double>(n));
    double ratios = 0;
    int sizes = 0;
    for (std::size_t size = 2; n / size >= 8; size *= 2, ++sizes) {
        const std::size_t bins = n / size;
        double bin_squares = 0;
        for (std::size_t b = 0; b < bins; ++b) {
            double sum = 0;
            for (std::size_t i = b * size; i < (b + 1) * size; ++i) sum += residuals[i];
            const double mean = sum / static_cast<double>(size);
            bin_squares += mean * mean;
        }
        const double expected =
            single / std::sqrt(static_cast<double>(size)) *
            std::sqrt(static_cast<double>(bins) / static_cast<double>(bins - 1));
        ratios += std::sqrt(bin_squares / static_cast<double>(bins)) / expected;
    }
    fit->correlation = sizes > 0 ? std::max(1.0, ratios / sizes) : 1.0;
    fit->middle_error *= fit->correlation;
    return fit;
}

double symmetric_fit_value(const symmetric_fit& fit, double t) {
    const int count = static_cast<int>(fit.terms.size());
    double p[terms_most], slope[terms_most];
    const double s = (t - fit.middle) / fit.half_width;
    legendre_values(2 * std::abs(s) - 1, count, p, slope);
    double value = 0;
    for (int k = 0; k < count; ++k) value += fit.terms[static_cast<std::size_t>(k)] * p[k];
    return value;
}

}  // namespace lumdat
