// Sine, cosine, exponential, logarithm and arc tangent of our own, so that the pictures come out the same
// bytes on every machine: the C library may pick other code paths (and other last bits) by processor.
#pragma once

namespace qv::art {

inline constexpr double kPi = 3.14159265358979323846;

double steadySin(double x);
double steadyCos(double x);
double steadyExp(double x);
double steadyLog(double x); // x > 0
double steadyAtan2(double y, double x);
double steadyPow(double x, double y); // x > 0

inline double clampUnit(double v) {
    return v < 0.0 ? 0.0 : (v > 1.0 ? 1.0 : v);
}
inline double mix(double a, double b, double t) {
    return a + (b - a) * t;
}
inline double smoothStep(double edge0, double edge1, double x) {
    const double t = clampUnit((x - edge0) / (edge1 - edge0));
    return t * t * (3.0 - 2.0 * t);
}

} // namespace qv::art
