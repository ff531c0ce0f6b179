#!/usr/bin/env bash
# Draws the program's icons with ImageMagick. The results are committed under res/; run this again
# only to change them.
set -euo pipefail
cd "$(dirname "$0")/../res"
tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT

# The application icon: a blue rounded tile with a white box and a red minus (remove).
for s in 16 24 32 48 64 256; do
  r=$((s/6)); m=$((s/5)); w=$((s/14 + 1))
  convert -size ${s}x${s} xc:none \
    -fill '#1f5fae' -draw "roundrectangle 0,0 $((s-1)),$((s-1)) $r,$r" \
    -stroke white -strokewidth $w -fill none -draw "rectangle $m,$((m+s/8)) $((s-m-1)),$((s-m-1))" \
    -stroke '#e03030' -strokewidth $((w+1)) -draw "line $((m+s/10)),$((m+s/8+(s-2*m-s/8)/2)) $((s-m-s/10-1)),$((m+s/8+(s-2*m-s/8)/2))" \
    "$tmp/app$s.png"
done
convert "$tmp"/app{16,24,32,48,64,256}.png Quelmar.ico

# The fallback program icon: a grey window.
for s in 16 32; do
  convert -size ${s}x${s} xc:none -fill '#d8d8d8' -stroke '#707070' -draw "rectangle 1,1 $((s-2)),$((s-2))" \
    -fill '#5078b0' -stroke none -draw "rectangle 2,2 $((s-3)),$((s/4))" "$tmp/none$s.png"
done
convert "$tmp"/none{16,32}.png none.ico

# Status pictures: a green tick and a red cross in a circle.
for s in 16 32 48; do
  w=$((s/8 + 1))
  convert -size ${s}x${s} xc:none -fill '#2e9e3e' -draw "circle $((s/2)),$((s/2)) $((s/2)),1" \
    -stroke white -strokewidth $w -fill none -draw "polyline $((s*27/100)),$((s*52/100)) $((s*43/100)),$((s*68/100)) $((s*73/100)),$((s*34/100))" "$tmp/ok$s.png"
  convert -size ${s}x${s} xc:none -fill '#d03030' -draw "circle $((s/2)),$((s/2)) $((s/2)),1" \
    -stroke white -strokewidth $w -draw "line $((s*32/100)),$((s*32/100)) $((s*68/100)),$((s*68/100))" \
    -draw "line $((s*68/100)),$((s*32/100)) $((s*32/100)),$((s*68/100))" "$tmp/notok$s.png"
done
convert "$tmp"/ok{16,32,48}.png ok.ico
convert "$tmp"/notok{16,32,48}.png notok.ico

# Icons of the demo programs of the run command (tools/demo).
mkdir -p ../tools/demo
for s in 16 32; do
  convert -size ${s}x${s} xc:none -fill '#f2c53d' -stroke '#9a7a10' -draw "rectangle 2,1 $((s-3)),$((s-2))" \
    -stroke '#9a7a10' -draw "line 4,$((s/3)) $((s-5)),$((s/3))" -draw "line 4,$((s/2)) $((s-5)),$((s/2))" "$tmp/notes$s.png"
  convert -size ${s}x${s} xc:'#7fc6f0' -fill '#3a8f3a' -stroke none -draw "polygon 0,$((s-1)) $((s/3)),$((s/2)) $((s*2/3)),$((s-1))" \
    -draw "polygon $((s/3)),$((s-1)) $((s*2/3)),$((s/3)) $((s-1)),$((s-1))" -fill '#ffe040' -draw "circle $((s*3/4)),$((s/4)) $((s*3/4+s/8)),$((s/4))" "$tmp/photo$s.png"
  convert -size ${s}x${s} xc:none -fill '#2050c0' -draw "circle $((s/2)),$((s/2)) $((s/2)),1" \
    -fill white -draw "rectangle $((s/3)),$((s/3)) $((s*2/3)),$((s*2/3))" "$tmp/cobalt$s.png"
done
convert "$tmp"/notes{16,32}.png ../tools/demo/notes.ico
convert "$tmp"/photo{16,32}.png ../tools/demo/photo.ico
convert "$tmp"/cobalt{16,32}.png ../tools/demo/cobalt.ico

# The splash picture: 508 × 258, 8-bit RGBA PNG; translucent rounded card with the program's name.
convert -size 508x258 gradient:'#1f5fae'-'#0a2a55' "$tmp/card.png"
convert -size 508x258 xc:black -fill '#f0f0f0' -draw "roundrectangle 0,0 507,257 28,28" "$tmp/mask.png"
convert "$tmp/card.png" "$tmp/mask.png" -alpha off -compose CopyOpacity -composite "$tmp/shape.png"
convert Quelmar.ico[5] -resize 96x96 "$tmp/logo.png"
convert "$tmp/shape.png" "$tmp/logo.png" -geometry +36+81 -compose Over -composite \
  -font DejaVu-Sans-Bold -pointsize 54 -fill white -annotate +156+140 'Quelmar' \
  -font DejaVu-Sans -pointsize 17 -fill '#cfe0ff' -annotate +160+176 'Uninstall completely, with a safety net' \
  -define png:exclude-chunks=date,time -strip PNG32:splash.png

# The banner of the About window: 605 × 96.
convert Quelmar.ico[5] -resize 64x64 "$tmp/logo64.png"
convert -size 96x605 gradient:'#1f5fae'-'#0a2a55' -rotate -90 "$tmp/banner.png"
convert "$tmp/banner.png" "$tmp/logo64.png" -geometry +20+16 -compose Over -composite \
  -font DejaVu-Sans-Bold -pointsize 34 -fill white -annotate +100+60 'Quelmar' \
  -type TrueColor BMP3:about-banner.bmp

# Faces of the picture buttons: the navigation buttons (130 × 36) and the action buttons
# (120 × 30), each as normal, highlight, pressed and down face. Fuchsia is the transparent colour:
# the rounded corners show what lies behind the button.
face() {  # name width height top bottom border
  convert -size "$2x$3" xc:'#ff00ff' \
    \( -size "$2x$3" gradient:"$4"-"$5" \) \
    \( -size "$2x$3" xc:black +antialias -fill white -draw "roundrectangle 0,0 $(($2-1)),$(($3-1)) 7,7" \) \
    -compose Over -composite -alpha off "$tmp/face-$1.png"
  # No smoothing at the edge: a blend of fuchsia and the face would show as a purple rim.
  convert "$tmp/face-$1.png" +antialias -fill none -stroke "$6" -draw "roundrectangle 0,0 $(($2-1)),$(($3-1)) 7,7" \
    -type TrueColor BMP3:"button-$1.bmp"
}
face nav-normal 130 36 '#2d6fc0' '#184a8a' '#0f3566'
face nav-highlight 130 36 '#4a8ad8' '#2560a8' '#0f3566'
face nav-pressed 130 36 '#123c72' '#1d4f90' '#0a2a55'
face nav-down 130 36 '#f0a030' '#c87010' '#8a4a00'
face action-normal 120 30 '#2d6fc0' '#184a8a' '#0f3566'
face action-highlight 120 30 '#4a8ad8' '#2560a8' '#0f3566'
face action-pressed 120 30 '#123c72' '#1d4f90' '#0a2a55'
face action-down 120 30 '#f0a030' '#c87010' '#8a4a00'
face small-normal 90 30 '#2d6fc0' '#184a8a' '#0f3566'
face small-highlight 90 30 '#4a8ad8' '#2560a8' '#0f3566'
face small-pressed 90 30 '#123c72' '#1d4f90' '#0a2a55'
face small-down 90 30 '#f0a030' '#c87010' '#8a4a00'
