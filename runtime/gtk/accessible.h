// What the controls are to assistive technologies such as screen readers. The window system
// draws some controls itself; these tell the accessibility tree what each of them shows.
#pragma once

#include <gtk/gtk.h>

#include <string>

namespace zorv::runtime::gtk {

// Gives a widget that the window system draws itself a role and, when `name` is not empty, a
// name.
void DescribeDrawn(GtkWidget* widget, AtkRole role, const std::string& name);

// The accessible name of a picture: its file name without the folder and the extension, with
// underscores read as blanks ("company_name.gif" is "company name").
std::string PictureName(const std::string& fileName);

// A prompt is the caption of the entry that follows it. OfferLabel makes the prompt a label
// and remembers it on its window; TakeLabel relates the next entry to it (labelled-by and
// label-for), names the entry after the prompt's text, and forgets the prompt.
void OfferLabel(GtkWindow* window, GtkWidget* prompt, const std::string& text);
void TakeLabel(GtkWindow* window, GtkWidget* labelled);

}  // namespace zorv::runtime::gtk
