// A module variable given a test's value for one scope and put back when the
// scope ends, however the test ends (a failed ASSERT returns early).
#pragma once

#include <utility>

namespace testsupport {

template <typename T>
class ScopedSwap {
 public:
  ScopedSwap(T& variable, T value) : variable_(variable), saved_(std::move(value)) {
    using std::swap;
    swap(variable_, saved_);
  }
  ~ScopedSwap() {
    using std::swap;
    swap(variable_, saved_);
  }
  ScopedSwap(const ScopedSwap&) = delete;
  ScopedSwap& operator=(const ScopedSwap&) = delete;

 private:
  T& variable_;
  T saved_;
};

}  // namespace testsupport
