// The announcements and SMS page: a message to a group of active members,
// queued as a server command; the sends of this computer and the published
// announcements beside it.
import { useMemo, useState } from "react";
import {
  adSoyad,
  aramaMetni,
  kapaliModuller,
  SayfaCercevesi,
  SecimDugmeleri,
  sayiMetni,
  Simge,
  tarihMetni,
  useBildirim,
  useDurum,
  useKomutGonder,
  useSenkBilgisi,
  useTablolar,
  useTuretilmisVeri,
} from "../frame/index.js";
import { ilkKarakterler, karakterSayisi, turkce } from "./isletmeOrtak.jsx";
import {
  aktifUyeler,
  borcluMu,
  EN_UZUN_MESAJ,
  sablonlar,
  sablonMetni,
  smsGecmisi,
  smsKomutu,
  smsSayisi,
  sunulanTurler,
  telefonuYok,
} from "./sms.js";
import "./stil.css";

const ALT_BASLIK = "Web panelinde ayarlı SMS / WhatsApp hesabıyla gönderilir · internet yoksa sıraya alınır";

export function DuyuruSmsSayfasi() {
  const { durum } = useDurum();
  if (kapaliModuller(durum).includes("mesajlasma")) {
    return (
      <SayfaCercevesi baslik="Duyuru / SMS" yol={ALT_BASLIK}>
        <div className="kart isl-detay-i">Mesajlaşma modülü marinanız için kapalı.</div>
      </SayfaCercevesi>
    );
  }
  return <SmsGonderimi />;
}

function SmsGonderimi() {
  const { durum } = useDurum();
  const { veri } = useTablolar();
  const { uyeler, uyeBorclari, acikBorc } = useTuretilmisVeri();
  const senk = useSenkBilgisi();
  const gonder = useKomutGonder();
  const { bildir } = useBildirim();
  const [grup, setGrup] = useState("borclu");
  const [tur, setTur] = useState("uye");
  const [secililer, setSecililer] = useState(() => new Set());
  const [arama, setArama] = useState("");
  const [mesaj, setMesaj] = useState("");
  const [gonderiliyor, setGonderiliyor] = useState(false);

  const aktifler = useMemo(() => aktifUyeler(uyeler), [uyeler]);
  const borclular = useMemo(() => aktifler.filter((u) => borcluMu(u, uyeBorclari, acikBorc)), [aktifler, uyeBorclari, acikBorc]);
  const alicilar =
    grup === "borclu"
      ? borclular
      : grup === "tur"
        ? aktifler.filter((u) => u.member_type === tur)
        : grup === "secili"
          ? aktifler.filter((u) => secililer.has(u._u))
          : aktifler;
  const telefonsuz = alicilar.filter(telefonuYok).length;
  const q = aramaMetni(arama.trim());
  const secimListesi = aktifler
    .filter((u) => aramaMetni([adSoyad(u), u.member_no ?? "", u.phone ?? ""].join(" ")).includes(q))
    .sort((a, b) => turkce.compare(adSoyad(a), adSoyad(b)));
  const gecmis = smsGecmisi(senk);
  const siradaki = gecmis.filter((g) => g.k.durum === "bekliyor").length;
  const haberler = (veri.news_posts ?? [])
    .filter((h) => h.is_published)
    .sort((a, b) => String(b.published_at || b.created_at || "").localeCompare(String(a.published_at || a.created_at || "")))
    .slice(0, 30);

  const gonderTikla = async () => {
    const k = smsKomutu({ mesaj, grup, tur, alicilar });
    if (k.hata) return bildir(k.hata, "hata");
    setGonderiliyor(true);
    const cevap = await gonder(k.ad, k.veri, k.ozet, k.mesaj);
    setGonderiliyor(false);
    if (!cevap) return;
    const s = cevap.sonuc;
    if (s && typeof s.gonderilen === "number" && s.gonderilen < s.alici)
      bildir(`${s.gonderilen}/${s.alici} mesaj iletildi; başarısızlar web panelindeki mesaj kaydında görünür.`, "bilgi");
    setMesaj("");
  };

  const uzunluk = karakterSayisi(mesaj);
  return (
    <SayfaCercevesi baslik="Duyuru / SMS" yol={ALT_BASLIK}>
      <div className="isl-iki" style={{ gridTemplateColumns: "minmax(0,1fr) 380px" }}>
        <div style={{ display: "flex", flexDirection: "column", gap: 14 }}>
          <div className="kart isl-detay-i">
            <div className="isl-alt-baslik">
              <span className="isl-numara">1</span>Alıcılar
            </div>
            <SecimDugmeleri
              deger={grup}
              sec={setGrup}
              secenekler={[
                ["borclu", `Borçlu üyeler (${sayiMetni(borclular.length)})`],
                ["tur", "Üye türü"],
                ["secili", "Seçtiğim üyeler"],
                ["tumu", `Tüm aktif üyeler (${sayiMetni(aktifler.length)})`],
              ]}
            />
            {grup === "tur" && (
              <div style={{ marginTop: 10 }}>
                <SecimDugmeleri
                  deger={tur}
                  sec={setTur}
                  secenekler={sunulanTurler(aktifler).map(([t, ad, n]) => [t, `${ad} (${n})`])}
                />
              </div>
            )}
            {grup === "secili" && (
              <div style={{ marginTop: 10 }}>
                <input className="k" aria-label="Üye ara" placeholder="Üye ara…" value={arama} onChange={(e) => setArama(e.target.value)} />
                <div className="kaydir" style={{ maxHeight: 220, marginTop: 6 }}>
                  {secimListesi.map((u) => (
                    <label key={u._u} className="isl-onay" style={{ display: "flex", padding: "3px 0" }}>
                      <input
                        type="checkbox"
                        checked={secililer.has(u._u)}
                        onChange={() =>
                          setSecililer((o) => {
                            const y = new Set(o);
                            if (y.has(u._u)) y.delete(u._u);
                            else y.add(u._u);
                            return y;
                          })
                        }
                      />
                      {adSoyad(u)} <span className="mono">{u.phone || "—"}</span>
                    </label>
                  ))}
                </div>
              </div>
            )}
            <div style={{ marginTop: 10 }}>
              <b>{sayiMetni(alicilar.length)} alıcı</b>
              {telefonsuz > 0 && ` · ${telefonsuz} üyenin telefonu yok (gönderilemez)`}
            </div>
          </div>
          <div className="kart isl-detay-i">
            <div className="isl-alt-baslik">
              <span className="isl-numara">2</span>Mesaj
            </div>
            <div style={{ display: "flex", gap: 6, margin: "8px 0" }}>
              {sablonlar.map(([ad, metin]) => (
                <button key={ad} type="button" className="btn acik kucuk" onClick={() => setMesaj(sablonMetni(metin, durum))}>
                  {ad}
                </button>
              ))}
            </div>
            <textarea
              className="k"
              aria-label="Mesaj"
              placeholder="Mesajınızı yazın…"
              style={{ minHeight: 120 }}
              value={mesaj}
              onChange={(e) => setMesaj(e.target.value)}
            />
            <div className={uzunluk > EN_UZUN_MESAJ ? "isl-ipucu isl-gecti" : "isl-ipucu"}>
              {sayiMetni(uzunluk)} karakter · yaklaşık {smsSayisi(mesaj)} SMS
            </div>
            <button
              type="button"
              className="btn pir"
              disabled={gonderiliyor || mesaj.trim() === "" || alicilar.length === 0 || !!durum?.kayit_kapali}
              onClick={gonderTikla}
            >
              <Simge ad={gonderiliyor ? "senk" : "ses"} sinif={gonderiliyor ? "dondur" : undefined} />{" "}
              {sayiMetni(alicilar.length)} kişiye gönder
            </button>
          </div>
        </div>
        <div style={{ display: "flex", flexDirection: "column", gap: 14 }}>
          <div className="kart isl-detay-i" aria-label="Gönderim geçmişi">
            <div className="isl-alt-baslik">Bu bilgisayardan gönderilenler</div>
            {gecmis.length === 0 && <div className="isl-ipucu">Henüz gönderim yok.</div>}
            {gecmis.map(({ k, etiket, ozet }) => (
              <div key={k.id} className="isl-gecmis">
                <span className={"rz " + etiket[1]}>{etiket[0]}</span> {ozet}
                {k.hata && <div style={{ color: "#8a1f17" }}>{k.hata}</div>}
                <small className="alt-satir">{tarihMetni(k.zaman)}</small>
              </div>
            ))}
            {siradaki > 0 && <div className="bant off">{siradaki} gönderim bağlantı bekliyor.</div>}
          </div>
          <div className="kart isl-detay-i">
            <div className="isl-alt-baslik">Yayındaki duyurular</div>
            {haberler.length === 0 && <div className="isl-ipucu">Duyuru yok.</div>}
            {haberler.map((h) => (
              <div key={h._u} className="isl-gecmis">
                <small>{tarihMetni(h.published_at || h.created_at)}</small> <b>{h.title}</b>
                <div>{ilkKarakterler(h.excerpt, 110)}</div>
              </div>
            ))}
            <div className="isl-ipucu">Duyuru ve haber yazımı (görselli içerik) web panelinden yapılır.</div>
          </div>
        </div>
      </div>
    </SayfaCercevesi>
  );
}
