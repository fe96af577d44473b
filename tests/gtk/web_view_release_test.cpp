// A released browser's web view goes whole, the engine's key-binding text view included.
#include "runtime/gtk/web_view_release.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <ostream>
#include <vector>

namespace zorv::runtime::gtk {
namespace {

std::vector<GtkWidget*> InternalTextViews(WebKitWebView* view) {
  std::vector<GtkWidget*> found;
  gtk_container_forall(
      GTK_CONTAINER(view),
      [](GtkWidget* child, gpointer list) {
        if (GTK_IS_TEXT_VIEW(child)) static_cast<std::vector<GtkWidget*>*>(list)->push_back(child);
      },
      &found);
  return found;
}

// How the view goes, and whether its text view must go with it: the toolkit's own destroy
// leaves it behind, which is what the release mends.
struct Case {
  const char* name;
  void (*destroy)(WebKitWebView*);
  bool textViewGoes;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

void MarkGone(gpointer flag, GObject*) { *static_cast<bool*>(flag) = true; }

void ToolkitDestroy(WebKitWebView* view) { gtk_widget_destroy(GTK_WIDGET(view)); }

class WebViewRelease : public testing::TestWithParam<Case> {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(gtk_init_check(nullptr, nullptr)) << "no display"; }
};

TEST_P(WebViewRelease, TheEnginesTextViewGoesOnlyWithARelease) {
  auto* view = WEBKIT_WEB_VIEW(g_object_ref_sink(webkit_web_view_new()));
  const std::vector<GtkWidget*> texts = InternalTextViews(view);
  ASSERT_EQ(texts.size(), 1u) << "the engine keeps one text view inside each web view";
  bool gone = false;
  g_object_weak_ref(G_OBJECT(texts.front()), &MarkGone, &gone);
  GetParam().destroy(view);
  g_object_unref(view);
  EXPECT_EQ(gone, GetParam().textViewGoes);
  if (!gone) {
    // Left behind by the toolkit's destroy, still pointing at the view that has gone: letting
    // it go would touch that view, so it stays, reachable, until the test process ends.
    g_object_weak_unref(G_OBJECT(texts.front()), &MarkGone, &gone);
    static std::vector<GtkWidget*> leftBehind;
    leftBehind.push_back(texts.front());
  }
}

INSTANTIATE_TEST_SUITE_P(Ways, WebViewRelease,
                         testing::Values(Case{"DestroyWebView", &DestroyWebView, true},
                                         Case{"ToolkitDestroy", &ToolkitDestroy, false}),
                         [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

}  // namespace
}  // namespace zorv::runtime::gtk
