// The dashboard: greeting and today's workload, five figure cards, the
// six-month chart, the pier donut, today's tasks and the latest changes. It
// only reads; the figures come from the pure functions of pano.js.
import { memo, useMemo } from "react";
import {
  bugun,
  DurumBandi,
  paraKisaMetni,
  paraMetni,
  paraTamMetni,
  saatMetni,
  selamlama,
  Simge,
  useDurum,
  useGezinti,
  useSenkBilgisi,
  useTablolar,
  useTuretilmisVeri,
  uzunTarih,
} from "../frame/index.js";
import { tahsilatAc } from "./finansOrtak.jsx";
import { akisSatiri, altiAy, bugunIsleri, panoPeronRenkleri, panoRakamlari, peronOzeti, sonAkis } from "./pano.js";
import "./stil.css";

const buyukHarfli = (metin) => metin.replace(/(^|\s)(\S)/g, (_, b, h) => b + h.toLocaleUpperCase("tr-TR"));
const GOSTERILEN_IS = 7;

export function KpiKarti({ ikon, zemin, renk, ad, deger, alt }) {
  return (
    <div className="kart pano-kpi">
      <div className="kk" style={{ background: zemin, color: renk }}>
        <Simge ad={ikon} boy={21} />
      </div>
      <div style={{ minWidth: 0 }}>
        <div className="etiket">{ad}</div>
        <div className="deger">{deger}</div>
        <div className="pano-alt">{alt}</div>
      </div>
    </div>
  );
}

export function OzetKutusu({ zemin, renk, ad, deger, degerRenk }) {
  return (
    <div className="pano-ozet" style={{ background: zemin }}>
      <div style={{ color: renk, fontSize: 11, fontWeight: 800 }}>{ad}</div>
      <div className="pano-ozet-deger" style={{ color: degerRenk ?? "var(--lac)" }}>
        {deger}
      </div>
    </div>
  );
}

export function LejantSatiri({ renk, ad, n, kesik }) {
  return (
    <div className="pano-lejant">
      <span className="kare" style={{ background: renk, border: kesik ? "2px dashed var(--deniz)" : undefined }} />
      <span>{ad}</span>
      <b style={{ marginLeft: "auto" }}>{n}</b>
    </div>
  );
}

// The chart and the pier card draw values kept with their tables, so they are
// drawn again only when those change.
const Grafik = memo(function Grafik({ g }) {
  const son = g.aylar.length - 1;
  const buAy = g.aylar[son];
  const boy = (v) => (v / g.ust) * 190;
  return (
    <div style={{ position: "relative" }}>
      <svg viewBox="0 0 560 246" width="100%" role="img" aria-label="Son 6 ay gelir ve gider">
        {[30, 80, 130, 180].map((y) => (
          <line key={y} x1={50} x2={545} y1={y} y2={y} stroke="#eef1f4" />
        ))}
        <line x1={50} x2={545} y1={220} y2={220} stroke="#d9dfe5" />
        {!g.bos &&
          [4, 3, 2, 1].map((k, i) => (
            <text key={k} x={42} y={34 + 50 * i} textAnchor="end" fontSize={11} fill="#8a9aa8">
              {paraKisaMetni((g.ust * k) / 4).replace(/\s?₺$/, "")}
            </text>
          ))}
        <text x={42} y={224} textAnchor="end" fontSize={11} fill="#8a9aa8">
          0
        </text>
        {g.aylar.map((a, i) => {
          const x = 70 + 82 * i;
          const koyu = i === son;
          return (
            <g key={a.anahtar}>
              <title>{a.ad + ": gelir " + paraMetni(a.gelir) + " · gider " + paraMetni(a.gider)}</title>
              <rect x={x} y={220 - boy(a.gelir)} width={26} height={boy(a.gelir)} rx={5} fill={koyu ? "#0f7f99" : "#1597B5"} />
              <rect x={x + 30} y={220 - boy(a.gider)} width={26} height={boy(a.gider)} rx={5} fill={koyu ? "#b8873d" : "#C89A52"} />
              <text x={x + 28} y={240} textAnchor="middle" fontSize={11.5} fontWeight={600} fill="#5f7385">
                {a.ad}
              </text>
            </g>
          );
        })}
        {buAy.gelir > 0 && (
          <g>
            <rect x={446} y={2} width={96} height={24} rx={7} fill="#071d32" />
            <text x={494} y={18} textAnchor="middle" fontSize={12} fontWeight={800} fill="#fff">
              {paraTamMetni(buAy.gelir)}
            </text>
          </g>
        )}
      </svg>
      {g.bos && <div className="pano-grafik-bos">Son 6 ayda gelir/gider kaydı yok</div>}
    </div>
  );
});

function Halka({ p }) {
  const cevre = 2 * Math.PI * 46;
  let bas = 0;
  const dilimler = ["occupied", "reserved", "maintenance"].map((d) => {
    const uzunluk = (p.sayilar[d] / Math.max(1, p.sayi)) * cevre;
    const dilim = { d, uzunluk, bas };
    bas += uzunluk;
    return dilim;
  });
  return (
    <svg viewBox="0 0 120 120" width={120} height={120}>
      <circle cx={60} cy={60} r={46} fill="none" stroke="#eef1f4" strokeWidth={16} />
      {dilimler.map(
        (s) =>
          s.uzunluk > 0 && (
            <circle key={s.d} cx={60} cy={60} r={46} fill="none" stroke={panoPeronRenkleri[s.d]} strokeWidth={16}
              strokeDasharray={`${s.uzunluk} ${cevre - s.uzunluk}`} strokeDashoffset={-s.bas} transform="rotate(-90 60 60)" />
          ),
      )}
      <text x={60} y={62} textAnchor="middle" fontFamily="Montserrat" fontWeight={800} fontSize={22} fill="#071d32">
        {"%" + p.doluluk}
      </text>
      <text x={60} y={80} textAnchor="middle" fontSize={11} fill="#5f7385">
        dolu
      </text>
    </svg>
  );
}

const PeronKarti = memo(function PeronKarti({ p }) {
  const s = p.sayilar;
  return (
    <div className="kart">
      <div className="kart-b">
        <h3>Peron durumu</h3>
      </div>
      <div className="pano-halka">
        <Halka p={p} />
        <div style={{ flex: 1 }}>
          <LejantSatiri renk={panoPeronRenkleri.occupied} ad="Dolu" n={s.occupied} />
          <LejantSatiri renk="#fff" ad="Boş" n={s.available} kesik />
          <LejantSatiri renk={panoPeronRenkleri.reserved} ad="Rezerve" n={s.reserved} />
          <LejantSatiri renk={panoPeronRenkleri.maintenance} ad="Bakımda" n={s.maintenance} />
        </div>
      </div>
      <div className="pano-karolar">
        {p.karolar.map(({ peron, durum: d }) => (
          <span key={peron._u} title={peron.name}
            style={{ background: panoPeronRenkleri[d], outline: d === "available" ? "1px dashed #1597B5" : undefined }} />
        ))}
      </div>
      <div className="pano-alt" style={{ padding: "0 16px 14px" }}>
        {p.bolgeler.join(", ") + " iskelesi · " + p.sayi + " peron"}
      </div>
    </div>
  );
});

function IslerKarti({ isler, git }) {
  return (
    <div className="kart">
      <div className="kart-b">
        <h3>Bugün yapılacaklar</h3>
        <span className="rz bek sag" data-testid="is-sayisi">
          {isler.length}
        </span>
      </div>
      {isler.length === 0 ? (
        <div className="bos-durum">Bugün için bekleyen iş yok.</div>
      ) : (
        <ul className="pano-isler">
          {isler.slice(0, GOSTERILEN_IS).map((is) => (
            <li key={is.anahtar}>
              <button type="button" disabled={!is.hedef} onClick={() => git(is.hedef)}>
                <span className="kk" style={{ background: is.zemin, color: is.renk, width: 32, height: 32 }}>
                  <Simge ad={is.ikon} boy={16} />
                </span>
                <span style={{ flex: 1 }}>
                  {is.kalin && <b>{is.kalin}</b>}
                  {is.metin}
                </span>
                {is.hedef && <Simge ad="sag" boy={14} />}
              </button>
            </li>
          ))}
        </ul>
      )}
    </div>
  );
}

export function SonIslemler({ bilgi, uyeBul }) {
  const { veri } = useTablolar();
  const { durum } = useDurum();
  const { git } = useGezinti();
  const satirlar = sonAkis(bilgi);
  const bekleyen = Number(durum?.bekleyen) || 0;
  const esit = bekleyen === 0 && !!durum?.cevrimici;
  return (
    <div className="kart">
      <div className="kart-b">
        <h3>Son işlemler</h3>
        {esit ? (
          <span className="rz ok">
            <Simge ad="bulut" boy={13} />
            Tümü web ile eşit
          </span>
        ) : (
          <span className="rz bek">
            <Simge ad="saat" boy={13} />
            {bekleyen + " işlem gönderilmeyi bekliyor"}
          </span>
        )}
        <button type="button" className="btn acik kucuk sag" onClick={() => git("senk")}>
          Tümü →
        </button>
      </div>
      {satirlar.length === 0 ? (
        <div className="bos-durum">Program açıldığından beri web, mobil ya da bu bilgisayardan yeni işlem yok.</div>
      ) : (
        <table className="tablo duz">
          <tbody>
            {satirlar.map((s, i) => {
              const a = akisSatiri(s, veri, uyeBul);
              const renk = a.tutar ? (a.tutar.gider ? "var(--hata)" : "var(--ok)") : undefined;
              return (
                <tr key={s.id ?? i}>
                  <td className="mono">{saatMetni(s.zaman)}</td>
                  <td>
                    <span className={"rz " + a.sinif}>{a.etiket}</span>
                  </td>
                  <td>
                    {a.uyeAdi && <b>{a.uyeAdi}</b>}
                    {a.uyeAdi && " · "}
                    {a.metin}
                  </td>
                  <td className="para" style={{ color: renk }}>
                    {a.tutar ? (a.tutar.gider ? "- " : "") + paraMetni(a.tutar.deger) : "—"}
                  </td>
                  <td>{a.islem}</td>
                  <td>
                    <span className={"rz " + a.kaynakSinif}>
                      <Simge ad={a.kaynakIkon} boy={12} />
                      {a.kaynak}
                    </span>
                  </td>
                </tr>
              );
            })}
          </tbody>
        </table>
      )}
    </div>
  );
}

// `DuyuruBandi`, the maker's announcements, is handed in by the main layout:
// the banner belongs to the entry screens' folder, which a page may not import.
export function KontrolPaneli({ DuyuruBandi }) {
  const { durum } = useDurum();
  const { veri, gun } = useTablolar();
  const { git } = useGezinti();
  const t = useTuretilmisVeri();
  const bilgi = useSenkBilgisi();
  const bugunGun = gun ?? bugun();

  const r = useMemo(() => panoRakamlari(veri, t, bugunGun), [veri, t, bugunGun]);
  const g = useMemo(() => altiAy(veri, bugunGun), [veri, bugunGun]);
  const p = useMemo(() => peronOzeti(veri, t, bugunGun), [veri, t, bugunGun]);
  const isler = useMemo(() => bugunIsleri(veri, t, bugunGun, durum), [veri, t, bugunGun, durum]);

  const ad = String(durum?.kullanici?.ad ?? "").trim().split(/\s+/)[0];
  const kapali = !!durum?.kayit_kapali;
  const uyari = (Number(durum?.reddedilen) || 0) + (Number(durum?.cakisma) || 0) > 0;
  let degisim = "geçen ay kayıt yok";
  if (r.degisim !== null) degisim = (r.degisim >= 0 ? "▲" : "▼") + " %" + Math.abs(r.degisim) + " geçen aya göre";

  return (
    <>
      <div className="ust">
        <div style={{ minWidth: 0 }}>
          <h1>{selamlama() + (ad ? ", " + ad : "")}</h1>
          <div className="yol">
            {buyukHarfli(uzunTarih()) + " · " + (isler.length ? "Bugün " + isler.length + " işiniz var" : "Bugün bekleyen iş yok")}
          </div>
        </div>
        <div className="sag">
          <button type="button" className="btn pir" disabled={kapali} onClick={() => tahsilatAc(null)}>
            <Simge ad="cuzdan" />
            Tahsilat al <kbd>F4</kbd>
          </button>
          <button type="button" className="btn acik" onClick={() => git("yeniuye")}>
            <Simge ad="uyeekle" />
            Yeni üye <kbd>F2</kbd>
          </button>
          <button type="button" className="ikon-btn pano-zil" title="Senkron Merkezi" onClick={() => git("senk")}>
            <Simge ad="zil" />
            {uyari && <span className="nokta" data-testid="zil-noktasi" />}
          </button>
        </div>
      </div>
      <div className="alan">
        <DurumBandi />
        {DuyuruBandi && <DuyuruBandi />}
        <div className="kpi">
          <KpiKarti ikon="uyeler" zemin="#e3f4f8" renk="var(--deniz)" ad="Aktif üye" deger={r.aktifUye}
            alt={r.yeniUye ? "▲ " + r.yeniUye + " bu ay" : "bu ay yeni kayıt yok"} />
          <KpiKarti ikon="harita" zemin="#eef0fb" renk="#4f5fd0" ad="Peron doluluğu" deger={"%" + r.doluluk}
            alt={r.peronSayilari.occupied + r.peronSayilari.reserved + " / " + r.peronSayisi + " dolu"} />
          <KpiKarti ikon="cuzdan" zemin="#fdf1e2" renk="#b26b12" ad="Bekleyen borç" deger={paraTamMetni(r.bekleyenBorc)}
            alt={r.borclu + " üyede"} />
          <KpiKarti ikon="kasa" zemin="#e6f7ee" renk="var(--ok)" ad="Bu ay tahsilat" deger={paraTamMetni(r.buAyTahsilat)}
            alt={degisim} />
          <KpiKarti ikon="kisi" zemin="#efeafd" renk="var(--mor)" ad="Misafir tekne" deger={r.misafir}
            alt={r.bugunCikan + " bugün çıkış"} />
        </div>
        <div className="pano-satir">
          <div className="kart">
            <div className="kart-b">
              <h3>Gelir / Gider</h3>
              <span className="rz not">Son 6 ay</span>
              <span className="sag pano-gg">
                <i style={{ background: "#1597B5" }} />
                Gelir <i style={{ background: "#C89A52" }} />
                Gider
              </span>
            </div>
            <Grafik g={g} />
            <div className="pano-ozetler">
              <OzetKutusu zemin="#eef6fb" renk="var(--deniz2)" ad="6 AY GELİR" deger={paraKisaMetni(g.gelir)} />
              <OzetKutusu zemin="#fdf6ea" renk="#b26b12" ad="6 AY GİDER" deger={paraKisaMetni(g.gider)} />
              <OzetKutusu zemin="#f2f4f7" renk="#4b5b6e" ad="NET" deger={(g.net >= 0 ? "+" : "") + paraKisaMetni(g.net)}
                degerRenk={g.net >= 0 ? "var(--ok)" : "var(--hata)"} />
            </div>
          </div>
          <PeronKarti p={p} />
          <IslerKarti isler={isler} git={git} />
        </div>
        <SonIslemler bilgi={bilgi} uyeBul={t.uyeBul} />
      </div>
    </>
  );
}
