/* The simulated recorder library: the 20 entry points of kamera/kamera_abi.h
 * over one recorder kept in memory, and the test controls of
 * kamera/sim/sim.h.
 *
 * One mutex guards all state. Drawing threads take it once per frame to read
 * their stream; a stop removes the stream under the mutex, then joins its
 * thread without it. The disconnect callback is always called from a thread
 * of the library, never from the caller's thread, and without the mutex. */
#define _GNU_SOURCE
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include "kamera/kamera_abi.h"
#include "kamera/sim/resim.h"
#include "kamera/sim/sim.h"

/* Keeps a function visible to dlsym even when the build hides symbols by default. */
#define DISA __attribute__((visibility("default")))

#ifndef SIM_VARSAYILAN_PAROLA
#error "SIM_VARSAYILAN_PAROLA comes from the build"
#endif

/* ---- names and counters ------------------------------------------------ */

static const char* const ADLAR[] = {
    "CLIENT_InitEx",          "CLIENT_SetConnectTime",   "CLIENT_LoginWithHighLevelSecurity",
    "CLIENT_Logout",          "CLIENT_GetLastError",     "CLIENT_RealPlayEx",
    "CLIENT_StopRealPlayEx",  "CLIENT_PlayBackByTimeEx", "CLIENT_StopPlayBack",
    "CLIENT_PausePlayBack",   "CLIENT_FastPlayBack",     "CLIENT_SlowPlayBack",
    "CLIENT_NormalPlayBack",  "CLIENT_CapturePictureEx", "CLIENT_OpenSound",
    "CLIENT_CloseSound",      "CLIENT_GetPlayBackOsdTime", "CLIENT_SetPlayBackSpeed",
    "CLIENT_PlayBackControlDirection", "CLIENT_QueryRecordFile"};
/* The order must match ADLAR entry by entry: ad_no returns a position in that table, which then
   indexes the counters and forced errors in S. */
enum {
  I_INIT, I_BAGLANTI, I_LOGIN, I_LOGOUT, I_SON_HATA, I_CANLI, I_CANLI_DUR, I_KAYIT, I_KAYIT_DUR, I_DURAKLAT,
  I_HIZLI, I_YAVAS, I_NORMAL, I_RESIM, I_SES_AC, I_SES_KAPA, I_OSD, I_HIZ, I_YON, I_SORGU, I_SAYI
};

enum { EN_COK_GIRIS = 16, EN_COK_OYNATMA = 128, EN_COK_KANAL = 64, DENEME_HAKKI = 5 };

/* One open stream, live or playback. The table in S finds it by handle while its drawing thread
   holds a plain pointer, so it may be freed only after that thread has been joined. */
typedef struct Oynatma {
  int64_t tutamac;
  int64_t giris;
  int32_t kayit, kanal, akis_turu;
  uint64_t pencere;
  int32_t duraklat, hiz, geri, ses;
  /* A live stream keeps something else in `bas`: the monotonic time of its opening, from which its
     `evre` is counted. */
  double konum, bas, bit; /* playback: naive local seconds */
  double son_an;          /* monotonic seconds of the last position update */
  double evre;
  int32_t kare;
  int donuk; /* a test fixed its position */
  /* Set under `kilit` when the stream leaves the table; kare_al reads it and then tells the
     drawing loop to end. */
  int durdur;
  /* `iplik` is valid only when `iplik_var` is set; a stream opened without a window has no thread
     to join. */
  int iplik_var, ciziliyor;
  pthread_t iplik;
} Oynatma;

typedef struct Giris {
  int64_t tutamac;
  int canli;
} Giris;

static pthread_mutex_t kilit = PTHREAD_MUTEX_INITIALIZER;
/* Broadcast whenever a disconnect has finished, together with the drop of S.kopma_suruyor. */
static pthread_cond_t kopma_bitti = PTHREAD_COND_INITIALIZER;
/* Each thread has its own last error, so a caller must ask for it on the thread that made the
   failed call. */
static _Thread_local uint32_t son_hata = 0;

/* All the recorder's state, guarded by `kilit`. Zero is not the resting value of every field:
   `zorla_kod` and `kayit_sayisi` use -1 for "not forced", so ayarlari_oku has to run before they
   are read or set. */
static struct {
  int okundu;
  char adres[64], kullanici[64], parola[64];
  int32_t port;
  int32_t kanal_sayisi;
  int32_t kalan;
  int32_t kopma_saniye;
  int32_t gecikme_ms;
  int32_t zorla_kod, zorla_kalan;
  uint32_t zorla_hata;
  int32_t kayit_sayisi;
  uint8_t kanal_red[EN_COK_KANAL];
  uint32_t basarisiz[I_SAYI];
  int32_t sayac[I_SAYI];
  int32_t bekleme_ms, deneme;
  char son_adres[64], son_kullanici[64], son_parola[64];
  int32_t son_port;
  KameraKopmaBildirimi bildirim;
  intptr_t bildirim_kullanici;
  /* The last handle given out; login and stream handles share this one sequence, so their numbers
     never coincide. */
  int64_t sonraki;
  Giris girisler[EN_COK_GIRIS];
  Oynatma* oynatmalar[EN_COK_OYNATMA];
  /* A count and not a flag, since several logins can be disconnecting at once. */
  int kopma_suruyor;
} S;

/* `hedef` must have 64 bytes; longer values are cut. An empty variable counts as unset. */
static void ortamdan_metin(char* hedef, const char* ad, const char* varsayilan) {
  const char* d = getenv(ad);
  snprintf(hedef, 64, "%s", d != NULL && d[0] != '\0' ? d : varsayilan);
}

static int32_t ortamdan_sayi(const char* ad, int32_t varsayilan) {
  const char* d = getenv(ad);
  if (d == NULL || d[0] == '\0') return varsayilan;
  char* son = NULL;
  long v = strtol(d, &son, 10);
  /* Only a whole number from 0 to 999999 is taken; "12x" or "-1" gives the default. */
  return (son != NULL && *son == '\0' && v >= 0 && v < 1000000) ? (int32_t)v : varsayilan;
}

/* Requires: `kilit` held. */
static void ayarlari_oku(void) {
  /* Read on first use and then kept; a change of the environment is seen only after sim_sifirla
     has cleared the mark. */
  if (S.okundu) return;
  S.okundu = 1;
  ortamdan_metin(S.adres, "DOKVARA_SIM_ADRES", "127.0.0.1");
  ortamdan_metin(S.kullanici, "DOKVARA_SIM_KULLANICI", "admin");
  ortamdan_metin(S.parola, "DOKVARA_SIM_PAROLA", SIM_VARSAYILAN_PAROLA);
  S.port = ortamdan_sayi("DOKVARA_SIM_PORT", 37777);
  S.kopma_saniye = ortamdan_sayi("DOKVARA_SIM_KOPMA_SANIYE", 0);
  S.kanal_sayisi = 8;
  S.kalan = DENEME_HAKKI;
  S.zorla_kod = -1;
  S.kayit_sayisi = -1;
  /* After a reset the sequence goes on, so this start value is for the very first use. */
  if (S.sonraki == 0) S.sonraki = 0x5A10;
}

/* Counts the call and tells whether a test forced it to fail (the error is
 * then set). */
static int basla(int i) {
  pthread_mutex_lock(&kilit);
  ayarlari_oku();
  /* Counted before the forced error is looked at, so sim_cagri_sayisi includes the calls that were
     made to fail. */
  ++S.sayac[i];
  /* The forced error is not used up by a call: it stays until sim_basarisiz_yap sets 0 or the
     simulator is reset. */
  uint32_t h = S.basarisiz[i];
  pthread_mutex_unlock(&kilit);
  if (h != 0) {
    son_hata = h;
    return 0;
  }
  return 1;
}

/* ---- time ---------------------------------------------------------------- */

static double monoton(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (double)t.tv_sec + (double)t.tv_nsec / 1e9;
}

/* Days since 1970-01-01 in the Gregorian calendar. The year is taken to start in March, which puts
   the leap day last. For 1970-01-01: y becomes 1969, era 4, yoe 369, doy 306 and doe 135080, and 4
   * 146097 + 135080 - 719468 is 0. */
static int64_t gun_no(int64_t y, int64_t m, int64_t d) {
  y -= m <= 2;
  int64_t era = (y >= 0 ? y : y - 399) / 400;
  int64_t yoe = y - era * 400;
  int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

/* The inverse of gun_no. Day 0 gives era 4, doe 135080, yoe 369 and doy 306; then mp is 10,
   counted from March, which makes 1 January, and the year goes up from 1969 to 1970. */
static void gunden_tarih(int64_t z, KameraZamani* t) {
  z += 719468;
  int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  int64_t doe = z - era * 146097;
  int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  int64_t y = yoe + era * 400;
  int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  int64_t mp = (5 * doy + 2) / 153;
  int64_t d = doy - (153 * mp + 2) / 5 + 1;
  int64_t m = mp + (mp < 10 ? 3 : -9);
  t->yil = (uint32_t)(y + (m <= 2));
  t->ay = (uint32_t)m;
  t->gun = (uint32_t)d;
}

/* A date-time record as naive seconds (no time zone: the recorder's own
 * local time); -1 when a field is out of range. */
static double saniye(const KameraZamani* t) {
  if (t->ay < 1 || t->ay > 12 || t->gun < 1 || t->gun > 31 || t->saat > 23 || t->dakika > 59 || t->saniye > 59)
    return -1;
  /* Dates before 1970 come out negative, so the `< 0` tests on a start time refuse them together
     with the -1. */
  return (double)gun_no(t->yil, t->ay, t->gun) * 86400.0 + t->saat * 3600.0 + t->dakika * 60.0 + t->saniye;
}

static void saniyeden(double s, KameraZamani* t) {
  int64_t n = (int64_t)s;
  /* Rounds down for negative times too, so the rest is never negative: -1 gives day -1 and 86399
     seconds, which is 23:59:59. */
  int64_t g = n >= 0 ? n / 86400 : (n - 86399) / 86400;
  int64_t kalan = n - g * 86400;
  gunden_tarih(g, t);
  t->saat = (uint32_t)(kalan / 3600);
  t->dakika = (uint32_t)(kalan % 3600 / 60);
  t->saniye = (uint32_t)(kalan % 60);
}

/* The local wall clock in the same zone-free seconds as playback positions, so the two can be
   compared directly. */
static double yerel_simdi(void) {
  time_t t = time(NULL);
  struct tm y;
  localtime_r(&t, &y);
  KameraZamani z = {(uint32_t)(y.tm_year + 1900), (uint32_t)(y.tm_mon + 1), (uint32_t)y.tm_mday,
                    (uint32_t)y.tm_hour,          (uint32_t)y.tm_min,       (uint32_t)y.tm_sec};
  return saniye(&z);
}

/* ---- logins and streams --------------------------------------------------- */

/* Requires: `kilit` held. */
static Giris* giris_bul(int64_t g) {
  /* A closed login keeps its old handle in the slot, so `canli` decides; the test for 0 keeps "no
     handle" from matching an unused slot. */
  for (int i = 0; i < EN_COK_GIRIS; ++i)
    if (S.girisler[i].canli && S.girisler[i].tutamac == g && g != 0) return &S.girisler[i];
  return NULL;
}

/* Requires: `kilit` held. */
static Oynatma* oynatma_bul(int64_t o) {
  for (int i = 0; i < EN_COK_OYNATMA; ++i)
    if (S.oynatmalar[i] != NULL && S.oynatmalar[i]->tutamac == o && o != 0) return S.oynatmalar[i];
  return NULL;
}

/* Moves a playback's position on by the time since its last update.
 * Requires: `kilit` held. */
static void ilerlet(Oynatma* o) {
  double an = monoton(), gecen = an - o->son_an;
  /* Updated even when the position stands still; otherwise the whole pause would be added at once
     on resuming. */
  o->son_an = an;
  if (!o->kayit || o->duraklat || o->donuk) return;
  /* The speed is 2 to the power of `hiz`: at step 2, three seconds move the position by 12, at
     step -1 by 1.5. */
  double kat = 1.0;
  for (int i = 0; i < o->hiz; ++i) kat *= 2.0;
  for (int i = 0; i > o->hiz; --i) kat /= 2.0;
  o->evre += gecen * kat;
  o->konum += (o->geri ? -gecen : gecen) * kat;
  /* At either end the position simply stays there; the stream remains open until it is stopped. */
  if (o->konum < o->bas) o->konum = o->bas;
  if (o->konum > o->bit) o->konum = o->bit;
}

/* Requires: `kilit` held. */
static void kare_doldur(Oynatma* o, SimKare* k) {
  ilerlet(o);
  memset(k, 0, sizeof *k);
  k->kanal = o->kanal + 1;
  k->kayit = o->kayit;
  k->duraklatildi = o->duraklat;
  /* Live pictures have no speed or pause, so their phase is just the time since opening. */
  if (!o->kayit) o->evre = monoton() - o->bas;
  k->evre = o->evre;
  saniyeden(o->kayit ? o->konum : yerel_simdi(), &k->zaman);
}

/* The frame source handed to the drawing loop. It fills a copy under `kilit`, so the drawing
   itself needs no lock, and returns 0 once the stream is being stopped. */
static int kare_al(void* b, SimKare* k) {
  Oynatma* o = (Oynatma*)b;
  pthread_mutex_lock(&kilit);
  int devam = !o->durdur;
  if (devam) {
    kare_doldur(o, k);
    ++o->kare;
  }
  pthread_mutex_unlock(&kilit);
  return devam;
}

static void* cizim(void* b) {
  Oynatma* o = (Oynatma*)b;
  resim_x_dongusu(o->pencere, kare_al, o);
  return NULL;
}

/* Opens a stream and starts its drawing thread. Requires: `kilit` held. */
static int64_t oynatma_ac(Oynatma sablon) {
  int yer = -1;
  for (int i = 0; i < EN_COK_OYNATMA && yer < 0; ++i)
    if (S.oynatmalar[i] == NULL) yer = i;
  /* A full table and failed memory end the same way: no stream, and the parameter error. */
  Oynatma* o = yer < 0 ? NULL : (Oynatma*)calloc(1, sizeof *o);
  if (o == NULL) {
    son_hata = SIM_HATA_PARAMETRE;
    return 0;
  }
  *o = sablon;
  /* Set after the copy of the template, which would otherwise overwrite these fields. */
  o->tutamac = ++S.sonraki;
  o->son_an = monoton();
  S.oynatmalar[yer] = o;
  /* Without a window, or if the thread cannot start, the stream is still open and answers calls;
     it only draws nothing. A new thread waits in kare_al until the caller releases `kilit`. */
  if (o->pencere != 0 && pthread_create(&o->iplik, NULL, cizim, o) == 0) o->iplik_var = 1;
  return o->tutamac;
}

/* Takes a stream out of the table; the caller ends it with oynatma_bitir
 * after releasing `kilit`. Requires: `kilit` held. */
static Oynatma* oynatma_cikar(Oynatma* o) {
  /* Once out of the table no lookup can reach the stream, so only one caller ever gets to end and
     free it. */
  for (int i = 0; i < EN_COK_OYNATMA; ++i)
    if (S.oynatmalar[i] == o) S.oynatmalar[i] = NULL;
  o->durdur = 1;
  if (o->ses) o->ses = 0;
  return o;
}

/* Requires: `kilit` not held. */
static void oynatma_bitir(Oynatma* o) {
  if (o == NULL) return;
  /* Joined with `kilit` free, because the thread needs it in kare_al to see the stop; holding it
     here would deadlock. The memory goes only after the thread has ended. */
  if (o->iplik_var) pthread_join(o->iplik, NULL);
  free(o);
}

/* Takes every stream of login `g` (0: all) out of the table into `liste`.
 * Requires: `kilit` held. */
static int giris_oynatmalarini_cikar(int64_t g, Oynatma** liste) {
  /* `liste` needs room for EN_COK_OYNATMA entries, as one login can own every stream. */
  int n = 0;
  for (int i = 0; i < EN_COK_OYNATMA; ++i)
    if (S.oynatmalar[i] != NULL && (g == 0 || S.oynatmalar[i]->giris == g))
      liste[n++] = oynatma_cikar(S.oynatmalar[i]);
  return n;
}

/* ---- the disconnect ------------------------------------------------------ */

typedef struct Kopma {
  int64_t giris;
  int sayi;
  Oynatma* liste[EN_COK_OYNATMA];
  /* Callback and user value are copied under `kilit`, so the thread can use them after the lock is
     released. */
  KameraKopmaBildirimi bildirim;
  intptr_t kullanici;
} Kopma;

/* Ends the login's streams before reporting the disconnect, so no drawing thread of that login is
   left when the callback runs. The counter drops last, which lets a waiter rely on the callback
   having returned. */
static void* kopma_ipligi(void* b) {
  Kopma* k = (Kopma*)b;
  for (int i = 0; i < k->sayi; ++i) oynatma_bitir(k->liste[i]);
  if (k->bildirim != NULL) k->bildirim(k->giris, k->kullanici);
  free(k);
  pthread_mutex_lock(&kilit);
  --S.kopma_suruyor;
  pthread_cond_broadcast(&kopma_bitti);
  pthread_mutex_unlock(&kilit);
  return NULL;
}

/* Drops an open login as the recorder would. Returns 0 for an unknown or closed one; `canli` is
   cleared under `kilit`, so a second call for the same login finds nothing and reports nothing. */
DISA int32_t sim_kopma(int64_t giris) {
  Kopma* k = (Kopma*)calloc(1, sizeof *k);
  if (k == NULL) return 0;
  pthread_mutex_lock(&kilit);
  Giris* g = giris_bul(giris);
  if (g == NULL) {
    pthread_mutex_unlock(&kilit);
    free(k);
    return 0;
  }
  g->canli = 0;
  k->giris = giris;
  k->sayi = giris_oynatmalarini_cikar(giris, k->liste);
  k->bildirim = S.bildirim;
  k->kullanici = S.bildirim_kullanici;
  /* Raised before the lock is released, so sim_kopmalari_bekle cannot slip in between and miss
     this disconnect. */
  ++S.kopma_suruyor;
  pthread_mutex_unlock(&kilit);
  pthread_t t;
  pthread_attr_t o;
  pthread_attr_init(&o);
  /* Detached because nobody joins this thread; its end is told by S.kopma_suruyor. */
  pthread_attr_setdetachstate(&o, PTHREAD_CREATE_DETACHED);
  if (pthread_create(&t, &o, kopma_ipligi, k) != 0) kopma_ipligi(k);
  pthread_attr_destroy(&o);
  return 1;
}

/* Must not be called from inside the disconnect callback: the count drops only after the callback
   returns, so the wait would never end. */
DISA void sim_kopmalari_bekle(void) {
  pthread_mutex_lock(&kilit);
  while (S.kopma_suruyor > 0) pthread_cond_wait(&kopma_bitti, &kilit);
  pthread_mutex_unlock(&kilit);
}

typedef struct Zamanlayici {
  int64_t giris;
  int32_t saniye;
} Zamanlayici;

/* Takes over the allocated record and frees it before sleeping. If the login was closed meanwhile,
   sim_kopma finds nothing, since its handle is not given out again. */
static void* kopma_zamanlayicisi(void* b) {
  Zamanlayici z = *(Zamanlayici*)b;
  free(b);
  struct timespec t = {z.saniye, 0};
  nanosleep(&t, NULL);
  (void)sim_kopma(z.giris);
  return NULL;
}

/* ---- entry points --------------------------------------------------------- */

DISA int32_t CLIENT_InitEx(KameraKopmaBildirimi bildirim, intptr_t kullanici, void* parametre) {
  (void)parametre;
  if (!basla(I_INIT)) return 0;
#ifdef SIM_BASLATMA_BASARISIZ
  (void)bildirim;
  (void)kullanici;
  /* This build variant refuses every start, which gives the loader a library that opens but does
     not initialise. */
  son_hata = SIM_HATA_ZORLA;
  return 0;
#else
  pthread_mutex_lock(&kilit);
  S.bildirim = bildirim;
  S.bildirim_kullanici = kullanici;
  pthread_mutex_unlock(&kilit);
  return 1;
#endif
}

/* The values are only kept for sim_baglanti_suresi; they do not change how long a login takes
   here. */
DISA int32_t CLIENT_SetConnectTime(int32_t bekleme_ms, int32_t deneme) {
  if (!basla(I_BAGLANTI)) return 0;
  pthread_mutex_lock(&kilit);
  S.bekleme_ms = bekleme_ms;
  S.deneme = deneme;
  pthread_mutex_unlock(&kilit);
  return 1;
}

/* Copies 63 bytes and adds the end itself, so a field filled to the brim still becomes a proper
   string. The source must have those 63 bytes. */
static void metin_al(char hedef[64], const uint8_t* kaynak) {
  memcpy(hedef, kaynak, 63);
  hedef[63] = '\0';
}

/* The fields are written at byte offsets with memcpy, so the record needs no particular alignment. */
static void cikis_yaz(uint8_t* c, int32_t kanal, int32_t kalan, int32_t kod) {
  memcpy(c + KAMERA_CIKIS_KANAL_SAYISI, &kanal, 4);
  c[KAMERA_CIKIS_KALAN_DENEME] = (uint8_t)kalan;
  memcpy(c + KAMERA_CIKIS_HATA, &kod, 4);
}

/* Checks the record sizes, notes what was sent, waits if a delay is set, then decides under
   `kilit`. The first matching case wins: forced result, address, user, lockout, password. Each of
   them fills the output record and sets the last error. */
DISA int64_t CLIENT_LoginWithHighLevelSecurity(void* giris_kaydi, void* cikis_kaydi) {
  if (!basla(I_LOGIN)) return 0;
  uint8_t *g = (uint8_t*)giris_kaydi, *c = (uint8_t*)cikis_kaydi;
  /* Each record starts with its own size. A null pointer leaves 0 here and so fails the same
     comparison as a wrong size. */
  uint32_t gboy = 0, cboy = 0;
  if (g != NULL) memcpy(&gboy, g, 4);
  if (c != NULL) memcpy(&cboy, c, 4);
  if (gboy != KAMERA_GIRIS_BOYU || cboy != KAMERA_CIKIS_BOYU) {
    son_hata = SIM_HATA_PARAMETRE;
    return 0;
  }
  char adres[64], kullanici[64], parola[64];
  int32_t port;
  metin_al(adres, g + KAMERA_GIRIS_ADRES);
  metin_al(kullanici, g + KAMERA_GIRIS_KULLANICI);
  metin_al(parola, g + KAMERA_GIRIS_PAROLA);
  memcpy(&port, g + KAMERA_GIRIS_PORT, 4);

  pthread_mutex_lock(&kilit);
  /* Noted before any check of the values, so sim_son_giris also shows logins that were refused. */
  memcpy(S.son_adres, adres, 64);
  memcpy(S.son_kullanici, kullanici, 64);
  memcpy(S.son_parola, parola, 64);
  S.son_port = port;
  int32_t gecikme = S.gecikme_ms;
  pthread_mutex_unlock(&kilit);
  /* Slept without the lock, so drawing and other calls go on during a slow login. */
  if (gecikme > 0) {
    struct timespec t = {gecikme / 1000, (long)(gecikme % 1000) * 1000000L};
    nanosleep(&t, NULL);
  }

  pthread_mutex_lock(&kilit);
  int64_t sonuc = 0;
  if (S.zorla_kod >= 0) {
    /* A forced result always fails the login, whatever was sent, and leaves the count of attempts
       alone. */
    cikis_yaz(c, 0, S.zorla_kalan, S.zorla_kod);
    son_hata = S.zorla_hata;
  } else if (strcmp(adres, S.adres) != 0 || port != S.port) {
    cikis_yaz(c, 0, 0, 3);
    son_hata = SIM_HATA_BAGLANTI;
  } else if (strcmp(kullanici, S.kullanici) != 0) {
    cikis_yaz(c, 0, 0, 2);
    son_hata = SIM_HATA_GIRIS;
  } else if (S.kalan == 0) {
    /* Comes before the password test, so once the attempts are used up even the right password is
       refused until a reset. */
    cikis_yaz(c, 0, 0, 5);
    son_hata = SIM_HATA_GIRIS;
  } else if (strcmp(parola, S.parola) != 0) {
    /* Starting from 5, four wrong passwords report 4, 3, 2 and 1 left; the fifth reports 0 with
       the same code as the lockout case. */
    --S.kalan;
    cikis_yaz(c, 0, S.kalan, S.kalan == 0 ? 5 : 1);
    son_hata = SIM_HATA_GIRIS;
  } else {
    int yer = -1;
    for (int i = 0; i < EN_COK_GIRIS && yer < 0; ++i)
      if (!S.girisler[i].canli) yer = i;
    if (yer < 0) {
      cikis_yaz(c, 0, 0, 10);
      son_hata = SIM_HATA_GIRIS;
    } else {
      /* A successful login gives all the attempts back. */
      S.kalan = DENEME_HAKKI;
      sonuc = ++S.sonraki;
      S.girisler[yer].tutamac = sonuc;
      S.girisler[yer].canli = 1;
      cikis_yaz(c, S.kanal_sayisi, 0, 0);
      son_hata = SIM_HATA_YOK;
    }
  }
  int32_t kopma = S.kopma_saniye;
  pthread_mutex_unlock(&kilit);
  memset(parola, 0, sizeof parola);

  /* Only a successful login gets the timed disconnect. If the memory or the thread is not to be
     had, the login stays valid and is just not dropped. */
  if (sonuc != 0 && kopma > 0) {
    Zamanlayici* z = (Zamanlayici*)malloc(sizeof *z);
    pthread_t t;
    if (z != NULL) {
      z->giris = sonuc;
      z->saniye = kopma;
      if (pthread_create(&t, NULL, kopma_zamanlayicisi, z) == 0)
        pthread_detach(t);
      else
        free(z);
    }
  }
  return sonuc;
}

/* Closes the login and its streams without calling the disconnect callback, which is kept for
   drops by the recorder. The streams are joined after `kilit` is released. */
DISA int32_t CLIENT_Logout(int64_t giris) {
  if (!basla(I_LOGOUT)) return 0;
  Oynatma* liste[EN_COK_OYNATMA];
  pthread_mutex_lock(&kilit);
  Giris* g = giris_bul(giris);
  int n = 0;
  if (g != NULL) {
    g->canli = 0;
    n = giris_oynatmalarini_cikar(giris, liste);
  }
  pthread_mutex_unlock(&kilit);
  for (int i = 0; i < n; ++i) oynatma_bitir(liste[i]);
  if (g == NULL) son_hata = SIM_HATA_OTURUM;
  return g != NULL;
}

/* Counts for itself instead of using basla, because a forced failure there would overwrite the
   very error being asked for. */
DISA uint32_t CLIENT_GetLastError(void) {
  pthread_mutex_lock(&kilit);
  ++S.sayac[I_SON_HATA];
  pthread_mutex_unlock(&kilit);
  return son_hata;
}

/* Checks a login and a channel for a new stream. Requires: `kilit` held. */
static int akis_denetle(int64_t giris, int32_t kanal) {
  if (giris_bul(giris) == NULL) {
    son_hata = SIM_HATA_OTURUM;
    return 0;
  }
  /* `kanal` is 0-based. The test against EN_COK_KANAL stands before the lookup because
     sim_kanal_sayisi_ayarla may set more channels than `kanal_red` has entries. */
  if (kanal < 0 || kanal >= S.kanal_sayisi || kanal >= EN_COK_KANAL || S.kanal_red[kanal]) {
    son_hata = SIM_HATA_KANAL;
    return 0;
  }
  return 1;
}

DISA int64_t CLIENT_RealPlayEx(int64_t giris, int32_t kanal, uintptr_t pencere, int32_t tur) {
  if (!basla(I_CANLI)) return 0;
  int64_t sonuc = 0;
  pthread_mutex_lock(&kilit);
  if (tur != KAMERA_ANA_AKIS && tur != KAMERA_ALT_AKIS) {
    son_hata = SIM_HATA_PARAMETRE;
  } else if (akis_denetle(giris, kanal)) {
    Oynatma o = {.giris = giris, .kanal = kanal, .akis_turu = tur, .pencere = pencere};
    /* The opening time, from which kare_doldur counts the phase of a live picture. */
    o.bas = monoton();
    sonuc = oynatma_ac(o);
  }
  pthread_mutex_unlock(&kilit);
  return sonuc;
}

DISA int64_t CLIENT_PlayBackByTimeEx(int64_t giris, int32_t kanal, const KameraZamani* bas,
                                     const KameraZamani* bit, uintptr_t pencere, void* ilerleme,
                                     intptr_t ilerleme_kullanici, void* veri, intptr_t veri_kullanici) {
  (void)ilerleme;
  (void)ilerleme_kullanici;
  (void)veri;
  (void)veri_kullanici;
  if (!basla(I_KAYIT)) return 0;
  int64_t sonuc = 0;
  pthread_mutex_lock(&kilit);
  /* A missing date is treated like an invalid one. Equal start and end are accepted. */
  double b = bas != NULL ? saniye(bas) : -1, e = bit != NULL ? saniye(bit) : -1;
  if (b < 0 || e < 0 || e < b) {
    son_hata = SIM_HATA_PARAMETRE;
  } else if (akis_denetle(giris, kanal)) {
    /* Playback begins at the start of the range, and ilerlet keeps the position between `bas` and
       `bit`. */
    Oynatma o = {.giris = giris, .kayit = 1, .kanal = kanal, .pencere = pencere, .konum = b, .bas = b, .bit = e};
    sonuc = oynatma_ac(o);
  }
  pthread_mutex_unlock(&kilit);
  return sonuc;
}

/* Stops a stream only when it is of the kind the entry point is for: a live handle given to
   CLIENT_StopPlayBack fails and stays open. */
static int32_t durdur(int i, int64_t oynatma, int32_t kayit) {
  if (!basla(i)) return 0;
  pthread_mutex_lock(&kilit);
  Oynatma* o = oynatma_bul(oynatma);
  if (o != NULL && o->kayit == kayit)
    oynatma_cikar(o);
  else
    o = NULL;
  pthread_mutex_unlock(&kilit);
  if (o == NULL) {
    son_hata = SIM_HATA_OYNATMA;
    return 0;
  }
  oynatma_bitir(o);
  return 1;
}

DISA int32_t CLIENT_StopRealPlayEx(int64_t oynatma) { return durdur(I_CANLI_DUR, oynatma, 0); }
DISA int32_t CLIENT_StopPlayBack(int64_t oynatma) { return durdur(I_KAYIT_DUR, oynatma, 1); }

/* Runs `degistir` on an open stream (a playback only, with `kayit_sart`). */
typedef int (*Degisiklik)(Oynatma* o, int32_t deger);

static int32_t degistir(int i, int64_t oynatma, int kayit_sart, Degisiklik d, int32_t deger) {
  if (!basla(i)) return 0;
  pthread_mutex_lock(&kilit);
  Oynatma* o = oynatma_bul(oynatma);
  int tamam = 0;
  if (o == NULL || (kayit_sart && !o->kayit)) {
    son_hata = SIM_HATA_OYNATMA;
  } else {
    /* Accounts for the time so far under the old settings before they change: after 10 seconds at
       step 1, a switch to normal speed first adds 20 seconds. */
    ilerlet(o);
    tamam = d(o, deger);
    if (!tamam) son_hata = SIM_HATA_PARAMETRE;
  }
  pthread_mutex_unlock(&kilit);
  return tamam;
}

static int d_duraklat(Oynatma* o, int32_t v) { o->duraklat = v != 0; return 1; }
/* Stays at step 4, sixteen times the normal speed, and still succeeds; d_yavas does the same at
   -4, one sixteenth. */
static int d_hizli(Oynatma* o, int32_t v) { (void)v; if (o->hiz < 4) ++o->hiz; return 1; }
static int d_yavas(Oynatma* o, int32_t v) { (void)v; if (o->hiz > -4) --o->hiz; return 1; }
static int d_normal(Oynatma* o, int32_t v) { (void)v; o->hiz = 0; return 1; }
/* A step out of range is refused here, unlike in d_hizli and d_yavas, and degistir turns the 0
   into the parameter error. */
static int d_hiz(Oynatma* o, int32_t v) {
  if (v < -4 || v > 4) return 0;
  o->hiz = v;
  return 1;
}
static int d_yon(Oynatma* o, int32_t v) { o->geri = v != 0; return 1; }
/* Only one stream sounds at a time, so opening one silences the others first. */
static int d_ses(Oynatma* o, int32_t v) {
  (void)v;
  for (int i = 0; i < EN_COK_OYNATMA; ++i)
    if (S.oynatmalar[i] != NULL) S.oynatmalar[i]->ses = 0;
  o->ses = 1;
  return 1;
}

DISA int32_t CLIENT_PausePlayBack(int64_t o, int32_t duraklat) {
  return degistir(I_DURAKLAT, o, 1, d_duraklat, duraklat);
}
DISA int32_t CLIENT_FastPlayBack(int64_t o) { return degistir(I_HIZLI, o, 1, d_hizli, 0); }
DISA int32_t CLIENT_SlowPlayBack(int64_t o) { return degistir(I_YAVAS, o, 1, d_yavas, 0); }
DISA int32_t CLIENT_NormalPlayBack(int64_t o) { return degistir(I_NORMAL, o, 1, d_normal, 0); }
DISA int32_t CLIENT_SetPlayBackSpeed(int64_t o, int32_t adim) { return degistir(I_HIZ, o, 1, d_hiz, adim); }
DISA int32_t CLIENT_PlayBackControlDirection(int64_t o, int32_t geri) {
  return degistir(I_YON, o, 1, d_yon, geri);
}
/* The one change that live streams accept as well, hence the 0 for `kayit_sart`. */
DISA int32_t CLIENT_OpenSound(int64_t o) { return degistir(I_SES_AC, o, 0, d_ses, 0); }

DISA int32_t CLIENT_CloseSound(void) {
  if (!basla(I_SES_KAPA)) return 0;
  pthread_mutex_lock(&kilit);
  for (int i = 0; i < EN_COK_OYNATMA; ++i)
    if (S.oynatmalar[i] != NULL) S.oynatmalar[i]->ses = 0;
  pthread_mutex_unlock(&kilit);
  return 1;
}

DISA int32_t CLIENT_CapturePictureEx(int64_t oynatma, const char* yol, int32_t bicim) {
  if (!basla(I_RESIM)) return 0;
  SimKare k;
  pthread_mutex_lock(&kilit);
  Oynatma* o = oynatma_bul(oynatma);
  /* The frame is taken as a copy under `kilit`; the JPEG is written afterwards without it, so a
     slow disk does not stall the drawing threads. */
  if (o != NULL) kare_doldur(o, &k);
  pthread_mutex_unlock(&kilit);
  if (o == NULL) {
    son_hata = SIM_HATA_OYNATMA;
    return 0;
  }
  if (yol == NULL || bicim != KAMERA_JPEG) {
    son_hata = SIM_HATA_PARAMETRE;
    return 0;
  }
  if (!resim_jpeg_yaz(yol, &k)) {
    son_hata = SIM_HATA_DOSYA;
    return 0;
  }
  return 1;
}

#ifndef SIM_OSD_YOK
/* Left out of a build with SIM_OSD_YOK, which gives a library that lacks this one symbol. Only a
   playback has a position; a live handle is refused. */
DISA int32_t CLIENT_GetPlayBackOsdTime(int64_t oynatma, KameraZamani* simdi, KameraZamani* bas,
                                       KameraZamani* bit) {
  if (!basla(I_OSD)) return 0;
  pthread_mutex_lock(&kilit);
  Oynatma* o = oynatma_bul(oynatma);
  int tamam = o != NULL && o->kayit && simdi != NULL;
  if (tamam) {
    /* The position is stored as of its last update, so it is brought up to the present before it
       is read. */
    ilerlet(o);
    saniyeden(o->konum, simdi);
    if (bas != NULL) saniyeden(o->bas, bas);
    if (bit != NULL) saniyeden(o->bit, bit);
  } else {
    son_hata = SIM_HATA_OYNATMA;
  }
  pthread_mutex_unlock(&kilit);
  return tamam;
}
#endif

/* ---- recordings ---------------------------------------------------------- */

typedef struct Aralik {
  double bas, bit;
  uint8_t tur;
} Aralik;

/* A small linear congruential generator, so the same seed always gives the same recordings.
   Overflow wraps by design, and the low 8 bits are dropped because they repeat after short
   periods. */
static uint32_t sonraki_rastgele(uint32_t* d) {
  *d = *d * 1664525u + 1013904223u;
  return *d >> 8;
}

static int aralik_sirasi(const void* a, const void* b) {
  double x = ((const Aralik*)a)->bas, y = ((const Aralik*)b)->bas;
  return x < y ? -1 : x > y;
}

/* The recordings of one channel on day `g` (days since 1970-01-01): files of
 * the continuous recording (type 0), alarms (1) and motion (2). Channel 0 is
 * a busy one: 1,200 short files a day. Nothing for a day ahead of today or
 * older than 30 days; today's end at the present minute. Returns the count;
 * `liste` holds up to `sinir` of them. Requires: `kilit` held. */
static int gunun_kayitlari(int32_t kanal, int64_t g, Aralik* liste, int sinir) {
  double simdi = yerel_simdi();
  int64_t bugun = (int64_t)(simdi / 86400.0);
  if (g > bugun || g < bugun - 30) return 0;
  double gun_basi = (double)g * 86400.0;
  int n = 0;
  /* A forced count replaces the generated day for every channel and divides it evenly: 1,200
     records are 72 seconds apart and 71 long. They are not cut at the present minute. */
  if (S.kayit_sayisi >= 0) {
    for (int i = 0; i < S.kayit_sayisi; ++i, ++n)
      if (n < sinir) {
        double adim = 86400.0 / S.kayit_sayisi;
        liste[n] = (Aralik){gun_basi + i * adim, gun_basi + (i + 1) * adim - 1, (uint8_t)(i % 3)};
      }
    return n;
  }
  /* Seeded by day and channel, so repeated queries agree with each other. */
  uint32_t tohum = (uint32_t)(g * 31 + kanal * 7919 + 17);
  if (kanal == 0) {
    for (int i = 0; i < 1200; ++i) {
      /* 1,200 steps of 72 seconds fill the day exactly; each file lasts 65, which leaves a gap of
         7. */
      double b = gun_basi + i * 72.0;
      if (b > simdi) break;
      /* The alarm is tested first, so file 85, a multiple of both 17 and 5, is an alarm. */
      uint8_t tur = (i % 17 == 0) ? 1 : (i % 5 == 0) ? 2 : 0;
      if (n < sinir) liste[n] = (Aralik){b, b + 65.0 > simdi ? simdi : b + 65.0, tur};
      ++n;
    }
    return n;
  }
  /* Continuous hourly files, with the camera off for a few night hours on
   * some days. */
  int gece_kapali = sonraki_rastgele(&tohum) % 3 == 0;
  for (int s = 0; s < 24; ++s) {
    /* Leaves a gap from 01:00 to 05:00. */
    if (gece_kapali && s >= 1 && s < 5) continue;
    double b = gun_basi + s * 3600.0;
    if (b > simdi) break;
    double e = b + 3599.0 > simdi ? simdi : b + 3599.0;
    if (n < sinir) liste[n] = (Aralik){b, e, 0};
    ++n;
  }
  /* Between 8 and 19 events. */
  int olay = 8 + (int)(sonraki_rastgele(&tohum) % 12);
  for (int i = 0; i < olay; ++i) {
    double b = gun_basi + (double)(sonraki_rastgele(&tohum) % 86000);
    double e = b + 30.0 + (double)(sonraki_rastgele(&tohum) % 240);
    /* Skipped only after both random numbers are drawn, so the later events of today stay the same
       as the day goes on. */
    if (b > simdi) continue;
    if (n < sinir) liste[n] = (Aralik){b, e > simdi ? simdi : e, (uint8_t)(i % 4 == 0 ? 1 : 2)};
    ++n;
  }
  /* Events were added after the hourly files, so the list is put in order of start. `n` may count
     more than was stored, and sorting is done only when all entries are really there. */
  if (n <= sinir) qsort(liste, (size_t)n, sizeof *liste, aralik_sirasi);
  return n;
}

/* Builds the day's list under `kilit`, then filters and writes it without the lock. A refused
   login or channel returns 0 with the error akis_denetle has set. */
DISA int32_t CLIENT_QueryRecordFile(int64_t giris, int32_t kanal, int32_t tur, const KameraZamani* bas,
                                    const KameraZamani* bit, char* kart, void* tampon, int32_t tampon_boyu,
                                    int32_t* sayi, int32_t bekleme_ms, int32_t sorgu) {
  (void)tur;
  (void)kart;
  (void)bekleme_ms;
  (void)sorgu;
  if (!basla(I_SORGU)) return 0;
  double b = bas != NULL ? saniye(bas) : -1, e = bit != NULL ? saniye(bit) : -1;
  if (b < 0 || e < b || tampon == NULL || sayi == NULL || tampon_boyu < 0) {
    son_hata = SIM_HATA_PARAMETRE;
    return 0;
  }
  enum { EN_COK = 4096 };
  Aralik* liste = (Aralik*)calloc(EN_COK, sizeof *liste);
  if (liste == NULL) {
    son_hata = SIM_HATA_PARAMETRE;
    return 0;
  }
  pthread_mutex_lock(&kilit);
  int tamam = akis_denetle(giris, kanal);
  /* Only the day on which `bas` falls is listed, even if `bit` lies on a later one. */
  int n = tamam ? gunun_kayitlari(kanal, (int64_t)(b / 86400.0), liste, EN_COK) : 0;
  pthread_mutex_unlock(&kilit);
  if (!tamam) {
    free(liste);
    return 0;
  }
  /* The files that overlap the asked window; the count tells all of them,
   * the buffer takes as many as fit. */
  int sigan = tampon_boyu / KAMERA_KAYIT_BOYU, yazilan = 0, bulunan = 0;
  /* `n` can exceed the list when a larger count is forced, so both limits are needed. */
  for (int i = 0; i < n && i < EN_COK; ++i) {
    /* Touching counts as overlap: a file that ends in the very second the window starts is
       included. */
    if (liste[i].bit < b || liste[i].bas > e) continue;
    ++bulunan;
    /* Counting goes on after the buffer is full, so `sayi` can be larger than the number of
       records written and the caller must limit its own loop. */
    if (yazilan >= sigan) continue;
    uint8_t* r = (uint8_t*)tampon + (size_t)yazilan * KAMERA_KAYIT_BOYU;
    KameraZamani zb, ze;
    saniyeden(liste[i].bas, &zb);
    saniyeden(liste[i].bit, &ze);
    memcpy(r, &kanal, 4);
    snprintf((char*)r + 4, 128, "kanal%02d-%04u%02u%02u-%02u%02u%02u.kyt", (int)kanal + 1, (unsigned)zb.yil,
             (unsigned)zb.ay, (unsigned)zb.gun, (unsigned)zb.saat, (unsigned)zb.dakika, (unsigned)zb.saniye);
    memcpy(r + KAMERA_KAYIT_BAS, &zb, sizeof zb);
    memcpy(r + KAMERA_KAYIT_BIT, &ze, sizeof ze);
    r[KAMERA_KAYIT_TUR] = liste[i].tur;
    ++yazilan;
  }
  free(liste);
  *sayi = bulunan;
  return 1;
}

/* ---- test controls -------------------------------------------------------- */

DISA void sim_sifirla(void) {
  /* Has to come first: clearing S during a disconnect would zero the count that its thread still
     lowers. */
  sim_kopmalari_bekle();
  Oynatma* liste[EN_COK_OYNATMA];
  pthread_mutex_lock(&kilit);
  int n = giris_oynatmalarini_cikar(0, liste);
  /* The callback outlives the reset, because the library stays initialised in the process and
     CLIENT_InitEx need not be called again. */
  KameraKopmaBildirimi bildirim = S.bildirim;
  intptr_t kullanici = S.bildirim_kullanici;
  /* Handles go on from here, so one kept from before the reset matches nothing opened later. */
  int64_t sonraki = S.sonraki;
  memset(&S, 0, sizeof S);
  S.bildirim = bildirim;
  S.bildirim_kullanici = kullanici;
  S.sonraki = sonraki;
  ayarlari_oku();
  pthread_mutex_unlock(&kilit);
  /* Joined only now, since the drawing threads need `kilit` to notice the stop. */
  for (int i = 0; i < n; ++i) oynatma_bitir(liste[i]);
}

/* Gives -1 for null and for names not in ADLAR. */
static int ad_no(const char* ad) {
  for (int i = 0; i < I_SAYI; ++i)
    if (ad != NULL && strcmp(ADLAR[i], ad) == 0) return i;
  return -1;
}

DISA int32_t sim_cagri_sayisi(const char* ad) {
  int i = ad_no(ad);
  if (i < 0) return -1;
  pthread_mutex_lock(&kilit);
  int32_t n = S.sayac[i];
  pthread_mutex_unlock(&kilit);
  return n;
}

DISA void sim_baglanti_suresi(int32_t* bekleme_ms, int32_t* deneme) {
  pthread_mutex_lock(&kilit);
  *bekleme_ms = S.bekleme_ms;
  *deneme = S.deneme;
  pthread_mutex_unlock(&kilit);
}

/* Each text buffer must have 64 bytes, as whole fields are copied. A login whose record sizes were
   wrong is not noted here. */
DISA void sim_son_giris(char adres[64], int32_t* port, char kullanici[64], char parola[64]) {
  pthread_mutex_lock(&kilit);
  memcpy(adres, S.son_adres, 64);
  memcpy(kullanici, S.son_kullanici, 64);
  memcpy(parola, S.son_parola, 64);
  *port = S.son_port;
  pthread_mutex_unlock(&kilit);
}

/* A negative `kod` ends the forcing. */
DISA void sim_giris_sonucu_zorla(int32_t kod, int32_t kalan, uint32_t hata) {
  pthread_mutex_lock(&kilit);
  /* Without this, a later first read of the settings would put `zorla_kod` back to -1 and lose the
     forced result. */
  ayarlari_oku();
  S.zorla_kod = kod;
  S.zorla_kalan = kalan;
  S.zorla_hata = hata;
  pthread_mutex_unlock(&kilit);
}

DISA void sim_giris_gecikmesi(int32_t ms) {
  pthread_mutex_lock(&kilit);
  S.gecikme_ms = ms;
  pthread_mutex_unlock(&kilit);
}

DISA void sim_kanal_sayisi_ayarla(int32_t sayi) {
  pthread_mutex_lock(&kilit);
  ayarlari_oku();
  S.kanal_sayisi = sayi;
  pthread_mutex_unlock(&kilit);
}

/* `kanal` is 0-based, as in the library's calls. A refusal affects new streams and queries;
   streams already open go on. */
DISA void sim_kanal_reddet(int32_t kanal, int32_t reddet) {
  if (kanal < 0 || kanal >= EN_COK_KANAL) return;
  pthread_mutex_lock(&kilit);
  S.kanal_red[kanal] = reddet != 0;
  pthread_mutex_unlock(&kilit);
}

/* An error of 0 lets the call succeed again. An unknown name is ignored. */
DISA void sim_basarisiz_yap(const char* ad, uint32_t hata) {
  int i = ad_no(ad);
  if (i < 0) return;
  pthread_mutex_lock(&kilit);
  S.basarisiz[i] = hata;
  pthread_mutex_unlock(&kilit);
}

/* 0 forces a day without recordings, while a negative number brings the generated ones back. */
DISA void sim_kayit_sayisi_zorla(int32_t sayi) {
  pthread_mutex_lock(&kilit);
  ayarlari_oku();
  S.kayit_sayisi = sayi;
  pthread_mutex_unlock(&kilit);
}

DISA int32_t sim_osd_ayarla(int64_t oynatma, const KameraZamani* zaman) {
  pthread_mutex_lock(&kilit);
  Oynatma* o = oynatma_bul(oynatma);
  int tamam = o != NULL && zaman != NULL;
  if (tamam) {
    ilerlet(o);
    o->konum = saniye(zaman);
    /* From now on ilerlet leaves the position alone, so a test reads back exactly what it set,
       whatever the speed or the delay. */
    o->donuk = 1;
  }
  pthread_mutex_unlock(&kilit);
  return tamam;
}

DISA int32_t sim_oynatma(int64_t oynatma, SimOynatma* d) {
  pthread_mutex_lock(&kilit);
  Oynatma* o = oynatma_bul(oynatma);
  if (o != NULL && d != NULL) {
    *d = (SimOynatma){o->kayit, o->kanal, o->akis_turu, o->pencere, o->duraklat, o->hiz,
                      o->geri,  o->ses,   o->iplik_var, o->kare};
  }
  pthread_mutex_unlock(&kilit);
  return o != NULL;
}

DISA int32_t sim_acik_oynatma(void) {
  pthread_mutex_lock(&kilit);
  int32_t n = 0;
  /* Each comparison gives 0 or 1, so the sum is the number of streams still in the table; one
     taken out counts as closed even while its thread is being joined. */
  for (int i = 0; i < EN_COK_OYNATMA; ++i) n += S.oynatmalar[i] != NULL;
  pthread_mutex_unlock(&kilit);
  return n;
}

DISA int32_t sim_acik_giris(void) {
  pthread_mutex_lock(&kilit);
  int32_t n = 0;
  for (int i = 0; i < EN_COK_GIRIS; ++i) n += S.girisler[i].canli;
  pthread_mutex_unlock(&kilit);
  return n;
}
