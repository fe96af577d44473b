// Pictures and dialog units as the GTK backend finds and measures them, on a real display.
#include "runtime/gtk/picture.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "runtime/dialog_units.h"
#include "runtime/gtk/gtk_window_peer.h"
#include "runtime/window_definition.h"
#include "support/scratch_tree.h"

namespace zorv::runtime::gtk {
namespace {

class GtkTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(gtk_init_check(nullptr, nullptr)) << "no display"; }

  // A scratch working directory for the test.
  GtkTest() { EXPECT_EQ(chdir(tree_.root().c_str()), 0); }

  // A solid red GIF of the size, unlike either of the program's own pictures.
  void MakeGif(const std::string& name, int width, int height) {
    const std::string command = "convert -size " + std::to_string(width) + "x" +
                                std::to_string(height) + " xc:red '" + name + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
  }

  test::ScratchTree tree_;
  test::WorkingDirectoryGuard guard_;
};

TEST_F(GtkTest, TheProgramsOwnPictureWinsOverAFileOfTheSameName) {
  MakeGif("logo.gif", 5, 5);
  auto picture = LoadPicture("logo.gif");
  ASSERT_TRUE(picture);
  EXPECT_EQ(gdk_pixbuf_get_width(picture.get()), 72);
  EXPECT_EQ(gdk_pixbuf_get_height(picture.get()), 58);
}

TEST_F(GtkTest, WithoutAResourceTheFileInTheWorkingDirectoryIsTakenElseNothing) {
  MakeGif("other.gif", 9, 4);
  auto picture = LoadPicture("other.gif");
  ASSERT_TRUE(picture);
  EXPECT_EQ(gdk_pixbuf_get_width(picture.get()), 9);
  EXPECT_EQ(gdk_pixbuf_get_height(picture.get()), 4);

  EXPECT_FALSE(LoadPicture("missing.gif"));
  ASSERT_TRUE(g_file_set_contents("broken.gif", "GIF89a but not really", -1, nullptr));
  EXPECT_FALSE(LoadPicture("broken.gif"));
}

TEST_F(GtkTest, DialogUnitsFollowTheFontsLettersAndHeight) {
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  const FontDef system = DefaultWindowFont();
  const DialogUnits units = MeasureDialogUnits(window, system);
  EXPECT_GT(units.averageWidth, 0);
  EXPECT_GT(units.height, 0);

  // A larger face gives a larger unit; the same face measures the same every time.
  FontDef larger = system;
  larger.points = system.points * 2;
  const DialogUnits big = MeasureDialogUnits(window, larger);
  EXPECT_GT(big.averageWidth, units.averageWidth);
  EXPECT_GT(big.height, units.height);
  const DialogUnits again = MeasureDialogUnits(window, system);
  EXPECT_EQ(again.averageWidth, units.averageWidth);
  EXPECT_EQ(again.height, units.height);
  gtk_widget_destroy(window);
}

}  // namespace
}  // namespace zorv::runtime::gtk
