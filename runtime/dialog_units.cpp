#include "runtime/dialog_units.h"

#include <cstdint>
#include <limits>

namespace zorv::runtime {

int MulDiv(int number, int numerator, int denominator) {
  if (denominator == 0) return -1;
  // The product of two ints always fits 64 bits, and so does its negation.
  std::int64_t product = static_cast<std::int64_t>(number) * numerator;
  std::int64_t divisor = denominator;
  if (divisor < 0) {
    product = -product;
    divisor = -divisor;
  }
  // Division truncates towards zero, so moving the product half a divisor away from zero
  // first rounds halves away from zero.
  const std::int64_t half = divisor / 2;
  const std::int64_t result = (product >= 0 ? product + half : product - half) / divisor;
  if (result > std::numeric_limits<int>::max() || result < std::numeric_limits<int>::min()) {
    return -1;
  }
  return static_cast<int>(result);
}

int AverageCharWidth(int widthOf52Letters) { return (widthOf52Letters / 26 + 1) / 2; }

}  // namespace zorv::runtime
