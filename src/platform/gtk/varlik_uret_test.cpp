// The build tool that compresses the UI into the asset table: it compresses
// again only when a file's content changed. The UI's build writes every file
// anew each time it runs, so a new modification time alone must not cost a
// compression (nor rewrite the table, which would recompile the program).
#include <stdio.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "test/dosya_surec.h"

namespace {

namespace fs = std::filesystem;

// Runs the tool on `girdi` into `cikti` and answers what it printed.
std::string calistir(const fs::path& girdi, const fs::path& cikti) {
  const std::string komut = std::string(VARLIK_URET) + " tablo '" + girdi.string() + "' '" + cikti.string() +
                            "' dokvara::DENEME 2>&1";
  FILE* p = ::popen(komut.c_str(), "r");
  std::string cikis;
  char tampon[256];
  while (p != nullptr && ::fgets(tampon, sizeof tampon, p) != nullptr) cikis += tampon;
  EXPECT_EQ(p == nullptr ? -1 : ::pclose(p), 0) << cikis;
  return cikis;
}

void yaz(const fs::path& yol, const std::string& icerik) {
  std::ofstream(yol, std::ios::binary | std::ios::trunc) << icerik;
}

TEST(VarlikUret, CompressesAgainOnlyWhenAFilesContentChanges) {
  std::string sablon = (fs::temp_directory_path() / "varlik-uret-XXXXXX").string();
  ASSERT_NE(::mkdtemp(sablon.data()), nullptr);
  const fs::path kok = sablon, girdi = kok / "dist", cikti = kok / "tablo.cpp";
  fs::create_directories(girdi / "assets");
  yaz(girdi / "index.html", "<!doctype html><title>x</title>");
  yaz(girdi / "assets" / "a.js", "console.log(1);");

  EXPECT_NE(calistir(girdi, cikti).find("Compressing 2 files"), std::string::npos);
  const std::string tablo = dokvara::test::oku(cikti);
  const auto zaman = fs::last_write_time(cikti);

  // The same bytes written again, later: nothing to do, nothing said.
  yaz(girdi / "assets" / "a.js", "console.log(1);");
  fs::last_write_time(girdi / "assets" / "a.js", zaman + std::chrono::seconds(5));
  EXPECT_EQ(calistir(girdi, cikti), "");
  EXPECT_EQ(fs::last_write_time(cikti), zaman);

  // A changed byte, an added file: compressed again, into a new table.
  yaz(girdi / "assets" / "a.js", "console.log(2);");
  EXPECT_NE(calistir(girdi, cikti).find("Compressing 2 files"), std::string::npos);
  EXPECT_NE(dokvara::test::oku(cikti), tablo);
  yaz(girdi / "assets" / "b.css", "body{}");
  EXPECT_NE(calistir(girdi, cikti).find("Compressing 3 files"), std::string::npos);
  EXPECT_EQ(calistir(girdi, cikti), "");

  std::error_code h;
  fs::remove_all(kok, h);
}

}  // namespace
