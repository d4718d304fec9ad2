/* The test picture and its two outputs: an X window (through a back-buffer
 * pixmap, so the frame never flickers) and a JPEG file. */
#include "kamera/sim/resim.h"

#include <math.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include <X11/Xlib.h>
#include <jpeglib.h>

/* ---- the picture ---------------------------------------------------- */

/* A 5x7 font of the characters the caption needs. */
typedef struct Harf {
  char c;
  /* Rows run top to bottom, and in each row bit 0x10 is the leftmost of the five columns. The
     first row of '1', 0x04, therefore lights only the middle column. */
  uint8_t satir[7];
} Harf;

static const Harf HARFLER[] = {
    {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}}, {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}}, {'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}},
    {'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}}, {'5', {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}},
    {'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}}, {'7', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
    {'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}}, {'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}},
    {':', {0x00, 0x0C, 0x0C, 0x00, 0x0C, 0x0C, 0x00}}, {'-', {0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00}},
    {'K', {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11}}, {'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {'N', {0x11, 0x19, 0x15, 0x13, 0x11, 0x11, 0x11}}, {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}},
    {'C', {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}}, {'I', {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'Y', {0x11, 0x11, 0x0A, 0x04, 0x04, 0x04, 0x04}}, {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}},
    {'|', {0x1B, 0x1B, 0x1B, 0x1B, 0x1B, 0x1B, 0x1B}},
};

/* Gives NULL for a character the table lacks, such as the space; yazi() depends on that to leave a
   gap. */
static const uint8_t* harf_bul(char c) {
  for (size_t i = 0; i < sizeof HARFLER / sizeof HARFLER[0]; ++i)
    if (HARFLER[i].c == c) return HARFLER[i].satir;
  return NULL;
}

/* Draws `metin` with its top-left at (x, y), each font pixel `p` wide;
 * horizontal runs of a row become one rectangle. */
static void yazi(const SimTuval* t, int x, int y, int p, const char* metin, uint32_t renk) {
  for (int i = 0; metin[i] != '\0'; ++i) {
    const uint8_t* h = harf_bul(metin[i]);
    if (h == NULL) continue;
    /* A cell is five columns plus one blank. The position comes from the index, so a skipped
       character still takes up its cell. */
    int hx = x + i * 6 * p;
    for (int r = 0; r < 7; ++r) {
      int s = 0;
      while (s < 5) {
        if (!(h[r] & (0x10 >> s))) {
          ++s;
          continue;
        }
        /* Finds the end of the run that starts at column s. Row 0x13 (10011) gives two rectangles:
           column 0, one wide, and column 3, two wide. */
        int e = s;
        while (e < 5 && (h[r] & (0x10 >> e))) ++e;
        t->dikdortgen(t->baglam, hx + s * p, y + r * p, (e - s) * p, p, renk);
        s = e;
      }
    }
  }
}

/* Paints back to front: bars, square, caption. Rectangles may reach past the canvas edges, so each
   `dikdortgen` callback has to cope with clipping. */
void resim_ciz(const SimTuval* t, const SimKare* k) {
  static const uint32_t SERITLER[] = {0xC0C0C0, 0xC0C000, 0x00C0C0, 0x00C000,
                                      0xC000C0, 0xC00000, 0x0000C0, 0x202020};
  /* A size of zero or less becomes 1, which keeps the bar width and `toplam` above zero for the
     fmod and the % below. */
  const int w = t->genislik > 0 ? t->genislik : 1, h = t->yukseklik > 0 ? t->yukseklik : 1;
  const int n = 8;
  /* Rounded up so the bars cover the full width: 641 pixels give bars of 81, 648 in all, where
     rounding down would leave one column bare. */
  const int serit = (w + n - 1) / n;
  /* The bars slide one bar width every two seconds. */
  int toplam = serit * n;
  int kayma = (int)fmod(k->evre * serit / 2.0, (double)toplam);
  for (int i = 0; i < n; ++i) {
    int x = (i * serit + kayma) % toplam;
    t->dikdortgen(t->baglam, x, 0, serit, h, SERITLER[i]);
    /* The second copy, one full cycle to the left, fills in what wraps round. With `toplam` 640
       and a bar of 80 at x = 600, the copy at -40 covers columns 0 to 39. */
    t->dikdortgen(t->baglam, x - toplam, 0, serit, h, SERITLER[i]);
  }
  /* A square that bounces from side to side, so a frozen picture shows. */
  int kare = h / 5 > 4 ? h / 5 : 4;
  /* Runs from 0 to 2 every five seconds, and the next line folds it into 0 to 1 and back. At
     640x360 the square is 72 wide, so `evre` 3 gives 1.2, then 0.8, and kx = 454. */
  double yol = fmod(k->evre * 0.4, 2.0);
  double oran = yol < 1.0 ? yol : 2.0 - yol;
  int kx = (int)(oran * (w - kare));
  t->dikdortgen(t->baglam, kx, h - kare - h / 10, kare, kare, 0xFFFFFF);

  /* Caption: "KANAL 3", then "CANLI" or "KAYIT" (with "||" while paused), then the time. */
  char satir1[32], satir2[32], satir3[32];
  snprintf(satir1, sizeof satir1, "KANAL %d", (int)k->kanal);
  snprintf(satir2, sizeof satir2, "%s%s", k->kayit ? "KAYIT" : "CANLI", k->duraklatildi ? " ||" : "");
  snprintf(satir3, sizeof satir3, "%04u-%02u-%02u %02u:%02u:%02u", (unsigned)k->zaman.yil,
           (unsigned)k->zaman.ay, (unsigned)k->zaman.gun, (unsigned)k->zaman.saat,
           (unsigned)k->zaman.dakika, (unsigned)k->zaman.saniye);
  int p = w / 200 > 1 ? w / 200 : 1;
  /* The time line is the longest of the three, so it sets the width. At 640 pixels p is 3, and 19
     characters make a box 354 by 90. */
  int kutu_w = (int)strlen(satir3) * 6 * p + 4 * p, kutu_h = 3 * 9 * p + 3 * p;
  t->dikdortgen(t->baglam, 2 * p, 2 * p, kutu_w, kutu_h, 0x000000);
  yazi(t, 4 * p, 4 * p, p, satir1, 0xFFFFFF);
  yazi(t, 4 * p, 13 * p, p, satir2, k->kayit ? 0xFFD040 : 0x40FF60);
  yazi(t, 4 * p, 22 * p, p, satir3, 0xFFFFFF);
}

/* ---- JPEG ----------------------------------------------------------- */

typedef struct RgbTampon {
  /* Three bytes per pixel in the order R, G, B, rows packed without padding; libjpeg reads the
     rows in this same layout. */
  uint8_t* veri;
  int w, h;
} RgbTampon;

static void rgb_dikdortgen(void* b, int x, int y, int w, int h, uint32_t renk) {
  RgbTampon* t = (RgbTampon*)b;
  int x0 = x < 0 ? 0 : x, y0 = y < 0 ? 0 : y;
  /* The far edges use the unclipped x and y, so a rectangle cut at the left keeps its right edge:
     x = -40, w = 80 fills 0 to 39. One wholly outside leaves the loops empty. */
  int x1 = x + w > t->w ? t->w : x + w, y1 = y + h > t->h ? t->h : y + h;
  for (int yy = y0; yy < y1; ++yy)
    for (int xx = x0; xx < x1; ++xx) {
      uint8_t* p = t->veri + ((size_t)yy * t->w + xx) * 3;
      p[0] = (uint8_t)(renk >> 16);
      p[1] = (uint8_t)(renk >> 8);
      p[2] = (uint8_t)renk;
    }
}

/* Returns 1 on success, 0 if memory, opening or closing fails. The picture is drawn before
   fopen(), so running out of memory leaves an existing file untouched. */
int resim_jpeg_yaz(const char* yol, const SimKare* kare) {
  RgbTampon t = {NULL, 640, 360};
  t.veri = (uint8_t*)calloc((size_t)t.w * t.h, 3);
  if (t.veri == NULL) return 0;
  SimTuval tuval = {rgb_dikdortgen, &t, t.w, t.h};
  resim_ciz(&tuval, kare);

  FILE* f = fopen(yol, "wb");
  if (f == NULL) {
    free(t.veri);
    return 0;
  }
  struct jpeg_compress_struct c;
  struct jpeg_error_mgr hata;
  /* Must be set before jpeg_create_compress(), which already reports its errors through it. */
  c.err = jpeg_std_error(&hata);
  jpeg_create_compress(&c);
  jpeg_stdio_dest(&c, f);
  c.image_width = (JDIMENSION)t.w;
  c.image_height = (JDIMENSION)t.h;
  c.input_components = 3;
  c.in_color_space = JCS_RGB;
  /* Reads in_color_space, so that has to be set first; the quality comes after, since this call
     resets the tables. */
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 85, TRUE);
  jpeg_start_compress(&c, TRUE);
  while (c.next_scanline < c.image_height) {
    /* jpeg_write_scanlines() advances next_scanline, which moves both this pointer and the loop
       on. */
    JSAMPROW satir = t.veri + (size_t)c.next_scanline * t.w * 3;
    jpeg_write_scanlines(&c, &satir, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  int tamam = fclose(f) == 0;
  free(t.veri);
  return tamam;
}

/* ---- X -------------------------------------------------------------- */

/* X errors of the library's own connections (a window destroyed under a
 * running stream) are dropped; those of every other connection go to the
 * handler that was there before, so the host's handler keeps working. */
enum { EN_COK_BAGLANTI = 128 };
static pthread_mutex_t baglanti_kilidi = PTHREAD_MUTEX_INITIALIZER;
/* NULL marks a free slot. Guarded by `baglanti_kilidi`, because the error handler serves the whole
   process and may run on any thread that uses X. */
static Display* baglantilar[EN_COK_BAGLANTI];
static XErrorHandler onceki_isleyici = NULL;
static pthread_once_t isleyici_kuruldu = PTHREAD_ONCE_INIT;

static int bizim_mi(Display* d) {
  int var = 0;
  pthread_mutex_lock(&baglanti_kilidi);
  for (int i = 0; i < EN_COK_BAGLANTI; ++i)
    if (baglantilar[i] == d) var = 1;
  pthread_mutex_unlock(&baglanti_kilidi);
  return var;
}

/* Replaces the first slot holding `yerine` with `d`: (d, NULL) registers a connection, (NULL, d)
   releases it. With no match, nothing changes. */
static void baglanti_kaydet(Display* d, Display* yerine) {
  pthread_mutex_lock(&baglanti_kilidi);
  for (int i = 0; i < EN_COK_BAGLANTI; ++i)
    if (baglantilar[i] == yerine) {
      baglantilar[i] = d;
      break;
    }
  pthread_mutex_unlock(&baglanti_kilidi);
}

/* Takes `baglanti_kilidi` through bizim_mi(), so no X call may be made while that lock is held. */
static int x_hatasi(Display* d, XErrorEvent* e) {
  if (bizim_mi(d)) return 0;
  return onceki_isleyici != NULL ? onceki_isleyici(d, e) : 0;
}

/* Must run only once: a second call would save x_hatasi as its own predecessor, and a foreign
   error would then recurse without end. */
static void isleyici_kur(void) { onceki_isleyici = XSetErrorHandler(x_hatasi); }

typedef struct XTuval {
  Display* d;
  Drawable hedef;
  GC gc;
} XTuval;

static void x_dikdortgen(void* b, int x, int y, int w, int h, uint32_t renk) {
  XTuval* t = (XTuval*)b;
  XSetForeground(t->d, t->gc, renk);
  XFillRectangle(t->d, t->hedef, t->gc, x, y, (unsigned)w, (unsigned)h);
}

/* Blocks until kare_al() returns 0. Returns 1 if it had a display, 0 if not. */
int resim_x_dongusu(uint64_t pencere, SimKareAl kare_al, void* baglam) {
  Display* d = XOpenDisplay(NULL);
  if (d == NULL) {
    /* No display: the stream still runs, it only has nothing to draw on. */
    SimKare k;
    while (kare_al(baglam, &k)) {
      struct timespec bekle = {0, 100 * 1000 * 1000};
      nanosleep(&bekle, NULL);
    }
    return 0;
  }
  /* The handler and the registration come before the first request that names the window, as that
     window may already be gone. */
  pthread_once(&isleyici_kuruldu, isleyici_kur);
  baglanti_kaydet(d, NULL);
  Window w = (Window)pencere;
  int ekran = DefaultScreen(d);
  GC gc = XCreateGC(d, w, 0, NULL);
  Pixmap arka = 0;
  unsigned arka_w = 0, arka_h = 0;
  SimKare k;
  while (kare_al(baglam, &k)) {
    Window kok;
    int gx, gy;
    unsigned gw = 0, gh = 0, kenar, derinlik;
    /* Asked anew for each frame to follow resizing. If the window is gone this fails, and the loop
       just idles until kare_al() ends it. */
    if (XGetGeometry(d, w, &kok, &gx, &gy, &gw, &gh, &kenar, &derinlik) && gw > 0 && gh > 0) {
      if (arka == 0 || gw != arka_w || gh != arka_h) {
        if (arka != 0) XFreePixmap(d, arka);
        arka = XCreatePixmap(d, w, gw, gh, (unsigned)DefaultDepth(d, ekran));
        arka_w = gw;
        arka_h = gh;
      }
      XTuval xt = {d, arka, gc};
      SimTuval t = {x_dikdortgen, &xt, (int)gw, (int)gh};
      resim_ciz(&t, &k);
      XCopyArea(d, arka, w, gc, 0, 0, gw, gh, 0, 0);
    }
    XFlush(d);
    struct timespec bekle = {0, 100 * 1000 * 1000};
    nanosleep(&bekle, NULL);
  }
  if (arka != 0) XFreePixmap(d, arka);
  XFreeGC(d, gc);
  /* Waits for errors still under way while the connection is registered, so they are dropped too. */
  XSync(d, False);
  /* Released before closing, since a later connection could get the same address. */
  baglanti_kaydet(NULL, d);
  XCloseDisplay(d);
  return 1;
}
