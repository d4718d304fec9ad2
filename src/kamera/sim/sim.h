/* The test controls of the simulated recorder library, beside its 20 entry
 * points (kamera/kamera_abi.h). A test reaches them by opening the same
 * library file that the loader opened (dlopen of the same path gives the same
 * handle and so the same state) and looking them up by name.
 *
 * What it simulates: one recorder at an address, port, user and password
 * (defaults from the build, DOKVARA_SIM_ADRES, DOKVARA_SIM_PORT,
 * DOKVARA_SIM_KULLANICI and DOKVARA_SIM_PAROLA override them); five login
 * attempts before the account locks; its channels; live and playback
 * streams, each drawn by a thread of its own on its own X connection into
 * the window it was given; the recordings of every day of the last 30 (channel
 * 1 is a busy one with 1,200 files a day); snapshots as JPEG files; sound; a
 * dropped connection, told through the disconnect callback from a thread of
 * the library (also DOKVARA_SIM_KOPMA_SANIYE seconds after each login).
 *
 * Thread-safety: every function may be called from any thread. */
#ifndef DOKVARA_KAMERA_SIM_H
#define DOKVARA_KAMERA_SIM_H

#include <stdint.h>

#include "kamera/kamera_abi.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The error codes that GetLastError reports. */
enum {
  SIM_HATA_YOK = 0,
  SIM_HATA_BAGLANTI = 0x80000002u,  /* address or port not reached */
  SIM_HATA_GIRIS = 0x80000064u,     /* login refused */
  SIM_HATA_OTURUM = 0x80000004u,    /* unknown or dropped login */
  SIM_HATA_KANAL = 0x8000004fu,     /* channel refused */
  SIM_HATA_OYNATMA = 0x80000012u,   /* unknown play handle or wrong kind */
  SIM_HATA_PARAMETRE = 0x80000007u, /* an argument out of range */
  SIM_HATA_DOSYA = 0x8000001au,     /* the snapshot could not be written */
  SIM_HATA_ZORLA = 0x800000ffu      /* a failure forced by a test */
};

/* What one play handle is doing. */
typedef struct SimOynatma {
  int32_t kayit;       /* 0 live, 1 playback */
  int32_t kanal;       /* 0-based */
  int32_t akis_turu;   /* live: 2 main / 3 sub */
  uint64_t pencere;
  int32_t duraklatildi;
  int32_t hiz;         /* speed step -4..4 */
  int32_t geri;
  int32_t ses;         /* 1 while its sound is open */
  int32_t ciziliyor;   /* 1 while its drawing thread runs */
  int32_t kare;        /* frames drawn so far */
} SimOynatma;

/* Back to the start: every login and stream ended, counters and forced
 * results cleared, settings from the environment again. */
void sim_sifirla(void);
/* How often the entry point of that exact name was called. */
int32_t sim_cagri_sayisi(const char* ad);
/* The arguments of the last CLIENT_SetConnectTime. */
void sim_baglanti_suresi(int32_t* bekleme_ms, int32_t* deneme);
/* The fields of the last login input record (NUL-terminated copies). */
void sim_son_giris(char adres[64], int32_t* port, char kullanici[64], char parola[64]);
/* The next logins fail with this login error code, remaining attempts and
 * GetLastError code (kod < 0: back to checking the credentials). */
void sim_giris_sonucu_zorla(int32_t kod, int32_t kalan, uint32_t son_hata);
/* The login waits this long before it answers. */
void sim_giris_gecikmesi(int32_t ms);
void sim_kanal_sayisi_ayarla(int32_t sayi);
/* Channel (0-based) refused for live and playback while `reddet` is 1. */
void sim_kanal_reddet(int32_t kanal, int32_t reddet);
/* The entry point of that name answers 0 with `hata` as its error while
 * `hata` is not 0 (0 lifts it). */
void sim_basarisiz_yap(const char* ad, uint32_t hata);
/* Every day of the record query holds this many files (< 0: the usual days). */
void sim_kayit_sayisi_zorla(int32_t sayi);
/* The OSD time of a playback handle is set to this instant. */
int32_t sim_osd_ayarla(int64_t oynatma, const KameraZamani* zaman);
/* 1 and the state of that play handle, or 0 when it is not open. */
int32_t sim_oynatma(int64_t oynatma, SimOynatma* durum);
/* How many play handles are open, and how many logins. */
int32_t sim_acik_oynatma(void);
int32_t sim_acik_giris(void);
/* Drops that login: its streams stop, and a thread of the library calls the
 * disconnect callback with the handle. 0 when the login is unknown. */
int32_t sim_kopma(int64_t giris);
/* Waits until every disconnect callback started by sim_kopma has returned. */
void sim_kopmalari_bekle(void);

#ifdef __cplusplus
}
#endif

#endif
