// The sync centre: how this computer stands with the marina server. The
// diagram of the three parties, the recent journal, open conflicts with their
// two choices, refused and queued operations, the connection card with the
// local backups, and the actions "Şimdi eşitle", "Yerel yedek al" and the
// removal of this computer.
//
// The sync information (`senk_bilgi`) is read on mount, on every `veri` and
// `durum` event, every 10 seconds and after each action; a failed read keeps
// the last good answer, so a backend that errs or a locked database leaves
// the figures as they were. Everything else comes live from the store.
import { useEffect, useState } from "react";
import {
  arkaUc,
  DurumBandi,
  hataMetni,
  onceMetni,
  saatMetni,
  senkBilgisiYenile,
  Simge,
  tarihMetni,
  tarihOku,
  useBildirim,
  useDurum,
  useSenkBilgisi,
  useTablolar,
} from "../frame/index.js";
import "./stil.css";

export const YENILEME_MS = 10_000;

export const gunlukEtiketRenkleri = Object.freeze({
  Gönderildi: "ok",
  Alındı: "mavi",
  Çevrimdışı: "bek",
  Reddedildi: "hata",
  Çakışma: "bek",
  Yedek: "not",
  Bağlantı: "ok",
});

export const alanEtiketleri = Object.freeze({
  phone: "telefon",
  phone2: "ikinci telefon",
  email: "e-posta",
  first_name: "ad",
  last_name: "soyad",
  address: "adres",
  notes: "notlar",
  status: "durum",
  name: "ad",
  pier_id: "peron",
  member_id: "sahip",
  length_m: "boy",
  registration_no: "ruhsat no",
  member_type: "üye türü",
  city: "il",
  district: "ilçe",
  tc_kimlik: "T.C. kimlik no",
  admin_notes: "yönetici notu",
  priority: "öncelik",
});

const YONETICI_ROLLERI = ["admin", "yonetim", "super_admin"];
const dizi = (d) => (Array.isArray(d) ? d : []);
const nesne = (d) => (d && typeof d === "object" ? d : {});
const yoksay = () => {};

// A backup's size in MB with one decimal and a decimal comma: 5,5.
export function mbMetni(bayt) {
  return ((Number(bayt) || 0) / 1_048_576).toFixed(1).replace(".", ",");
}

// The time of a journal line: today's show the time, older ones the day and
// month before it.
function gunlukZamani(zaman) {
  const t = tarihOku(zaman);
  if (!t) return "";
  const bugun = new Date();
  const ayniGun =
    t.getFullYear() === bugun.getFullYear() && t.getMonth() === bugun.getMonth() && t.getDate() === bugun.getDate();
  return ayniGun ? saatMetni(zaman) : tarihMetni(zaman).slice(0, 5) + " " + saatMetni(zaman);
}

export function SenkronMerkezi() {
  const { durum, durumYenile } = useDurum();
  const { veri } = useTablolar();
  const { bildir } = useBildirim();
  const bilgi = useSenkBilgisi();
  const [esitleniyor, setEsitleniyor] = useState(false);
  const [kaldirmaAcik, setKaldirmaAcik] = useState(false);

  useEffect(() => {
    const z = setInterval(senkBilgisiYenile, YENILEME_MS);
    return () => clearInterval(z);
  }, []);

  const d = nesne(durum);
  const giden = dizi(bilgi?.giden);
  const sirada = giden.filter((g) => g.durum === "bekliyor");
  const reddedilen = giden.filter((g) => g.durum === "reddedildi");
  const gunluk = dizi(bilgi?.gunluk);
  const cakismalar = dizi(bilgi?.cakismalar);
  const yedekler = dizi(bilgi?.yedekler);
  const kullanicilar = dizi(veri?.users);
  const yoneticiSayisi = kullanicilar.filter((k) => YONETICI_ROLLERI.includes(String(k?.role))).length;
  const uyeHesabi = kullanicilar.filter(
    (k) => (k?.member_id != null && k.member_id !== "") || !!k?._ref?.member_id,
  ).length;
  const cihazAdi = nesne(d.cihaz).ad ?? "";
  const bekleyenDosya = Number(d.bekleyen_dosya) || 0;

  // "Eşitlendi" only for a cycle that went through: a server that refused or
  // a database that failed leaves the connection up but sets `son_hata`.
  const simdiEsitle = () => {
    setEsitleniyor(true);
    arkaUc
      .esitle()
      .then((s) => {
        const sonHata = s?.son_hata;
        if (s?.cevrimici && !sonHata) bildir("Eşitlendi");
        else bildir(sonHata ? String(sonHata) : "Sunucuya ulaşılamadı.", "hata");
      }, yoksay)
      .finally(() => {
        setEsitleniyor(false);
        senkBilgisiYenile();
      });
  };

  const yedekAl = () =>
    arkaUc.yedekAl().then(
      (y) => {
        bildir("Yerel yedek alındı: " + (y?.ad ?? ""));
        senkBilgisiYenile();
      },
      (h) => bildir(hataMetni(h), "hata"),
    );

  const cakismaCoz = (id, secim) =>
    arkaUc.cakismaCoz(id, secim).then(
      () => {
        bildir("Seçtiğiniz değer kaydedildi, web paneline gönderiliyor");
        senkBilgisiYenile();
        durumYenile();
      },
      (h) => bildir(hataMetni(h), "hata"),
    );

  const reddedileniKapat = (id) => arkaUc.reddedileniKapat(id).then(senkBilgisiYenile, yoksay);

  const kaldir = () =>
    arkaUc
      .cihaziKaldir()
      .catch(yoksay)
      .then(() => durumYenile());

  return (
    <>
      <div className="ust">
        <div style={{ minWidth: 0 }}>
          <h1>Senkron Merkezi</h1>
          <div className="yol">Bu bilgisayar, web paneli ve mobil uygulama arasında veri akışı</div>
        </div>
        <div className="sag">
          <button type="button" className="btn acik" onClick={yedekAl}>
            <Simge ad="indir" />
            Yerel yedek al
          </button>
          <button type="button" className="btn deniz" onClick={simdiEsitle} disabled={esitleniyor}>
            <Simge ad="senk" sinif={esitleniyor ? "dondur" : undefined} />
            Şimdi eşitle
          </button>
        </div>
      </div>
      <div className="alan">
        <DurumBandi />
        <Diyagram durum={d} cihazAdi={cihazAdi} sirada={sirada.length} yonetici={yoneticiSayisi} uye={uyeHesabi} />
        <div className="senk-sutunlar">
          <div className="kart senk-gunluk">
            <div className="kart-b">
              <h3>Son eşitlemeler</h3>
              <span className="sag">{"son " + gunluk.length + " olay"}</span>
            </div>
            <div className="senk-kaydir">
              <table className="tablo duz">
                <tbody>
                  {gunluk.map((g) => (
                    <tr key={g.id}>
                      <td className="mono senk-zaman">{gunlukZamani(g.zaman)}</td>
                      <td>
                        <span className={"rz " + (gunlukEtiketRenkleri[g.tur] ?? "not")}>{g.tur}</span>
                      </td>
                      <td className="senk-metin">{g.metin}</td>
                    </tr>
                  ))}
                </tbody>
              </table>
            </div>
          </div>
          <div className="senk-sag">
            {cakismalar.map((c) => (
              <CakismaKarti key={c.id} c={c} kayitKapali={!!d.kayit_kapali} coz={cakismaCoz} />
            ))}
            {(sirada.length > 0 || reddedilen.length > 0) && (
              <div className="kart">
                <div className="kart-b">
                  <h3>
                    {"Gönderilmeyi bekleyen · " +
                      sirada.length +
                      (reddedilen.length > 0 ? " · kabul edilmeyen " + reddedilen.length : "")}
                  </h3>
                </div>
                <ul className="senk-kuyruk">
                  {reddedilen.map((g) => (
                    <li key={g.id} className="senk-red">
                      <span className="rz hata">Reddedildi</span>
                      <div className="senk-kuyruk-metin">
                        <b>{g.ozet}</b>
                        <div className="senk-red-hata">{g.hata}</div>
                      </div>
                      <button type="button" className="btn acik kucuk" onClick={() => reddedileniKapat(g.id)}>
                        Tamam
                      </button>
                    </li>
                  ))}
                  {sirada.map((g) => (
                    <li key={g.id}>
                      <span className="rz bek">
                        <Simge ad="saat" boy={12} />
                        Sırada
                      </span>
                      <div className="senk-kuyruk-metin">{g.ozet}</div>
                      <span className="mono senk-saat">{saatMetni(g.zaman)}</span>
                    </li>
                  ))}
                </ul>
              </div>
            )}
            <BaglantiKarti
              durum={d}
              cihazAdi={cihazAdi}
              yedekler={yedekler}
              kaldirmaAcik={kaldirmaAcik}
              setKaldirmaAcik={setKaldirmaAcik}
              sirada={sirada.length}
              bekleyenDosya={bekleyenDosya}
              kaldir={kaldir}
            />
          </div>
        </div>
      </div>
    </>
  );
}

// One party of the diagram: its tile, its name and a line below.
function Taraf({ kutu, ikon, ad, alt }) {
  return (
    <div className="senk-taraf">
      <div className={"senk-kutu " + kutu}>
        <Simge ad={ikon} />
      </div>
      <b>{ad}</b>
      <span>{alt}</span>
    </div>
  );
}

function Diyagram({ durum, cihazAdi, sirada, yonetici, uye }) {
  const cevrimici = !!durum.cevrimici;
  return (
    <div className="kart senk-diyagram">
      <Taraf kutu="pc" ikon="pc" ad="Bu bilgisayar" alt={cihazAdi + " · şifreli yerel veritabanı"} />
      <div className="senk-bag">
        <div className={cevrimici ? "senk-cizgi" : "senk-cizgi kopuk"} />
        <span>
          {cevrimici
            ? "⇄ " + onceMetni(durum.son_eslesme)
            : "✕ bağlantı yok" + (sirada > 0 ? " · " + sirada + " bekliyor" : "")}
        </span>
      </div>
      <Taraf kutu="bulut" ikon={cevrimici ? "bulut" : "bulutyok"} ad="Dokvara bulut" alt={durum.web ?? ""} />
      <div className="senk-bag">
        <div className="senk-cizgi" />
        <span>⇄ canlı</span>
      </div>
      <Taraf kutu="tel" ikon="tel" ad="Web + mobil" alt={yonetici + " yönetici · " + uye + " üye hesabı"} />
    </div>
  );
}

function CakismaKarti({ c, kayitKapali, coz }) {
  const etiket = alanEtiketleri[c.alan] ?? c.alan;
  const cihazKazandi = c.kazanan === "cihaz";
  const kutu = (baslik, deger, kazanan) => (
    <div className={kazanan ? "senk-deger kazanan" : "senk-deger"}>
      <div className="senk-deger-bas">{baslik}</div>
      <div className="senk-deger-alan">{etiket}</div>
      <b className="mono">{deger ?? "(boş)"}</b>
    </div>
  );
  return (
    <div className="kart senk-cakisma">
      <div className="kart-b">
        <div className="senk-uyari">
          <Simge ad="uyari" />
        </div>
        <h3>{"Çakışma · " + (c.ozet ?? "")}</h3>
      </div>
      <div className="senk-cakisma-ic">
        <p>
          {"Aynı alan (" + etiket + ") iki yerde farklı değiştirildi · şu an geçerli: "}
          <b>{cihazKazandi ? "bu bilgisayardaki" : "web'deki"}</b>
        </p>
        <div className="senk-degerler">
          {kutu("Bu bilgisayar", c.cihaz_degeri, cihazKazandi)}
          {kutu("Web / diğer cihaz", c.sunucu_degeri, !cihazKazandi)}
        </div>
        <div className="senk-dugmeler">
          <button
            type="button"
            className={cihazKazandi ? "btn pir" : "btn acik"}
            disabled={kayitKapali && !cihazKazandi}
            onClick={() => coz(c.id, "cihaz")}
          >
            Bunu kullan
          </button>
          <button
            type="button"
            className={cihazKazandi ? "btn acik" : "btn pir"}
            disabled={kayitKapali && cihazKazandi}
            onClick={() => coz(c.id, "sunucu")}
          >
            Web'dekini kullan
          </button>
        </div>
      </div>
    </div>
  );
}

function BaglantiKarti({ durum, cihazAdi, yedekler, kaldirmaAcik, setKaldirmaAcik, sirada, bekleyenDosya, kaldir }) {
  const kullanici = nesne(durum.kullanici);
  const satir = (ikon, ad, deger, etiket) => (
    <div className="senk-satir">
      <Simge ad={ikon} />
      <div className="senk-satir-ad">{ad}</div>
      <div className="senk-satir-deger">{deger}</div>
      {etiket}
    </div>
  );
  return (
    <div className="kart">
      <div className="kart-b">
        <h3>Bu bilgisayarın bağlantısı</h3>
      </div>
      <div className="senk-baglanti">
        {satir(
          "pc",
          <b>{cihazAdi}</b>,
          (kullanici.ad ?? "") + " · bu cihaz",
          durum.cevrimici ? <span className="rz ok">Çevrimiçi</span> : <span className="rz bek">Çevrimdışı</span>,
        )}
        {satir("kure", <b>Web panel</b>, durum.web ?? "", <span className="rz ok">Canlı</span>)}
        {satir(
          "saat",
          "Son eşitleme",
          <b>{durum.son_eslesme ? tarihMetni(durum.son_eslesme) + " " + saatMetni(durum.son_eslesme) : "—"}</b>,
        )}
        {satir("kilit", "Çevrimdışı çalışma sınırı", <b>{durum.sinir_saat + " saat"}</b>)}
        {satir(
          "indir",
          "Yerel yedekler",
          <>
            <b>{yedekler.length + " adet"}</b>
            {yedekler.length > 0 && " · son " + mbMetni(yedekler[0]?.boyut) + " MB"}
          </>,
        )}
        <div className="senk-not">
          <p>
            {"Bu cihazı web panelinde "}
            <b>Bağlı Cihazlar</b>
            {" sayfasından görebilir ve kaldırabilirsiniz. Kaldırılan cihazdaki yerel veriler bir sonraki bağlantıda silinir."}
          </p>
          {kaldirmaAcik ? (
            <div className="senk-onay" role="alert">
              <span>
                {(sirada > 0 ? sirada + " gönderilmemiş işlem silinecek. " : "") +
                  (bekleyenDosya > 0 ? bekleyenDosya + " gönderilmemiş dosya (evrak, fotoğraf) silinecek. " : "") +
                  "Yerel veriler silinir; yeniden giriş gerekir."}
              </span>
              <button type="button" className="btn acik kucuk" onClick={() => setKaldirmaAcik(false)}>
                Vazgeç
              </button>
              <button type="button" className="btn kirmizi kucuk" onClick={kaldir}>
                Evet, kaldır
              </button>
            </div>
          ) : (
            <button type="button" className="btn kirmizi" onClick={() => setKaldirmaAcik(true)}>
              Bu bilgisayarın bağlantısını kaldır
            </button>
          )}
        </div>
      </div>
    </div>
  );
}
