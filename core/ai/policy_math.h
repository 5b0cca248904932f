// Our own single-precision tanh and exp for the Very Hard network. Each is evaluated in double with a short
// series and rounded once to float, which keeps it within one unit in the last place of the true value on
// every machine, whatever its maths library does. The same template serves one value and four values at a
// time, so the vectorised network and its plain form agree to the bit.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

// Everything here is inlined, so the 32-byte vectors never cross a call on machines without AVX.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace qv {

using V4d = double __attribute__((vector_size(32)));
using V4l = int64_t __attribute__((vector_size(32)));
using V4f = float __attribute__((vector_size(16)));
using V8f = float __attribute__((vector_size(32)));

namespace policymath {

[[gnu::always_inline]] inline int64_t bitsOf(double x) {
    return std::bit_cast<int64_t>(x);
}
[[gnu::always_inline]] inline V4l bitsOf(V4d x) {
    return std::bit_cast<V4l>(x);
}
[[gnu::always_inline]] inline double fromBits(int64_t b) {
    return std::bit_cast<double>(b);
}
[[gnu::always_inline]] inline V4d fromBits(V4l b) {
    return std::bit_cast<V4d>(b);
}

// e^y for |y| up to about 110: y = k ln2 + r with |r| <= ln2 / 2, a degree-8 series for e^r (relative error
// below 3e-10), and 2^k put straight into the exponent bits.
template <class D> [[gnu::always_inline]] inline D expCore(D y) {
    const D magic = D{} + 0x1.8p52; // adding it rounds to an integer held in the low mantissa bits
    const D kd = y * 1.4426950408889634 + magic;
    const auto kb = bitsOf(kd) - bitsOf(magic);
    const D k = kd - magic;
    const D r = (y - k * 0x1.62e42fefa3800p-1) - k * 0x1.ef35793c76730p-45;
    D p = r * (1.0 / 40320.0) + 1.0 / 5040.0;
    p = p * r + 1.0 / 720.0;
    p = p * r + 1.0 / 120.0;
    p = p * r + 1.0 / 24.0;
    p = p * r + 1.0 / 6.0;
    p = p * r + 0.5;
    p = p * r + 1.0;
    p = p * r + 1.0;
    return fromBits(bitsOf(p) + (kb << 52));
}

template <class D> [[gnu::always_inline]] inline D expClamped(D x) {
    const D hi = D{} + 90.0;   // far beyond the largest float: rounds to infinity
    const D lo = D{} + -110.0; // far below the smallest float: rounds to zero
    x = x > hi ? hi : x;
    x = x < lo ? lo : x;
    return expCore(x);
}

template <class D> [[gnu::always_inline]] inline D tanhCore(D x) {
    const D zero{};
    const D ax = x < zero ? -x : x;
    // Near zero the odd series: the first omitted term is below 3e-11 of the value for |x| < 1/8.
    const D x2 = x * x;
    D s = x2 * (62.0 / 2835.0) + (-17.0 / 315.0);
    s = s * x2 + 2.0 / 15.0;
    s = s * x2 + -1.0 / 3.0;
    const D small = x + x * (x2 * s);
    // Elsewhere (e - 1) / (e + 1) with e = e^2|x|; e >= 1.28 here, so the subtraction loses under three bits.
    D y = ax * 2.0;
    const D cap = zero + 40.0;
    y = y > cap ? cap : y;
    const D e = expCore(y);
    D t = (e - 1.0) / (e + 1.0);
    t = x < zero ? -t : t;
    const D edge = zero + 0.125;
    return ax < edge ? small : t;
}

} // namespace policymath

inline float policyTanh(float x) {
    return static_cast<float>(policymath::tanhCore(static_cast<double>(x)));
}
inline float policyExp(float x) {
    return static_cast<float>(policymath::expClamped(static_cast<double>(x)));
}

// Four values at a time, in place.
[[gnu::always_inline]] inline void policyTanh4(float* z) {
    V4f f;
    std::memcpy(&f, z, sizeof f);
    const V4f r = __builtin_convertvector(policymath::tanhCore(__builtin_convertvector(f, V4d)), V4f);
    std::memcpy(z, &r, sizeof r);
}

[[gnu::always_inline]] inline void policyExp4(float* z) {
    V4f f;
    std::memcpy(&f, z, sizeof f);
    const V4f r = __builtin_convertvector(policymath::expClamped(__builtin_convertvector(f, V4d)), V4f);
    std::memcpy(z, &r, sizeof r);
}

} // namespace qv
