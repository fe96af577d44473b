// The system's web-browser component as the code above the toolkit sees it: the identifier under
// which a backend registers it and the program creates browsers, and what a browser reports.
#pragma once

#include <functional>
#include <string_view>

namespace zorv::runtime {

// The programmatic identifier of the web-browser component.
inline constexpr std::string_view kBrowserProgId = "Shell.Explorer.2";

// What the browsers of the component report to the code above the toolkit, as they happen. A
// member left empty is not called. The component keeps its copy for as long as any of its
// controls lives.
struct BrowserEvents {
  // A load in a browser ended, at uri; the user-info part of uri has been taken out.
  std::function<void(std::string_view uri)> loadFinished;
  // The web process of one browser's own view ended; the browser stays and shows nothing new.
  std::function<void()> processGone;
  // The web process that a control's browsers share ended; the next browser gets a new one.
  std::function<void()> sharedProcessGone;
};

// The events as the debug log shows them: "load finished: URI", "browser web process
// terminated" and "web process terminated".
BrowserEvents LoggedBrowserEvents();

}  // namespace zorv::runtime
