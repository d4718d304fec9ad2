// The page `yediemin`: counts, the people who acted, the current stock and the
// searchable list of records with their actions.
import { useMemo, useState } from "react";
import { aramaMetni, SayfaCercevesi, Simge, useDurum } from "../frame/index.js";
import {
  birimEtiketi,
  islemYapanlar,
  kapaliMi,
  kapanisZamani,
  miktarMetni,
  tarihSaatMetni,
  useYedieminVerisi,
  yedieminSaati,
  yedieminTarihi,
} from "./yediemin.js";
import { YedieminBelgeGoruntuleyici, yedieminEvrakBelgesi, YedieminSilPenceresi, YedieminTurRozeti } from "./pencereler.jsx";
import { YedieminFormu } from "./YedieminFormu.jsx";

const ILK_SATIR = 150;
const DAHA_FAZLA = 300;
const STOK_ESIGI = 0.0005;
const TUM_KISILER = "\u0000";

export function BelgeDugmeleri({ dosyalar, ac }) {
  if (dosyalar.length === 0) return "—";
  return (
    <div style={{ display: "flex", gap: 4, flexWrap: "wrap" }}>
      {dosyalar.map((d, i) => (
        <button key={d._u ?? i} type="button" className="yd-belge" title={d.orijinal_ad} onClick={() => ac(i)}>
          <Simge ad={String(d.mime).startsWith("image/") ? "resim" : "belge"} boy={13} />
          {i + 1}
        </button>
      ))}
    </div>
  );
}

function SayiKarti({ cizgi, zemin, renk, ikon, etiket, sayi, sec }) {
  return (
    <div className="kart yd-say" role="button" tabIndex={0} style={{ borderLeft: `5px solid ${cizgi}` }} onClick={sec}>
      <div className="yd-ik" style={{ background: zemin, color: renk }}>
        <Simge ad={ikon} boy={24} />
      </div>
      <div>
        <small>{etiket}</small>
        <b>{sayi}</b>
      </div>
    </div>
  );
}

export function YedieminSayfasi() {
  const { durum } = useDurum();
  const veri = useYedieminVerisi();
  const { evraklar, evrakKalemleri, evrakDosyalari, urunAdi, stok } = veri;
  const cevrimdisi = durum?.cevrimici === false;
  const [arama, setArama] = useState("");
  const [tur, setTur] = useState("");
  const [kisi, setKisi] = useState(null);
  const [form, setForm] = useState(null); // {evrak, kapanis}
  const [goruntu, setGoruntu] = useState(null); // {e, ilk}
  const [silinecek, setSilinecek] = useState(null);
  const [gosterilen, setGosterilen] = useState(ILK_SATIR);

  const acikSayi = evraklar.filter((e) => !kapaliMi(e)).length;
  const kisiler = useMemo(() => islemYapanlar(evraklar), [evraklar]);
  const stokSatirlari = useMemo(() => stok().filter((s) => Math.abs(s.kalan) > STOK_ESIGI), [stok]);

  const eslesen = useMemo(() => {
    const q = aramaMetni(arama.trim());
    return evraklar.filter((e) => {
      if (tur === "kapali" && !kapaliMi(e)) return false;
      if (tur === "acik" && kapaliMi(e)) return false;
      if (kisi !== null && String(e.islem_yapan ?? "") !== kisi) return false;
      if (!q) return true;
      const urunler = evrakKalemleri(e).map(urunAdi);
      const metin = [e.evrak_no, e.baslik, e.kurum, e.not, e.islem_yapan, ...urunler].map((x) => x ?? "").join(" ");
      return aramaMetni(metin).includes(q);
    });
  }, [evraklar, evrakKalemleri, urunAdi, arama, tur, kisi]);

  const turSec = (t) => setTur((o) => (o === t ? "" : t));

  return (
    <SayfaCercevesi
      baslik="Yediemin Deposu"
      yol={`${evraklar.length} kayıt`}
      sag={
        <button
          type="button"
          className="btn pir"
          disabled={cevrimdisi}
          title={cevrimdisi ? "Yeni kayıt için internet gerekir" : undefined}
          onClick={() => setForm({ evrak: null, kapanis: false })}
        >
          <Simge ad="arti" />
          Yeni Kayıt
        </button>
      }
    >
      <div className="yd-sayfa">
        {cevrimdisi && (
          <div className="bant off">
            <Simge ad="bulutyok" />
            <div className="bant-metin">
              Kayıtları görüntüleyebilirsiniz. <b>Yeni kayıt, düzenleme ve silme için internet gerekir</b> (evrak numarası ve
              stok sunucuda tutulur).
            </div>
          </div>
        )}
        <div className="yd-iki">
          <SayiKarti
            cizgi="#1f9d63"
            zemin="#e6f7ee"
            renk="#127046"
            ikon="indir"
            etiket="Açık Evrak · Depoda"
            sayi={acikSayi}
            sec={() => turSec("acik")}
          />
          <SayiKarti
            cizgi="#d14b3d"
            zemin="#fdeeea"
            renk="#a8402f"
            ikon="yukle"
            etiket="Kapalı Evrak · Teslim edildi"
            sayi={evraklar.length - acikSayi}
            sec={() => turSec("kapali")}
          />
        </div>
        <div className="yd-iki" style={{ gridTemplateColumns: "minmax(0,1fr) minmax(0,1.3fr)" }}>
          <div className="kart yd-kart">
            <div className="yd-baslik">
              <Simge ad="kisi" /> İşlem Yapanlar
            </div>
            {kisiler.length === 0 ? (
              <div className="soluk">Henüz kayıt yok.</div>
            ) : (
              <div className="yd-kisiler">
                {kisiler.map((k) => (
                  <button
                    key={k.ad}
                    type="button"
                    className={kisi === k.ad ? "yd-kisi on" : "yd-kisi"}
                    onClick={() => setKisi((o) => (o === k.ad ? null : k.ad))}
                  >
                    <b>{k.ad}</b>
                    <span className="soluk">{k.gorev || "Yönetim"}</span>
                    <span>
                      <em className="yd-yesil">{k.acik} açık</em> <em className="yd-kirmizi">{k.kapali} kapalı</em>
                    </span>
                  </button>
                ))}
              </div>
            )}
          </div>
          <div className="kart yd-kart">
            <div className="yd-baslik">
              <Simge ad="kasa" /> Depo Stoku
            </div>
            {stokSatirlari.length === 0 ? (
              <div className="soluk">Depoda ürün yok.</div>
            ) : (
              <div className="yd-stok">
                {stokSatirlari.map((s) => (
                  <div key={s.urun + "|" + s.birim} title={`Giren ${miktarMetni(s.giren)} · Çıkan ${miktarMetni(s.cikan)}`}>
                    <span className="yd-ad">{s.ad}</span>
                    <b style={s.kalan < 0 ? { color: "#a8402f" } : undefined}>
                      {miktarMetni(s.kalan)} {birimEtiketi(s.birim)}
                    </b>
                  </div>
                ))}
              </div>
            )}
          </div>
        </div>
        <div className="kart yd-kart">
          <div className="yd-baslik">
            <Simge ad="belge" /> Kayıtlar
          </div>
          <div className="yd-suzgec">
            <div className="girdi" style={{ flex: 1, minWidth: 240 }}>
              <Simge ad="ara" />
              <input
                aria-label="Kayıt ara"
                placeholder="Kayıt no, başlık, kurum, ürün veya not ara"
                value={arama}
                onChange={(e) => setArama(e.target.value)}
              />
              {arama && (
                <button type="button" className="yd-temizle" aria-label="Aramayı temizle" onClick={() => setArama("")}>
                  ✕
                </button>
              )}
            </div>
            <select className="yd-sec" aria-label="Tür" value={tur} onChange={(e) => setTur(e.target.value)}>
              <option value="">Açık + Kapalı</option>
              <option value="acik">Açık evrak</option>
              <option value="kapali">Kapalı evrak</option>
            </select>
            <select
              className="yd-sec"
              aria-label="İşlem yapan"
              value={kisi ?? TUM_KISILER}
              onChange={(e) => setKisi(e.target.value === TUM_KISILER ? null : e.target.value)}
            >
              <option value={TUM_KISILER}>Tüm işlem yapanlar</option>
              {kisiler.map((k) => (
                <option key={k.ad} value={k.ad}>
                  {k.ad || "—"}
                </option>
              ))}
            </select>
          </div>
          {eslesen.length === 0 ? (
            <div className="bos-durum">
              {evraklar.length > 0 ? "Aramanıza uyan kayıt yok." : 'Henüz yediemin kaydı yok. "Yeni Kayıt" ile başlayın.'}
            </div>
          ) : (
            <table className="tablo">
              <thead>
                <tr>
                  <th>Kayıt No</th>
                  <th>Tarih</th>
                  <th>Kayıt Başlığı</th>
                  <th>Ürün</th>
                  <th>Evraklar</th>
                  <th>Kaydeden</th>
                  <th />
                </tr>
              </thead>
              <tbody>
                {eslesen.slice(0, gosterilen).map((e) => (
                  <tr key={e._u}>
                    <td>
                      <b className="mono">{e.evrak_no}</b>
                      <div>
                        <YedieminTurRozeti tur={e.tur} />
                      </div>
                    </td>
                    <td>
                      {yedieminTarihi(e.evrak_tarihi)}
                      <div className="soluk">{yedieminSaati(e.evrak_tarihi)}</div>
                    </td>
                    <td>
                      <b>{e.baslik}</b>
                      {e.kurum && <div className="soluk">Teslim eden: {e.kurum}</div>}
                      {kapaliMi(e) && (
                        <div className="yd-kirmizi-yazi">
                          Kapanış: {tarihSaatMetni(kapanisZamani(e))}
                          {e.kapanis_kurum ? " · Teslim alan: " + e.kapanis_kurum : ""}
                        </div>
                      )}
                      {e.not && <div style={{ whiteSpace: "pre-line" }}>{e.not}</div>}
                    </td>
                    <td>
                      {evrakKalemleri(e).map((k, i) => (
                        <div key={k._u ?? i}>
                          {urunAdi(k)}{" "}
                          <b>
                            {miktarMetni(k.miktar)} {birimEtiketi(k.birim)}
                          </b>
                        </div>
                      ))}
                    </td>
                    <td>
                      <BelgeDugmeleri dosyalar={evrakDosyalari(e)} ac={(ilk) => setGoruntu({ e, ilk })} />
                    </td>
                    <td>
                      {e.islem_yapan}
                      <div className="soluk">{e.islem_yapan_gorev}</div>
                    </td>
                    <td>
                      <div className="yd-islemler">
                        <button
                          type="button"
                          className="btn acik"
                          title="Kaydı yazdır"
                          aria-label="Kaydı yazdır"
                          onClick={() => yedieminEvrakBelgesi(e, veri)}
                        >
                          <Simge ad="yazdir" />
                        </button>
                        {!kapaliMi(e) && (
                          <button
                            type="button"
                            className="btn acik yd-kirmizi-yazi"
                            disabled={cevrimdisi}
                            title="Ürünler teslim edildi: bu evrakı kapat, stoktan düşsün (yeni evrak açılmaz)"
                            onClick={() => setForm({ evrak: e, kapanis: true })}
                          >
                            <Simge ad="tik" />
                            Kapat
                          </button>
                        )}
                        <button
                          type="button"
                          className="btn acik"
                          disabled={cevrimdisi}
                          onClick={() => setForm({ evrak: e, kapanis: false })}
                        >
                          <Simge ad="kisi" />
                          Düzenle
                        </button>
                        <button
                          type="button"
                          className="btn acik"
                          disabled={cevrimdisi}
                          title="Sil (PIN)"
                          aria-label="Sil (PIN)"
                          onClick={() => setSilinecek(e)}
                        >
                          <Simge ad="cop" />
                        </button>
                      </div>
                    </td>
                  </tr>
                ))}
              </tbody>
            </table>
          )}
          {eslesen.length > gosterilen && (
            <button
              type="button"
              className="btn acik"
              style={{ marginTop: 10 }}
              onClick={() => setGosterilen((n) => n + DAHA_FAZLA)}
            >
              Daha fazla göster ({eslesen.length - gosterilen})
            </button>
          )}
        </div>
      </div>
      {form && <YedieminFormu evrak={form.evrak} kapanis={form.kapanis} kapat={() => setForm(null)} />}
      {goruntu && (
        <YedieminBelgeGoruntuleyici
          e={goruntu.e}
          dosyalar={evrakDosyalari(goruntu.e)}
          ilk={goruntu.ilk}
          kapat={() => setGoruntu(null)}
        />
      )}
      {silinecek && <YedieminSilPenceresi e={silinecek} kapat={() => setSilinecek(null)} />}
    </SayfaCercevesi>
  );
}
