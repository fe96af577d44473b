/*
 * Tests the parser for the text form of window definitions, the loading of a definition from the
 * program's resources, and the wording of errors. The guide window is written out once as a table
 * of expected values, and both the file in the source tree and the bundled resource are compared
 * with it. Small inline definitions cover the syntax and the defaults. Damaged ones are put
 * together by InWindow() and Control(), whose fixed line layout is what the expected line numbers
 * are counted from, so a change to either helper shifts those numbers.
 */
#include "runtime/window_definition.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace zorv::runtime {
namespace {

// Passed to the parser as the module the text must belong to; a text that names another module is
// refused, as the "other module" case shows.
constexpr std::string_view kModule = "ZORV$ZORV001";

// Reads in binary mode so that line endings arrive as stored. A missing file gives an empty
// string, which the caller has to check.
std::string ReadSourceFile(const std::string& relative) {
  std::ifstream in(std::string(ZORV_SOURCE_DIR) + "/" + relative, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// On a parse error it records a failure and returns an empty module, because ASSERT macros cannot
// be used in a function that returns a value. The test then carries on, so callers must assert the
// number of windows before they index into them.
ModuleDef ParseGood(std::string_view text) {
  auto parsed = ParseWindowModule(text, kModule);
  if (auto* error = std::get_if<DefinitionError>(&parsed)) {
    ADD_FAILURE() << "unexpected error: " << error->Describe();
    return {};
  }
  return std::get<ModuleDef>(std::move(parsed));
}

// The guide window as its definition must describe it.

struct ExpectedControl {
  int number;
  std::string label;
  ControlKind kind;
  // An empty binding also stands for "not bound": ExpectGuideWindow() derives the expected bound
  // flag from it.
  std::string text, picture, entryPicture, binding;
  int x, y, width, height;
  // Empty when the control states no font of its own, which is different from stating the window's
  // font again.
  std::optional<FontDef> font;
  std::string flags;  // the switches that are on, as Flags() names them
};

// Takes italic last so that it can be left out, whereas FontDef has it before the charset. Keep
// the two orders in mind when adding a parameter.
FontDef Font(std::string face, int points, int weight, int charset, bool italic = false) {
  return FontDef{std::move(face), points, weight, italic, charset};
}

// The control's switches that are on, by name, in the order of the stored form's keywords.
std::string Flags(const ControlDef& c) {
  std::string flags;
  for (const auto& [on, name] :
       {std::pair{c.trn, "trn"}, std::pair{c.centered, "centered"}, std::pair{c.center, "center"},
        std::pair{c.isDefault, "default"}}) {
    // A space goes only between names, so trn and isDefault together give "trn default", and no
    // switches give an empty string.
    if (on) flags += flags.empty() ? name : std::string(" ") + name;
  }
  return flags;
}

// Rows stand in the order of the definition, since the comparison goes by index and not by label.
// A control added to the shipped file needs its row at the same place here.
std::vector<ExpectedControl> GuideWindowControls() {
  const auto none = std::nullopt;
  const bool italic = true;
  return {
      // no. label        kind                  text         picture             entry    use
      {1, "?OLE", ControlKind::kOle, "", "", "", "", 2, 29, 397, 239, none, "trn"},
      {2, "?IMAGE1", ControlKind::kImage, "", "logo.gif", "", "", 1, -1, 38, 30, none, "centered"},
      {3, "?IMAGE2", ControlKind::kImage, "", "company_name.gif", "", "", 37, -1, 217, 30, none,
       "centered"},
      {4, "?PANEL1", ControlKind::kPanel, "", "", "", "", 263, 0, 135, 28, none, ""},
      {5, "?STRING1", ControlKind::kString, "Quorendal", "", "", "", 266, 6, 130, 9,
       Font("Times New Roman", 10, 400, 0, italic), "trn"},
      {6, "?STRING2", ControlKind::kString, "ZORV", "", "", "", 319, 15, 20, 12,
       Font("Tahoma", 12, 700, 178), "trn center"},
      {7, "?BUTTON1", ControlKind::kButton, "GO", "", "", "", 261, 271, 28, 13,
       Font("Times New Roman", 12, 400, 0), "trn default"},
      {8, "?PROMPT1", ControlKind::kPrompt, "Address :", "", "", "", 3, 272, 33, 9,
       Font("Times New Roman", 12, 400, 178), ""},
      {9, "?LOC:SITE", ControlKind::kEntry, "", "", "@s255", "LOC:SITE", 37, 273, 222, 10,
       Font("MS Sans Serif", 8, 400, 0), ""},
      {10, "?BUTTON2", ControlKind::kButton, "Home", "", "", "", 353, 272, 45, 13,
       Font("Times New Roman", 12, 400, 0), "trn"},
  };
}

void ExpectGuideWindow(const WindowDef& window) {
  EXPECT_EQ(window.label, "P1$EDITWINDOW");
  EXPECT_EQ(window.title, "ZORV - Quorendal ");
  EXPECT_EQ(window.width, 399);
  EXPECT_EQ(window.height, 287);
  EXPECT_TRUE(window.maximize);
  EXPECT_TRUE(window.resizeFrame);
  EXPECT_TRUE(window.systemMenu);
  EXPECT_TRUE(window.maxBox);
  EXPECT_TRUE(window.imm);
  EXPECT_TRUE(window.gray);
  EXPECT_TRUE(window.centred);
  EXPECT_EQ(window.background, (Rgb{223, 238, 244}));
  // Weight and charset are the parser's defaults; a file that leaves them out and one that states
  // the same values both pass.
  EXPECT_EQ(window.font, (FontDef{"System", 8, kDefaultFontWeight, false, kDefaultCharset}));

  const auto expected = GuideWindowControls();
  // Guards the indexing below. An ASSERT in a helper leaves only the helper, so the calling test
  // would go on; here both callers have nothing left to do after the call.
  ASSERT_EQ(window.controls.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const ExpectedControl& e = expected[i];
    const ControlDef& c = window.controls[i];
    SCOPED_TRACE(e.label);
    EXPECT_EQ(c.number, e.number);
    EXPECT_EQ(c.label, e.label);
    EXPECT_EQ(c.kind, e.kind);
    EXPECT_EQ(c.text, e.text);
    EXPECT_EQ(c.picture, e.picture);
    EXPECT_EQ(c.entryPicture, e.entryPicture);
    EXPECT_EQ(c.binding, e.binding);
    // A control must be marked as bound exactly when the table gives it a binding, so a bound flag
    // with no name fails too.
    EXPECT_EQ(c.bound, !e.binding.empty());
    EXPECT_EQ(c.x, e.x);
    EXPECT_EQ(c.y, e.y);
    EXPECT_EQ(c.width, e.width);
    EXPECT_EQ(c.height, e.height);
    EXPECT_EQ(c.font, e.font);
    EXPECT_EQ(Flags(c), e.flags);
    // The table holds no line numbers, so that comments or blank lines can be added to the shipped
    // file freely. It is only checked that a line was recorded, counting from 1.
    EXPECT_GT(c.line, 0);
  }
}

TEST(GuideWindowDefinitionTest, ShippedFileHoldsTheOneGuideWindow) {
  const std::string text = ReadSourceFile("resources/zorv001.window");
  ASSERT_FALSE(text.empty());
  // The very first line must be exactly this and end in a bare line feed. A comment above it or a
  // carriage return would parse, but fails here.
  EXPECT_TRUE(text.starts_with("module \"ZORV$ZORV001\"\n"));
  const ModuleDef module = ParseGood(text);
  EXPECT_EQ(module.moduleName, kModule);
  ASSERT_EQ(module.windows.size(), 1u);
  ExpectGuideWindow(module.windows[0]);
}

// Goes the whole way by module name and window label, through the resource lookup and the parser,
// and must end at the same window as the source file does.
TEST(GuideWindowDefinitionTest, LoadsFromTheProgramsResources) {
  auto loaded = LoadWindowDefinition(kModule, "P1$EDITWINDOW");
  // The streamed message is evaluated only when the assertion fails. Otherwise std::get would
  // throw here, as the variant then holds a window.
  ASSERT_TRUE(std::holds_alternative<WindowDef>(loaded))
      << std::get<DefinitionError>(loaded).Describe();
  ExpectGuideWindow(std::get<WindowDef>(loaded));
}

// Two separate failures: no resource for the module, where the message also gives the derived
// resource name, and a module that loads but lacks the window. Neither message carries a line,
// since no line of a definition is at fault.
TEST(LoadWindowDefinitionTest, NamesTheMissingResourceOrWindow) {
  auto noModule = LoadWindowDefinition("ZORV$ZORV002", "P1$EDITWINDOW");
  ASSERT_TRUE(std::holds_alternative<DefinitionError>(noModule));
  EXPECT_EQ(std::get<DefinitionError>(noModule).Describe(),
            "no window definition resource ZORV002_RSC for module ZORV$ZORV002");

  auto noWindow = LoadWindowDefinition(kModule, "P1$OTHERWINDOW");
  ASSERT_TRUE(std::holds_alternative<DefinitionError>(noWindow));
  EXPECT_EQ(std::get<DefinitionError>(noWindow).Describe(),
            "module ZORV$ZORV001 has no window P1$OTHERWINDOW");
}

// The stored form itself.

TEST(WindowDefinitionFormTest, ReadsEscapesCommentsAndLineEndings) {
  // The first window uses CRLF and the second bare line feeds, and the last "end" has no line
  // ending at all; all three must be accepted. The text also covers a tab as indentation, font
  // settings in another order, negative coordinates, an empty text and a size of zero.
  const ModuleDef module = ParseGood(
      "# a comment before the module line\r\n"
      "module \"ZORV$ZORV001\"   # and after it\r\n"
      "window \"W1\"\r\n"
      "  title \"a \\\"quoted\\\" \\\\ # not a comment\"\r\n"
      "  size 10 20\r\n"
      "  font \"Tahoma\" charset 178 points 9\r\n"
      "  control 1 STRING \"?S\"\r\n"
      "    at -3 -4\r\n"
      "    size 5 6\r\n"
      "    text \"\"\r\n"
      "  end\r\n"
      "end\r\n"
      "window \"W2\"\n"
      "\tsize 0 0\n"
      "end");
  ASSERT_EQ(module.windows.size(), 2u);
  const WindowDef& w1 = module.windows[0];
  // Inside quotes a # is ordinary text, while the same sign after the module line starts a
  // comment.
  EXPECT_EQ(w1.title, "a \"quoted\" \\ # not a comment");
  EXPECT_EQ(w1.font, (FontDef{"Tahoma", 9, kDefaultFontWeight, false, 178}));
  ASSERT_EQ(w1.controls.size(), 1u);
  EXPECT_EQ(w1.controls[0].x, -3);
  EXPECT_EQ(w1.controls[0].y, -4);
  // Comments count as lines: comment 1, module 2, window 3, title 4, size 5, font 6, control 7.
  EXPECT_EQ(w1.controls[0].line, 7);
  EXPECT_FALSE(w1.background.has_value());
  EXPECT_EQ(module.windows[1].label, "W2");
}

TEST(WindowDefinitionFormTest, LeavesWhatIsNotGivenAtItsDefault) {
  const ModuleDef module = ParseGood(
      "module \"ZORV$ZORV001\"\n"
      "window \"W\"\n"
      "  size 1 1\n"
      "  control 1 PANEL \"?P\"\n"
      "    at 0 0\n"
      "    size 1 1\n"
      "  end\n"
      "end\n");
  ASSERT_EQ(module.windows.size(), 1u);
  const WindowDef& w = module.windows[0];
  // A window without a font line gets the default font, whereas a control without one keeps its
  // font empty, as checked below.
  EXPECT_EQ(w.font, DefaultWindowFont());
  EXPECT_EQ(w.font.face, "System");
  EXPECT_EQ(w.font.points, 8);
  EXPECT_FALSE(w.maximize || w.resizeFrame || w.systemMenu || w.maxBox || w.imm || w.gray ||
               w.centred);
  ASSERT_EQ(w.controls.size(), 1u);
  const ControlDef& c = w.controls[0];
  EXPECT_FALSE(c.font.has_value());
  EXPECT_FALSE(c.trn || c.bound || c.isDefault);
}

// One broken definition with the error it must cause. The name is used only in the trace of a
// failing case.
struct DamagedCase {
  std::string name;
  std::string text;
  // Counted from 1; 0 means that the error belongs to no line, as for an empty definition.
  int line;
  // Needs to be only a part of the message, so the wording around it may change.
  std::string fragment;
};

// A module with one window; `body` is put inside the window, from line 4 on.
std::string InWindow(const std::string& body) {
  return "module \"ZORV$ZORV001\"\n"
         "window \"P1$EDITWINDOW\"\n"
         "  size 399 287\n" +
         body + "end\n";
}

// A control block; with the defaults it is a good one that takes four lines.
struct ControlText {
  // The cases set these fields with designated initializers, which must follow the order of
  // declaration. Moving a field breaks cases that name several.
  std::string kind = "PANEL";
  int number = 1;
  std::string label = "?C";
  std::string at = "1 2";
  std::string size = "3 4";
  // Each line in here must bring its own indentation and line feed.
  std::string extra = "";  // lines after the geometry
  std::string end = "end";
};

std::string Control(const ControlText& c) {
  return "  control " + std::to_string(c.number) + " " + c.kind + " \"" + c.label + "\"\n" +
         "    at " + c.at + "\n    size " + c.size + "\n" + c.extra + "  " + c.end + "\n";
}

// The line follows a pattern. A bad statement is reported where it stands, and a repeated one at
// its second use, with the first named in the message. A block that lacks a required statement, or
// is still open when the text ends, is reported at its opening line. If a new block starts too
// early, the line is that of the new block. The NUL byte case passes an explicit length of 14,
// because a plain literal would be cut at the NUL.
std::vector<DamagedCase> DamagedCases() {
  return {
      {"empty", "", 0, "empty"},
      {"only comments", "# nothing\n\n   # here\n", 0, "empty"},
      {"no module line", "window \"P1$EDITWINDOW\"\nend\n", 1, "must begin with 'module'"},
      {"other module", "\nmodule \"ZORV$ZORV002\"\n", 2, "of module 'ZORV$ZORV002'"},
      {"module name not quoted", "module ZORV$ZORV001\n", 1, "needs a text in double quotes"},
      {"unknown keyword", InWindow("  sise 1 2\n"), 4, "unknown keyword 'sise'"},
      {"keyword of another block", InWindow("  at 1 2\n"), 4, "'at' does not belong in a window"},
      {"statement outside a window", InWindow("") + "title \"x\"\n", 5,
       "'title' does not belong outside a window"},
      {"unknown control kind", InWindow(Control({.kind = "BUTON"})), 4,
       "unknown control kind 'BUTON'"},
      {"control kind in lower case", InWindow(Control({.kind = "button"})), 4,
       "unknown control kind 'button'"},
      {"bad number", InWindow(Control({.size = "3x 4"})), 6, "bad number '3x' for 'size'"},
      {"number with a plus sign", InWindow(Control({.at = "+1 2"})), 5, "bad number '+1' for 'at'"},
      {"number too large for an int", InWindow(Control({.at = "99999999999 2"})), 5,
       "number '99999999999' for 'at' is outside"},
      {"coordinate out of range", InWindow(Control({.at = "-40000 2"})), 5,
       "outside -32767 to 32767"},
      {"negative size", "module \"ZORV$ZORV001\"\nwindow \"W\"\n  size -1 5\nend\n", 3,
       "'-1' for 'size' is outside 0 to 32767"},
      {"colour out of range", InWindow("  background 223 256 244\n"), 4, "'256'"},
      {"too few values", InWindow("  background 223 238\n"), 4,
       "'background' takes 3 values, not 2"},
      {"value after end", InWindow(Control({.end = "end x"})), 7, "'end' takes 0 values, not 1"},
      {"title as a word", InWindow("  title ZORV\n"), 4, "'title' needs a text in double quotes"},
      {"text not closed", InWindow("  title \"ZORV\n"), 4, "closing '\"' is missing"},
      {"unknown escape", InWindow("  title \"a\\n\"\n"), 4, "unknown escape '\\n'"},
      {"not UTF-8", InWindow("  title \"caf\xe9\"\n"), 4, "not UTF-8"},
      {"nul byte", InWindow(std::string("  title \"a\0b\"\n", 14)), 4, "not UTF-8"},
      {"text at the start of a line", InWindow("  \"title\"\n"), 4, "must begin with a keyword"},
      {"statement given twice", InWindow("  title \"a\"\n  title \"b\"\n"), 5,
       "'title' is given twice (first at line 4)"},
      {"window without size", "module \"ZORV$ZORV001\"\nwindow \"W\"\nend\n", 2,
       "window 'W' has no 'size'"},
      {"window without end", "module \"ZORV$ZORV001\"\n\nwindow \"W\"\n  size 1 1\n", 3,
       "window 'W' has no 'end'"},
      {"window inside a window", InWindow("  window \"X\"\n"), 4, "its 'end' is missing"},
      {"control without end at the end",
       "module \"ZORV$ZORV001\"\nwindow \"W\"\n  size 1 1\n"
       "  control 1 PANEL \"?P\"\n    at 0 0\n",
       4, "control 1 has no 'end'"},
      {"control without end before the next",
       InWindow("  control 1 PANEL \"?P\"\n    at 0 0\n    size 1 1\n" + Control({.number = 2})), 7,
       "'control' inside control 1: its 'end' is missing"},
      {"control without position", InWindow("  control 1 PANEL \"?P\"\n    size 1 1\n  end\n"), 4,
       "control 1 has no 'at'"},
      {"control without size", InWindow("  control 1 PANEL \"?P\"\n    at 1 1\n  end\n"), 4,
       "control 1 has no 'size'"},
      {"control number out of order", InWindow(Control({}) + Control({.number = 3, .label = "?D"})),
       8, "control number 3 is out of order: the next control is number 2"},
      {"duplicate control label", InWindow(Control({}) + Control({.number = 2})), 8,
       "control label '?C' is used twice (first at line 4)"},
      {"empty control label", InWindow(Control({.label = ""})), 4, "not empty"},
      {"duplicate window label", InWindow("") + "window \"P1$EDITWINDOW\"\n  size 1 1\nend\n", 5,
       "window 'P1$EDITWINDOW' is defined twice (first at line 2)"},
      {"statement for another kind",
       InWindow(Control({.kind = "BUTTON", .extra = "    picture \"logo.gif\"\n"})), 7,
       "'picture' does not apply to BUTTON controls"},
      {"binding of a string",
       InWindow(Control({.kind = "STRING", .extra = "    use \"LOC:SITE\"\n"})), 7,
       "'use' does not apply to STRING controls"},
      {"second default button",
       InWindow(Control({.kind = "BUTTON", .extra = "    default\n"}) +
                Control({.kind = "BUTTON", .number = 2, .label = "?D", .extra = "    default\n"})),
       9, "has a default button already (at line 4)"},
      {"font without points",
       InWindow(
           Control({.kind = "STRING", .extra = "    font \"Tahoma\" weight 700 charset 178\n"})),
       7, "the font 'Tahoma' has no 'points'"},
      {"unknown font setting",
       InWindow(Control({.kind = "STRING", .extra = "    font \"Tahoma\" points 12 bold\n"})), 7,
       "unknown font setting 'bold'"},
      {"bad font number",
       InWindow(Control({.kind = "STRING", .extra = "    font \"Tahoma\" points 12 weight 70x\n"})),
       7, "bad number '70x' for 'weight'"},
      {"unknown font word", InWindow(Control({.kind = "STRING", .extra = "    font default\n"})), 7,
       "unknown font 'default'"},
      {"font setting without its number",
       InWindow(Control({.kind = "STRING", .extra = "    font \"Tahoma\" points\n"})), 7,
       "lacks its value number 3"},
      {"frame other than resize", InWindow("  frame double\n"), 4, "unknown frame 'double'"},
      {"unknown box", InWindow("  boxes system min\n"), 4, "unknown box 'min'"},
  };
}

TEST(WindowDefinitionFormTest, RefusesDamagedDefinitionsNamingTheLine) {
  for (const DamagedCase& c : DamagedCases()) {
    SCOPED_TRACE(c.name + ":\n" + c.text);
    auto parsed = ParseWindowModule(c.text, kModule);
    // Must come before std::get, which throws on the wrong alternative. It also ends the test at
    // the first damaged text that is accepted, so later cases are not run then.
    ASSERT_TRUE(std::holds_alternative<DefinitionError>(parsed));
    const DefinitionError& error = std::get<DefinitionError>(parsed);
    EXPECT_EQ(error.line, c.line) << error.message;
    EXPECT_NE(error.message.find(c.fragment), std::string::npos) << error.message;
  }
}

// Pieces quoted from a damaged text are limited to 40 bytes, with dots to mark the cut, and a
// control character is shown as a question mark.
TEST(WindowDefinitionFormTest, QuotesDamagedPiecesShortAndPrintable) {
  const struct {
    std::string keyword, shown;
  } cases[] = {
      {"sise\x01x", "'sise?x'"},
      {std::string(200, 'x'), "'" + std::string(40, 'x') + "...'"},
      // Cut before a two-byte letter that would straddle the limit, not through it.
      {std::string(39, 'x') + "\xc3\xa9yyy", "'" + std::string(39, 'x') + "...'"},
  };
  for (const auto& c : cases) {
    auto parsed = ParseWindowModule(InWindow("  " + c.keyword + "\n"), kModule);
    ASSERT_TRUE(std::holds_alternative<DefinitionError>(parsed));
    // Compares the whole message, unlike the table of damaged cases, so that nothing can follow
    // the shortened piece unnoticed.
    EXPECT_EQ(std::get<DefinitionError>(parsed).message, "unknown keyword " + c.shown);
  }
}

TEST(DefinitionErrorTest, DescribesWhereBeforeWhat) {
  EXPECT_EQ((DefinitionError{12, "unknown control kind 'BUTON'", "ZORV001_RSC"}).Describe(),
            "ZORV001_RSC, line 12: unknown control kind 'BUTON'");
  EXPECT_EQ((DefinitionError{3, "bad number 'x' for 'at'"}).Describe(),
            "line 3: bad number 'x' for 'at'");
  EXPECT_EQ((DefinitionError{0, "no window"}).Describe(), "no window");
}

}  // namespace
}  // namespace zorv::runtime
