// The nine tabs of the settings page. Each shows its part of the form and
// saves its section(s) with the data of `bolumVerisi`.
import { useContext } from "react";
import { Simge } from "../frame/index.js";
import {
  AyarAlani,
  AyarBaglami,
  AyarBolumu,
  AyarGirdisi,
  AyarOnayi,
  AyarSecimi,
  AyarYaziAlani,
  BolumKaydetDugmesi,
  ListeDugmesi,
} from "./bilesenler.jsx";
import {
  adminTemalari,
  bolgeKodu,
  bolumVerisi,
  EN_COK_BOLGE,
  portalRotalari,
  toplamPeron,
  uyeNoOnekleri,
  yeniBolge,
  yeniPortalKarti,
} from "./panelAyarlari.js";

// The save button of a section, with the data taken from the form at the
// moment of the click.
function Kaydet({ bolum, yazi }) {
  const { form } = useContext(AyarBaglami);
  return <BolumKaydetDugmesi bolum={bolum} veri={() => bolumVerisi[bolum](form)} yazi={yazi} />;
}

// A list in the form: its entries, and functions that add or remove one.
function useListe(yol) {
  const { oku, yaz } = useContext(AyarBaglami);
  const liste = Array.isArray(oku(yol)) ? oku(yol) : [];
  return {
    liste,
    ekle: (oge) => yaz(yol, [...liste, oge]),
    sil: (i) => yaz(
      yol,
      liste.filter((_, j) => j !== i),
    ),
  };
}

function Bant({ sinif = "on", ikon, children }) {
  return (
    <div className={"bant " + sinif}>
      <Simge ad={ikon} />
      <div className="bant-metin">{children}</div>
    </div>
  );
}

function SiteSekmesi() {
  const { oku } = useContext(AyarBaglami);
  const yayinda = !!oku("site.published");
  return (
    <AyarBolumu
      baslik="Site Durumu"
      aciklama="Yayında değilken ziyaretçiler 'yapım aşamasında' mesajını görür; panel ve programlar çalışmaya devam eder."
    >
      <Bant sinif={yayinda ? "on" : "off"} ikon={yayinda ? "tik" : "uyari"}>
        Site şu an <b>{yayinda ? "YAYINDA" : "YAYINDA DEĞİL"}</b>.
      </Bant>
      <AyarOnayi yol="site.published">Siteyi yayınla</AyarOnayi>
      <AyarAlani ad="Yapım aşaması mesajı">
        <AyarYaziAlani yol="site.construction_message" placeholder="Sitemiz çok yakında yayında…" />
      </AyarAlani>
      <Kaydet bolum="site" />
    </AyarBolumu>
  );
}

const BOYUTLAR = [
  ["logo_navbar_size", "Üst menü logo (px)", 300],
  ["logo_sidebar_size", "Panel yan menü logo (px)", 300],
  ["logo_footer_size", "Alt bilgi logo (px)", 300],
  ["logo_login_size", "Giriş sayfası logo (px)", 400],
];

function MarkaSekmesi({ ayarlar, logo, logoSec }) {
  const onizleme = logo?.onizleme ?? (typeof ayarlar?.logo_url === "string" && ayarlar.logo_url ? ayarlar.logo_url : null);
  return (
    <AyarBolumu
      baslik="Logo Yükleme & Ölçüler"
      aciklama="Logo sitede, web panelinde, mobil uygulamada ve makbuzlarda kullanılır."
    >
      <div className="pa-logo">
        <div className="pa-onizleme">{onizleme ? <img src={onizleme} alt="Logo" /> : <span>Logo yok</span>}</div>
        <div>
          <label className="btn acik">
            <Simge ad="klasor" />
            {logo ? "Başka logo seç" : "Yeni logo seç"}
            <input
              type="file"
              accept="image/*"
              className="gizli-dosya"
              onChange={(e) => {
                const dosya = e.target.files?.[0];
                e.target.value = "";
                if (dosya) logoSec(dosya);
              }}
            />
          </label>
          <div className="ipucu">
            {logo ? logo.ad + " · Kaydet'e basınca yüklenir" : "PNG, JPG, WEBP veya SVG · en fazla 4 MB"}
          </div>
        </div>
      </div>
      <div className="fgrid pa-dort">
        {BOYUTLAR.map(([anahtar, ad, enCok]) => (
          <AyarAlani key={anahtar} ad={ad}>
            <AyarGirdisi yol={"branding." + anahtar} tur="number" min={20} max={enCok} />
          </AyarAlani>
        ))}
      </div>
      <AyarOnayi yol="branding.show_wordmark">Logonun yanında kurum adını da yaz</AyarOnayi>
      <Kaydet bolum="branding" />
    </AyarBolumu>
  );
}

function AnaSayfaSekmesi() {
  const rozetler = useListe("homepage.hero_badges");
  const kartlar = useListe("homepage.portal_cards");
  const hizmetler = useListe("homepage.services");
  return (
    <>
      <AyarBolumu baslik="Hero Bölümü">
        <AyarAlani ad="Başlık">
          <AyarGirdisi yol="homepage.hero_title" />
        </AyarAlani>
        <AyarAlani ad="Alt başlık">
          <AyarYaziAlani yol="homepage.hero_subtitle" satir={2} />
        </AyarAlani>
        <div className="fg">
          <label>Rozetler</label>
          {rozetler.liste.map((_, i) => (
            <div key={i} className="pa-satir">
              <AyarAlani ad={"Rozet " + (i + 1)}>
                <AyarGirdisi yol={"homepage.hero_badges." + i} />
              </AyarAlani>
              <ListeDugmesi onClick={() => rozetler.sil(i)}>Sil</ListeDugmesi>
            </div>
          ))}
          <ListeDugmesi ikon="arti" onClick={() => rozetler.ekle("")}>
            Rozet ekle
          </ListeDugmesi>
        </div>
      </AyarBolumu>
      <AyarBolumu baslik="Portal Kartları">
        {kartlar.liste.map((_, i) => {
          const yol = "homepage.portal_cards." + i;
          return (
            <div key={i} className="pa-kutu fgrid">
              <AyarAlani ad="Başlık">
                <AyarGirdisi yol={yol + ".title"} />
              </AyarAlani>
              <AyarAlani ad="Buton metni">
                <AyarGirdisi yol={yol + ".button"} />
              </AyarAlani>
              <AyarAlani ad="Link">
                <AyarSecimi yol={yol + ".route"} secenekler={portalRotalari} varsayilan="services" />
              </AyarAlani>
              <AyarAlani ad="Metin" genis>
                <AyarYaziAlani yol={yol + ".text"} satir={2} />
              </AyarAlani>
              <ListeDugmesi onClick={() => kartlar.sil(i)}>Kartı sil</ListeDugmesi>
            </div>
          );
        })}
        <ListeDugmesi ikon="arti" onClick={() => kartlar.ekle(yeniPortalKarti())}>
          Kart ekle
        </ListeDugmesi>
      </AyarBolumu>
      <AyarBolumu baslik="Hizmetler Bölümü">
        <AyarAlani ad="Bölüm başlığı">
          <AyarGirdisi yol="homepage.services_title" />
        </AyarAlani>
        {hizmetler.liste.map((_, i) => (
          <div key={i} className="pa-kutu">
            <AyarAlani ad="Hizmet">
              <AyarGirdisi yol={"homepage.services." + i + ".title"} />
            </AyarAlani>
            <AyarAlani ad="Açıklama">
              <AyarYaziAlani yol={"homepage.services." + i + ".text"} satir={2} />
            </AyarAlani>
            <ListeDugmesi onClick={() => hizmetler.sil(i)}>Hizmeti sil</ListeDugmesi>
          </div>
        ))}
        <ListeDugmesi ikon="arti" onClick={() => hizmetler.ekle({ title: "", text: "" })}>
          Hizmet ekle
        </ListeDugmesi>
      </AyarBolumu>
      <AyarBolumu baslik="Haberler Bölümü">
        <div className="fgrid">
          <AyarAlani ad="Başlık">
            <AyarGirdisi yol="homepage.news_title" />
          </AyarAlani>
          <AyarAlani ad="Alt başlık">
            <AyarGirdisi yol="homepage.news_subtitle" />
          </AyarAlani>
        </div>
        <Kaydet bolum="homepage" yazi="Ana sayfayı kaydet" />
      </AyarBolumu>
    </>
  );
}

function FooterSekmesi() {
  return (
    <AyarBolumu baslik="Üst Bar & Footer">
      <AyarAlani ad="Üst bar metni">
        <AyarGirdisi yol="topbar.text" />
      </AyarAlani>
      <AyarAlani ad="Footer 1. satır">
        <AyarGirdisi yol="footer.line1" />
      </AyarAlani>
      <AyarAlani ad="Footer 2. satır">
        <AyarGirdisi yol="footer.line2" />
      </AyarAlani>
      <AyarAlani ad="Telif yazısı">
        <AyarGirdisi yol="footer.copyright" />
      </AyarAlani>
      <Kaydet bolum="footer" />
    </AyarBolumu>
  );
}

function AcilSekmesi({ ayarlar }) {
  const adlar = Array.isArray(ayarlar?.bugun_dogum_gunu) ? ayarlar.bugun_dogum_gunu.map(String) : [];
  return (
    <>
      <AyarBolumu
        baslik="Acil Duyuru Şeridi"
        aciklama="Fırtına, su kesintisi, rampa kapalı gibi durumlar için tek satırlık uyarı. Aktifken sitede menünün hemen altında görünür."
      >
        <AyarOnayi yol="urgent_notice.enabled">Acil duyuruyu göster</AyarOnayi>
        <div className="fgrid">
          <AyarAlani ad="Duyuru metni (en fazla 280 karakter)" genis>
            <AyarYaziAlani yol="urgent_notice.text" maxLength={280} placeholder="Örn: Bugün rampa bakımdadır." />
          </AyarAlani>
          <AyarAlani ad="Link (isteğe bağlı)">
            <AyarGirdisi yol="urgent_notice.link" placeholder="/haberler/... veya https://" />
          </AyarAlani>
          <AyarAlani ad="Link yazısı">
            <AyarGirdisi yol="urgent_notice.link_label" maxLength={40} />
          </AyarAlani>
        </div>
        <Kaydet bolum="urgent_notice" />
      </AyarBolumu>
      <AyarBolumu
        baslik="Doğum Günü Kutlaması"
        aciklama="Aktif üyelerin doğum günü acil şeridinde kayan yazı olarak otomatik kutlanır; yalnız o gün görünür."
      >
        <AyarOnayi yol="birthday_notice.enabled">Doğum günü kutlamasını göster</AyarOnayi>
        <Bant ikon="takvim">
          {adlar.length ? (
            <>
              <b>Bugün:</b> {adlar.join(", ")}
            </>
          ) : (
            "Doğum günü olan aktif üye yok."
          )}
        </Bant>
        <Kaydet bolum="birthday_notice" />
      </AyarBolumu>
    </>
  );
}

function SayfalarSekmesi() {
  const { form, oku } = useContext(AyarBaglami);
  if (!form.pages.length) return <div className="kart fbolum">Sayfa yok.</div>;
  return (
    <>
      {form.pages.map((s, i) => (
        <AyarBolumu key={String(s?.id ?? i)} baslik={`${oku("pages." + i + ".title")} (/${oku("pages." + i + ".slug")})`}>
          <AyarAlani ad="Başlık">
            <AyarGirdisi yol={"pages." + i + ".title"} />
          </AyarAlani>
          <AyarAlani
            ad="İçerik"
            ipucu="HTML biçimi kullanılır (<p>, <b>, <h3> …). Görselli düzenleme web panelinde yapılabilir."
          >
            <AyarYaziAlani yol={"pages." + i + ".content"} satir={10} />
          </AyarAlani>
          <AyarOnayi yol={"pages." + i + ".is_published"}>Yayında</AyarOnayi>
        </AyarBolumu>
      ))}
      <Kaydet bolum="pages" yazi="Sayfaları kaydet" />
    </>
  );
}

function IsletmeSekmesi() {
  return (
    <>
      <AyarBolumu baslik="Genel Bilgiler">
        <div className="fgrid">
          <AyarAlani ad="Kurum adı">
            <AyarGirdisi yol="general.name" />
          </AyarAlani>
          <AyarAlani ad="Kısa ad" ipucu="Program başlığında ve sol menüde görünür">
            <AyarGirdisi yol="general.short_name" />
          </AyarAlani>
          <AyarAlani ad="Slogan">
            <AyarGirdisi yol="general.tagline" />
          </AyarAlani>
          <AyarAlani ad="Kuruluş yılı">
            <AyarGirdisi yol="general.founded" />
          </AyarAlani>
          <AyarAlani ad="Açıklama" genis>
            <AyarYaziAlani yol="general.description" />
          </AyarAlani>
        </div>
      </AyarBolumu>
      <AyarBolumu baslik="İletişim">
        <div className="fgrid">
          <AyarAlani ad="Telefon">
            <AyarGirdisi yol="contact.phone" />
          </AyarAlani>
          <AyarAlani ad="E-posta">
            <AyarGirdisi yol="contact.email" />
          </AyarAlani>
          <AyarAlani ad="Adres" genis>
            <AyarYaziAlani yol="contact.address" satir={2} />
          </AyarAlani>
          <AyarAlani ad="Çalışma saatleri">
            <AyarGirdisi yol="contact.hours" />
          </AyarAlani>
        </div>
      </AyarBolumu>
      <AyarBolumu baslik="Konum" aciklama="Hava durumu ve harita için kullanılır.">
        <div className="fgrid">
          <AyarAlani ad="Enlem">
            <AyarGirdisi yol="location.lat" mono placeholder="40.9781" />
          </AyarAlani>
          <AyarAlani ad="Boylam">
            <AyarGirdisi yol="location.lon" mono placeholder="29.0353" />
          </AyarAlani>
          <AyarAlani ad="Konum adı">
            <AyarGirdisi yol="location.label" placeholder="Kadıköy, İstanbul" />
          </AyarAlani>
        </div>
      </AyarBolumu>
      <AyarBolumu baslik="Üye numarası önekleri">
        <div className="fgrid pa-dort">
          {uyeNoOnekleri.map(([tur, etiket]) => (
            <AyarAlani key={tur} ad={etiket}>
              <AyarGirdisi yol={"prefixes." + tur} mono maxLength={4} />
            </AyarAlani>
          ))}
        </div>
        <Kaydet bolum="general" yazi="İşletme bilgilerini kaydet" />
      </AyarBolumu>
    </>
  );
}

function PeronSekmesi() {
  const bolgeler = useListe("pier_zones");
  return (
    <AyarBolumu
      baslik="Bağlama Peronu Bölgeleri"
      aciklama="Her bölge için kod, görünen ad ve peron sayısını belirleyin. Peron numaraları bölgeler sırasıyla 1’den başlayarak otomatik atanır. Dolu veya rezerve peronlar varken toplam sayı azaltılamaz."
    >
      <Bant ikon="harita">
        Toplam peron: <b>{toplamPeron(bolgeler.liste)}</b>
      </Bant>
      {bolgeler.liste.map((_, i) => (
        <div key={i} className="pa-bolge" role="group" aria-label={"Bölge " + (i + 1)}>
          <AyarAlani ad="Bölge kodu">
            <AyarGirdisi yol={"pier_zones." + i + ".code"} mono maxLength={10} donustur={bolgeKodu} />
          </AyarAlani>
          <AyarAlani ad="Bölge adı">
            <AyarGirdisi yol={"pier_zones." + i + ".name"} maxLength={100} />
          </AyarAlani>
          <AyarAlani ad="Peron sayısı">
            <AyarGirdisi yol={"pier_zones." + i + ".count"} tur="number" min={1} max={200} />
          </AyarAlani>
          {i > 0 && <ListeDugmesi onClick={() => bolgeler.sil(i)}>Sil</ListeDugmesi>}
        </div>
      ))}
      {bolgeler.liste.length < EN_COK_BOLGE && (
        <ListeDugmesi ikon="arti" onClick={() => bolgeler.ekle(yeniBolge())}>
          Bölge ekle
        </ListeDugmesi>
      )}
      <Kaydet bolum="pier_zones" yazi="Peron bölgelerini kaydet" />
    </AyarBolumu>
  );
}

function TemaSekmesi() {
  const { oku, yaz } = useContext(AyarBaglami);
  const secili = oku("admin_theme");
  return (
    <AyarBolumu
      baslik="Admin Panel Teması"
      aciklama="Web yönetim panelinin görünümü. Masaüstü programın görünümünü değiştirmez."
    >
      <div className="pa-temalar">
        {adminTemalari.map((t) => {
          const on = t.id === secili;
          return (
            <button
              key={t.id}
              type="button"
              className="pa-tema"
              aria-pressed={on}
              style={{ border: "2px solid " + (on ? t.renk : "var(--cizgi)") }}
              onClick={() => yaz("admin_theme", t.id)}
            >
              <span className="pa-nokta" style={{ background: t.renk }} />
              <b>{t.ad}</b>
              {on && <Simge ad="tik" stil={{ color: t.renk }} />}
              <small>{t.aciklama}</small>
            </button>
          );
        })}
      </div>
      <Kaydet bolum="appearance" yazi="Temayı kaydet" />
    </AyarBolumu>
  );
}

export const sekmeIcerikleri = Object.freeze({
  site: SiteSekmesi,
  branding: MarkaSekmesi,
  homepage: AnaSayfaSekmesi,
  footer: FooterSekmesi,
  urgent: AcilSekmesi,
  pages: SayfalarSekmesi,
  general: IsletmeSekmesi,
  pier_zones: PeronSekmesi,
  appearance: TemaSekmesi,
});
