// The rules by which a typed address becomes the URI that the pane loads, which schemes stay in
// the pane, and what the debug log shows of an address.
#include "runtime/gtk/address_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace zorv::runtime::gtk {
namespace {

// A desktop with a handler for "tel" and for "im" alone, so that the rows do not depend on what
// this machine has installed.
bool TestDesktopHandles(std::string_view scheme) { return scheme == "tel" || scheme == "im"; }

struct UriRow {
  const char* typed;
  const char* uri;
};

TEST(AddressToUri, FollowsTheTypedForm) {
  const UriRow rows[] = {
      {"/tmp/page.htm", "file:///tmp/page.htm"},
      {"/tmp/sp ace #1 100%.htm", "file:///tmp/sp%20ace%20%231%20100%25.htm"},
      {"example.org/x", "http://example.org/x"},
      {"example.org:8080/x", "http://example.org:8080/x"},
      {"localhost:80", "http://localhost:80"},
      {"12", "http://12"},
      {"https://example.org/", "https://example.org/"},
      {"HTTP://example.org/", "HTTP://example.org/"},
      {"file:///tmp/x", "file:///tmp/x"},
      {"javascript:alert(1)", "javascript:alert(1)"},
      {"data:text/html,<b>x</b>", "data:text/html,<b>x</b>"},
      {"about:blank", "about:blank"},
      {"mailto:someone@example.org", "mailto:someone@example.org"},
      {"MailTo:someone@example.org", "MailTo:someone@example.org"},
      {"tel:+4912345", "tel:+4912345"},
      {"unknown:thing", "unknown:thing"},
      // User-info typed without a scheme: the word before the colon is a user name.
      {"user:secret@127.0.0.1", "http://user:secret@127.0.0.1"},
      {"user:secret@127.0.0.1:9/path", "http://user:secret@127.0.0.1:9/path"},
      {"user:secret@example.org/a@b", "http://user:secret@example.org/a@b"},
      // A scheme that the desktop opens keeps its "@".
      {"im:someone@example.org", "im:someone@example.org"},
      // An "@" after the path begins, or after "//", belongs to the scheme's own address.
      {"unknown:path/with@sign", "unknown:path/with@sign"},
      {"unknown://user@host", "unknown://user@host"},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(AddressToUri(row.typed, &TestDesktopHandles), row.uri) << row.typed;
  }
}

struct SchemeRow {
  const char* uri;
  const char* scheme;
  bool pane;
};

TEST(Schemes, ThePaneShowsWebAndLocalAddressesAndNothingElse) {
  const SchemeRow rows[] = {
      {"http://example.org/", "http", true},
      {"HTTPS://example.org/", "https", true},
      {"file:///tmp/x", "file", true},
      {"data:text/plain,x", "data", true},
      {"about:blank", "about", true},
      {"blob:http://example.org/1", "blob", true},
      {"javascript:void(0)", "javascript", true},
      {"mailto:someone@example.org", "mailto", false},
      {"tel:+4912345", "tel", false},
      {"ftp://example.org/", "ftp", false},
      {"x-custom+thing:a1", "x-custom+thing", false},
      {"example.org:8080", "", false},
      {"no scheme here", "", false},
      {":nothing", "", false},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(SchemeOf(row.uri), row.scheme) << row.uri;
    EXPECT_EQ(IsPaneScheme(SchemeOf(row.uri)), row.pane) << row.uri;
  }
}

struct LogRow {
  const char* typed;
  const char* logged;
};

TEST(LogRedaction, NoUserInfoReachesTheLog) {
  const LogRow rows[] = {
      {"/tmp/page.htm", "/tmp/page.htm"},
      {"example.org/x", "example.org/x"},
      {"http://user:secret@127.0.0.1:9/", "http://127.0.0.1:9/"},
      {"user:secret@127.0.0.1", "http://127.0.0.1"},
      {"user:secret@127.0.0.1:9/path?q=1#f", "http://127.0.0.1:9/path?q=1#f"},
      {"https://secret@example.org/", "https://example.org/"},
      {"user:secret@exa mple.org/", "http://exa%20mple.org/"},
      {"http://user:se cret@example.org/", "http://example.org/"},
      {"mailto:someone@example.org", "mailto:someone@example.org"},
      {"javascript:alert(1)", "javascript:alert(1)"},
  };
  for (const auto& row : rows) {
    const std::string uri = AddressToUri(row.typed, &TestDesktopHandles);
    const std::string logged = TypedAddressForLog(row.typed, uri);
    EXPECT_EQ(logged, row.logged) << row.typed;
    EXPECT_EQ(logged.find("secret"), std::string::npos) << row.typed;
  }
}

TEST(LogRedaction, LoadedUrisLoseTheirUserInfo) {
  EXPECT_EQ(RedactedForLog("http://user:secret@127.0.0.1/x"), "http://127.0.0.1/x");
  EXPECT_EQ(RedactedForLog("http://user%40x:s%3Aecret@host/"), "http://host/");
  EXPECT_EQ(RedactedForLog("file:///tmp/a:b@c"), "file:///tmp/a:b@c");
  EXPECT_EQ(RedactedForLog(""), "");
}

}  // namespace
}  // namespace zorv::runtime::gtk
