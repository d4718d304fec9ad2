/* The simulated recorder's test picture: moving colour bars, a bouncing
 * square and a caption with the channel number and the time, drawn as
 * rectangles so that one drawing serves the X window and the JPEG file.
 *
 * Thread-safety: resim_ciz and resim_jpeg_yaz touch only their arguments;
 * an X drawing thread owns its own connection. */
#ifndef DOKVARA_KAMERA_SIM_RESIM_H
#define DOKVARA_KAMERA_SIM_RESIM_H

#include <stdint.h>

#include "kamera/kamera_abi.h"

/* What one frame shows. */
typedef struct SimKare {
  int32_t kanal;        /* 1-based, as the caption shows it */
  int32_t kayit;        /* 0 live ("CANLI"), 1 playback ("KAYIT") */
  int32_t duraklatildi;
  KameraZamani zaman;   /* the caption's time */
  double evre;          /* seconds of motion; moves the bars and the square */
} SimKare;

/* Receives the rectangles of a frame: colour 0xRRGGBB. */
typedef struct SimTuval {
  void (*dikdortgen)(void* baglam, int x, int y, int w, int h, uint32_t renk);
  void* baglam;
  int genislik;
  int yukseklik;
} SimTuval;

void resim_ciz(const SimTuval* tuval, const SimKare* kare);

/* Writes the frame as a 640x360 JPEG file; 1 on success. */
int resim_jpeg_yaz(const char* yol, const SimKare* kare);

/* Starts drawing into `pencere` on a new X connection of the calling
 * thread's own; the loop runs until *durdur becomes non-zero and calls
 * `kare_al` for every frame. Returns when it stops; 0 when no display could
 * be opened. */
typedef int (*SimKareAl)(void* baglam, SimKare* kare); /* 0: stop */
int resim_x_dongusu(uint64_t pencere, SimKareAl kare_al, void* baglam);

#endif
