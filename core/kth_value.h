#pragma once

#include <algorithm>
#include <cstddef>
#include <span>

// Selections: the k-th smallest of some values, k counting from 0. A median is the one at
// k = n / 2, which for an even count is the upper of the two middle values.

// The k-th smallest of `values`, which it reorders; k < values.size().
inline float KthValue(std::span<float> values, std::size_t k) {
    const auto kth = values.begin() + static_cast<std::ptrdiff_t>(k);
    std::nth_element(values.begin(), kth, values.end());
    return *kth;
}

// The upper median of `values`, which it reorders; 0 when there are none.
inline float UpperMedian(std::span<float> values) {
    return values.empty() ? 0.0f : KthValue(values, values.size() / 2);
}

// The k-th smallest of values given as a histogram, counts[v] being how many equal v: the
// first value whose cumulative count exceeds k; the last value when the counts hold no more
// than k. Counting beats sorting for values of a small range, bytes above all.
inline int KthInHistogram(std::span<const int> counts, std::size_t k) {
    std::size_t seen = 0;
    for (std::size_t value = 0; value < counts.size(); ++value) {
        seen += static_cast<std::size_t>(counts[value]);
        if (seen > k)
            return static_cast<int>(value);
    }
    return static_cast<int>(counts.size()) - 1;
}
