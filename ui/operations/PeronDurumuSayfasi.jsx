// The pier page: the marina map or the pier table, the selected pier's
// detail with the maintenance switch, and today's and tomorrow's arrivals
// and departures.
import { useMemo, useState } from "react";
import {
  adSoyad,
  aramaMetni,
  bugun,
  DurumBandi,
  paraMetni,
  referansMi,
  sayi,
  Simge,
  useBildirim,
  useDurum,
  useTablolar,
  useTuretilmisVeri,
} from "../frame/index.js";
import {
  bakimSonrasi,
  durumOlcer,
  girisCikislar,
  haritaGeometrisi,
  misafirMi,
  peronDurumEtiketleri,
  peronDurumSiniflari,
  peronGruplari,
  peronHaritaRenkleri,
} from "./peron.js";
import "./stil.css";

export const rezervasyonAc = (detay) => window.dispatchEvent(new CustomEvent("rezervasyon-ac", { detail: detay }));
const DURUMLAR = ["occupied", "available", "reserved", "maintenance", "guest"];
const ozellikler = (p) => [p.has_tonoz && "tonoz", p.has_iskele && "iskele", p.has_vargel && "vargel"].filter(Boolean);

// Who a reservation is for: the guest boat, else the guest, else the member.
export function rezKimi(r, uyeBul) {
  return r.guest_boat_name || r.guest_name || adSoyad(uyeBul(r));
}

export function peronDurumlari(veri, t) {
  return { durum: durumOlcer(t), grup: peronGruplari(Array.isArray(veri.piers) ? veri.piers : []) };
}

export function MarinaHaritasi({ sec, setSec, eslesen, durum, grup }) {
  const h = useMemo(() => haritaGeometrisi(grup), [grup]);
  return (
    <div className="harita-kutu">
      <svg viewBox={`0 0 ${h.W} ${h.H}`} width="100%" fontFamily="Manrope" role="img" aria-label="Marina haritası">
        <defs>
          <pattern id="harita-izgara" width="40" height="40" patternUnits="userSpaceOnUse">
            <path d="M40 0H0V40" fill="none" stroke="#1597B5" strokeOpacity="0.08" />
          </pattern>
        </defs>
        <rect width={h.W} height={h.H} fill="url(#harita-izgara)" />
        <path d={"M0 0H" + h.W + "V70c-90 16-180-8-280 6s-190 18-290 2S80 92 0 78z"} fill="#E6D4B5" />
        <rect x={40} y={20} width={110} height={34} rx={4} fill="#c8b58f" />
        <text x={58} y={42} fill="#0B2942" fontSize={12} fontWeight={800}>
          LİMAN OFİSİ
        </text>
        {h.iskeleler.map((i) => (
          <g key={i.bolge}>
            <rect x={i.x - 7} y={74} width={14} height={i.uzunluk} fill="#8a6a49" stroke="#5a4330" />
            <text x={i.x} y={i.etiketY} textAnchor="middle" fill="#e7c27f" fontSize={14} fontWeight={800}>
              {i.bolge + " İSKELESİ"}
            </text>
            {i.peronlar.map(({ p, x, y, sag }) => {
              const d = durum(p);
              const bosPeron = d === "available";
              const tekneli = d === "occupied" || d === "reserved" || d === "guest";
              const bx = sag ? x + 8 : x + 58;
              const yon = sag ? 1 : -1;
              return (
                <g key={p._u} opacity={eslesen(p) ? 1 : 0.25} onClick={() => setSec(p._u)} style={{ cursor: "pointer" }}
                  data-testid={"peron-" + p._u}>
                  <title>{p.name + " · " + peronDurumEtiketleri[d]}</title>
                  <rect x={x} y={y} width={66} height={32} rx={5}
                    fill={bosPeron ? "rgba(159,214,230,0.06)" : peronHaritaRenkleri[d]} fillOpacity={bosPeron ? 1 : 0.92}
                    stroke={sec === p._u ? "#ffd27a" : bosPeron ? "#9fd6e6" : "#071D32"}
                    strokeWidth={sec === p._u ? 3 : bosPeron ? 1.5 : 1} strokeDasharray={bosPeron && sec !== p._u ? "5 4" : undefined} />
                  {tekneli && (
                    <path d={`M${bx} ${y + 16}l${9 * yon} -7h${34 * yon}v14h${-34 * yon}z`} fill="#fff" fillOpacity={0.28} />
                  )}
                  <text x={x + 33} y={y + 20} textAnchor="middle" fontSize={12} fontWeight={800} fill={bosPeron ? "#9fd6e6" : "#071D32"}>
                    {p.name}
                  </text>
                </g>
              );
            })}
          </g>
        ))}
      </svg>
    </div>
  );
}

export function PeronTablosu({ sec, setSec, eslesen, durum, grup }) {
  const { veri } = useTablolar();
  const { uyeBul } = useTuretilmisVeri();
  const tekneler = veri.boats ?? [];
  const rezler = veri.pier_reservations ?? [];
  return (
    <table className="tablo">
      <thead>
        <tr>
          <th>Peron</th>
          <th>Durum</th>
          <th>Tekne</th>
          <th>Sahibi / misafir</th>
          <th>Özellik</th>
        </tr>
      </thead>
      <tbody>
        {grup.flatMap((g) => g.peronlar).filter(eslesen).map((p) => {
          const d = durum(p);
          const tekne = tekneler.find((b) => b.status !== "inactive" && referansMi(b, "pier_id", p));
          const rez = rezler.find((r) => r.status === "active" && referansMi(r, "pier_id", p));
          const sahip = tekne ? adSoyad(uyeBul(tekne)) : rez ? rez.guest_name || adSoyad(uyeBul(rez)) : "—";
          return (
            <tr key={p._u} className={sec === p._u ? "sec" : undefined} onClick={() => setSec(p._u)}>
              <td><b>{p.name}</b></td>
              <td><span className={"rz " + peronDurumSiniflari[d]}>{peronDurumEtiketleri[d]}</span></td>
              <td>{tekne?.name || rez?.guest_boat_name || "—"}</td>
              <td>{sahip}</td>
              <td>{ozellikler(p).join(", ") || "—"}</td>
            </tr>
          );
        })}
      </tbody>
    </table>
  );
}

export function PeronDetayi({ p, durumu }) {
  const { durum } = useDurum();
  const { veri, kaydet, gun } = useTablolar();
  const { bildir } = useBildirim();
  const { uyeBul } = useTuretilmisVeri();
  const kapali = !!durum?.kayit_kapali;
  const bugunGun = gun ?? bugun();
  const tekneler = veri.boats ?? [];
  const tekne = tekneler.find((b) => b.status === "active" && referansMi(b, "pier_id", p));
  const sahip = tekne ? uyeBul(tekne) : uyeBul(p, "assigned_member_id");
  const gelecek = (veri.pier_reservations ?? [])
    .filter((r) => r.status === "active" && String(r.end_date || "9999") >= bugunGun && referansMi(r, "pier_id", p))
    .sort((a, b) => String(a.start_date).localeCompare(String(b.start_date)));
  const bakimda = p.status === "maintenance";
  const bakimDegistir = async () => {
    const status = bakimSonrasi(p, tekneler, referansMi);
    const ok = await kaydet("piers", "guncelle", p._u, { status }, "Peron " + p.name + " · " + (bakimda ? "bakımdan çıktı" : "bakıma alındı"));
    if (ok) bildir(p.name + " " + (bakimda ? "bakımdan çıkarıldı" : "bakıma alındı"), "ok");
  };
  return (
    <div className="kart peron-detay">
      <div className="peron-detay-ust">
        <span className="peron-rozet">{p.name}</span>
        <div>{(p.zone || "—") + " iskelesi · " + (p.number ?? "") + " numara"}</div>
        <div className="kk-alt">{ozellikler(p).join(" · ") || "özellik girilmemiş"}</div>
      </div>
      <div style={{ padding: "12px 16px" }}>
        <div className="satir-ad"><span>Durum</span><span className={"rz " + peronDurumSiniflari[durumu]}>{peronDurumEtiketleri[durumu]}</span></div>
        {tekne && (
          <div className="satir-ad"><span>Tekne</span><b>{tekne.name + (tekne.length_m ? " · " + String(sayi(tekne.length_m)).replace(".", ",") + " m" : "")}</b></div>
        )}
        {sahip && <div className="satir-ad"><span>Sahibi</span><b>{adSoyad(sahip)}</b></div>}
        {sahip && (
          <div className="satir-ad"><span>Bakiye</span><b style={{ color: sayi(sahip.balance) < 0 ? "var(--hata)" : undefined }}>{paraMetni(sahip.balance)}</b></div>
        )}
        {gelecek.map((r) => (
          <div key={r._u} className={misafirMi(r) ? "rez-kutu misafir" : "rez-kutu"}>
            <b>{(misafirMi(r) ? "Misafir" : "Rezervasyon") + ": " + rezKimi(r, uyeBul)}</b>
            <div>{r.start_date + " → " + (r.end_date || "süresiz") + (r.guest_phone ? " · " + r.guest_phone : "")}</div>
          </div>
        ))}
        {p.notes && <p className="pano-alt">{p.notes}</p>}
        <div style={{ display: "flex", gap: 8, marginTop: 12 }}>
          <button type="button" className="btn acik" disabled={kapali || durumu !== "available"} onClick={() => rezervasyonAc({ peron: p._u, misafir: true })}>
            Misafir girişi
          </button>
          <button type="button" className="btn acik" disabled={kapali} onClick={bakimDegistir}>
            {bakimda ? "Bakımdan çıkar" : "Bakıma al"}
          </button>
        </div>
      </div>
    </div>
  );
}

export function GirisCikislar() {
  const { veri, gun } = useTablolar();
  const { uyeBul, peronBul, peronAdi } = useTuretilmisVeri();
  const liste = girisCikislar(veri.pier_reservations ?? [], gun ?? bugun());
  return (
    <div className="kart">
      <div className="kart-b">
        <h3>Bugün / yarın giriş-çıkış</h3>
        <span className="rz not sag">{liste.length}</span>
      </div>
      {liste.length === 0 ? (
        <div className="bos-durum">Planlı giriş/çıkış yok.</div>
      ) : (
        <ul className="giris-cikis">
          {liste.map((g) => (
            <li key={g.r._u + g.tur}>
              <span className={g.tur === "Giriş" ? "rz ok" : "rz bek"}>{g.tur}</span>
              <b>{rezKimi(g.r, uyeBul)}</b>
              <span className="pano-alt">{peronAdi(peronBul(g.r)) + " · " + g.gun}</span>
            </li>
          ))}
        </ul>
      )}
    </div>
  );
}

export function PeronDurumuSayfasi() {
  const { durum } = useDurum();
  const { veri } = useTablolar();
  const t = useTuretilmisVeri();
  const [gorunum, setGorunum] = useState("harita");
  const [sec, setSec] = useState(null);
  const [arama, setArama] = useState("");
  const { durum: durumu, grup } = useMemo(() => peronDurumlari(veri, t), [veri, t]);
  const peronlar = grup.flatMap((g) => g.peronlar);
  const tekneler = veri.boats ?? [];
  const anahtar = aramaMetni(arama.trim());
  const eslesen = (p) =>
    !anahtar ||
    aramaMetni([t.peronAdi(p), ...tekneler.filter((b) => referansMi(b, "pier_id", p)).map((b) => b.name)].join(" ")).includes(anahtar);
  const secilen = peronlar.find((p) => p._u === sec) ?? null;
  const secilenBos = secilen && durumu(secilen) === "available" ? secilen._u : null;
  const kapali = !!durum?.kayit_kapali;
  const sayilar = Object.fromEntries(DURUMLAR.map((d) => [d, peronlar.filter((p) => durumu(p) === d).length]));
  const Gorunum = gorunum === "harita" ? MarinaHaritasi : PeronTablosu;
  return (
    <>
      <div className="ust">
        <div style={{ minWidth: 0 }}>
          <h1>Peron Durumu</h1>
          <div className="yol">
            {peronlar.length + " peron · " + grup.length + " iskele · " + (durum?.cevrimici ? "canlı" : "bu bilgisayardaki son durum")}
          </div>
        </div>
        <div className="sag">
          <div className="sekmeler">
            <button type="button" className={gorunum === "harita" ? "on" : undefined} onClick={() => setGorunum("harita")}>Harita</button>
            <button type="button" className={gorunum === "liste" ? "on" : undefined} onClick={() => setGorunum("liste")}>Liste</button>
          </div>
          <button type="button" className="btn acik" disabled={kapali} onClick={() => rezervasyonAc({ peron: secilenBos, misafir: false })}>
            <Simge ad="takvim" />
            Rezervasyon
          </button>
          <button type="button" className="btn pir" disabled={kapali} onClick={() => rezervasyonAc({ peron: secilenBos, misafir: true })}>
            <Simge ad="kisi" />
            Misafir tekne girişi
          </button>
        </div>
      </div>
      <div className="alan" style={{ display: "grid", gridTemplateColumns: "minmax(0, 1fr) 360px", gap: 14, alignItems: "start" }}>
        <div>
          <DurumBandi />
          <div className="kart">
            <div className="kart-b peron-lejant">
              {DURUMLAR.map((d) => (
                <span key={d} className="peron-lejant-oge">
                  <i style={{ background: peronHaritaRenkleri[d] ?? "#fff", border: d === "available" ? "1.5px dashed #1597B5" : undefined }} />
                  {peronDurumEtiketleri[d] + " " + sayilar[d]}
                </span>
              ))}
              <input className="girdi sag" type="search" placeholder="Tekne veya peron ara" value={arama} onChange={(e) => setArama(e.target.value)} />
            </div>
            <Gorunum sec={sec} setSec={setSec} eslesen={eslesen} durum={durumu} grup={grup} />
          </div>
        </div>
        <div style={{ display: "grid", gap: 14 }}>
          {secilen ? (
            <PeronDetayi p={secilen} durumu={durumu(secilen)} />
          ) : (
            <div className="kart bos-durum">Ayrıntı için haritadan bir peron seçin.</div>
          )}
          <GirisCikislar />
        </div>
      </div>
    </>
  );
}
