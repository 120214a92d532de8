/*
 * Keeps current_ within 0..StepCount(), so that the resize in Add can only cut steps off.
 */
#include "document/retouching_record.h"

#include <algorithm>
#include <utility>

void RetouchingRecord::Add(RecordStep step) {
    steps_.resize(current_);
    steps_.push_back(std::move(step));
    current_ = StepCount();
}

void RetouchingRecord::MoveTo(std::int32_t current) {
    current_ = std::clamp(current, 0, StepCount());
}
