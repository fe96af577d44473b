// Stored window definitions: what a window and its controls look like, as the window system
// reads them from a module's definition resource before it builds a window.
//
// The stored form is a line-based text (see resources/zorv001.window for a commented example):
//
//   module "ZORV$ZORV001"            the first statement: the module the definitions belong to
//   window "P1$EDITWINDOW"           a window, up to its `end`
//     title "..."  size W H  position centred  maximize  frame resize  boxes system max
//     imm  gray  background R G B  font none | font FONT-DESC
//     control N KIND "LABEL"         a control, up to its `end`; N counts the controls from 1
//       at X Y  size W H  text "..."  picture "..."  use "VARIABLE"
//       font none | font window | font FONT-DESC  trn  center  centered  default
//     end
//   end
//
// with FONT-DESC = "FACE" points P [weight W] [charset C] [italic]. One statement to a line; `#`
// starts a comment; texts are in double quotes, with \" and \\ for a quote and a backslash.
// Positions and sizes are in dialog units of the window's font.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace zorv::runtime {

// The kinds of control the window system can build. The control-kind table has one entry per
// kind, in this order.
enum class ControlKind { kString, kImage, kEntry, kButton, kPrompt, kPanel, kOle };

// The kind's name as the stored form spells it: "STRING", "IMAGE", ...
std::string_view ControlKindName(ControlKind kind);

// A weight of 0 asks for the face's default weight.
inline constexpr int kDefaultFontWeight = 0;
// Character set 1 asks for the face's own character set.
inline constexpr int kDefaultCharset = 1;

struct FontDef {
  std::string face;
  int points = 0;
  int weight = kDefaultFontWeight;  // 400 is normal, 700 bold
  bool italic = false;
  int charset = kDefaultCharset;  // 0 is ANSI, 178 Arabic, ...

  friend bool operator==(const FontDef&, const FontDef&) = default;
};

// The font of a window whose definition gives none: it sets the dialog unit.
FontDef DefaultWindowFont();

struct Rgb {
  int red = 0, green = 0, blue = 0;  // each 0 to 255

  friend bool operator==(const Rgb&, const Rgb&) = default;
};

struct ControlDef {
  int number = 0;     // 1 for the first control of the window, in creation and tab order
  std::string label;  // "?BUTTON1"
  ControlKind kind = ControlKind::kString;
  std::string text;          // STRING, BUTTON and PROMPT
  std::string picture;       // IMAGE: the picture's file name
  std::string entryPicture;  // ENTRY: the edit picture, "@s255"
  bool bound = false;        // ENTRY: takes one of the variables the caller supplies
  std::string binding;       // the name of the bound variable, as the definition gives it
  int x = 0, y = 0, width = 0, height = 0;
  // The control's own font; none when it has no font of its own and takes the window's
  // (`font none` and `font window` both say so).
  std::optional<FontDef> font;
  bool trn = false;        // transparent: paints no background of its own
  bool centered = false;   // IMAGE: the picture at its natural size, centred
  bool center = false;     // STRING: the text centred in the control's width
  bool isDefault = false;  // BUTTON: the window's default button
  int line = 0;            // where the control begins in the stored text
};

struct WindowDef {
  std::string label;
  std::string title;
  int width = 0, height = 0;  // the client area when the window is not maximized
  bool maximize = false;
  bool resizeFrame = false;
  bool systemMenu = false;
  bool maxBox = false;
  bool imm = false;  // reports size changes at once
  bool gray = false;
  bool centred = false;  // no position: centred in the primary monitor's work area
  // None when the definition gives no colour: the toolkit's own, or its face colour for `gray`.
  std::optional<Rgb> background;
  FontDef font = DefaultWindowFont();
  std::vector<ControlDef> controls;
};

struct ModuleDef {
  std::string moduleName;
  std::vector<WindowDef> windows;
};

struct DefinitionError {
  int line = 0;  // 0 when the error is not about a line of the stored text
  std::string message;
  std::string resource = {};  // the resource the text came from, when it came from one

  // "ZORV001_RSC, line 12: unknown control kind 'BUTON'": the message after where it is.
  std::string Describe() const;
};

// Parses a module's stored definitions. The text must begin with the module name asked for.
std::variant<ModuleDef, DefinitionError> ParseWindowModule(std::string_view text,
                                                           std::string_view expectedModule);

// Finds the definition resource of a module among the program's resources and, in it, the
// window of a label.
std::variant<WindowDef, DefinitionError> LoadWindowDefinition(std::string_view moduleName,
                                                              std::string_view label);

}  // namespace zorv::runtime
