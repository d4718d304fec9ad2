/*
 * Encrypts bytes with AES-256-GCM under a random wrapping key that is kept in the Secret Service
 * and never in the output. Protecting looks the key up, creates and stores one only when none
 * exists, then seals; recovering looks it up and opens, and never creates one. Both hold one mutex
 * from the lookup to the end of the cipher work. The local copies of the wrapping key sit in
 * holders that wipe them on every return path.
 */
#include "platform/linux/secret_koruyucu.h"

#include <array>
#include <memory>
#include <utility>

#include <libsecret/secret.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>

#include "temel/rastgele.h"
#include "temel/surum.h"

namespace dokvara::platform {

namespace {

constexpr std::size_t SARMA_BOYU = 32;  // AES-256 key
constexpr int NONCE_BOYU = 12;
constexpr int ETIKET_BOYU = 16;

// The item's schema: the application attribute tells our wrapping key from
// every other secret of the user; the purpose attribute leaves room for more.
const SecretSchema SEMA = {
    "tr.dokvara.masaustu.SarmaAnahtari",
    SECRET_SCHEMA_NONE,
    {
        {"uygulama", SECRET_SCHEMA_ATTRIBUTE_STRING},
        {"amac", SECRET_SCHEMA_ATTRIBUTE_STRING},
        {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
    },
    0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
constexpr const char* AMAC = "veritabani-anahtari";
constexpr const char* ETIKET = "Dokvara veritabanı anahtarı";

using SarmaAnahtari = std::array<uint8_t, SARMA_BOYU>;

// Wipes the wrapping key when it goes out of scope.
struct SarmaTutucu {
  SarmaAnahtari deger{};
  ~SarmaTutucu() { OPENSSL_cleanse(deger.data(), deger.size()); }
};

struct DegerBirak {
  void operator()(SecretValue* d) const { secret_value_unref(d); }
};
struct CipherBirak {
  void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};

// `yok` and `hata` must stay apart: only `yok` lets koru() create a key, while a failed lookup may
// hide one that exists.
enum class Arama { bulundu, yok, hata };

// Looks the wrapping key up. A secret of any other length is treated as a
// failure, never replaced: key files made under it would be lost.
Arama sarma_anahtari_bul(const std::string& kimlik, SarmaAnahtari& hedef) {
  GError* hata_bilgisi = nullptr;
  std::unique_ptr<SecretValue, DegerBirak> deger(secret_password_lookup_binary_sync(
      &SEMA, nullptr, &hata_bilgisi, "uygulama", kimlik.c_str(), "amac", AMAC, nullptr));
  // The lookup returns null both on an error and when nothing matches, so the error has to be
  // tested first.
  if (hata_bilgisi != nullptr) {
    g_error_free(hata_bilgisi);
    return Arama::hata;
  }
  if (!deger) return Arama::yok;
  gsize uzunluk = 0;
  const gchar* bayt = secret_value_get(deger.get(), &uzunluk);
  if (bayt == nullptr || uzunluk != SARMA_BOYU) return Arama::hata;
  std::copy(bayt, bayt + SARMA_BOYU, hedef.begin());
  return Arama::bulundu;
}

// Storing under attributes that already have an item replaces its secret, so this may be called
// only after a lookup answered `yok`.
bool sarma_anahtari_sakla(const std::string& kimlik, const SarmaAnahtari& anahtar) {
  std::unique_ptr<SecretValue, DegerBirak> deger(secret_value_new(
      reinterpret_cast<const gchar*>(anahtar.data()), static_cast<gssize>(anahtar.size()),
      "application/octet-stream"));
  GError* hata_bilgisi = nullptr;
  gboolean tamam = secret_password_store_binary_sync(
      &SEMA, SECRET_COLLECTION_DEFAULT, ETIKET, deger.get(), nullptr, &hata_bilgisi, "uygulama",
      kimlik.c_str(), "amac", AMAC, nullptr);
  if (hata_bilgisi != nullptr) g_error_free(hata_bilgisi);
  return tamam != FALSE;
}

// The output is nonce, ciphertext, tag. GCM adds no padding, so 32 bytes in give 12 + 32 + 16 = 60
// out, with the ciphertext at offset 12 and the tag at 44.
std::optional<std::vector<uint8_t>> muhurle(const SarmaAnahtari& anahtar,
                                            const std::vector<uint8_t>& acik) {
  std::vector<uint8_t> cikti(NONCE_BOYU + acik.size() + ETIKET_BOYU);
  // Every call draws a new nonce: repeating one under the same key would break GCM. It is stored
  // in front because opening needs it again.
  if (!rastgele_doldur(std::span<uint8_t>(cikti.data(), NONCE_BOYU))) return std::nullopt;
  std::unique_ptr<EVP_CIPHER_CTX, CipherBirak> c(EVP_CIPHER_CTX_new());
  int n = 0;
  int son = 0;
  if (!c || EVP_EncryptInit_ex(c.get(), EVP_aes_256_gcm(), nullptr, anahtar.data(), cikti.data()) != 1 ||
      EVP_EncryptUpdate(c.get(), cikti.data() + NONCE_BOYU, &n, acik.data(),
                        static_cast<int>(acik.size())) != 1 ||
      EVP_EncryptFinal_ex(c.get(), cikti.data() + NONCE_BOYU + n, &son) != 1 ||
      EVP_CIPHER_CTX_ctrl(c.get(), EVP_CTRL_GCM_GET_TAG, ETIKET_BOYU,
                          cikti.data() + NONCE_BOYU + acik.size()) != 1)
    return std::nullopt;
  return cikti;
}

std::optional<std::vector<uint8_t>> muhru_ac(const SarmaAnahtari& anahtar,
                                             const std::vector<uint8_t>& korunmus) {
  // Anything under 28 bytes cannot hold both nonce and tag, and the unsigned subtraction below
  // would wrap round. Exactly 28 stands for empty content.
  if (korunmus.size() < static_cast<std::size_t>(NONCE_BOYU + ETIKET_BOYU)) return std::nullopt;
  const std::size_t uzunluk = korunmus.size() - NONCE_BOYU - ETIKET_BOYU;
  std::vector<uint8_t> acik(uzunluk);
  // The tag is copied out because OpenSSL takes it through a non-const pointer, and the input is
  // const.
  std::array<uint8_t, ETIKET_BOYU> etiket{};
  std::copy(korunmus.end() - ETIKET_BOYU, korunmus.end(), etiket.begin());
  std::unique_ptr<EVP_CIPHER_CTX, CipherBirak> c(EVP_CIPHER_CTX_new());
  int n = 0;
  int son = 0;
  // The order matters: DecryptUpdate already writes plaintext that nothing has vouched for, and
  // only DecryptFinal compares the tag, which must have been set before it.
  bool tamam =
      c && EVP_DecryptInit_ex(c.get(), EVP_aes_256_gcm(), nullptr, anahtar.data(), korunmus.data()) == 1 &&
      EVP_DecryptUpdate(c.get(), acik.data(), &n, korunmus.data() + NONCE_BOYU,
                        static_cast<int>(uzunluk)) == 1 &&
      EVP_CIPHER_CTX_ctrl(c.get(), EVP_CTRL_GCM_SET_TAG, ETIKET_BOYU, etiket.data()) == 1 &&
      EVP_DecryptFinal_ex(c.get(), acik.data() + n, &son) == 1;
  if (!tamam) {
    // Nothing of a forged or damaged file leaves this function.
    OPENSSL_cleanse(acik.data(), acik.size());
    return std::nullopt;
  }
  return acik;
}

}  // namespace

SecretKoruyucu::SecretKoruyucu(std::string kimlik) : kimlik_(std::move(kimlik)) {}
SecretKoruyucu::SecretKoruyucu() : SecretKoruyucu(UYGULAMA_KIMLIGI) {}

std::optional<std::vector<uint8_t>> SecretKoruyucu::koru(const std::vector<uint8_t>& acik) const {
  // Lookup and creation stay under one lock; otherwise two threads could both find no key and each
  // store its own, and the later would replace the earlier.
  std::lock_guard<std::mutex> kilit(m_);
  SarmaTutucu sarma;
  switch (sarma_anahtari_bul(kimlik_, sarma.deger)) {
    case Arama::bulundu:
      break;
    case Arama::hata:
      return std::nullopt;
    case Arama::yok: {
      SarmaTutucu yeni;
      // Nothing is sealed unless the new key was stored, so a failure here leaves no output that
      // depends on a lost key.
      if (!rastgele_doldur(yeni.deger) || !sarma_anahtari_sakla(kimlik_, yeni.deger))
        return std::nullopt;
      // Seal under what the service now hands back, not under what was sent:
      // a key file must only ever depend on a secret that can be read again.
      if (sarma_anahtari_bul(kimlik_, sarma.deger) != Arama::bulundu) return std::nullopt;
      break;
    }
  }
  return muhurle(sarma.deger, acik);
}

std::optional<std::vector<uint8_t>> SecretKoruyucu::coz(const std::vector<uint8_t>& korunmus) const {
  std::lock_guard<std::mutex> kilit(m_);
  SarmaTutucu sarma;
  // A missing key is a failure here just as an error is: a newly made one could not open bytes
  // sealed under another.
  if (sarma_anahtari_bul(kimlik_, sarma.deger) != Arama::bulundu) return std::nullopt;
  return muhru_ac(sarma.deger, korunmus);
}

}  // namespace dokvara::platform
