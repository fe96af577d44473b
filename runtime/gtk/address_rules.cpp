#include "runtime/gtk/address_rules.h"

#include <gio/gio.h>

#include <algorithm>
#include <array>

#include "runtime/glib_ptr.h"

namespace zorv::runtime::gtk {
namespace {

// What the engine shows in the pane itself. "resource" and the PDF viewer's scheme are the
// engine's own, for pages it makes; everything else would only give an error page.
constexpr std::array<std::string_view, 9> kPaneSchemes = {
    "about",      "blob",     "data",
    "file",       "http",     "https",
    "javascript", "resource", "webkit-pdfjs-viewer"};

// A scheme whose addresses hold an "@" of their own; it is never read as a user name.
constexpr std::string_view kMailScheme = "mailto";

// The part before a colon, when it has the form of a scheme: a letter, then letters, digits,
// "+" and "-". "example.org:8080" and "localhost:80" read as host and port, so a scheme with a
// dot, or one followed by a port number, is not taken for one. Names and schemes are ASCII;
// the C library's character classes would follow the user's locale.
std::string_view SchemePart(std::string_view text) {
  const auto colon = text.find(':');
  if (colon == std::string_view::npos || colon == 0) return {};
  if (!g_ascii_isalpha(text[0])) return {};
  for (char c : text.substr(0, colon)) {
    if (!g_ascii_isalnum(c) && c != '+' && c != '-') return {};
  }
  const std::string_view rest = text.substr(colon + 1);
  if (!rest.empty() && g_ascii_isdigit(rest[0])) return {};
  return text.substr(0, colon);
}

std::string Lower(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](char c) { return g_ascii_tolower(c); });
  return lower;
}

// "name:password@host", with no "//" after the colon: the form of a web address whose
// user-info was typed without a scheme before it.
bool LooksLikeUserInfo(std::string_view text, std::string_view scheme) {
  const std::string_view rest = text.substr(scheme.size() + 1);
  if (rest.starts_with("/")) return false;
  const std::string_view beforePath = rest.substr(0, rest.find_first_of("/?#"));
  return beforePath.find('@') != std::string_view::npos;
}

// The user-info cut out by hand, for a text that GLib cannot parse as a URI: whatever stands
// between "//" and the last "@" of the authority.
std::string WithoutUserInfoByHand(std::string_view uri) {
  const auto slashes = uri.find("//");
  if (slashes == std::string_view::npos) return std::string(uri);
  const auto start = slashes + 2;
  const auto end = uri.find_first_of("/?#", start);
  const std::string_view authority = uri.substr(start, end - start);
  const auto at = authority.rfind('@');
  if (at == std::string_view::npos) return std::string(uri);
  std::string redacted(uri.substr(0, start));
  redacted.append(uri.substr(start + at + 1));
  return redacted;
}

}  // namespace

bool DesktopHandles(std::string_view scheme) {
  const std::string name(scheme);
  const GRef<GAppInfo> handler =
      GRef<GAppInfo>::Adopt(g_app_info_get_default_for_uri_scheme(name.c_str()));
  return static_cast<bool>(handler);
}

std::string SchemeOf(std::string_view uri) { return Lower(SchemePart(uri)); }

bool IsPaneScheme(std::string_view scheme) {
  return std::find(kPaneSchemes.begin(), kPaneSchemes.end(), scheme) != kPaneSchemes.end();
}

std::string AddressToUri(std::string_view text, const SchemeHandled& handled) {
  const std::string address(text);
  if (!address.empty() && address[0] == '/') {
    GChars uri(g_filename_to_uri(address.c_str(), nullptr, nullptr));
    if (uri) return uri.get();
  }
  const std::string_view scheme = SchemePart(address);
  if (scheme.empty()) return "http://" + address;
  const std::string lower = Lower(scheme);
  if (IsPaneScheme(lower) || lower == kMailScheme || !LooksLikeUserInfo(address, scheme) ||
      handled(lower)) {
    return address;
  }
  return "http://" + address;
}

std::string RedactedForLog(std::string_view uri) {
  const std::string address(uri);
  const GUriPtr parsed(g_uri_parse(address.c_str(), G_URI_FLAGS_PARSE_RELAXED, nullptr));
  if (!parsed) return WithoutUserInfoByHand(address);
  if (g_uri_get_userinfo(parsed.get()) == nullptr) return address;
  const GChars partial(g_uri_to_string_partial(parsed.get(), G_URI_HIDE_USERINFO));
  return partial.get();
}

std::string TypedAddressForLog(std::string_view typed, std::string_view uri) {
  std::string redacted = RedactedForLog(uri);
  return redacted == uri ? std::string(typed) : redacted;
}

}  // namespace zorv::runtime::gtk
