/* The recorder library's calling interface as this program uses it: the
 * function-pointer type of each of its 20 entry points, the date-time record
 * and the byte layout of the login and record-query buffers. Both the loader
 * (kamera/kutuphane.h) and the simulated recorder library (kamera/sim) are
 * written against this one header, so they cannot drift apart.
 *
 * Conventions: every entry point is a plain C function of the platform's
 * standard calling convention. A "bool" result is a 32-bit integer where 0
 * means failure; handles are signed 64-bit integers (0 = none); channels are
 * 0-based 32-bit integers; a window is the native window id widened to
 * uintptr_t (an X11 XID here). Results the program ignores are declared as
 * int32_t. Records are filled by offset (memcpy), never through packed
 * structs, except the date-time record, which is six uint32_t fields and has
 * no padding.
 *
 * Thread-safety: a header of types and constants only. */
#ifndef DOKVARA_KAMERA_ABI_H
#define DOKVARA_KAMERA_ABI_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* year, month, day, hour, minute, second; 24 bytes. */
typedef struct KameraZamani {
  uint32_t yil, ay, gun, saat, dakika, saniye;
} KameraZamani;

/* Called by the library on a thread of its own when a login's connection
 * drops; the first argument is that login handle. */
typedef void (*KameraKopmaBildirimi)(int64_t giris, intptr_t kullanici);

typedef int32_t (*KameraInitEx)(KameraKopmaBildirimi bildirim, intptr_t kullanici, void* parametre);
typedef int32_t (*KameraSetConnectTime)(int32_t bekleme_ms, int32_t deneme);
typedef int64_t (*KameraLogin)(void* giris_kaydi, void* cikis_kaydi);
typedef int32_t (*KameraLogout)(int64_t giris);
typedef uint32_t (*KameraGetLastError)(void);
typedef int64_t (*KameraRealPlayEx)(int64_t giris, int32_t kanal, uintptr_t pencere, int32_t tur);
typedef int32_t (*KameraStopRealPlayEx)(int64_t oynatma);
typedef int64_t (*KameraPlayBackByTimeEx)(int64_t giris, int32_t kanal, const KameraZamani* bas,
                                          const KameraZamani* bit, uintptr_t pencere, void* ilerleme,
                                          intptr_t ilerleme_kullanici, void* veri, intptr_t veri_kullanici);
typedef int32_t (*KameraStopPlayBack)(int64_t oynatma);
typedef int32_t (*KameraPausePlayBack)(int64_t oynatma, int32_t duraklat);
typedef int32_t (*KameraOynatmaIslemi)(int64_t oynatma); /* Fast, Slow, Normal, OpenSound */
typedef int32_t (*KameraCapturePictureEx)(int64_t oynatma, const char* yol, int32_t bicim);
typedef int32_t (*KameraCloseSound)(void);
typedef int32_t (*KameraGetPlayBackOsdTime)(int64_t oynatma, KameraZamani* simdi, KameraZamani* bas,
                                            KameraZamani* bit);
typedef int32_t (*KameraSetPlayBackSpeed)(int64_t oynatma, int32_t adim);
typedef int32_t (*KameraPlayBackControlDirection)(int64_t oynatma, int32_t geri);
typedef int32_t (*KameraQueryRecordFile)(int64_t giris, int32_t kanal, int32_t tur, const KameraZamani* bas,
                                         const KameraZamani* bit, char* kart, void* tampon,
                                         int32_t tampon_boyu, int32_t* sayi, int32_t bekleme_ms,
                                         int32_t sorgu);

/* Stream kinds of RealPlayEx. */
enum { KAMERA_ANA_AKIS = 2, KAMERA_ALT_AKIS = 3 };
/* Picture format of CapturePictureEx. */
enum { KAMERA_JPEG = 1 };

/* Login input record: 288 bytes, zero-filled. */
enum {
  KAMERA_GIRIS_BOYU = 288,
  KAMERA_GIRIS_BOY_ALANI = 0,   /* uint32 record size */
  KAMERA_GIRIS_ADRES = 4,       /* 64 bytes, at most 63 used, NUL-padded */
  KAMERA_GIRIS_PORT = 68,       /* int32 */
  KAMERA_GIRIS_KULLANICI = 72,  /* 64 bytes */
  KAMERA_GIRIS_PAROLA = 136,    /* 64 bytes */
  KAMERA_GIRIS_MOD = 200,       /* int32, 0 = TCP */
  KAMERA_METIN_ALANI = 64
};

/* Login output record: 240 bytes, zero-filled with its size set. */
enum {
  KAMERA_CIKIS_BOYU = 240,
  KAMERA_CIKIS_KANAL_SAYISI = 68, /* int32 */
  KAMERA_CIKIS_KALAN_DENEME = 73, /* uint8 */
  KAMERA_CIKIS_HATA = 104         /* int32 login error code */
};

/* Record query: records of 196 bytes, read at these offsets. */
enum {
  KAMERA_KAYIT_BOYU = 196,
  KAMERA_KAYIT_BAS = 136, /* KameraZamani */
  KAMERA_KAYIT_BIT = 160, /* KameraZamani */
  KAMERA_KAYIT_TUR = 192, /* uint8 */
  KAMERA_KAYIT_EN_COK = 1000
};

#ifdef __cplusplus
}
#endif

#endif
