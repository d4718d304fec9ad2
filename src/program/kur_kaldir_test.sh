#!/usr/bin/env bash
# The per-user install into a throw-away prefix, file by file, and the
# uninstall leaving the prefix as it was: with an empty prefix, and with a
# prefix whose bin/ and share/applications/ already hold files of others.
#   kur_kaldir_test.sh <build folder> <source folder>
set -euo pipefail
derleme="$1"
kaynak="$2"
kok="$(mktemp -d)"
trap 'rm -rf "$kok"' EXIT
hata() { echo "HATA: $*" >&2; exit 1; }

kur() { cmake --install "$derleme" --prefix "$1" >/dev/null; }
kaldir() { HOME="$kok/ev" XDG_DATA_HOME="$kok/ev/veri" "$kaynak/scripts/kaldir" --onek "$1" </dev/null >/dev/null; }

# Empty prefix.
p="$kok/bos"
mkdir -p "$p"
kur "$p"
program="$p/share/dokvara/dokvara"
[ -x "$program" ] || hata "program yok"
cmp -s "$program" "$derleme/dokvara" || hata "kurulan program derlenenle aynı değil"
[ -d "$p/share/dokvara/dahua" ] || hata "dahua klasörü programın yanında değil"
[ -f "$p/share/dokvara/dahua/$(basename "$(ls "$derleme"/dahua/* | head -1)")" ] \
  || hata "kayıt cihazı kütüphanesi dahua klasöründe değil"
[ -L "$p/bin/dokvara" ] || hata "bin/dokvara bağlantı değil"
[ "$(readlink -f "$p/bin/dokvara")" = "$(readlink -f "$program")" ] || hata "bağlantı programı göstermiyor"
giris="$p/share/applications/tr.dokvara.masaustu.desktop"
[ -f "$giris" ] || hata "masaüstü girdisi yok"
desktop-file-validate "$giris" || hata "masaüstü girdisi geçersiz"
grep -qx "Exec=\"$program\"" "$giris" || hata "Exec kurulan programı göstermiyor"
grep -qx 'Icon=tr.dokvara.masaustu' "$giris" || hata "simge adı yanlış"
grep -qx 'StartupWMClass=Tr.dokvara.masaustu' "$giris" || hata "pencere sınıfı yanlış"
for boy in 16 24 32 48 64 256; do
  s="$p/share/icons/hicolor/${boy}x${boy}/apps/tr.dokvara.masaustu.png"
  [ -f "$s" ] || hata "$boy piksellik simge yok"
  # The PNG header holds the width at bytes 16-19.
  [ "$(od -An -tu1 -j16 -N4 "$s" | awk '{ print $1*16777216 + $2*65536 + $3*256 + $4 }')" = "$boy" ] \
    || hata "$boy piksellik simgenin boyu yanlış"
done
[ -f "$p/share/icons/hicolor/scalable/apps/tr.dokvara.masaustu.svg" ] || hata "ölçeklenir simge yok"
# Nothing else: every file under the prefix is one the list names.
diff <(find "$p" \( -type f -o -type l \) | sort) \
     <(sed -n 's/^dosya //p' "$p/share/dokvara/kurulum-listesi" | sort) || hata "listede olmayan dosya kuruldu"

# Installed twice, then removed: the prefix is empty again.
kur "$p"
kaldir "$p"
[ -z "$(ls -A "$p")" ] || { find "$p"; hata "kaldırma boş önek bırakmadı"; }

# A prefix in use, and a data folder of an enrolled computer: both stay.
p="$kok/dolu"
mkdir -p "$p/bin" "$p/share/applications" "$kok/ev/veri/tr.dokvara.masaustu"
echo x > "$p/bin/baska"
echo y > "$p/share/applications/baska.desktop"
echo veri > "$kok/ev/veri/tr.dokvara.masaustu/marina.db"
onceki="$(cd "$p" && find . | sort)"
kur "$p"
echo kayit > "$p/share/dokvara/dahua/elle-konan.so"
kaldir "$p"
rm "$p/share/dokvara/dahua/elle-konan.so"
rmdir "$p/share/dokvara/dahua" "$p/share/dokvara"
[ "$(cd "$p" && find . | sort)" = "$onceki" ] || hata "kaldırma başka dosyalara dokundu"
[ -f "$kok/ev/veri/tr.dokvara.masaustu/marina.db" ] || hata "veri klasörü silindi"
echo "kurulum: tamam"
