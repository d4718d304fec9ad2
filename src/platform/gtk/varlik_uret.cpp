// Build tool: turns files into C++ sources that the program compiles in.
//
//   varlik_uret tablo <folder> <out.cpp> <name>
//     Every regular file under <folder> becomes a record of a VarlikTablosu
//     named <name> (namespace-qualified, e.g. dokvara::PROGRAM_VARLIKLARI):
//     its path relative to the folder with a leading "/", and its bytes
//     Brotli-compressed at the highest quality. A missing folder gives an
//     empty table, so the program builds before the UI has been built.
//   varlik_uret metin <file> <out.cpp> <name>
//     The file as a NUL-terminated `const char <name>[]`.
//
// The output is rewritten only when its content changes, so an unchanged
// build recompiles nothing. In table mode a stamp beside the output (the
// paths, sizes and content hashes of the inputs) also skips the compression
// when no input changed; the build runs the tool every time, and it says so
// only when it compresses.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include <brotli/encode.h>

namespace fs = std::filesystem;

namespace {

bool dosya_oku(const fs::path& yol, std::string& icerik) {
  std::ifstream girdi(yol, std::ios::binary);
  if (!girdi) return false;
  icerik.assign(std::istreambuf_iterator<char>(girdi), std::istreambuf_iterator<char>());
  return !girdi.bad();
}

// Writes `icerik` unless the file already holds exactly that. Through a
// temporary file and a rename, so an interrupted build leaves no half file.
bool degistiyse_yaz(const fs::path& yol, const std::string& icerik) {
  std::string eski;
  if (fs::exists(yol) && dosya_oku(yol, eski) && eski == icerik) return true;
  const fs::path gecici = yol.string() + ".gecici";
  {
    std::ofstream cikti(gecici, std::ios::binary | std::ios::trunc);
    if (!cikti) return false;
    cikti.write(icerik.data(), static_cast<std::streamsize>(icerik.size()));
    if (!cikti) return false;
  }
  std::error_code hata;
  fs::rename(gecici, yol, hata);
  return !hata;
}

// A C++ string literal for arbitrary bytes, split into lines. Printable ASCII
// stays as it is; every other byte becomes a three-digit octal escape (which
// never swallows a following digit, unlike \x).
void literal_yaz(std::string& cikti, const std::string& bayt) {
  constexpr std::size_t SATIR = 96;
  cikti += '"';
  std::size_t satirda = 0;
  for (unsigned char c : bayt) {
    if (satirda >= SATIR) {
      cikti += "\"\n    \"";
      satirda = 0;
    }
    if (c >= 0x20 && c < 0x7f && c != '\\' && c != '"' && c != '?') {
      cikti += static_cast<char>(c);
      satirda += 1;
    } else {
      char kacis[5];
      std::snprintf(kacis, sizeof kacis, "\\%03o", c);
      cikti += kacis;
      satirda += 4;
    }
  }
  cikti += '"';
}

// "a::b::C" -> namespace "a::b", name "C".
void ad_bol(const std::string& tam, std::string& ad_alani, std::string& ad) {
  const auto i = tam.rfind("::");
  if (i == std::string::npos) {
    ad_alani.clear();
    ad = tam;
  } else {
    ad_alani = tam.substr(0, i);
    ad = tam.substr(i + 2);
  }
}

std::string ad_alani_ac(const std::string& ad_alani) {
  return ad_alani.empty() ? std::string() : "namespace " + ad_alani + " {\n";
}
std::string ad_alani_kapat(const std::string& ad_alani) {
  return ad_alani.empty() ? std::string() : "}  // namespace " + ad_alani + "\n";
}

bool sikistir(const std::string& girdi, std::string& cikti, BrotliEncoderMode kip) {
  std::size_t boyut = BrotliEncoderMaxCompressedSize(girdi.size());
  if (boyut == 0) boyut = 16;  // the bound is 0 only for absurd sizes; empty input needs 1 byte
  cikti.resize(boyut);
  if (!BrotliEncoderCompress(BROTLI_MAX_QUALITY, BROTLI_DEFAULT_WINDOW, kip, girdi.size(),
                             reinterpret_cast<const uint8_t*>(girdi.data()), &boyut,
                             reinterpret_cast<uint8_t*>(cikti.data())))
    return false;
  cikti.resize(boyut);
  return true;
}

BrotliEncoderMode kip_sec(const std::string& yol) {
  const auto uzanti = fs::path(yol).extension().string();
  if (uzanti == ".woff2" || uzanti == ".woff" || uzanti == ".ttf") return BROTLI_MODE_FONT;
  if (uzanti == ".html" || uzanti == ".js" || uzanti == ".css" || uzanti == ".json" ||
      uzanti == ".svg" || uzanti == ".txt" || uzanti == ".map")
    return BROTLI_MODE_TEXT;
  return BROTLI_MODE_GENERIC;
}

// FNV-1a, 64 bits: enough to tell a changed file from an unchanged one.
uint64_t fnv1a(const std::string& bayt) {
  uint64_t h = 1469598103934665603ull;
  for (unsigned char c : bayt) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

struct Girdi {
  std::string yol;  // "/assets/x.js"
  fs::path dosya;
};

int tablo_uret(const fs::path& klasor, const fs::path& cikti_yolu, const std::string& tam_ad) {
  std::vector<Girdi> girdiler;
  std::error_code hata;
  if (fs::is_directory(klasor, hata)) {
    for (auto it = fs::recursive_directory_iterator(klasor, hata);
         !hata && it != fs::recursive_directory_iterator(); it.increment(hata)) {
      if (!it->is_regular_file(hata)) continue;
      const auto goreli = fs::relative(it->path(), klasor, hata);
      if (hata) break;
      girdiler.push_back({"/" + goreli.generic_string(), it->path()});
    }
    if (hata) {
      std::fprintf(stderr, "varlik_uret: %s: %s\n", klasor.c_str(), hata.message().c_str());
      return 1;
    }
  }
  std::sort(girdiler.begin(), girdiler.end(),
            [](const Girdi& a, const Girdi& b) { return a.yol < b.yol; });

  // The stamp: when neither the inputs' contents nor the tool's output
  // format changed, there is nothing to compress. Contents, not times: the
  // UI's build writes every file anew even when it comes out the same.
  std::ostringstream iz;
  iz << "varlik_uret 2 " << tam_ad << '\n';
  for (const Girdi& g : girdiler) {
    std::string bayt;
    if (!dosya_oku(g.dosya, bayt)) {
      std::fprintf(stderr, "varlik_uret: cannot read %s\n", g.dosya.c_str());
      return 1;
    }
    iz << g.yol << ' ' << bayt.size() << ' ' << std::hex << fnv1a(bayt) << std::dec << '\n';
  }
  const fs::path iz_yolu = cikti_yolu.string() + ".iz";
  std::string eski_iz;
  if (fs::exists(cikti_yolu) && dosya_oku(iz_yolu, eski_iz) && eski_iz == iz.str()) return 0;
  std::printf("Compressing %zu files into %s\n", girdiler.size(), cikti_yolu.filename().c_str());
  std::fflush(stdout);

  std::string ad_alani, ad;
  ad_bol(tam_ad, ad_alani, ad);
  std::string kod =
      "// Generated by varlik_uret from the files of one folder; do not edit.\n"
      "#include \"lib/baglam.h\"\n\n"
      "namespace {\n";
  std::size_t toplam_acik = 0, toplam_sikisik = 0;
  std::string kayitlar;
  for (std::size_t i = 0; i < girdiler.size(); ++i) {
    std::string bayt, sikisik;
    if (!dosya_oku(girdiler[i].dosya, bayt)) {
      std::fprintf(stderr, "varlik_uret: cannot read %s\n", girdiler[i].dosya.c_str());
      return 1;
    }
    if (!sikistir(bayt, sikisik, kip_sec(girdiler[i].yol))) {
      std::fprintf(stderr, "varlik_uret: cannot compress %s\n", girdiler[i].dosya.c_str());
      return 1;
    }
    toplam_acik += bayt.size();
    toplam_sikisik += sikisik.size();
    kod += "const char v" + std::to_string(i) + "[] =\n    ";
    literal_yaz(kod, sikisik);
    kod += ";\n";
    kayitlar += "    {";
    literal_yaz(kayitlar, girdiler[i].yol);
    kayitlar += ", v" + std::to_string(i) + ", " + std::to_string(sikisik.size()) + ", " +
                std::to_string(bayt.size()) + "},\n";
  }
  if (girdiler.empty()) {
    kod += "}  // namespace\n\n" + ad_alani_ac(ad_alani) + "extern const VarlikTablosu " + ad +
           ";\nconst VarlikTablosu " + ad + "{nullptr, 0};\n" + ad_alani_kapat(ad_alani);
  } else {
    kod += "const dokvara::GomuluVarlik kayitlar[] = {\n" + kayitlar + "};\n}  // namespace\n\n" +
           ad_alani_ac(ad_alani) + "extern const VarlikTablosu " + ad + ";\nconst VarlikTablosu " +
           ad + "{kayitlar, " + std::to_string(girdiler.size()) + "};\n" + ad_alani_kapat(ad_alani);
  }
  kod += "// " + std::to_string(girdiler.size()) + " records, " + std::to_string(toplam_sikisik) +
         " bytes compressed, " + std::to_string(toplam_acik) + " bytes as served.\n";

  if (!degistiyse_yaz(cikti_yolu, kod) || !degistiyse_yaz(iz_yolu, iz.str())) {
    std::fprintf(stderr, "varlik_uret: cannot write %s\n", cikti_yolu.c_str());
    return 1;
  }
  return 0;
}

int metin_uret(const fs::path& dosya, const fs::path& cikti_yolu, const std::string& tam_ad) {
  std::string icerik;
  if (!dosya_oku(dosya, icerik)) {
    std::fprintf(stderr, "varlik_uret: cannot read %s\n", dosya.c_str());
    return 1;
  }
  std::string ad_alani, ad;
  ad_bol(tam_ad, ad_alani, ad);
  std::string kod = "// Generated by varlik_uret from " + dosya.filename().string() +
                    "; do not edit.\n" + ad_alani_ac(ad_alani) + "extern const char " + ad +
                    "[];\nconst char " + ad + "[] =\n    ";
  literal_yaz(kod, icerik);
  kod += ";\n" + ad_alani_kapat(ad_alani);
  if (!degistiyse_yaz(cikti_yolu, kod)) {
    std::fprintf(stderr, "varlik_uret: cannot write %s\n", cikti_yolu.c_str());
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: varlik_uret tablo|metin <input> <out.cpp> <name>\n");
    return 2;
  }
  const std::string kip = argv[1];
  if (kip == "tablo") return tablo_uret(argv[2], argv[3], argv[4]);
  if (kip == "metin") return metin_uret(argv[2], argv[3], argv[4]);
  std::fprintf(stderr, "varlik_uret: unknown mode %s\n", argv[1]);
  return 2;
}
