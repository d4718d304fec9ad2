// The member form (new member and edit), with the member's first boat and its
// pier. Ctrl+S saves, Escape goes back to the list; a save never runs twice
// at once, so a new member is never queued twice.
import { useCallback, useEffect, useMemo, useRef, useState } from "react";
import {
  avatarRengi,
  basHarfler,
  SayfaCercevesi,
  SecimDugmeleri,
  Simge,
  tarihMetni,
  tekneTurleri,
  useBildirim,
  useDurum,
  useGezinti,
  useTablolar,
  useTuretilmisVeri,
  uyeTurleri,
} from "../frame/index.js";
import { turkceSayili } from "./ortak.jsx";
import {
  benzerKayit,
  bosUyeFormu,
  degisenTekneAlanlari,
  degisenUyeAlanlari,
  duzenlemeFormu,
  formHatalari,
  formUyeTurleri,
  tekneAlanlari,
  uyeAlanlari,
} from "./uyeFormu.js";

export function UyeFormu() {
  const { sayfa, secili } = useGezinti();
  const { uyeler, uyeTekneleri } = useTuretilmisVeri();
  const uye = sayfa === "uyeduzenle" && secili ? (uyeler.find((u) => u._u === secili) ?? null) : null;
  const tekne = uye ? (uyeTekneleri(uye)[0] ?? null) : null;
  return <UyeFormuIcerigi key={(uye?._u ?? "yeni") + "|" + (tekne?._u ?? "")} uye={uye} tekne={tekne} />;
}

// A labelled input with its required mark, its message after the first save
// attempt, else its hint.
function Alan({ id, etiket, zorunlu, hata, ipucu, children, genis }) {
  return (
    <div className="fg" style={genis ? { gridColumn: "1 / -1" } : undefined}>
      <label htmlFor={id}>
        {etiket}
        {zorunlu && <i> *</i>}
      </label>
      {children}
      {hata ? <div className="ipucu h">{hata}</div> : ipucu ? <div className="ipucu">{ipucu}</div> : null}
    </div>
  );
}

function UyeFormuIcerigi({ uye, tekne }) {
  const { durum } = useDurum();
  const { veri, kaydet } = useTablolar();
  const { git } = useGezinti();
  const { bildir } = useBildirim();
  const { uyeler, peronDurumu, peronAdi, peronBul } = useTuretilmisVeri();
  const mevcutPeron = tekne ? peronBul(tekne) : null;
  const [form, setForm] = useState(() => (uye ? duzenlemeFormu(uye, tekne, mevcutPeron) : bosUyeFormu()));
  const [denendi, setDenendi] = useState(false);
  const [kaydediliyor, setKaydediliyor] = useState(false);
  const calisiyor = useRef(false);
  const adKutusu = useRef(null);
  const kapali = !!durum?.kayit_kapali;

  const hatalar = formHatalari(form);
  const goster = (alan) => (denendi ? hatalar[alan] : undefined);
  const degis = (alan) => (e) => setForm((f) => ({ ...f, [alan]: e.target.value }));
  const sinif = (alan, ek = "") => ["k", ek, goster(alan) && "hata"].filter(Boolean).join(" ");

  const peronlar = useMemo(
    () =>
      (veri.piers ?? [])
        .filter((p) => peronDurumu(p) === "available" || p._u === form.b_pier)
        .sort((a, b) => turkceSayili.compare(peronAdi(a), peronAdi(b))),
    [veri.piers, peronDurumu, peronAdi, form.b_pier],
  );
  const bosPeronSayisi = (veri.piers ?? []).filter((p) => peronDurumu(p) === "available").length;
  const tipler = [...new Set([...tekneTurleri, ...(veri.boats ?? []).map((b) => b.boat_type).filter(Boolean)])];
  const benzer = benzerKayit(form, uyeler, uye?._u);
  const telefonTam = form.phone.replace(/[^0-9]/g, "").length >= 10;
  const seciliPeron = peronlar.find((p) => p._u === form.b_pier);

  const kaydetVeDevam = useCallback(
    async (yeni) => {
      // A second save while one runs (Ctrl+S held, a double click) does nothing.
      if (calisiyor.current) return;
      setDenendi(true);
      if (Object.keys(formHatalari(form)).length > 0) {
        bildir("Lütfen işaretli alanları düzeltin.", "hata");
        return;
      }
      calisiyor.current = true;
      setKaydediliyor(true);
      try {
        const ad = form.first_name.trim() + " " + form.last_name.trim();
        const alanlar = uyeAlanlari(form);
        let uuid = uye?._u ?? null;
        if (!uye) {
          uuid = await kaydet("members", "ekle", null, alanlar, "Yeni üye · " + ad);
          if (!uuid) return;
        } else {
          const degisen = degisenUyeAlanlari(alanlar, uye);
          if (Object.keys(degisen).length > 0) {
            const sonuc = await kaydet("members", "guncelle", uye._u, degisen, "Üye güncellendi · " + ad);
            if (!sonuc) return;
          }
        }
        if (form.b_name.trim()) {
          const b = tekneAlanlari(form);
          if (!tekne) {
            await kaydet(
              "boats",
              "ekle",
              null,
              { ...b, member_id: { uuid }, status: "active" },
              "Yeni tekne · " + b.name + " (" + ad + ")",
            );
          } else {
            const degisen = degisenTekneAlanlari(b, tekne, mevcutPeron);
            if (Object.keys(degisen).length > 0)
              await kaydet("boats", "guncelle", tekne._u, degisen, "Tekne güncellendi · " + b.name);
          }
        }
        if (durum?.cevrimici) bildir(ad + " kaydedildi · web paneline gönderiliyor", "ok");
        else bildir(ad + " bu bilgisayara kaydedildi · bağlantı gelince gönderilecek", "bilgi");
        if (yeni) {
          setForm(bosUyeFormu());
          setDenendi(false);
          adKutusu.current?.focus();
        } else {
          git("uyeler", uuid);
        }
      } finally {
        calisiyor.current = false;
        setKaydediliyor(false);
      }
    },
    [form, uye, tekne, mevcutPeron, kaydet, bildir, git, durum?.cevrimici],
  );

  const geri = useCallback(() => git("uyeler", uye?._u ?? null), [git, uye]);

  // The keys read the latest handlers through a ref; one listener for the
  // form's life.
  const tuslar = useRef(null);
  tuslar.current = { kaydet: () => kaydetVeDevam(false), geri };
  useEffect(() => {
    const tus = (e) => {
      if (e.ctrlKey && e.key?.toLowerCase() === "s") {
        e.preventDefault();
        tuslar.current.kaydet();
      } else if (e.key === "Escape" && !e.defaultPrevented && !document.querySelector(".perde")) {
        tuslar.current.geri();
      }
    };
    window.addEventListener("keydown", tus);
    return () => window.removeEventListener("keydown", tus);
  }, []);

  const ad = [form.first_name.trim(), form.last_name.trim()].filter(Boolean).join(" ");
  const dugmeKapali = kaydediliyor || kapali;
  const turDegisti = uye && form.member_type !== String(uye.member_type ?? "");
  const tipSecenekleri = form.b_boat_type && !tipler.includes(form.b_boat_type) ? [...tipler, form.b_boat_type] : tipler;

  return (
    <SayfaCercevesi
      baslik={uye ? "Üye bilgilerini düzenle" : "Yeni üye kaydı"}
      yol={"Üyeler › " + (uye ? [uye.first_name, uye.last_name].filter(Boolean).join(" ") : "Yeni üye")}
      sag={
        <>
          <button type="button" className="btn acik" onClick={geri}>
            Vazgeç <kbd>Esc</kbd>
          </button>
          {!uye && (
            <button type="button" className="btn lac" disabled={dugmeKapali} onClick={() => kaydetVeDevam(true)}>
              Kaydet ve yeni
            </button>
          )}
          <button type="button" className="btn pir" disabled={dugmeKapali} onClick={() => kaydetVeDevam(false)}>
            <Simge ad="tik" />
            Kaydet <kbd>Ctrl S</kbd>
          </button>
        </>
      }
    >
      <div className="uf-izgara">
        <div className="uf-form">
          <div className="kart fbolum">
            <h4>
              <span className="no">1</span>Kimlik ve iletişim
            </h4>
            <div className="fgrid">
              <Alan id="uf-ad" etiket="Ad" zorunlu hata={goster("first_name")}>
                <input id="uf-ad" ref={adKutusu} className={sinif("first_name")} value={form.first_name} onChange={degis("first_name")} />
              </Alan>
              <Alan id="uf-soyad" etiket="Soyad" zorunlu hata={goster("last_name")}>
                <input id="uf-soyad" className={sinif("last_name")} value={form.last_name} onChange={degis("last_name")} />
              </Alan>
              <Alan id="uf-tc" etiket="T.C. kimlik no" hata={goster("tc_kimlik")}>
                <input id="uf-tc" className={sinif("tc_kimlik", "mono")} maxLength={11} value={form.tc_kimlik} onChange={degis("tc_kimlik")} />
              </Alan>
              <Alan id="uf-tel" etiket="Cep telefonu" zorunlu hata={goster("phone")}>
                <input id="uf-tel" className={sinif("phone", "mono")} placeholder="05xx xxx xx xx" value={form.phone} onChange={degis("phone")} />
              </Alan>
              <Alan id="uf-eposta" etiket="E-posta" hata={goster("email")} ipucu="Portal bilgileri bu adrese gönderilebilir">
                <input id="uf-eposta" className={sinif("email")} value={form.email} onChange={degis("email")} />
              </Alan>
              <Alan id="uf-dogum" etiket="Doğum tarihi">
                <input id="uf-dogum" type="date" className="k" value={form.birth_date} onChange={degis("birth_date")} />
              </Alan>
              <Alan id="uf-tel2" etiket="İkinci telefon">
                <input id="uf-tel2" className="k mono" value={form.phone2} onChange={degis("phone2")} />
              </Alan>
              <Alan id="uf-il" etiket="İl">
                <input id="uf-il" className="k" value={form.city} onChange={degis("city")} />
              </Alan>
              <Alan id="uf-ilce" etiket="İlçe">
                <input id="uf-ilce" className="k" value={form.district} onChange={degis("district")} />
              </Alan>
            </div>
          </div>
          <div className="kart fbolum">
            <h4>
              <span className="no">2</span>Üyelik
            </h4>
            <div className="fgrid">
              <Alan id="uf-tur" etiket="Üye türü" genis ipucu={turDegisti ? "Tür değişikliği üye numarasını değiştirmez." : undefined}>
                <SecimDugmeleri
                  deger={form.member_type}
                  sec={(t) => setForm((f) => ({ ...f, member_type: t }))}
                  secenekler={formUyeTurleri.map((t) => [t, uyeTurleri[t]])}
                />
              </Alan>
              <Alan id="uf-baslangic" etiket="Üyelik başlangıcı">
                <input id="uf-baslangic" type="date" className="k" value={form.membership_start} onChange={degis("membership_start")} />
              </Alan>
              <Alan id="uf-durum" etiket="Durum">
                <SecimDugmeleri
                  deger={form.status === "active" ? "active" : "passive"}
                  sec={(d) => setForm((f) => ({ ...f, status: d }))}
                  secenekler={[
                    ["active", "Aktif"],
                    ["passive", "Pasif"],
                  ]}
                />
              </Alan>
              <Alan id="uf-no" etiket="Üye no">
                <input id="uf-no" className="k mono" readOnly value={uye?.member_no || "web panelince otomatik verilir"} />
              </Alan>
              <Alan id="uf-adres" etiket="Adres" genis>
                <input id="uf-adres" className="k" value={form.address} onChange={degis("address")} />
              </Alan>
              <Alan id="uf-not" etiket="Notlar" genis>
                <textarea id="uf-not" className="k" value={form.notes} onChange={degis("notes")} />
              </Alan>
            </div>
          </div>
          <div className="kart fbolum">
            <h4>
              <span className="no">3</span>Tekne ve peron{" "}
              {tekne && <small className="soluk">(diğer tekneler Tekneler ekranından)</small>}
            </h4>
            <div className="fgrid">
              <Alan id="uf-tekne" etiket="Tekne adı" hata={goster("b_name")} ipucu={tekne ? undefined : "Boş bırakırsanız tekne kaydı açılmaz"}>
                <input id="uf-tekne" className={sinif("b_name")} value={form.b_name} onChange={degis("b_name")} />
              </Alan>
              <Alan id="uf-tip" etiket="Tekne tipi">
                <select id="uf-tip" className="k" value={form.b_boat_type} onChange={degis("b_boat_type")}>
                  <option value="">Seçin…</option>
                  {tipSecenekleri.map((t) => (
                    <option key={t} value={t}>
                      {t}
                    </option>
                  ))}
                </select>
              </Alan>
              <Alan id="uf-boy" etiket="Boy (m)" hata={goster("b_length_m")}>
                <input id="uf-boy" className={sinif("b_length_m", "mono")} placeholder="11,2" value={form.b_length_m} onChange={degis("b_length_m")} />
              </Alan>
              <Alan id="uf-ruhsat" etiket="Ruhsat / bağlama kütüğü no">
                <input id="uf-ruhsat" className="k mono" value={form.b_registration_no} onChange={degis("b_registration_no")} />
              </Alan>
              <Alan id="uf-peron" etiket="Peron" ipucu={bosPeronSayisi + " boş peron"}>
                <select id="uf-peron" className="k" value={form.b_pier} onChange={degis("b_pier")}>
                  <option value="">Atanmasın</option>
                  {peronlar.map((p) => (
                    <option key={p._u} value={p._u}>
                      {peronAdi(p) + (peronDurumu(p) === "available" ? " · boş" : " · mevcut")}
                    </option>
                  ))}
                </select>
              </Alan>
            </div>
          </div>
        </div>
        <div className="uf-ozet">
          <div className="kart fbolum">
            <h4>Kayıt özeti</h4>
            <div className="isim">
              <div className="av" style={{ width: 44, height: 44, background: avatarRengi(uye?._u ?? ad) }}>
                {basHarfler({ first_name: form.first_name.trim(), last_name: form.last_name.trim() })}
              </div>
              <div>
                <b>{ad || "Ad Soyad"}</b>
                <small>
                  {[uyeTurleri[form.member_type], form.b_name.trim(), seciliPeron && peronAdi(seciliPeron)]
                    .filter(Boolean)
                    .join(" · ")}
                </small>
              </div>
            </div>
            <dl className="alanlar" style={{ marginTop: 12 }}>
              <dt>Üye türü</dt>
              <dd>{uyeTurleri[form.member_type] ?? form.member_type}</dd>
              <dt>Başlangıç</dt>
              <dd>{form.membership_start ? tarihMetni(form.membership_start) : "—"}</dd>
              <dt>Tekne</dt>
              <dd>{form.b_name.trim() || "—"}</dd>
              <dt>Üye no</dt>
              <dd>{uye?.member_no || "otomatik"}</dd>
            </dl>
          </div>
          <div className="kart fbolum">
            <h4>Kaydettiğinizde</h4>
            <ul className="uf-liste">
              <li>Bu bilgisayara anında kaydedilir</li>
              <li>Saniyeler içinde web paneline gönderilir</li>
              <li>Üye mobil uygulamadan görebilir</li>
              <li>İnternet yoksa sıraya alınır, kaybolmaz</li>
            </ul>
          </div>
          <div className={benzer ? "uf-benzer var" : "uf-benzer"} role="note">
            Benzer kayıt kontrolü:{" "}
            {benzer ? (
              <>
                <b>
                  {benzer.uye.first_name} {benzer.uye.last_name}
                </b>{" "}
                aynı {benzer.neden === "tc" ? "T.C. kimlik no" : "telefon"} ile kayıtlı.
              </>
            ) : telefonTam ? (
              "bu telefonla kayıtlı üye yok."
            ) : (
              "telefon girildiğinde kontrol edilir."
            )}
          </div>
        </div>
      </div>
    </SayfaCercevesi>
  );
}
