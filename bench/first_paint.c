/* The benchmark's eye: tells when one pixel of the screen turns a given colour, which is when the
 * user sees a page that has that background. It reads the screen as the X server holds it, so it
 * sees what a user would, whichever program drew it.
 *
 *   zorv_first_paint
 *
 * reads commands from standard input, one a line, and answers each on standard output:
 *
 *   watch X Y RRGGBB TIMEOUT_MS
 *       answers "ready" as soon as the pixel at screen position X,Y is not RRGGBB (it waits for
 *       that too, up to the timeout), then "painted T" once it is, T being the time of the first
 *       sample that saw it, in seconds of CLOCK_MONOTONIC (the clock of the driver's
 *       time.monotonic()); or "timeout RRGGBB" with the colour it last saw;
 *   colour X Y
 *       answers "colour RRGGBB", the pixel as it is now;
 *   quit, or the end of the input: ends.
 *
 * Errors go to standard error, and the program ends with exit code 1. */

#define _POSIX_C_SOURCE 200809L

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdarg.h>
#include <stdio.h>
#include <string.h>
#include <time.h>

/* Sampling once a millisecond keeps the answer within a millisecond or two of the screen, and
 * leaves the processor to the programs being measured. */
static const long kSampleNanoseconds = 1000000L;

static double Now(void) {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return (double)now.tv_sec + (double)now.tv_nsec / 1e9;
}

static void Pause(void) {
  const struct timespec pause = {0, kSampleNanoseconds};
  nanosleep(&pause, NULL);
}

/* One channel of a true-colour pixel, scaled to 8 bits. */
static long Channel(unsigned long pixel, unsigned long mask) {
  if (mask == 0) return 0;
  int shift = 0;
  while (!((mask >> shift) & 1)) ++shift;
  const unsigned long top = mask >> shift;
  return (long)(((pixel & mask) >> shift) * 255 / top);
}

/* The colour of the pixel as 0xRRGGBB, or -1 where it cannot be read (off the screen). */
static long Sample(Display* display, Window root, int x, int y) {
  XImage* image = XGetImage(display, root, x, y, 1, 1, AllPlanes, ZPixmap);
  if (image == NULL) return -1;
  const unsigned long pixel = XGetPixel(image, 0, 0);
  const long colour = (Channel(pixel, image->red_mask) << 16) |
                      (Channel(pixel, image->green_mask) << 8) | Channel(pixel, image->blue_mask);
  XDestroyImage(image);
  return colour;
}

/* A point off the screen is an error the X library would end the program for; here it is a
 * sample that matches no colour. */
static int IgnoreError(Display* display, XErrorEvent* error) {
  (void)display;
  (void)error;
  return 0;
}

static void Answer(const char* format, ...) __attribute__((format(printf, 1, 2)));
static void Answer(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  vprintf(format, arguments);
  va_end(arguments);
  fflush(stdout);
}

static void Watch(Display* display, Window root, int x, int y, long target, long timeout_ms) {
  const double deadline = Now() + (double)timeout_ms / 1000.0;
  long seen = Sample(display, root, x, y);
  while (seen == target && Now() < deadline) {
    Pause();
    seen = Sample(display, root, x, y);
  }
  if (seen == target) {
    Answer("timeout %06lx\n", seen);
    return;
  }
  Answer("ready\n");
  for (;;) {
    const double when = Now();
    seen = Sample(display, root, x, y);
    if (seen == target) {
      Answer("painted %.6f\n", when);
      return;
    }
    if (when > deadline) {
      Answer("timeout %06lx\n", seen);
      return;
    }
    Pause();
  }
}

int main(void) {
  Display* display = XOpenDisplay(NULL);
  if (display == NULL) {
    fprintf(stderr, "zorv_first_paint: cannot open the display\n");
    return 1;
  }
  XSetErrorHandler(&IgnoreError);
  const Window root = DefaultRootWindow(display);
  char line[256];
  while (fgets(line, sizeof line, stdin) != NULL) {
    int x = 0, y = 0;
    unsigned long target = 0;
    long timeout_ms = 0;
    if (sscanf(line, "watch %d %d %lx %ld", &x, &y, &target, &timeout_ms) == 4) {
      Watch(display, root, x, y, (long)target, timeout_ms);
    } else if (sscanf(line, "colour %d %d", &x, &y) == 2) {
      Answer("colour %06lx\n", Sample(display, root, x, y));
    } else if (strncmp(line, "quit", 4) == 0) {
      break;
    } else {
      fprintf(stderr, "zorv_first_paint: unknown command: %s", line);
      XCloseDisplay(display);
      return 1;
    }
  }
  XCloseDisplay(display);
  return 0;
}
