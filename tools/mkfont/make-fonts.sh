#!/bin/sh
# Remakes the checked-in fonts: make-fonts.sh PATH/TO/mkfont
set -eu
mkfont=$(realpath "$1")
cd "$(dirname "$0")"
D=/usr/share/fonts/truetype/dejavu
"$mkfont" $D/DejaVuSans.ttf 11 fonts/small11.fgf
"$mkfont" $D/DejaVuSerif.ttf 10 fonts/cognac10.fgf
"$mkfont" $D/DejaVuSans-Bold.ttf 14 fonts/crystl14.fgf
"$mkfont" $D/DejaVuSansMono.ttf 8 fonts/clasic08.fgf
