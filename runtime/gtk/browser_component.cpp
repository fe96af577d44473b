#include "runtime/gtk/browser_component.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <memory>
#include <string>
#include <utility>

#include "runtime/ascii_text.h"
#include "runtime/browser.h"
#include "runtime/glib_ptr.h"
#include "runtime/gtk/address_rules.h"
#include "runtime/gtk/browser_safeguards.h"
#include "runtime/gtk/download_guard.h"
#include "runtime/gtk/local_file_uri.h"
#include "runtime/gtk/ole_host.h"
#include "runtime/gtk/outside_links.h"
#include "runtime/gtk/process_anchor.h"
#include "runtime/gtk/web_engine.h"
#include "runtime/gtk/web_view_release.h"
#include "runtime/log.h"
#include "runtime/log_lines.h"

namespace zorv::runtime::gtk {
namespace {

// What the component keeps for each OLE control, made when the control gets its area: what its
// browsers report to, the process anchor that every browser in the control is related to, and the
// guard of the downloads that their pages start. All end with the control, after its last browser.
class BrowserHost final : public HostExtension {
 public:
  BrowserHost(OleHost& host, BrowserEvents events, std::unique_ptr<ProcessAnchor> anchor)
      : host_(host),
        events_(std::move(events)),
        anchor_(anchor ? std::move(anchor) : std::make_unique<ProcessAnchor>()),
        downloads_(host.area()) {
    anchor_->ReportEndsTo(events_.sharedProcessGone);
    // The shared web process runs from now on at the latest, rather than from the first
    // browser, so that it boots while the rest of the window is made and shown.
    anchor_->Start();
  }

  OleHost& host() { return host_; }
  const BrowserEvents& events() const { return events_; }
  ProcessAnchor& anchor() { return *anchor_; }

 private:
  OleHost& host_;
  BrowserEvents events_;
  std::unique_ptr<ProcessAnchor> anchor_;
  DownloadGuard downloads_;
};

std::unique_ptr<HostExtension> MakeBrowserHost(OleControl& site, const BrowserEvents& events,
                                               const StartedAnchor& started) {
  auto* host = dynamic_cast<OleHost*>(site.area());
  if (host == nullptr) return nullptr;
  return std::make_unique<BrowserHost>(*host, events, started ? started() : nullptr);
}

// One browser: a web view of its own, related to the control's process anchor. A browser has no
// grab handles to show, so the control's ambient setting changes nothing in it.
class BrowserObject final : public ComponentObject, public Automation {
 public:
  explicit BrowserObject(BrowserHost& host)
      : events_(host.events()),
        view_(GRef<WebKitWebView>::Sink(
            WEBKIT_WEB_VIEW(webkit_web_view_new_with_related_view(host.anchor().view())))) {
    safeguards_ =
        std::make_unique<BrowserSafeguards>(view(), host.anchor(), host.host().pageDialogs());
    g_signal_connect(view(), "load-changed", G_CALLBACK(OnLoadChanged), this);
    g_signal_connect(view(), "web-process-terminated", G_CALLBACK(OnProcessTerminated), this);
    SendOutsideLinksToDesktop(view());
    // The log says when the view is finalized, so that a test can tell a released browser
    // that something still holds from one that has really gone. A weak reference would not
    // do: destroying a widget notifies those even while another reference keeps it alive,
    // whereas the object's data goes only when its last reference does.
    g_object_set_data_full(G_OBJECT(view()), "zorv-finalized", view(), OnViewFinalized);
    gtk_box_pack_start(GTK_BOX(host.host().area()), GTK_WIDGET(view()), TRUE, TRUE, 0);
    gtk_widget_show(GTK_WIDGET(view()));
    LogDebug(log_line::BrowserCreated());
  }

  ~BrowserObject() override {
    // No callback may reach this object once it has gone. Destroying the view takes it out of
    // the container and closes its page and history while every member that a page reads
    // through still stands; the last reference goes with it.
    g_signal_handlers_disconnect_by_data(view(), this);
    safeguards_.reset();
    DestroyWebView(view());
    view_.reset();
    LogDebug(log_line::BrowserReleased());
  }

  Automation* automation() override { return this; }

  bool Invoke(std::string_view method, std::span<const Variant> arguments) override {
    if (!runtime::EqualsIgnoringCase(method, "navigate")) return false;
    if (arguments.empty()) {
      LogDebug(log_line::NavigateWithoutArgument());
      return false;
    }
    const auto* text = std::get_if<std::string>(&arguments.front());
    if (text == nullptr) return false;
    const std::string uri = AddressToUri(*text);
    LogDebug(log_line::Navigate(TypedAddressForLog(*text, uri)));
    if (IsPaneScheme(SchemeOf(uri))) {
      webkit_web_view_load_uri(view(), localFiles_.EngineUri(uri).c_str());
    } else {
      OpenOutside(uri, GTK_WIDGET(view()));
    }
    return true;
  }

 private:
  static void OnLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer self) {
    const BrowserEvents& events = static_cast<BrowserObject*>(self)->events_;
    if (event != WEBKIT_LOAD_FINISHED || !events.loadFinished) return;
    const char* uri = webkit_web_view_get_uri(view);
    events.loadFinished(RedactedForLog(uri ? uri : ""));
  }
  static void OnProcessTerminated(WebKitWebView*, WebKitWebProcessTerminationReason,
                                  gpointer self) {
    const BrowserEvents& events = static_cast<BrowserObject*>(self)->events_;
    if (events.processGone) events.processGone();
  }
  static void OnViewFinalized(gpointer) { LogDebug(log_line::BrowserViewFinalized()); }

  WebKitWebView* view() const { return view_.get(); }

  // The control's host, which holds these, outlives every browser in it.
  const BrowserEvents& events_;
  GRef<WebKitWebView> view_;
  // The handles of the files that this view's pages were sent to. The destructor's body destroys
  // the view before any member goes, so they outlive every page that reads through them.
  LocalFileHandles localFiles_;
  std::unique_ptr<BrowserSafeguards> safeguards_;
};

std::unique_ptr<ComponentObject> CreateBrowser(OleControl& site) {
  auto* host = dynamic_cast<BrowserHost*>(site.extension(kBrowserProgId));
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

void RegisterBrowserComponent(ComponentRegistry& registry, BrowserEvents events,
                              StartedAnchor started) {
  registry.Register(std::string(kBrowserProgId), &CreateBrowser,
                    [events = std::move(events), started = std::move(started)](OleControl& site) {
                      return MakeBrowserHost(site, events, started);
                    });
}

}  // namespace zorv::runtime::gtk
