// Our own single-precision tanh and exp for the Very Hard network. Each is evaluated in double with a short
// series and rounded once to float, which keeps it within one unit in the last place of the true value on
// every machine, whatever its maths library does. The same template serves one value and four or eight
// values at a time, so the vectorised network and its plain form agree to the bit.
#pragma once

#include <cstdint>
#include <cstring>
#include <limits>

// Everything here is inlined and uses only built-ins on the vectors, so no vector crosses a call: each
// kernel's code is compiled for its own instruction set at every optimisation level. A library function
// (std::bit_cast among them) is compiled for the base set and, without optimisation, called rather than
// inlined, so it would take and return the 32- and 64-byte vectors under another calling convention than its
// caller's.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace qv {

using V2f = float __attribute__((vector_size(8)));
using V2d = double __attribute__((vector_size(16)));
using V2l = int64_t __attribute__((vector_size(16)));
using V4d = double __attribute__((vector_size(32)));
using V4l = int64_t __attribute__((vector_size(32)));
using V4f = float __attribute__((vector_size(16)));
using V8f = float __attribute__((vector_size(32)));
using V8d = double __attribute__((vector_size(64)));
using V8l = int64_t __attribute__((vector_size(64)));
using V16f = float __attribute__((vector_size(64)));

namespace policymath {

[[gnu::always_inline]] inline int64_t bitsOf(double x) {
    return __builtin_bit_cast(int64_t, x);
}
[[gnu::always_inline]] inline V4l bitsOf(V4d x) {
    return __builtin_bit_cast(V4l, x);
}
[[gnu::always_inline]] inline V2l bitsOf(V2d x) {
    return __builtin_bit_cast(V2l, x);
}
[[gnu::always_inline]] inline V8l bitsOf(V8d x) {
    return __builtin_bit_cast(V8l, x);
}
[[gnu::always_inline]] inline double fromBits(int64_t b) {
    return __builtin_bit_cast(double, b);
}
[[gnu::always_inline]] inline V4d fromBits(V4l b) {
    return __builtin_bit_cast(V4d, b);
}
[[gnu::always_inline]] inline V2d fromBits(V2l b) {
    return __builtin_bit_cast(V2d, b);
}
[[gnu::always_inline]] inline V8d fromBits(V8l b) {
    return __builtin_bit_cast(V8d, b);
}

// e^y for |y| up to about 110 as 2^k (1 + q): y = k ln2 + r with |r| <= ln2 / 2 and q = e^r - 1 from a
// degree-7 series (relative error below 6e-9). With |k| <= 160 the rounding of ln2 to a double moves r by
// under 1e-14, so one constant does.
template <class D> struct ExpParts {
    D q;
    D k;
    decltype(bitsOf(D{})) kb; // k as an integer
};

template <class D> [[gnu::always_inline]] inline ExpParts<D> expParts(D y) {
    const D magic = D{} + 0x1.8p52; // adding it rounds to an integer held in the low mantissa bits
    const D kd = y * 1.4426950408889634 + magic;
    ExpParts<D> e;
    e.kb = bitsOf(kd) - bitsOf(magic);
    e.k = kd - magic;
    const D r = y - e.k * 0.6931471805599453;
    D p = r * (1.0 / 5040.0) + 1.0 / 720.0;
    p = p * r + 1.0 / 120.0;
    p = p * r + 1.0 / 24.0;
    p = p * r + 1.0 / 6.0;
    p = p * r + 0.5;
    p = p * r + 1.0;
    e.q = p * r;
    return e;
}

template <class D> [[gnu::always_inline]] inline D scaled(const ExpParts<D>& e) {
    return fromBits(bitsOf(e.q + 1.0) + (e.kb << 52));
}

template <class D> [[gnu::always_inline]] inline D expCore(D y) {
    return scaled(expParts(y));
}

template <class D> [[gnu::always_inline]] inline D expClamped(D x) {
    const D hi = D{} + 90.0;   // far beyond the largest float: rounds to infinity
    const D lo = D{} + -110.0; // far below the smallest float: rounds to zero
    x = x > hi ? hi : x;
    x = x < lo ? lo : x;
    return expCore(x);
}

// tanh |x| = m / (m + 2) with m = e^2|x| - 1. While k is 0, m is q itself, so small arguments lose nothing to
// cancellation; beyond, e^2|x| >= 1.41 and the subtraction costs under two bits of the double.
template <class D> [[gnu::always_inline]] inline D tanhCore(D x) {
    const auto sign = bitsOf(x) & std::numeric_limits<int64_t>::min();
    D y = fromBits(bitsOf(x) ^ sign) * 2.0;
    const D cap = D{} + 40.0;
    y = y > cap ? cap : y;
    const ExpParts<D> e = expParts(y);
    const D m = e.k == D{} ? e.q : scaled(e) - 1.0;
    return fromBits(bitsOf(m / (m + 2.0)) ^ sign);
}

} // namespace policymath

inline float policyTanh(float x) {
    return static_cast<float>(policymath::tanhCore(static_cast<double>(x)));
}
inline float policyExp(float x) {
    return static_cast<float>(policymath::expClamped(static_cast<double>(x)));
}

// Four (F = V4f, D = V4d) or eight (V8f, V8d) values at a time, in place.
template <class F, class D> [[gnu::always_inline]] inline void policyTanhLanes(float* z) {
    F f;
    std::memcpy(&f, z, sizeof f);
    const F r = __builtin_convertvector(policymath::tanhCore(__builtin_convertvector(f, D)), F);
    std::memcpy(z, &r, sizeof r);
}

template <class F, class D> [[gnu::always_inline]] inline void policyExpLanes(float* z) {
    F f;
    std::memcpy(&f, z, sizeof f);
    const F r = __builtin_convertvector(policymath::expClamped(__builtin_convertvector(f, D)), F);
    std::memcpy(z, &r, sizeof r);
}

[[gnu::always_inline]] inline void policyTanh4(float* z) {
    policyTanhLanes<V4f, V4d>(z);
}
[[gnu::always_inline]] inline void policyTanh8(float* z) {
    policyTanhLanes<V8f, V8d>(z);
}
[[gnu::always_inline]] inline void policyExp4(float* z) {
    policyExpLanes<V4f, V4d>(z);
}

} // namespace qv
