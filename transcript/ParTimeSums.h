#pragma once
// Time arithmetic shared by ParTimeManager and its analysis.
#include <cmath>
#include <cstdint>

// base + add, truncated toward zero; far beyond any media time it stays at half the range of int64_t,
// so that further sums cannot overflow.
inline int64_t truncSum(int64_t base, double add)
{
    const double v = std::trunc(static_cast<double>(base) + add);
    if (!(v < 9.0e18))
        return INT64_MAX / 2;
    if (!(v > -9.0e18))
        return INT64_MIN / 2;
    return static_cast<int64_t>(v);
}
