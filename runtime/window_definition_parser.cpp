// The reader of the stored form of window definitions (its grammar is in window_definition.h).
// It is strict: a definition that the window system would have to guess about is refused with
// the line and the reason, since a silently misread window is harder to find than a message.
#include <glib.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "runtime/ascii_text.h"
#include "runtime/fixed_text.h"
#include "runtime/window_definition.h"

namespace zorv::runtime {
namespace {

// Dialog-unit geometry stays well inside the range where converting it to pixels and adding a
// position to a size cannot overflow.
constexpr int kMaxCoordinate = 32767;

enum class TokenType { kWord, kText };

struct Token {
  TokenType type;
  std::string value;
};

// One line's worth of tokens; the first is always a keyword.
struct Statement {
  int line = 0;
  std::vector<Token> tokens;

  const std::string& keyword() const { return tokens.front().value; }
  std::size_t values() const { return tokens.size() - 1; }
};

// Thrown inside the parser only; ParseWindowModule turns it into a DefinitionError.
struct Failure {
  int line;
  std::string message;
};

[[noreturn]] void Fail(int line, std::string message) { throw Failure{line, std::move(message)}; }

// A stretch of the definition quoted in a message: cut short, at a character's start, and
// without control characters, so that a damaged definition cannot make the message unreadable.
std::string Shown(std::string_view value) {
  std::size_t length = std::min<std::size_t>(value.size(), 40);
  while (length > 0 && length < value.size() && IsContinuationByte(value[length])) --length;
  std::string shown = "'";
  for (const char c : value.substr(0, length)) {
    shown.push_back(static_cast<unsigned char>(c) < 0x20 || c == 0x7f ? '?' : c);
  }
  if (length < value.size()) shown += "...";
  return shown + "'";
}

// What separates tokens: blanks, and the other white space that an edited line may hold.
bool IsSeparator(char c) { return IsBlank(c) || c == '\r' || c == '\v' || c == '\f'; }

// A word ends where a separator, a text or a comment begins.
bool EndsWord(char c) { return IsSeparator(c) || c == '"' || c == '#'; }

std::string ReadText(std::string_view line, std::size_t& pos, int lineNumber) {
  std::string text;
  for (++pos; pos < line.size(); ++pos) {
    const char c = line[pos];
    if (c == '"') {
      ++pos;
      return text;
    }
    if (c == '\\') {
      if (++pos == line.size()) break;
      if (line[pos] != '"' && line[pos] != '\\') {
        Fail(lineNumber, "unknown escape " + Shown(line.substr(pos - 1, 2)) +
                             " in a text: only \\\" and \\\\ are known");
      }
    }
    text.push_back(line[pos]);
  }
  Fail(lineNumber, "a text is not closed: its closing '\"' is missing");
}

std::vector<Statement> Tokenize(std::string_view text) {
  std::vector<Statement> statements;
  int lineNumber = 0;
  while (!text.empty()) {
    const std::size_t newline = text.find('\n');
    const std::string_view line = text.substr(0, newline);
    text = newline == std::string_view::npos ? std::string_view{} : text.substr(newline + 1);
    ++lineNumber;
    // Texts go on to the toolkit, which takes UTF-8 only.
    if (!g_utf8_validate_len(line.data(), line.size(), nullptr)) {
      Fail(lineNumber, "the line is not UTF-8 text");
    }

    Statement statement{lineNumber, {}};
    std::size_t pos = 0;
    while (pos < line.size()) {
      const char c = line[pos];
      if (IsSeparator(c)) {
        ++pos;
      } else if (c == '#') {
        break;
      } else if (c == '"') {
        statement.tokens.push_back({TokenType::kText, ReadText(line, pos, lineNumber)});
      } else {
        const std::size_t end = static_cast<std::size_t>(
            std::find_if(line.begin() + pos, line.end(), EndsWord) - line.begin());
        statement.tokens.push_back({TokenType::kWord, std::string(line.substr(pos, end - pos))});
        pos = end;
      }
    }
    if (statement.tokens.empty()) continue;
    if (statement.tokens.front().type != TokenType::kWord) {
      Fail(lineNumber, "a line must begin with a keyword, not with a text");
    }
    statements.push_back(std::move(statement));
  }
  return statements;
}

void ExpectValues(const Statement& s, std::size_t count) {
  if (s.values() == count) return;
  Fail(s.line, Shown(s.keyword()) + " takes " + std::to_string(count) +
                   (count == 1 ? " value" : " values") + ", not " + std::to_string(s.values()));
}

const Token& ValueAt(const Statement& s, std::size_t index) {
  if (index > s.values()) {
    Fail(s.line, Shown(s.keyword()) + " lacks its value number " + std::to_string(index));
  }
  return s.tokens[index];
}

std::string TextAt(const Statement& s, std::size_t index) {
  const Token& token = ValueAt(s, index);
  if (token.type != TokenType::kText) {
    Fail(s.line, Shown(s.keyword()) + " needs a text in double quotes, not " + Shown(token.value));
  }
  return token.value;
}

const std::string& WordAt(const Statement& s, std::size_t index) {
  const Token& token = ValueAt(s, index);
  if (token.type != TokenType::kWord) {
    Fail(s.line, Shown(s.keyword()) + " needs a word here, not the text " + Shown(token.value));
  }
  return token.value;
}

// The number at `index`; `what` names it in a message, by default the statement's keyword.
int NumberAt(const Statement& s, std::size_t index, int lowest, int highest,
             std::string_view what = {}) {
  const std::string& word = WordAt(s, index);
  const std::string name = Shown(what.empty() ? std::string_view(s.keyword()) : what);
  int value = 0;
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  if (error == std::errc::result_out_of_range ||
      (error == std::errc{} && end == word.data() + word.size() &&
       (value < lowest || value > highest))) {
    Fail(s.line, "number " + Shown(word) + " for " + name + " is outside " +
                     std::to_string(lowest) + " to " + std::to_string(highest));
  }
  if (error != std::errc{} || end != word.data() + word.size()) {
    Fail(s.line, "bad number " + Shown(word) + " for " + name);
  }
  return value;
}

// Remembers which statements a block has had, so that none is given twice.
class Seen {
 public:
  void Once(const Statement& s) { Once(s.line, s.keyword()); }
  void Once(int line, const std::string& what) {
    const auto [it, fresh] = lines_.emplace(what, line);
    if (!fresh) {
      Fail(line,
           Shown(what) + " is given twice (first at line " + std::to_string(it->second) + ")");
    }
  }
  bool Has(const std::string& what) const { return lines_.contains(what); }

 private:
  std::map<std::string, int> lines_;
};

// FONT-DESC: "FACE" points P [weight W] [charset C] [italic], from the value at `index` on.
FontDef ParseFont(const Statement& s, std::size_t index) {
  FontDef font;
  font.face = TextAt(s, index);
  if (font.face.empty()) Fail(s.line, "a font needs the name of its face");
  Seen seen;
  for (std::size_t i = index + 1; i <= s.values(); ++i) {
    const std::string& part = WordAt(s, i);
    if (part == "points") {
      seen.Once(s.line, part);
      font.points = NumberAt(s, ++i, 1, 1000, part);
    } else if (part == "weight") {
      seen.Once(s.line, part);
      font.weight = NumberAt(s, ++i, 0, 1000, part);
    } else if (part == "charset") {
      seen.Once(s.line, part);
      font.charset = NumberAt(s, ++i, 0, 255, part);
    } else if (part == "italic") {
      seen.Once(s.line, part);
      font.italic = true;
    } else {
      Fail(s.line, "unknown font setting " + Shown(part) +
                       ": known are points, weight, charset and italic");
    }
  }
  if (!seen.Has("points")) Fail(s.line, "the font " + Shown(font.face) + " has no 'points'");
  return font;
}

std::optional<ControlKind> KindNamed(std::string_view name) {
  for (int k = 0; k <= static_cast<int>(ControlKind::kOle); ++k) {
    const auto kind = static_cast<ControlKind>(k);
    if (ControlKindName(kind) == name) return kind;
  }
  return std::nullopt;
}

class Parser;

// How a block reads one of its statements into the definition it builds. The parser is passed
// for the statements that open a block of their own.
template <typename Def>
struct Rule {
  std::string_view keyword;
  void (*read)(Parser& parser, const Statement& s, Def& def);
  bool once = true;       // a block gives it at most once
  bool required = false;  // a block must give it
};

template <typename Def, std::size_t N>
const Rule<Def>* RuleFor(const std::array<Rule<Def>, N>& rules, std::string_view keyword) {
  const auto found = std::find_if(rules.begin(), rules.end(), [keyword](const Rule<Def>& rule) {
    return rule.keyword == keyword;
  });
  return found == rules.end() ? nullptr : &*found;
}

// The statements of a block and the keywords that, inside it, mean that its `end` is missing.
template <typename Def, std::size_t N>
struct Grammar {
  std::array<Rule<Def>, N> rules;
  std::initializer_list<std::string_view> enclosing;
  std::string_view where;  // "in a window", for a statement that belongs elsewhere
};

class Parser {
 public:
  explicit Parser(std::vector<Statement> statements) : statements_(std::move(statements)) {}

  ModuleDef ParseModule(std::string_view expectedModule);

  // A window's or a control's block, from its head to its `end`.
  WindowDef ParseWindow(const Statement& head);
  ControlDef ParseControl(const Statement& head, int expectedNumber);

 private:
  const Statement* Next() { return next_ < statements_.size() ? &statements_[next_++] : nullptr; }

  // The one loop over a block's statements: each goes to its keyword's rule, in the order given.
  template <typename Def, std::size_t N>
  void ParseBlock(const Statement& head, const std::string& name, const Grammar<Def, N>& grammar,
                  Def& def);

  std::vector<Statement> statements_;
  std::size_t next_ = 0;
};

std::string Label(const Statement& s, std::size_t index) {
  std::string label = TextAt(s, index);
  if (label.empty()) Fail(s.line, Shown(s.keyword()) + " needs a label that is not empty");
  return label;
}

// The one word that the statement takes; `whose` names what the word describes in a message.
void ExpectWord(const Statement& s, std::string_view word, std::string_view whose) {
  ExpectValues(s, 1);
  if (WordAt(s, 1) == word) return;
  Fail(s.line, "unknown " + s.keyword() + " " + Shown(WordAt(s, 1)) + ": " + std::string(whose) +
                   " can be '" + std::string(word) + "'");
}

void ReadBoxes(const Statement& s, WindowDef& window) {
  if (s.values() == 0) Fail(s.line, "'boxes' needs at least one of system and max");
  Seen seen;
  for (std::size_t i = 1; i <= s.values(); ++i) {
    const std::string& box = WordAt(s, i);
    seen.Once(s.line, box);
    if (box == "system") {
      window.systemMenu = true;
    } else if (box == "max") {
      window.maxBox = true;
    } else {
      Fail(s.line, "unknown box " + Shown(box) + ": known are system and max");
    }
  }
}

bool IsWord(const Statement& s, std::string_view word) {
  return s.values() == 1 && s.tokens[1].type == TokenType::kWord && s.tokens[1].value == word;
}

// Checks that the statement may be given for a control of this kind.
void AppliesTo(const Statement& s, const ControlDef& control,
               std::initializer_list<ControlKind> kinds) {
  if (std::find(kinds.begin(), kinds.end(), control.kind) != kinds.end()) return;
  Fail(s.line, Shown(s.keyword()) + " does not apply to " +
                   std::string(ControlKindName(control.kind)) + " controls");
}

// A statement without values that switches one setting on; for a control, only of the kinds
// given, when any are.
template <typename Def, bool Def::*Setting, ControlKind... Kinds>
void SwitchOn(Parser&, const Statement& s, Def& def) {
  if constexpr (sizeof...(Kinds) > 0) AppliesTo(s, def, {Kinds...});
  ExpectValues(s, 0);
  def.*Setting = true;
}

// A position or a size: two numbers, each from `Lowest` to kMaxCoordinate.
template <typename Def, int Def::*First, int Def::*Second, int Lowest>
void ReadPair(Parser&, const Statement& s, Def& def) {
  ExpectValues(s, 2);
  def.*First = NumberAt(s, 1, Lowest, kMaxCoordinate);
  def.*Second = NumberAt(s, 2, Lowest, kMaxCoordinate);
}

// A control's block sits inside its window's, so its label and its default button are checked
// against the controls the window has already.
void ReadControl(Parser& parser, const Statement& s, WindowDef& window) {
  ControlDef control = parser.ParseControl(s, static_cast<int>(window.controls.size()) + 1);
  for (const ControlDef& earlier : window.controls) {
    if (earlier.label != control.label) continue;
    Fail(s.line, "control label " + Shown(control.label) + " is used twice (first at line " +
                     std::to_string(earlier.line) + ")");
  }
  for (const ControlDef& earlier : window.controls) {
    if (!control.isDefault || !earlier.isDefault) continue;
    Fail(s.line, "window " + Shown(window.label) + " has a default button already (at line " +
                     std::to_string(earlier.line) + ")");
  }
  window.controls.push_back(std::move(control));
}

const Grammar<WindowDef, 11> kWindowGrammar{
    {{
        {"title",
         [](Parser&, const Statement& s, WindowDef& w) {
           ExpectValues(s, 1);
           w.title = TextAt(s, 1);
         }},
        {.keyword = "size",
         .read = &ReadPair<WindowDef, &WindowDef::width, &WindowDef::height, 0>,
         .required = true},
        {"position",
         [](Parser&, const Statement& s, WindowDef& w) {
           ExpectWord(s, "centred", "the window");
           w.centred = true;
         }},
        {"maximize", &SwitchOn<WindowDef, &WindowDef::maximize>},
        {"frame",
         [](Parser&, const Statement& s, WindowDef& w) {
           ExpectWord(s, "resize", "the frame");
           w.resizeFrame = true;
         }},
        {"boxes", [](Parser&, const Statement& s, WindowDef& w) { ReadBoxes(s, w); }},
        {"imm", &SwitchOn<WindowDef, &WindowDef::imm>},
        {"gray", &SwitchOn<WindowDef, &WindowDef::gray>},
        {"background",
         [](Parser&, const Statement& s, WindowDef& w) {
           ExpectValues(s, 3);
           w.background =
               Rgb{NumberAt(s, 1, 0, 255), NumberAt(s, 2, 0, 255), NumberAt(s, 3, 0, 255)};
         }},
        {"font",
         [](Parser&, const Statement& s, WindowDef& w) {
           w.font = IsWord(s, "none") ? DefaultWindowFont() : ParseFont(s, 1);
         }},
        {.keyword = "control", .read = &ReadControl, .once = false},
    }},
    {"window"},
    "in a window",
};

void ReadControlFont(const Statement& s, ControlDef& control) {
  // "window" says outright what a control without a font of its own does anyway.
  if (IsWord(s, "none") || IsWord(s, "window")) return;
  if (s.values() >= 1 && s.tokens[1].type == TokenType::kWord) {
    Fail(s.line, "unknown font " + Shown(s.tokens[1].value) +
                     ": a font is none, window or a face in double quotes");
  }
  control.font = ParseFont(s, 1);
}

const Grammar<ControlDef, 10> kControlGrammar{
    {{
        {.keyword = "at",
         .read = &ReadPair<ControlDef, &ControlDef::x, &ControlDef::y, -kMaxCoordinate>,
         .required = true},
        {.keyword = "size",
         .read = &ReadPair<ControlDef, &ControlDef::width, &ControlDef::height, 0>,
         .required = true},
        {"text",
         [](Parser&, const Statement& s, ControlDef& c) {
           AppliesTo(s, c, {ControlKind::kString, ControlKind::kButton, ControlKind::kPrompt});
           ExpectValues(s, 1);
           c.text = TextAt(s, 1);
         }},
        {"picture",
         [](Parser&, const Statement& s, ControlDef& c) {
           AppliesTo(s, c, {ControlKind::kImage, ControlKind::kEntry});
           ExpectValues(s, 1);
           (c.kind == ControlKind::kImage ? c.picture : c.entryPicture) = TextAt(s, 1);
         }},
        {"use",
         [](Parser&, const Statement& s, ControlDef& c) {
           AppliesTo(s, c, {ControlKind::kEntry});
           ExpectValues(s, 1);
           c.binding = Label(s, 1);
           c.bound = true;
         }},
        {"font", [](Parser&, const Statement& s, ControlDef& c) { ReadControlFont(s, c); }},
        {"trn", &SwitchOn<ControlDef, &ControlDef::trn>},
        {"center", &SwitchOn<ControlDef, &ControlDef::center, ControlKind::kString>},
        {"centered", &SwitchOn<ControlDef, &ControlDef::centered, ControlKind::kImage>},
        {"default", &SwitchOn<ControlDef, &ControlDef::isDefault, ControlKind::kButton>},
    }},
    {"control", "window"},
    "in a control",
};

constexpr std::array kTopKeywords = {"module", "window", "end"};

bool IsKeyword(std::string_view word) {
  return std::find(kTopKeywords.begin(), kTopKeywords.end(), word) != kTopKeywords.end() ||
         RuleFor(kWindowGrammar.rules, word) != nullptr ||
         RuleFor(kControlGrammar.rules, word) != nullptr;
}

[[noreturn]] void Misplaced(const Statement& s, std::string_view where) {
  if (IsKeyword(s.keyword())) {
    Fail(s.line, Shown(s.keyword()) + " does not belong " + std::string(where));
  }
  Fail(s.line, "unknown keyword " + Shown(s.keyword()));
}

ModuleDef Parser::ParseModule(std::string_view expectedModule) {
  const Statement* head = Next();
  if (head == nullptr) Fail(0, "the definition is empty");
  if (head->keyword() != "module") {
    Fail(head->line, "the definition must begin with 'module', not " + Shown(head->keyword()));
  }
  ExpectValues(*head, 1);
  ModuleDef module;
  module.moduleName = TextAt(*head, 1);
  if (module.moduleName != expectedModule) {
    Fail(head->line, "the definition is of module " + Shown(module.moduleName) + ", not of " +
                         Shown(expectedModule));
  }
  std::map<std::string, int> labels;
  while (const Statement* s = Next()) {
    if (s->keyword() != "window") Misplaced(*s, "outside a window");
    WindowDef window = ParseWindow(*s);
    const auto [it, fresh] = labels.emplace(window.label, s->line);
    if (!fresh) {
      Fail(s->line, "window " + Shown(window.label) + " is defined twice (first at line " +
                        std::to_string(it->second) + ")");
    }
    module.windows.push_back(std::move(window));
  }
  return module;
}

template <typename Def, std::size_t N>
void Parser::ParseBlock(const Statement& head, const std::string& name,
                        const Grammar<Def, N>& grammar, Def& def) {
  Seen seen;
  for (;;) {
    const Statement* s = Next();
    if (s == nullptr) Fail(head.line, name + " has no 'end'");
    const std::string& key = s->keyword();
    if (key == "end") {
      ExpectValues(*s, 0);
      break;
    }
    if (std::find(grammar.enclosing.begin(), grammar.enclosing.end(), key) !=
        grammar.enclosing.end()) {
      Fail(s->line, Shown(key) + " inside " + name + ": its 'end' is missing");
    }
    const Rule<Def>* rule = RuleFor(grammar.rules, key);
    if (rule == nullptr) Misplaced(*s, grammar.where);
    if (rule->once) seen.Once(*s);
    rule->read(*this, *s, def);
  }
  for (const Rule<Def>& rule : grammar.rules) {
    const std::string keyword(rule.keyword);
    if (rule.required && !seen.Has(keyword)) Fail(head.line, name + " has no '" + keyword + "'");
  }
}

WindowDef Parser::ParseWindow(const Statement& head) {
  ExpectValues(head, 1);
  WindowDef window;
  window.label = Label(head, 1);
  ParseBlock(head, "window " + Shown(window.label), kWindowGrammar, window);
  return window;
}

ControlDef Parser::ParseControl(const Statement& head, int expectedNumber) {
  ExpectValues(head, 3);
  ControlDef control;
  control.line = head.line;
  control.number = NumberAt(head, 1, 1, 65535);
  if (control.number != expectedNumber) {
    Fail(head.line, "control number " + std::to_string(control.number) +
                        " is out of order: the next control is number " +
                        std::to_string(expectedNumber));
  }
  const std::string& kindName = WordAt(head, 2);
  const std::optional<ControlKind> kind = KindNamed(kindName);
  if (!kind) Fail(head.line, "unknown control kind " + Shown(kindName));
  control.kind = *kind;
  control.label = Label(head, 3);
  ParseBlock(head, "control " + std::to_string(control.number), kControlGrammar, control);
  return control;
}

}  // namespace

std::variant<ModuleDef, DefinitionError> ParseWindowModule(std::string_view text,
                                                           std::string_view expectedModule) {
  try {
    return Parser(Tokenize(text)).ParseModule(expectedModule);
  } catch (const Failure& failure) {
    return DefinitionError{failure.line, failure.message};
  }
}

}  // namespace zorv::runtime
