#include "runtime/gtk/browser_component.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <memory>

#include "runtime/gtk/address_rules.h"
#include "runtime/gtk/browser_safeguards.h"
#include "runtime/gtk/gobject_ptr.h"
#include "runtime/gtk/local_file_uri.h"
#include "runtime/gtk/ole_host.h"
#include "runtime/gtk/outside_links.h"
#include "runtime/gtk/web_engine.h"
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

// One browser: a web view of its own, related to the control's process anchor. A browser has no
// grab handles to show, so the control's ambient setting changes nothing in it.
class BrowserObject final : public ComponentObject, public Automation {
 public:
  explicit BrowserObject(OleHost& host) {
    view_ = WEBKIT_WEB_VIEW(webkit_web_view_new_with_related_view(host.processAnchor().view()));
    safeguards_ = std::make_unique<BrowserSafeguards>(view_, host);
    g_signal_connect(view_, "load-changed", G_CALLBACK(OnLoadChanged), this);
    g_signal_connect(view_, "web-process-terminated", G_CALLBACK(OnProcessTerminated), this);
    SendOutsideLinksToDesktop(view_);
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
    safeguards_.reset();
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
    const std::string uri = AddressToUri(*text);
    LogDebug("navigate: " + TypedAddressForLog(*text, uri));
    if (IsPaneScheme(SchemeOf(uri))) {
      webkit_web_view_load_uri(view_, localFiles_.EngineUri(uri).c_str());
    } else {
      OpenOutside(uri, GTK_WIDGET(view_));
    }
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
  std::unique_ptr<BrowserSafeguards> safeguards_;
};

std::unique_ptr<ComponentObject> CreateBrowser(OleControl& site) {
  auto* host = dynamic_cast<OleHost*>(site.area());
  if (host == nullptr) return nullptr;
  return std::make_unique<BrowserObject>(*host);
}

}  // namespace

void ConfigureWebEngine() {
  WebKitWebContext* context = ProgramWebContext();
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
