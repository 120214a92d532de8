/*
 * Checks picking the k-th smallest value, with k counted from 0, from a list and from a histogram,
 * and the upper median of a list. Hand-written cases fix the edges, and a sorted copy serves as
 * the reference for random input.
 */
#include "core/kth_value.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

TEST(UpperMedian, TakesTheUpperMiddleOfAnEvenCountAndZeroOfNone) {
    struct Case {
        std::vector<float> values;
        float median;
    };
    // Sorted, the four values 5, 1, 4, 2 are 1, 2, 4, 5, and index 4 / 2 = 2 gives 4.
    const Case cases[] = {
        {{}, 0.0f},
        {{7.0f}, 7.0f},
        {{3.0f, 1.0f}, 3.0f},
        {{4.0f, -2.0f, 9.0f}, 4.0f},
        {{5.0f, 1.0f, 4.0f, 2.0f}, 4.0f},
        {{2.0f, 2.0f, 1.0f, 1.0f}, 2.0f},
    };
    for (Case c : cases)
        EXPECT_EQ(UpperMedian(c.values), c.median) << c.values.size() << " values";
}

// Both selections against a sorted copy, for every k of random values of a small range, with
// many repeats and values that never occur.
TEST(KthValue, AgreesWithSortingAsDoesTheHistogramSelection) {
    std::mt19937 random(3);
    for (const int count : {1, 2, 5, 64, 257}) {
        std::vector<float> values;
        std::vector<int> counts(40, 0);
        for (int i = 0; i < count; ++i) {
            // Even values from 0 to 38, so the odd counts stay 0 and must be stepped over.
            const int value = static_cast<int>(random() % 20) * 2;
            values.push_back(static_cast<float>(value));
            ++counts[value];
        }
        std::vector<float> sorted = values;
        std::sort(sorted.begin(), sorted.end());
        for (std::size_t k = 0; k < values.size(); ++k) {
            std::vector<float> shuffled = values;
            EXPECT_EQ(KthValue(shuffled, k), sorted[k]) << count << " values, k " << k;
            EXPECT_EQ(KthInHistogram(counts, k), sorted[k]) << count << " values, k " << k;
        }
    }
}

TEST(KthInHistogram, GivesTheLastValueWhenTheCountsHoldNoMoreThanK) {
    // These counts stand for the values 1, 1, 3: k = 2 finds 3, and k = 3 runs past them to the
    // last index, 4.
    const std::vector<int> counts = {0, 2, 0, 1, 0};
    EXPECT_EQ(KthInHistogram(counts, 2), 3);
    EXPECT_EQ(KthInHistogram(counts, 3), 4);
    EXPECT_EQ(KthInHistogram(std::vector<int>(256, 0), 0), 255);
}

} // namespace
