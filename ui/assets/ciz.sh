#!/bin/sh
# Renders the program's raster images from their SVG sources in this folder:
# the program icon (title bar, 64 px, and the window icons), and the brand
# banner with its lettering in the UI's own fonts. The PNG files are kept in
# the repository; run this (needs rsvg-convert from librsvg2-bin, and node) after
# changing a drawing. The fonts come from the UI's npm packages.
set -eu
cd "$(dirname "$0")"
yazi=$(mktemp -d)
trap 'rm -rf "$yazi"' EXIT
mkdir "$yazi/fonts"
node woff-ttf.mjs ../node_modules/@fontsource/montserrat/files/montserrat-latin-800-normal.woff "$yazi/fonts/montserrat-800.ttf"
cat >"$yazi/fonts.conf" <<CONF
<?xml version="1.0"?><!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig><dir>$yazi/fonts</dir><cachedir>$yazi/cache</cachedir></fontconfig>
CONF
export FONTCONFIG_FILE="$yazi/fonts.conf"

rsvg-convert -w 64 -h 64 simge.svg -o simge-64.png
for boy in 16 24 32 48 64 256; do
  rsvg-convert -w "$boy" -h "$boy" simge.svg -o "pencere/simge-$boy.png"
done
rsvg-convert -w 412 -h 116 logo-banner-acik.svg -o logo-banner-acik.png
