#include "runtime/gtk/browser_component.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <memory>

#include "runtime/gtk/gobject_ptr.h"
#include "runtime/gtk/local_file_uri.h"
#include "runtime/gtk/ole_host.h"
#include "runtime/log.h"

namespace zorv::runtime::gtk {
namespace {

// Names and schemes are ASCII; the C library's character classes would follow the user's
// locale, which the toolkit has switched on by now.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return g_ascii_tolower(x) == g_ascii_tolower(y);
         });
}

// A scheme is letters, digits, "+", "-" and "." before a colon. "example.org:8080" and
// "localhost:80" read as host and port, so a scheme with a dot, or one followed by a port
// number, is not taken for one.
bool HasScheme(std::string_view text) {
  const auto colon = text.find(':');
  if (colon == std::string_view::npos || colon == 0) return false;
  if (!g_ascii_isalpha(text[0])) return false;
  for (char c : text.substr(0, colon)) {
    if (!g_ascii_isalnum(c) && c != '+' && c != '-') return false;
  }
  const std::string_view rest = text.substr(colon + 1);
  return rest.empty() || !g_ascii_isdigit(rest[0]);
}

// One browser: a web view of its own, related to the control's process anchor. A browser has no
// grab handles to show, so the control's ambient setting changes nothing in it.
class BrowserObject final : public ComponentObject, public Automation {
 public:
  explicit BrowserObject(OleHost& host) {
    view_ = WEBKIT_WEB_VIEW(webkit_web_view_new_with_related_view(host.processAnchor().view()));
    g_signal_connect(view_, "load-changed", G_CALLBACK(OnLoadChanged), this);
    g_signal_connect(view_, "web-process-terminated", G_CALLBACK(OnProcessTerminated), this);
    // The log says when the view is finalized, so that a test can tell a released browser
    // that something still holds from one that has really gone. A weak reference would not
    // do: destroying a widget notifies those even while another reference keeps it alive,
    // whereas the object's data goes only when its last reference does.
    g_object_set_data_full(G_OBJECT(view_), "zorv-finalized", view_, OnViewFinalized);
    gtk_box_pack_start(GTK_BOX(host.area()), GTK_WIDGET(view_), TRUE, TRUE, 0);
    gtk_widget_show(GTK_WIDGET(view_));
    LogDebug("browser created");
  }

  ~BrowserObject() override {
    // No callback may reach this object once it has gone; destroying the view drops the
    // container's reference, which is the only one, and with it the page and its history.
    g_signal_handlers_disconnect_by_data(view_, this);
    gtk_widget_destroy(GTK_WIDGET(view_));
    LogDebug("browser released");
  }

  Automation* automation() override { return this; }

  bool Invoke(std::string_view method, std::span<const Variant> arguments) override {
    if (!EqualsIgnoringCase(method, "navigate")) return false;
    if (arguments.empty()) {
      LogDebug("navigate: no argument");
      return false;
    }
    const auto* text = std::get_if<std::string>(&arguments.front());
    if (text == nullptr) return false;
    LogDebug("navigate: " + RedactedForLog(*text));
    webkit_web_view_load_uri(view_, localFiles_.EngineUri(AddressToUri(*text)).c_str());
    return true;
  }

 private:
  static void OnLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer) {
    if (event != WEBKIT_LOAD_FINISHED) return;
    const char* uri = webkit_web_view_get_uri(view);
    LogDebug("load finished: " + RedactedForLog(uri ? uri : ""));
  }
  static void OnProcessTerminated(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer) {
    LogDebug("browser web process terminated");
  }
  static void OnViewFinalized(gpointer) { LogDebug("browser view finalized"); }

  WebKitWebView* view_ = nullptr;
  // The handles of the files that this view's pages were sent to. The destructor's body destroys
  // the view before any member goes, so they outlive every page that reads through them.
  LocalFileHandles localFiles_;
};

std::unique_ptr<ComponentObject> CreateBrowser(OleControl& site) {
  auto* host = dynamic_cast<OleHost*>(site.area());
  if (host == nullptr) return nullptr;
  return std::make_unique<BrowserObject>(*host);
}

}  // namespace

std::string AddressToUri(std::string_view text) {
  const std::string address(text);
  if (!address.empty() && address[0] == '/') {
    GChars uri(g_filename_to_uri(address.c_str(), nullptr, nullptr));
    if (uri) return uri.get();
  }
  if (HasScheme(address)) return address;
  return "http://" + address;
}

std::string RedactedForLog(std::string_view text) {
  const std::string address(text);
  const GUriPtr uri(g_uri_parse(address.c_str(), G_URI_FLAGS_NONE, nullptr));
  if (!uri || g_uri_get_userinfo(uri.get()) == nullptr) return address;
  const GChars partial(g_uri_to_string_partial(uri.get(), G_URI_HIDE_USERINFO));
  return partial.get();
}

void ConfigureWebEngine() {
  WebKitWebContext* context = webkit_web_context_get_default();
  // The pane shows whatever address a user types, so its web processes run in the sandbox
  // wherever the machine can give one.
  if (GChars bwrap{g_find_program_in_path("bwrap")}) {
    webkit_web_context_set_sandbox_enabled(context, TRUE);
  }
  webkit_web_context_set_cache_model(context, WEBKIT_CACHE_MODEL_WEB_BROWSER);
}

void RegisterBrowserComponent(ComponentRegistry& registry) {
  registry.Register(std::string(kBrowserProgId), &CreateBrowser);
}

}  // namespace zorv::runtime::gtk
