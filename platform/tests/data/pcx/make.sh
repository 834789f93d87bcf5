#!/bin/sh
# Made these third-party PCX files and their pixel dumps with Debian's
# imagemagick (6.9.11). The tests only read the results; run by hand to remake.
set -eu
cd "$(dirname "$0")"
C=/usr/bin/convert
$C rose: -colors 200 -type Palette rose.pcx
$C rose: -crop 17x11+20+10 +repage -colors 64 -type Palette crop17x11.pcx
$C -size 13x7 gradient:red-blue -colors 40 -type Palette grad13x7.pcx
$C -size 40x3 xc:white -fill '#c8c8c8' -draw 'rectangle 0,0 39,0' -fill '#102030' -draw 'point 5,1' \
   -colors 200 -type Palette line40x3.pcx
for f in rose crop17x11 grad13x7 line40x3; do $C $f.pcx txt:- > $f.txt; done
