// Dialog units: window and control geometry is stored in units of the window's font, so that
// a window keeps its proportions whatever font the machine gives it.
#pragma once

namespace zorv::runtime {

// number × numerator / denominator, rounded to the nearest integer with halves away from zero,
// computed without intermediate overflow. -1 when the denominator is 0 or the result does not
// fit an int.
int MulDiv(int number, int numerator, int denominator);

// The font's average character width from the width in pixels of the 52 letters "A" to "Z"
// and "a" to "z" written in it: (w / 26 + 1) / 2, both divisions dropping the remainder.
int AverageCharWidth(int widthOf52Letters);

// The dialog unit of one font: a horizontal unit is a quarter of the average character width
// and a vertical unit an eighth of the character height.
struct DialogUnits {
  int averageWidth = 0;  // pixels, as AverageCharWidth gives it
  int height = 0;        // the font's full character height in pixels

  int ToPixelsX(int v) const { return MulDiv(v, 2 * averageWidth, 8); }
  int ToPixelsY(int v) const { return MulDiv(v, height, 8); }
};

}  // namespace zorv::runtime
