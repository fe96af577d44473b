/*
 * Checks the arithmetic that turns dialog units into pixels: the rounding division MulDiv, the
 * average letter width taken from a measured text, and the DialogUnits conversions on both axes.
 * The tests are tables of plain numbers, so they need no display or font.
 */
#include "runtime/dialog_units.h"

#include <gtest/gtest.h>

#include <climits>

namespace zorv::runtime {
namespace {

struct MulDivCase {
  int number, numerator, denominator;
  int expected;
};

// The signs are spread over all three arguments because the rounding must depend on the sign of
// the quotient alone: -10 * 3 / 4 and 10 * 3 / -4 are both -7.5 and give -8.
TEST(MulDivTest, RoundsToNearestWithHalvesAwayFromZero) {
  const MulDivCase cases[] = {
      {10, 3, 4, 8},    // 7.5
      {-10, 3, 4, -8},  // -7.5
      {10, -3, 4, -8},  // -7.5
      {10, 3, -4, -8},  // -7.5
      {-10, -3, 4, 8},  // 7.5
      {-10, 3, -4, 8},  // 7.5
      {5, 1, 2, 3},     // 2.5
      {-5, 1, 2, -3},   // -2.5
      {1, 1, 2, 1},     // 0.5
      {-1, 1, 2, -1},   // -0.5
      {1, 1, 4, 0},     // 0.25
      {3, 1, 4, 1},     // 0.75
      {-3, 1, 4, -1},   // -0.75
      {7, 1, 3, 2},     // 2.33
      {8, 1, 3, 3},     // 2.67
      {-8, 1, 3, -3},   // -2.67
      {12, 2, 3, 8},    // exact
      {0, 5, 7, 0},    {0, -5, 7, 0}, {-4, 0, 7, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MulDiv(c.number, c.numerator, c.denominator), c.expected)
        << c.number << " * " << c.numerator << " / " << c.denominator;
  }
}

// The product may exceed an int as long as the quotient fits: 65536 * 65536 is 2^32, which 32 bits
// cannot hold, yet divided by 4096 it is 1048576.
TEST(MulDivTest, ComputesTheProductWithoutOverflow) {
  EXPECT_EQ(MulDiv(INT_MAX, INT_MAX, INT_MAX), INT_MAX);
  EXPECT_EQ(MulDiv(65536, 65536, 4096), 1048576);
  EXPECT_EQ(MulDiv(-65536, 65536, 4096), -1048576);
}

// A zero denominator gives -1 even when the number is zero too. The same -1 is also a proper
// result, as for -1 * 1 / 2 above, so a caller cannot tell failure from the value alone.
TEST(MulDivTest, GivesMinusOneForZeroDenominatorOrAResultThatDoesNotFit) {
  const MulDivCase cases[] = {
      {1, 1, 0, -1},       {0, 0, 0, -1},         {-7, 3, 0, -1},
      {INT_MAX, 2, 1, -1}, {65536, 65536, 1, -1}, {-65536, 65536, 1, -1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MulDiv(c.number, c.numerator, c.denominator), c.expected)
        << c.number << " * " << c.numerator << " / " << c.denominator;
  }
}

// The rows fit width / 26, plus one, halved, with each division dropping its remainder. A width of
// 337 gives 12, then 13 / 2 = 6; 363 gives 13, then 14 / 2 = 7, where a plain 363 / 52 would drop
// to 6.
TEST(AverageCharWidthTest, DropsTheRemainderOfBothDivisions) {
  const struct {
    int width52, expected;
  } cases[] = {
      {0, 0}, {25, 0}, {26, 1}, {77, 1}, {78, 2}, {311, 6}, {337, 6}, {363, 7},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(AverageCharWidth(c.width52), c.expected) << "letters " << c.width52 << " px wide";
  }
}

// Across, a value is multiplied by the average width and divided by 4; down, by the height and
// divided by 8. Halves go away from zero: 399 across is 399 * 6 / 4 = 598.5, so 599.
TEST(DialogUnitsTest, ConvertsBothAxesWithTheirOwnUnit) {
  const struct {
    DialogUnits units;
    int value;
    int x, y;
  } cases[] = {
      // An average width of 6 makes a horizontal unit 1.5 px; a height of 13 makes a
      // vertical unit 1.625 px.
      {{6, 13}, 0, 0, 0},       {{6, 13}, 1, 2, 2},  // 1.5, 1.625
      {{6, 13}, -1, -2, -2},                         // -1.5, -1.625
      {{6, 13}, 2, 3, 3},                            // 3, 3.25
      {{6, 13}, 4, 6, 7},                            // 6, 6.5
      {{6, 13}, -4, -6, -7},                         // -6, -6.5
      {{6, 13}, 399, 599, 648},                      // 598.5, 648.375
      {{6, 13}, 287, 431, 466},                      // 430.5, 466.375
      {{7, 16}, 1, 2, 2},                            // 1.75, 2
      {{7, 16}, 38, 67, 76},                         // 66.5, 76
      {{7, 16}, -1, -2, -2},                         // -1.75, -2
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.units.ToPixelsX(c.value), c.x)
        << c.value << " units across, average width " << c.units.averageWidth;
    EXPECT_EQ(c.units.ToPixelsY(c.value), c.y)
        << c.value << " units down, height " << c.units.height;
  }
}

}  // namespace
}  // namespace zorv::runtime
