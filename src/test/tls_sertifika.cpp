/*
 * Builds a two-level certificate chain in memory with OpenSSL and writes it out as PEM files. A
 * self-signed CA comes first, because its name and key are needed to issue the server certificate.
 * Failed checks throw through gerek, and the smart pointers release keys and certificates on the
 * way out.
 */
#include "test/tls_sertifika.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <stdexcept>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

namespace dokvara::test {

namespace {

using Anahtar = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using Sertifika = std::unique_ptr<X509, decltype(&X509_free)>;

void gerek(bool kosul, const char* ne) {
  if (!kosul) throw std::runtime_error(std::string("tls fixture: ") + ne);
}

Anahtar anahtar_uret() {
  EVP_PKEY* k = EVP_EC_gen("P-256");
  gerek(k != nullptr, "key");
  return Anahtar(k, EVP_PKEY_free);
}

// `veren` and `sertifika` give the extension builder its issuer and subject. X509_add_ext stores a
// copy, so the extension made here must be freed here.
void uzanti_ekle(X509* sertifika, X509* veren, int nid, const char* deger) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, veren, sertifika, nullptr, nullptr, 0);
  X509_EXTENSION* u = X509V3_EXT_conf_nid(nullptr, &ctx, nid, deger);
  gerek(u != nullptr, "extension");
  X509_add_ext(sertifika, u, -1);
  X509_EXTENSION_free(u);
}

Sertifika sertifika_uret(EVP_PKEY* anahtar, const char* ortak_ad, X509* veren, EVP_PKEY* veren_anahtar,
                         bool ca, long seri) {
  Sertifika s(X509_new(), X509_free);
  // The field counts from zero, so 2 means X.509 version 3, the version that allows extensions.
  X509_set_version(s.get(), 2);
  ASN1_INTEGER_set(X509_get_serialNumber(s.get()), seri);
  // Starting an hour back tolerates a verifier whose clock runs slightly behind.
  X509_gmtime_adj(X509_getm_notBefore(s.get()), -3600);
  X509_gmtime_adj(X509_getm_notAfter(s.get()), 7L * 24 * 3600);
  X509_set_pubkey(s.get(), anahtar);
  X509_NAME* ad = X509_get_subject_name(s.get());
  X509_NAME_add_entry_by_txt(ad, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(ortak_ad), -1, -1, 0);
  // Without an issuer the certificate names itself as issuer, so the caller must pass its own key
  // as `veren_anahtar`.
  X509* imzalayan = veren != nullptr ? veren : s.get();
  X509_set_issuer_name(s.get(), X509_get_subject_name(imzalayan));
  if (ca) {
    uzanti_ekle(s.get(), imzalayan, NID_basic_constraints, "critical,CA:TRUE");
    uzanti_ekle(s.get(), imzalayan, NID_key_usage, "critical,keyCertSign,cRLSign");
  } else {
    uzanti_ekle(s.get(), imzalayan, NID_basic_constraints, "critical,CA:FALSE");
    // Clients that verify an address look for an IP entry here; a DNS entry doesn't match one.
    uzanti_ekle(s.get(), imzalayan, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
    uzanti_ekle(s.get(), imzalayan, NID_ext_key_usage, "serverAuth");
  }
  // Signing must come last, since the signature covers every field and extension set above.
  gerek(X509_sign(s.get(), veren_anahtar, EVP_sha256()) > 0, "sign");
  return s;
}

// Writes a PEM file; `mod` is its mode from the start (a private key is
// never readable by others, not even for a moment).
void yaz(const std::filesystem::path& yol, auto yazici, mode_t mod = 0644) {
  const int fd = ::open(yol.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mod);
  // The mode given to open is narrowed by the umask and ignored for an existing file; fchmod sets
  // it exactly before any content is written.
  gerek(fd >= 0 && ::fchmod(fd, mod) == 0, "open");
  FILE* f = ::fdopen(fd, "w");
  gerek(f != nullptr, "open");
  bool tamam = yazici(f) == 1;
  std::fclose(f);
  gerek(tamam, "write");
}

}  // namespace

TlsDosyalari tls_dosyalari_uret(const std::filesystem::path& klasor, const std::string& ad) {
  std::filesystem::create_directories(klasor);
  // The CA key is never written and is freed on return, so this CA can't sign further certificates
  // later. Another call with the same `ad` overwrites the files with an unrelated chain.
  Anahtar ca_anahtar = anahtar_uret();
  Sertifika ca = sertifika_uret(ca_anahtar.get(), "Dokvara Test CA", nullptr, ca_anahtar.get(), true, 1);
  Anahtar sunucu_anahtar = anahtar_uret();
  Sertifika sunucu = sertifika_uret(sunucu_anahtar.get(), "127.0.0.1", ca.get(), ca_anahtar.get(), false, 2);

  TlsDosyalari d{klasor / (ad + "-ca.pem"), klasor / (ad + "-sunucu.pem"), klasor / (ad + "-anahtar.pem")};
  yaz(d.ca, [&](FILE* f) { return PEM_write_X509(f, ca.get()); });
  yaz(d.sertifika, [&](FILE* f) { return PEM_write_X509(f, sunucu.get()); });
  yaz(
      d.anahtar,
      [&](FILE* f) { return PEM_write_PrivateKey(f, sunucu_anahtar.get(), nullptr, nullptr, 0, nullptr, nullptr); },
      0600);
  return d;
}

}  // namespace dokvara::test
