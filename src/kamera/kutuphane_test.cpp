// The loader against the simulated library and its two broken variants, the
// once-only cell, and the commands before any load. This process never fills
// the process's own cell.
#include "kamera/kutuphane.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "kamera/oynatma.h"

namespace dokvara::kamera {
namespace {

namespace fs = std::filesystem;

void bildirim(int64_t, intptr_t) {}

// The test's folder holds dahua/ (a copy of the library), eksik/dahua and
// baslamaz/dahua.
fs::path test_klasoru() { return fs::read_symlink("/proc/self/exe").parent_path(); }

// The default fallback is a folder meant to be absent, so a load can succeed only from `program`
// unless the test names a second folder.
KutuphaneYeri yer(const fs::path& program, const fs::path& yedek = "/yok/dokvara-yedek") {
  return {program, yedek, DOKVARA_KAMERA_KUTUPHANE_ADI};
}

// RTLD_NOLOAD gives a handle only when the file is already resident, so asking loads nothing. The
// handle still raises the reference count, and the dlclose gives that back.
bool yuklu_mu(const fs::path& dosya) {
  void* m = ::dlopen(dosya.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (m != nullptr) ::dlclose(m);
  return m != nullptr;
}

class GeciciKlasor {
 public:
  GeciciKlasor() {
    std::string s = (fs::temp_directory_path() / "dokvara-kamera-XXXXXX").string();
    // mkdtemp writes the real name over the XXXXXX in place, hence the mutable buffer and the copy
    // into `yol` only afterwards.
    if (::mkdtemp(s.data()) == nullptr) throw std::runtime_error("mkdtemp");
    yol = s;
  }
  ~GeciciKlasor() {
    std::error_code h;
    // The error_code overload keeps a failed clean-up from throwing out of the destructor.
    fs::remove_all(yol, h);
  }
  fs::path yol;
};

TEST(KameraKutuphanesi, BozukKutuphanelerYuklenmezVeAcikKalmaz) {
  struct Durum {
    const char* ad;
    fs::path program;
    std::string beklenen;
  };
  const Durum durumlar[] = {
      {"eksik giriş noktası", test_klasoru() / "eksik", "Kamera kütüphanesinde CLIENT_GetPlayBackOsdTime yok."},
      {"başlatılamayan", test_klasoru() / "baslamaz", BASLATILAMADI},
  };
  for (const Durum& d : durumlar) {
    SCOPED_TRACE(d.ad);
    auto k = kamera_kutuphanesi_yukle(yer(d.program), bildirim);
    ASSERT_FALSE(k);
    EXPECT_EQ(k.error(), d.beklenen);
    // The error text alone would not show a leaked handle: the loader has to close what it opened
    // before it returns the failure.
    EXPECT_FALSE(yuklu_mu(d.program / "dahua" / DOKVARA_KAMERA_KUTUPHANE_ADI));
  }
}

TEST(KameraKutuphanesi, KlasorYoksaAcmaHatasi) {
  auto k = kamera_kutuphanesi_yukle(yer("/yok/program"), bildirim);
  ASSERT_FALSE(k);
  EXPECT_TRUE(k.error().starts_with(ACILAMADI)) << k.error();
  // The message has to name the fallback path, which shows that the second place was tried after
  // the program folder.
  EXPECT_NE(k.error().find("/yok/dokvara-yedek/dahua/"), std::string::npos) << k.error();
}

TEST(KameraKutuphanesi, ProgramKlasorundenYaDaYedektenYuklenir) {
  // The first pair finds the library in the program folder, the second only in the fallback; both
  // must report the same file.
  for (KutuphaneYeri y : {yer(test_klasoru()), yer("/yok/program", test_klasoru())}) {
    SCOPED_TRACE(y.program_klasoru.string());
    auto k = kamera_kutuphanesi_yukle(y, bildirim);
    ASSERT_TRUE(k) << k.error();
    EXPECT_EQ(k->dosya, test_klasoru() / "dahua" / DOKVARA_KAMERA_KUTUPHANE_ADI);
    EXPECT_NE(k->QueryRecordFile, nullptr);
    // The simulator's own control tells which values the loader passed to CLIENT_SetConnectTime.
    auto sure = reinterpret_cast<void (*)(int32_t*, int32_t*)>(::dlsym(k->modul, "sim_baglanti_suresi"));
    ASSERT_NE(sure, nullptr);
    int32_t bekleme = 0, deneme = 0;
    sure(&bekleme, &deneme);
    EXPECT_EQ(bekleme, 5000);
    EXPECT_EQ(deneme, 1);
  }
}

TEST(KameraKutuphanesi, BaskalarincaDegistirilebilirKlasorReddedilir) {
  GeciciKlasor g;
  fs::create_directory(g.yol / "dahua");
  fs::copy_file(test_klasoru() / "dahua" / DOKVARA_KAMERA_KUTUPHANE_ADI,
                g.yol / "dahua" / DOKVARA_KAMERA_KUTUPHANE_ADI);
  // One pass opens up the folder, the next the library file. The error names the path at fault, so
  // each check is seen on its own.
  for (fs::path hedef : {g.yol / "dahua", g.yol / "dahua" / DOKVARA_KAMERA_KUTUPHANE_ADI}) {
    SCOPED_TRACE(hedef.string());
    ASSERT_EQ(::chmod(hedef.c_str(), 0777), 0);
    auto k = kamera_kutuphanesi_yukle(yer(g.yol), bildirim);
    ASSERT_FALSE(k);
    EXPECT_EQ(k.error(), std::string(ACILAMADI) + hedef.string() + " başka kullanıcılarca değiştirilebilir.");
    // Without this the folder would still be writable in the second pass and would be reported
    // instead of the file.
    ASSERT_EQ(::chmod(hedef.c_str(), 0755), 0);
  }
}

TEST(KutuphaneHucresi, BirKezDolarVeSonucuKalir) {
  KutuphaneHucresi h;
  ASSERT_FALSE(h.al());
  EXPECT_EQ(h.al().error(), YUKLENMEDI);

  std::atomic<int> yukleme{0};
  auto yukle = [&]() -> Sonuc<KameraKutuphanesi> {
    ++yukleme;
    // The pause keeps the first load running while the other threads arrive, so they meet a load
    // in progress and not just a finished one.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return hata("Kamera kütüphanesi açılamadı: yok");
  };
  std::vector<std::thread> iplikler;
  std::atomic<int> ayni{0};
  for (int i = 0; i < 8; ++i)
    iplikler.emplace_back([&] {
      auto s = h.doldur(yukle);
      if (!s && s.error() == "Kamera kütüphanesi açılamadı: yok") ++ayni;
    });
  for (auto& t : iplikler) t.join();
  EXPECT_EQ(yukleme.load(), 1);
  EXPECT_EQ(ayni.load(), 8);
  EXPECT_EQ(h.al().error(), "Kamera kütüphanesi açılamadı: yok");
}

TEST(KameraKutuphanesi, YuklenmedenKomutlarYuklemez) {
  EXPECT_EQ(kamera_kutuphanesi_al().error(), YUKLENMEDI);
  auto ara = kayit_araliklarini_bul(1, "2024-05-01");
  ASSERT_FALSE(ara);
  EXPECT_EQ(ara.error(), YUKLENMEDI);
  // Asked again after the search, to show that the refused command did not start a load by itself.
  EXPECT_EQ(kamera_kutuphanesi_al().error(), YUKLENMEDI);
}

}  // namespace
}  // namespace dokvara::kamera
