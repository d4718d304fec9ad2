// The demo marina's files as a newcomer meets them: every member document
// and every member photo of the sample has its file on the server, of the
// type and size its record gives, and the files are what they say they are
// (JPEG pictures that decode, PNG pictures of the stated size, PDFs whose
// cross-reference table points at their objects).
#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "test/sahte_sunucu/demo_verisi.h"
#include "test/sahte_sunucu/yardimci.h"

#include <jpeglib.h>  // last: it needs size_t and FILE declared

namespace dokvara::test {
namespace {

using nlohmann::json;

// libjpeg's error exit returns here instead of ending the process.
struct JpegHatasi {
  jpeg_error_mgr mgr;
  std::jmp_buf donus;
};

// The picture's size when the whole JPEG decodes, else {0, 0}.
std::pair<int, int> jpeg_boyutu(const std::string& jpeg) {
  jpeg_decompress_struct c;
  JpegHatasi hata;
  c.err = jpeg_std_error(&hata.mgr);
  hata.mgr.error_exit = [](j_common_ptr cc) { std::longjmp(reinterpret_cast<JpegHatasi*>(cc->err)->donus, 1); };
  std::vector<unsigned char> satir;
  std::pair<int, int> sonuc{0, 0};
  jpeg_create_decompress(&c);
  if (setjmp(hata.donus) == 0) {
    jpeg_mem_src(&c, reinterpret_cast<const unsigned char*>(jpeg.data()), static_cast<unsigned long>(jpeg.size()));
    jpeg_read_header(&c, TRUE);
    jpeg_start_decompress(&c);
    satir.resize(static_cast<std::size_t>(c.output_width) * c.output_components);
    while (c.output_scanline < c.output_height) {
      JSAMPROW p = satir.data();
      jpeg_read_scanlines(&c, &p, 1);
    }
    jpeg_finish_decompress(&c);
    sonuc = {static_cast<int>(c.output_width), static_cast<int>(c.output_height)};
  }
  jpeg_destroy_decompress(&c);
  return sonuc;
}

// A PDF whose every cross-reference entry points at "N 0 obj".
bool pdf_tutarli(const std::string& pdf) {
  if (!pdf.starts_with("%PDF-") || !pdf.ends_with("%%EOF\n")) return false;
  const std::size_t bas = pdf.rfind("startxref\n");
  if (bas == std::string::npos) return false;
  const std::size_t xref = std::stoul(pdf.substr(bas + 10));
  if (pdf.compare(xref, 5, "xref\n") != 0) return false;
  int n = 0, adet = 0;
  if (std::sscanf(pdf.c_str() + xref + 5, "0 %d", &adet) != 1 || adet < 2) return false;
  std::size_t satir = pdf.find('\n', xref + 5) + 1 + 20;  // past the free entry
  for (n = 1; n < adet; ++n, satir += 20) {
    const std::size_t yer = std::stoul(pdf.substr(satir, 10));
    if (pdf.compare(yer, std::to_string(n).size() + 6, std::to_string(n) + " 0 obj") != 0) return false;
  }
  return true;
}

TEST(DemoBelgeleri, EveryDocumentAndMemberPhotoIsServedAsWhatItsRecordSays) {
  auto marina = SahteMarina::baslat();
  demo_marinasini_kur(*marina);
  const auto [evraklar, uyeler] = marina->veri(
      [](MarinaVerisi& v) { return std::pair{v.kayitlar("member_documents"), v.kayitlar("members")}; });

  std::map<std::string, int> turler;
  for (const json& e : evraklar) {
    SCOPED_TRACE(metin(e, "baslik"));
    const auto d = marina->dosya("evrak:" + metin(e, "uuid"));
    ASSERT_TRUE(d.has_value());
    EXPECT_EQ(d->mime, metin(e, "mime"));
    EXPECT_EQ(d->icerik.size(), e.value("boyut", std::size_t{0}));
    ++turler[d->mime];
    if (d->mime == "application/pdf") {
      EXPECT_TRUE(pdf_tutarli(d->icerik));
    }
    if (d->mime == "image/jpeg") {
      EXPECT_GT(jpeg_boyutu(d->icerik).first, 200);
    }
    if (d->mime == "image/png") {
      ASSERT_GT(d->icerik.size(), 24u);
      EXPECT_EQ(d->icerik.substr(0, 8), "\x89PNG\r\n\x1a\n");
      EXPECT_EQ(d->icerik.substr(12, 4), "IHDR");
    }
  }
  EXPECT_GE(turler["application/pdf"], 3);
  EXPECT_GE(turler["image/jpeg"], 2);
  EXPECT_GE(turler["image/png"], 1);

  int fotografli = 0;
  for (const json& u : uyeler) {
    if (!u.value("photo_path", json()).is_string()) continue;
    ++fotografli;
    const auto d = marina->dosya("uye:" + metin(u, "uuid"));
    ASSERT_TRUE(d.has_value()) << metin(u, "member_no");
    EXPECT_EQ(d->mime, "image/jpeg");
    EXPECT_EQ(jpeg_boyutu(d->icerik), std::make_pair(240, 240));
  }
  EXPECT_GE(fotografli, 3);
}

}  // namespace
}  // namespace dokvara::test
