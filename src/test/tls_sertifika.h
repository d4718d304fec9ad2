// Test fixture: a certificate authority made at test start and a server
// certificate for 127.0.0.1/localhost signed by it, written as PEM files into
// a folder, so that the fake servers speak real TLS that the client verifies.
#pragma once

#include <filesystem>
#include <string>

namespace dokvara::test {

struct TlsDosyalari {
  std::filesystem::path ca;          // the CA certificate to trust
  std::filesystem::path sertifika;   // the server's certificate
  std::filesystem::path anahtar;     // the server's private key
};

// Makes a new CA and server certificate under `klasor`. `ad` tells apart
// several sets in one folder (e.g. a second, untrusted CA). Throws on failure
// (test set-up only).
TlsDosyalari tls_dosyalari_uret(const std::filesystem::path& klasor, const std::string& ad = "test");

}  // namespace dokvara::test
