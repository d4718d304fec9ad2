// The frame of every page, and the placeholder page for the ones not built.
import { DurumBandi } from "./durumBandi.jsx";
import { Simge } from "./Simge.jsx";

export function SayfaCercevesi({ baslik, yol, sag, children, sabit, izgara }) {
  return (
    <>
      <div className="ust">
        <div style={{ minWidth: 0 }}>
          <h1>{baslik}</h1>
          {yol && <div className="yol">{yol}</div>}
        </div>
        {sag && <div className="sag">{sag}</div>}
      </div>
      {izgara ? (
        <div className={sabit ? "alan sabit" : "alan"} style={{ display: "grid", gridTemplateColumns: izgara }}>
          {children}
        </div>
      ) : (
        <div className={sabit ? "alan sabit" : "alan"}>
          <DurumBandi />
          {children}
        </div>
      )}
    </>
  );
}

export const YAKINDA_METNI =
  "Bu bölüm programın sonraki sürümünde eklenecek. O zamana kadar bu işlemleri web panelinizden yapabilirsiniz; yapılan her şey bu bilgisayara da kendiliğinden gelir.";

// The card of a part of the program that is not built yet.
export function YakindaKarti({ m }) {
  return (
    <div className="kart yakinda">
      <div className="yakinda-simge">
        <Simge ad={m.ikon} boy={34} />
      </div>
      <b>{m.ad} yakında masaüstünde</b>
      <p>{YAKINDA_METNI}</p>
    </div>
  );
}

export function YakindaSayfasi({ m }) {
  return (
    <SayfaCercevesi baslik={m.ad} yol="Masaüstü programın bir sonraki sürümünde">
      <YakindaKarti m={m} />
    </SayfaCercevesi>
  );
}
