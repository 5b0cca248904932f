// Polynomial forms after a range reduction; within 1e-12 of the exact values for the angles used, far
// finer than an 8-bit channel, and built only of operations IEEE rounds exactly (arithmetic, square root).
#include "tools/pictures/steady_math.h"

#include <cmath>
#include <cstddef>

namespace qv::art {

namespace {

constexpr double kHalfPi = kPi / 2.0;
constexpr double kLn2 = 0.69314718055994530942;

// Horner's rule in -r^2 over coefficients from the highest term down.
template <size_t N> double alternating(double r2, const double (&terms)[N]) {
    double s = terms[0];
    for (size_t i = 1; i < N; ++i)
        s = s * -r2 + terms[i];
    return s;
}

// Taylor series on |r| <= pi/4: 1/13!, 1/11!, ... 1/3! and 1/12!, 1/10!, ... 1/2!.
constexpr double kSinTerms[] = {1.0 / 6227020800.0, 1.0 / 39916800.0, 1.0 / 362880.0,
                                1.0 / 5040.0,       1.0 / 120.0,      1.0 / 6.0};
constexpr double kCosTerms[] = {1.0 / 479001600.0, 1.0 / 3628800.0, 1.0 / 40320.0,
                                1.0 / 720.0,       1.0 / 24.0,      0.5};

double sinPoly(double r) {
    const double r2 = r * r;
    return r - r * r2 * alternating(r2, kSinTerms);
}

double cosPoly(double r) {
    const double r2 = r * r;
    return 1.0 - r2 * alternating(r2, kCosTerms);
}

// sin(x + quadrant * pi/2) from the reduced angle.
double sinQuadrant(double x, long shift) {
    const double k = std::floor(x / kHalfPi + 0.5);
    const double r = x - k * kHalfPi;
    const long q = (static_cast<long>(k) + shift) & 3;
    switch (q) {
    case 0:
        return sinPoly(r);
    case 1:
        return cosPoly(r);
    case 2:
        return -sinPoly(r);
    default:
        return -cosPoly(r);
    }
}

// Arc tangent on [0, 1] by halving the angle twice and a short series.
double atanUnit(double t) {
    for (int i = 0; i < 2; ++i)
        t = t / (1.0 + std::sqrt(1.0 + t * t));
    const double t2 = t * t;
    double s = 1.0 / 15.0;
    for (int n = 13; n >= 3; n -= 2)
        s = s * -t2 + 1.0 / n;
    return 4.0 * (t - t * t2 * s);
}

} // namespace

double steadySin(double x) {
    return sinQuadrant(x, 0);
}

double steadyCos(double x) {
    return sinQuadrant(x, 1);
}

double steadyExp(double x) {
    if (x < -700.0) return 0.0;
    if (x > 700.0) x = 700.0;
    const double k = std::floor(x / kLn2 + 0.5);
    const double r = x - k * kLn2;
    double e = 1.0;
    double term = 1.0;
    for (int n = 1; n <= 13; ++n) {
        term = term * r / n;
        e += term;
    }
    return std::ldexp(e, static_cast<int>(k));
}

double steadyLog(double x) {
    int exponent = 0;
    double m = std::frexp(x, &exponent); // m in [0.5, 1)
    if (m < 0.70710678118654752) {
        m *= 2.0;
        --exponent;
    }
    // log m = 2 atanh(s), s = (m - 1) / (m + 1), |s| < 0.172.
    const double s = (m - 1.0) / (m + 1.0);
    const double s2 = s * s;
    double sum = 1.0 / 21.0;
    for (int n = 19; n >= 1; n -= 2)
        sum = sum * s2 + 1.0 / n;
    return 2.0 * s * sum + exponent * kLn2;
}

double steadyAtan2(double y, double x) {
    const double ax = std::fabs(x);
    const double ay = std::fabs(y);
    if (ax == 0.0 && ay == 0.0) return 0.0;
    double a = ay <= ax ? atanUnit(ay / ax) : kHalfPi - atanUnit(ax / ay);
    if (x < 0.0) a = kPi - a;
    return y < 0.0 ? -a : a;
}

double steadyPow(double x, double y) {
    return steadyExp(y * steadyLog(x));
}

} // namespace qv::art
