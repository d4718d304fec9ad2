// Building blocks that several pages share: thumbnails, the drop zone, the
// file chooser, the file preview, the dialog frame, the dark detail header,
// label/value rows and the segmented choice. Outside text (names, errors) is
// always rendered as text.
import { useEffect, useRef, useState } from "react";
import { useDosya } from "./dosya.js";
import { Simge } from "./Simge.jsx";

const ALTIN_KARE = "linear-gradient(180deg, var(--pir2), var(--pir))";

export function KucukResim({ tur, uuid, yol, style, bos, onClick, title }) {
  const { url, hata } = useDosya(tur, uuid, yol);
  if (url) {
    return (
      <img
        src={url}
        alt=""
        draggable={false}
        title={title}
        onClick={onClick}
        style={{ objectFit: "cover", display: "block", ...(onClick ? { cursor: "pointer" } : null), ...style }}
      />
    );
  }
  return (
    <div
      title={hata || title}
      onClick={onClick}
      style={{
        display: "flex",
        alignItems: "center",
        justifyContent: "center",
        background: "#e3f4f8",
        color: "var(--deniz2)",
        ...(onClick ? { cursor: "pointer" } : null),
        ...style,
      }}
    >
      {bos ?? <Simge ad="resim" boy={20} />}
    </div>
  );
}

const dosyaSurukleniyor = (e) => {
  const turler = Array.from(e.dataTransfer?.types ?? []);
  return turler.includes("Files") || turler.includes("text/uri-list");
};

// A drop zone around its children. Files dropped from outside arrive through
// the shell's bridge script as an ordinary drop event carrying the files. The
// browser's own handling of a drop (opening the file in place of the page) is
// always suppressed.
export function BirakmaAlani({ birak, children, style, kapali }) {
  const [ustunde, setUstunde] = useState(false);

  const uzerinde = (e) => {
    e.preventDefault();
    if (!kapali && dosyaSurukleniyor(e)) setUstunde(true);
  };
  return (
    <div
      style={{ position: "relative", ...style }}
      onDragEnter={uzerinde}
      onDragOver={uzerinde}
      onDragLeave={(e) => {
        // Moving between the zone's own children is not leaving it.
        if (!e.currentTarget.contains(e.relatedTarget)) setUstunde(false);
      }}
      onDrop={(e) => {
        e.preventDefault();
        setUstunde(false);
        if (kapali) return;
        const dosyalar = Array.from(e.dataTransfer?.files ?? []);
        if (dosyalar.length > 0) birak(dosyalar);
      }}
      // A drop that brought no files may never reach the zone; the pointer
      // moving again means no drag is in progress.
      onMouseMove={ustunde ? () => setUstunde(false) : undefined}
    >
      {children}
      {ustunde && (
        <div
          style={{
            position: "absolute",
            inset: 0,
            border: "2px dashed var(--pir)",
            borderRadius: 12,
            background: "rgba(200,154,82,.12)",
            display: "flex",
            alignItems: "center",
            justifyContent: "center",
            pointerEvents: "none",
            zIndex: 5,
          }}
        >
          <span
            style={{
              background: "#fff",
              borderRadius: 10,
              padding: "8px 14px",
              display: "inline-flex",
              alignItems: "center",
              gap: 8,
              fontWeight: 700,
              color: "var(--lac)",
            }}
          >
            <Simge ad="yukle" /> Bırakın, eklensin
          </span>
        </div>
      )}
    </div>
  );
}

export function DosyaSecici({ kabul, coklu, sec, children, className = "btn acik", disabled, style }) {
  return (
    <label
      className={className}
      style={{ ...(disabled ? { cursor: "not-allowed", opacity: 0.55 } : { cursor: "pointer" }), ...style }}
    >
      {children}
      <input
        type="file"
        hidden
        accept={kabul}
        multiple={!!coklu}
        disabled={disabled}
        onChange={(e) => {
          const dosyalar = Array.from(e.target.files ?? []);
          // Emptied so that choosing the same file again is a change too.
          e.target.value = "";
          if (dosyalar.length > 0) sec(dosyalar);
        }}
      />
    </label>
  );
}

const ONIZLENEN_RESIMLER = new Set(["image/jpeg", "image/png", "image/webp", "image/gif"]);

export function DosyaOnizleme({ url, mime, hata, bekle }) {
  if (bekle) {
    return (
      <div className="bos-durum">
        <Simge ad="senk" sinif="dondur" />
        Dosya açılıyor…
      </div>
    );
  }
  if (hata || !url) {
    return (
      <div className="bos-durum" style={{ whiteSpace: "pre-line" }}>
        <Simge ad="bulutyok" />
        {hata || "Dosya yok."}
      </div>
    );
  }
  if (mime === "application/pdf") {
    return (
      <iframe
        src={url}
        title="Evrak"
        style={{ width: "100%", height: "100%", border: "none", background: "#f2f4f7", display: "block" }}
      />
    );
  }
  if (ONIZLENEN_RESIMLER.has(mime)) {
    return (
      <div className="kaydir" style={{ width: "100%", height: "100%", overflow: "auto", display: "flex" }}>
        <img src={url} alt="" style={{ maxWidth: "100%", maxHeight: "100%", margin: "auto", objectFit: "contain" }} />
      </div>
    );
  }
  return (
    <div className="bos-durum">
      <Simge ad="belge" />
      Bu dosya türü programda önizlenemiyor (ör. HEIC). "Kaydet" ile bilgisayara alıp açabilirsiniz.
    </div>
  );
}

// A dialog. The backdrop starts 40 px below the top so that the title bar
// stays usable; Escape anywhere closes it, a click on the backdrop does not.
export function ModalPencere({ baslik, alt, ikon, children, altCubuk, genislik = 600, kapat }) {
  const kapatRef = useRef(kapat);
  kapatRef.current = kapat;
  useEffect(() => {
    const tus = (e) => {
      if (e.key === "Escape") kapatRef.current?.();
    };
    window.addEventListener("keydown", tus);
    return () => window.removeEventListener("keydown", tus);
  }, []);

  return (
    <div className="perde" style={{ top: 40 }}>
      <div
        className="modal"
        role="dialog"
        aria-modal="true"
        aria-label={typeof baslik === "string" ? baslik : undefined}
        style={{ width: genislik, maxHeight: "calc(100vh - 80px)", display: "flex", flexDirection: "column" }}
      >
        <div className="modal-b">
          {ikon && (
            <div
              style={{
                width: 42,
                height: 42,
                borderRadius: 12,
                flexShrink: 0,
                display: "flex",
                alignItems: "center",
                justifyContent: "center",
                background: ALTIN_KARE,
                color: "var(--lac)",
              }}
            >
              <Simge ad={ikon} boy={22} />
            </div>
          )}
          <div style={{ minWidth: 0 }}>
            <h3>{baslik}</h3>
            {alt && <div className="modal-alt">{alt}</div>}
          </div>
        </div>
        <div className="modal-i kaydir">{children}</div>
        {altCubuk && <div className="modal-a">{altCubuk}</div>}
      </div>
    </div>
  );
}

export function DetayBaslik({ ikon, baslik, alt, rozet }) {
  return (
    <div
      style={{
        background: "linear-gradient(135deg, #0B2942, #123b5c)",
        color: "#fff",
        padding: "16px 18px",
        display: "flex",
        gap: 14,
        alignItems: "center",
      }}
    >
      <div
        style={{
          width: 48,
          height: 48,
          borderRadius: 13,
          flexShrink: 0,
          display: "flex",
          alignItems: "center",
          justifyContent: "center",
          background: ALTIN_KARE,
          color: "var(--lac)",
        }}
      >
        <Simge ad={ikon} boy={24} />
      </div>
      <div style={{ minWidth: 0 }}>
        <div style={{ fontFamily: "Montserrat, sans-serif", fontSize: 16, fontWeight: 700 }}>{baslik}</div>
        {alt && <div style={{ fontSize: 12.5, color: "#a9c3d6" }}>{alt}</div>}
        {rozet && <div style={{ display: "flex", gap: 6, flexWrap: "wrap", marginTop: 6 }}>{rozet}</div>}
      </div>
    </div>
  );
}

export function AlanDeger({ ad, children }) {
  const bos = children === "" || children === null || children === undefined || children === false || children === 0;
  return (
    <div style={{ display: "flex", justifyContent: "space-between", gap: 12, padding: "5px 0" }}>
      <span style={{ color: "var(--yazi2)" }}>{ad}</span>
      <b style={{ textAlign: "right" }}>{bos ? "—" : children}</b>
    </div>
  );
}

// A segmented choice. `secenekler` is a list of [value, label] pairs or an
// object of value to label (in its key order, so its values are texts).
export function SecimDugmeleri({ deger, sec, secenekler }) {
  const liste = Array.isArray(secenekler) ? secenekler : Object.entries(secenekler ?? {});
  return (
    <div className="secim">
      {liste.map(([d, etiket]) => (
        <button key={String(d)} type="button" className={d === deger ? "on" : undefined} onClick={() => sec(d)}>
          {etiket}
        </button>
      ))}
    </div>
  );
}
