#!/usr/bin/env bash
# Stamps page 1 of every PDF in a folder and measures the result: what the command did (stamped,
# refused, usage error, crash, timeout), qpdf --check of the output against the input's, and where the
# renders of page 1 changed, in Poppler (pdftoppm) and in MuPDF (mutool draw).
#
#   scripts/stamp-corpus.sh [options] SEALMAKER CORPUS_DIR OUT_DIR
#     --at-frac FX,FY  the seal's centre as fractions of the page as shown (default 0.5,0.5: the centre)
#     --limit N        only the first N files (sorted by name)
#     --resume         skip files already in OUT_DIR/results.tsv
#     --keep           keep the renders and the stamped PDF of every file, not only of flagged ones
#     --seal-mm D      the seal's diameter in mm (default 42); its box is D plus a 2 mm margin each side
#     --tol-mm T       how far the centroid of the changed pixels may lie from the centre (default 3)
#     --fuzz F         a pixel counts as changed when a channel differs by more than F of 255 (default 32)
#     --noise N        changed pixels outside the seal's box tolerated as antialiasing noise (default 2)
#   Run it niced, one file at a time:  nice -n 10 scripts/stamp-corpus.sh build/sealmaker ~/pdfs /tmp/out
#
# Writes OUT_DIR/results.tsv (one row a file) and OUT_DIR/summary.txt (also printed); flagged files
# keep their stamped PDF and renders (PPM, and a PNG of the changed pixels) under OUT_DIR/files/NAME/.
# Needs: pdfinfo, pdftoppm (poppler-utils), mutool, qpdf, GNU time (/usr/bin/time), timeout, python3.
# Exit status: 0 when the run completed (whatever it found), 2 on a usage error.
set -uo pipefail

usage() { sed -n '2,21p' "$0" | sed 's/^# \{0,1\}//' >&2; exit 2; }

at_frac=0.5,0.5 limit=0 resume=0 keep=0 seal_mm=42 tol_mm=3 fuzz=32 noise=2
while [ $# -gt 0 ]; do
  case "$1" in
    --at-frac) at_frac=$2; shift 2 ;;
    --limit) limit=$2; shift 2 ;;
    --resume) resume=1; shift ;;
    --keep) keep=1; shift ;;
    --seal-mm) seal_mm=$2; shift 2 ;;
    --tol-mm) tol_mm=$2; shift 2 ;;
    --fuzz) fuzz=$2; shift 2 ;;
    --noise) noise=$2; shift 2 ;;
    -h|--help) usage ;;
    --*) echo "unknown option $1" >&2; usage ;;
    *) break ;;
  esac
done
[ $# -eq 3 ] || usage
bin=$(readlink -f "$1"); corpus=$(readlink -f "$2"); out=$3
[ -x "$bin" ] || { echo "not an executable: $1" >&2; exit 2; }
[ -d "$corpus" ] || { echo "not a folder: $2" >&2; exit 2; }
for tool in pdfinfo pdftoppm mutool qpdf /usr/bin/time timeout python3; do
  command -v "$tool" >/dev/null || { echo "missing tool: $tool" >&2; exit 2; }
done
mkdir -p "$out/files"
out=$(readlink -f "$out")
tsv=$out/results.tsv
helper=$out/.check.py
renderer_timeout=60
# a plain interpreter: a version-manager shim costs most of a second a call
py=/usr/bin/python3; [ -x "$py" ] || py=$(command -v python3)

# ---------------------------------------------------------------------------------------------
# The helper: page geometry, pixel comparison and the summary (python3, standard library only).
cat > "$helper" <<'PY'
import sys, os, re, math, collections, statistics

def geom(info_path, frac):
    """pdfinfo -box output of page 1 -> shown width/height (pt), rotation, centre (mm), dpi."""
    txt = open(info_path, errors="replace").read()
    fx, fy = (float(v) for v in frac.split(","))
    m = re.search(r"Page\s+1 size:\s+([\d.]+) x ([\d.]+) pts", txt)
    r = re.search(r"Page\s+1 rot:\s+(-?\d+)", txt)
    c = re.search(r"Page\s+1 CropBox:\s+(-?[\d.]+)\s+(-?[\d.]+)\s+(-?[\d.]+)\s+(-?[\d.]+)", txt)
    if not m:
        print("? ? ? 105 148.5 36"); return
    w, h = float(m.group(1)), float(m.group(2))
    if c:  # the crop box is what a viewer shows
        w = abs(float(c.group(3)) - float(c.group(1))); h = abs(float(c.group(4)) - float(c.group(2)))
    rot = int(r.group(1)) % 360 if r else 0
    if rot in (90, 270):
        w, h = h, w
    x_mm, y_mm = fx * w * 25.4 / 72, fy * h * 25.4 / 72
    dpi = 36.0
    if max(w, h) * dpi / 72 > 2500:  # keep huge pages to about 2500 px
        dpi = 2500 * 72 / max(w, h)
    print("%.2f %.2f %d %.3f %.3f %.4f" % (w, h, rot, x_mm, y_mm, dpi))

def read_pnm(path):
    data = open(path, "rb").read()
    toks, pos = [], 0
    while len(toks) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b"#":
            pos = data.index(b"\n", pos); continue
        start = pos
        while not data[pos:pos + 1].isspace():
            pos += 1
        toks.append(data[start:pos])
    pos += 1
    kind, w, h, mx = toks[0], int(toks[1]), int(toks[2]), int(toks[3])
    ch = {b"P6": 3, b"P5": 1}[kind]
    if mx != 255:
        raise ValueError("maxval %d" % mx)
    return w, h, ch, data[pos:pos + w * h * ch]

def changed_pixels(in_path, out_path, fuzz):
    """(width, height, [(x, y), ...]) of the pixels that differ by more than fuzz in a channel."""
    wa, ha, ca, a = read_pnm(in_path)
    wb, hb, cb, b = read_pnm(out_path)
    if (wa, ha) != (wb, hb):
        raise ValueError("%dx%d->%dx%d" % (wa, ha, wb, hb))
    pts = []
    ra, rb = wa * ca, wb * cb
    for y in range(ha):
        rowa, rowb = a[y * ra:(y + 1) * ra], b[y * rb:(y + 1) * rb]
        if ca == cb and rowa == rowb:
            continue
        for x in range(wa):
            pa = rowa[3 * x:3 * x + 3] if ca == 3 else rowa[x:x + 1] * 3
            pb = rowb[3 * x:3 * x + 3] if cb == 3 else rowb[x:x + 1] * 3
            if pa != pb and max(abs(pa[0] - pb[0]), abs(pa[1] - pb[1]), abs(pa[2] - pb[2])) > fuzz:
                pts.append((x, y))
    return wa, ha, pts

def reference(in_path, out_path, x_mm, y_mm, dpi, fuzz, ref_path):
    """The seal's changed pixels on a blank page, as offsets from its centre, for orientation checks."""
    w, h, pts = changed_pixels(in_path, out_path, fuzz)
    px = dpi / 25.4
    cx, cy = x_mm * px, y_mm * px
    with open(ref_path, "w") as f:
        f.write("%s\n" % dpi)
        for x, y in pts:
            f.write("%.1f %.1f\n" % (x + 0.5 - cx, y + 0.5 - cy))
    print(len(pts))

def orientation(pts, cx, cy, dpi, ref_path, w, h):
    """Which turn of the blank-page seal best matches the changed pixels: (name, Dice score)."""
    if not ref_path or not os.path.exists(ref_path):
        return "-", "-"
    lines = open(ref_path).read().split("\n")
    if abs(float(lines[0]) - dpi) > 1e-6:
        return "-", "-"
    ref = [tuple(float(v) for v in l.split()) for l in lines[1:] if l.strip()]
    if not ref or not pts:
        return "-", "-"
    r = max(max(abs(u), abs(v)) for u, v in ref) + 4
    near = {(x, y) for x, y in pts if abs(x + 0.5 - cx) <= r and abs(y + 0.5 - cy) <= r}
    best = {}
    for name, f in (("upright", lambda u, v: (u, v)), ("turned90", lambda u, v: (-v, u)),
                    ("turned180", lambda u, v: (-u, -v)), ("turned270", lambda u, v: (v, -u)),
                    ("mirrored", lambda u, v: (-u, v))):
        rot = [f(u, v) for u, v in ref]
        score = 0.0
        for sx in range(-3, 4):
            for sy in range(-3, 4):
                hit = shown = 0  # the seal's pixels off the page do not count
                for u, v in rot:
                    p = (int(math.floor(cx + u + sx)), int(math.floor(cy + v + sy)))
                    if 0 <= p[0] < w and 0 <= p[1] < h:
                        shown += 1
                        hit += p in near
                if shown:
                    score = max(score, 2.0 * hit / (shown + len(near)))
        best[name] = score
    name = max(best, key=best.get)
    score = best[name]
    if score < 0.4:
        name = "unlike"
    elif name != "upright" and score - best["upright"] < 0.05:
        name = "unclear"
    return name, "%.2f" % score

def diff(in_path, out_path, x_mm, y_mm, dpi, seal_mm, tol_mm, fuzz, noise, diff_png=None, ref_path=None):
    """Prints: verdict changed inside outside centroid_dx_mm centroid_dy_mm bbox orientation score."""
    for p, what in ((in_path, "in"), (out_path, "out")):
        try:
            read_pnm(p)
        except Exception:
            print("%s-render-failed 0 0 0 - - - - -" % what); return
    try:
        wa, ha, pts = changed_pixels(in_path, out_path, fuzz)
    except ValueError as e:
        print("size-changed 0 0 0 - - %s - -" % e); return
    px = dpi / 25.4
    cx, cy = x_mm * px, y_mm * px
    half = (seal_mm / 2 + 2) * px
    x0, x1, y0, y1 = cx - half, cx + half, cy - half, cy + half
    n = len(pts)
    if n == 0:
        print("no-change 0 0 0 - - - - -"); return
    inside = sum(1 for x, y in pts if x0 <= x + 0.5 <= x1 and y0 <= y + 0.5 <= y1)
    outside = n - inside
    if diff_png:
        mask = bytearray(wa * ha)
        for x, y in pts:
            mask[y * wa + x] = 255
        with open(diff_png, "wb") as f:  # a PGM; the shell turns it into PNG when it can
            f.write(b"P5\n%d %d\n255\n" % (wa, ha) + bytes(mask))
    sx = sum(x + 0.5 for x, y in pts) / n; sy = sum(y + 0.5 for x, y in pts) / n
    dx, dy = (sx - cx) / px, (sy - cy) / px
    bx0 = min(x for x, y in pts); bx1 = max(x for x, y in pts) + 1
    by0 = min(y for x, y in pts); by1 = max(y for x, y in pts) + 1
    bbox = "%.1f,%.1f-%.1f,%.1fmm" % (bx0 / px, by0 / px, bx1 / px, by1 / px)
    if math.hypot(dx, dy) > tol_mm: verdict = "misplaced"
    elif outside > noise: verdict = "outside-changed"
    else: verdict = "ok"
    orient, score = orientation(pts, cx, cy, dpi, ref_path, wa, ha)
    print("%s %d %d %d %.2f %.2f %s %s %s" % (verdict, n, inside, outside, dx, dy, bbox, orient, score))

def blank_pdf(path):
    """A blank A4 page, for the reference seal."""
    objs = [b"<< /Type /Catalog /Pages 2 0 R >>", b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
            b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << >> /Contents 4 0 R >>",
            b"<< /Length 0 >>\nstream\n\nendstream"]
    out = bytearray(b"%PDF-1.4\n")
    offs = []
    for i, o in enumerate(objs, 1):
        offs.append(len(out)); out += b"%d 0 obj\n" % i + o + b"\nendobj\n"
    x = len(out)
    out += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objs) + 1)
    for o in offs:
        out += b"%010d 00000 n \n" % o
    out += b"trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (len(objs) + 1, x)
    open(path, "wb").write(out)

def norm_msg(msg, name):
    """A refusal message with the file's name and the numbers taken out, for grouping."""
    msg = msg.strip()
    if msg.startswith("sealmaker: "): msg = msg[len("sealmaker: "):]
    for v in sorted({name, os.path.basename(name)}, key=len, reverse=True):
        if v: msg = msg.replace(v, "IN")
    msg = re.sub(r"\d+(\.\d+)?", "N", msg)
    return msg

def group_key(msg):
    k = msg.split(": ")[0] if ": " in msg[:80] else msg
    return " ".join(k.split()[:8])

def summary(tsv, out_path):
    rows = list(csv_rows(tsv))
    L = []
    p = L.append
    p("stamp corpus: %d files  (%s)" % (len(rows), tsv))
    p("")
    p("== outcome")
    oc = collections.Counter(r["outcome"] for r in rows)
    for k, v in oc.most_common(): p("  %-22s %5d" % (k, v))
    p("")
    ref = [r for r in rows if r["outcome"] == "refused"]
    if ref:
        p("== refusals, grouped by the message's first words")
        g = collections.defaultdict(list)
        for r in ref: g[group_key(norm_msg(r["message"], r["file"]))].append(r)
        for k, rs in sorted(g.items(), key=lambda kv: -len(kv[1])):
            p("  %4d  %s" % (len(rs), k))
            for r in rs: p("          %s: %s" % (r["file"], r["message"][:160]))
        p("")
    for kind in ("crash", "timeout", "usage-error", "stamped-no-output", "other-exit"):
        rs = [r for r in rows if r["outcome"].startswith(kind)]
        if rs:
            p("== %s" % kind)
            for r in rs: p("  %s  [%s] %s" % (r["file"], r["outcome"], r["message"][:200]))
            p("")
    st = [r for r in rows if r["outcome"] == "stamped"]
    if st:
        p("== stamped files (%d): checks" % len(st))
        for col, title in (("poppler", "Poppler render of page 1"), ("mupdf", "MuPDF render of page 1")):
            c = collections.Counter(r[col] for r in st)
            p("  %s: %s" % (title, ", ".join("%s %d" % kv for kv in c.most_common())))
            c = collections.Counter(r[col + "_turn"] for r in st)
            p("    the seal's turn against the blank-page seal: %s" % ", ".join("%s %d" % kv for kv in c.most_common()))
        c = collections.Counter(r["qpdf"] for r in st)
        p("  qpdf --check of output vs input: %s" % ", ".join("%s %d" % kv for kv in c.most_common()))
        for col, title in (("pages", "page count"), ("page1_box", "page 1 size/rotation"),
                           ("page2", "page 2 (Poppler)"), ("render_errors", "render errors, output vs input")):
            c = collections.Counter(r[col] for r in st)
            p("  %s: %s" % (title, ", ".join("%s %d" % kv for kv in c.most_common())))
        p("")
        def lst(title, pred, fmt):
            rs = [r for r in st if pred(r)]
            if rs:
                p("== %s (%d)" % (title, len(rs)))
                for r in rs: p("  " + fmt(r))
                p("")
        for col, rn in (("poppler", "Poppler"), ("mupdf", "MuPDF")):
            lst("%s: seal not where expected or changes outside its box" % rn,
                lambda r, col=col: r[col] not in ("ok",),
                lambda r, col=col: "%s  %s changed=%s outside=%s centroid_off=%s,%s mm bbox=%s expected=%s,%s mm" % (
                    r["file"], r[col], r[col + "_n"], r[col + "_out"], r[col + "_dx"], r[col + "_dy"],
                    r[col + "_bbox"], r["x_mm"], r["y_mm"]))
        for col, rn in (("poppler", "Poppler"), ("mupdf", "MuPDF")):
            lst("%s: the seal turned, mirrored or unlike the blank-page seal" % rn,
                lambda r, col=col: r[col + "_turn"] not in ("upright", "-"),
                lambda r, col=col: "%s  %s match=%s (rot %s, %s)" % (r["file"], r[col + "_turn"], r[col + "_match"],
                                                                    r["rot"], r[col]))
        lst("qpdf --check: problems the stamping added", lambda r: r["qpdf"].startswith("new"),
            lambda r: "%s  %s: %s" % (r["file"], r["qpdf"], r["qpdf_msg"][:200]))
        lst("page count, page 1 box or page 2 changed",
            lambda r: r["pages"] != "same" or r["page1_box"] != "same" or r["page2"] not in ("same", "-", "in-render-failed"),
            lambda r: "%s  pages=%s page1=%s page2=%s" % (r["file"], r["pages"], r["page1_box"], r["page2"]))
        lst("more render errors on the output than on the input", lambda r: r["render_errors"].startswith("more"),
            lambda r: "%s  %s" % (r["file"], r["render_errors"]))
        lst("stamped with a message on standard error", lambda r: r["message"] not in ("", "-"),
            lambda r: "%s  %s" % (r["file"], r["message"][:200]))
    ran = [r for r in rows if r["seconds"] not in ("", "-")]
    if ran:
        secs = [float(r["seconds"]) for r in ran]; rss = [int(r["rss_kb"]) for r in ran if r["rss_kb"].isdigit()]
        p("== resources of the stamp command")
        p("  time: median %.2f s, max %.2f s, total %.0f s" % (statistics.median(secs), max(secs), sum(secs)))
        if rss: p("  peak RSS: median %.0f MB, max %.0f MB" % (statistics.median(rss) / 1024, max(rss) / 1024))
        for r in sorted(ran, key=lambda r: -float(r["seconds"]))[:5]:
            p("  slowest: %6.2f s %6.0f MB  %s (%s)" % (float(r["seconds"]), int(r["rss_kb"] or 0) / 1024, r["file"], r["outcome"]))
        for r in sorted(ran, key=lambda r: -int(r["rss_kb"] or 0))[:5]:
            p("  largest: %6.0f MB %6.2f s  %s (%s, %s bytes)" % (int(r["rss_kb"] or 0) / 1024, float(r["seconds"]), r["file"], r["outcome"], r["size"]))
    txt = "\n".join(L) + "\n"
    open(out_path, "w").write(txt)
    sys.stdout.write(txt)

COLS = ("file size outcome exit message seconds rss_kb shown_w_pt shown_h_pt rot x_mm y_mm dpi "
        "qpdf qpdf_in qpdf_out qpdf_msg pages page1_box page2 render_errors "
        "poppler poppler_n poppler_in poppler_out poppler_dx poppler_dy poppler_bbox poppler_turn poppler_match "
        "mupdf mupdf_n mupdf_in mupdf_out mupdf_dx mupdf_dy mupdf_bbox mupdf_turn mupdf_match").split()

def csv_rows(tsv):
    with open(tsv, errors="replace") as f:
        head = f.readline().rstrip("\n").split("\t")
        for line in f:
            v = line.rstrip("\n").split("\t")
            v += [""] * (len(head) - len(v))
            yield dict(zip(head, v))

if __name__ == "__main__":
    cmd = sys.argv[1]
    if cmd == "geom": geom(sys.argv[2], sys.argv[3])
    elif cmd == "diff":
        a = sys.argv[2:] + ["", ""]
        diff(a[0], a[1], float(a[2]), float(a[3]), float(a[4]), float(a[5]), float(a[6]), int(a[7]), int(a[8]),
             a[9] or None, a[10] or None)
    elif cmd == "reference":
        a = sys.argv[2:]
        reference(a[0], a[1], float(a[2]), float(a[3]), float(a[4]), int(a[5]), a[6])
    elif cmd == "blank": blank_pdf(sys.argv[2])
    elif cmd == "header": print("\t".join(COLS))
    elif cmd == "groupkey": print(group_key(norm_msg(sys.argv[2], sys.argv[3])))
    elif cmd == "summary": summary(sys.argv[2], sys.argv[3])
PY

# ---------------------------------------------------------------------------------------------
clean() { printf '%s' "$1" | tr '\t\n\r' '   ' | cut -c1-300; }

# pages, page-1 "size rot" from a pdfinfo output
pdfinfo_pages() { sed -n 's/^Pages: *//p' "$1" | head -1; }
pdfinfo_box() { grep -E '^Page +1 (size|rot):' "$1" | sed 's/^Page *1 //' | tr -s ' ' | tr '\n' ' '; }

# render DOC page PAGE at DPI into PREFIX.{pop,mu}.ppm; stderr counted as errors into PREFIX.*.err
render() {
  local doc=$1 page=$2 dpi=$3 prefix=$4
  timeout $renderer_timeout pdftoppm -r "$dpi" -f "$page" -l "$page" -cropbox -singlefile "$doc" "$prefix.pop" \
    2>"$prefix.pop.err" || rm -f "$prefix.pop.ppm" "$prefix.pop.pgm"
  [ -f "$prefix.pop.pgm" ] && mv "$prefix.pop.pgm" "$prefix.pop.ppm"
  if [ "$page" = 1 ]; then
    timeout $renderer_timeout mutool draw -q -r "$dpi" -o "$prefix.mu.ppm" "$doc" "$page" 2>"$prefix.mu.err" \
      || rm -f "$prefix.mu.ppm"
  fi
}
# prints: verdict changed inside outside centroid_dx centroid_dy bbox turn match (9 fields, always)
compare_renders() {
  local r
  r=$(timeout 300 "$py" "$helper" diff "$@" 2>/dev/null)
  set -- $r
  [ $# -eq 9 ] && echo "$r" || echo "compare-failed - - - - - - - -"
}
errcount() { grep -v -i -E 'ICC support is not available' "$1" 2>/dev/null | grep -c -i -E 'error|warning' || true; }

if [ "$resume" = 1 ] && [ -f "$tsv" ]; then :; else "$py" "$helper" header > "$tsv"; fi

# the reference: the seal stamped at the centre of a blank A4 page, to tell its turn on other pages
ref=$out/files/.reference
rm -rf "$ref"; mkdir -p "$ref"
"$py" "$helper" blank "$ref/blank.pdf"
rm -f "$out/reference.pop" "$out/reference.mu"
if "$bin" stamp "$ref/blank.pdf" --shape round --page 1 --at 104.95,148.52 -o "$ref/out.pdf" 2>"$ref/stderr"; then
  render "$ref/blank.pdf" 1 36 "$ref/in"; render "$ref/out.pdf" 1 36 "$ref/out"
  n_pop=$("$py" "$helper" reference "$ref/in.pop.ppm" "$ref/out.pop.ppm" 104.951 148.519 36 "$fuzz" "$out/reference.pop")
  n_mu=$("$py" "$helper" reference "$ref/in.mu.ppm" "$ref/out.mu.ppm" 104.951 148.519 36 "$fuzz" "$out/reference.mu")
  echo "reference seal on a blank A4 page: $n_pop changed pixels (Poppler), $n_mu (MuPDF) at 36 dpi" >&2
else
  echo "the reference seal could not be stamped on a blank page: $(head -1 "$ref/stderr"); no turn checks" >&2
fi

mapfile -t files < <(find "$corpus" -maxdepth 1 -type f -iname '*.pdf' -printf '%f\n' | LC_ALL=C sort)
[ "$limit" -gt 0 ] && files=("${files[@]:0:$limit}")
total=${#files[@]}
echo "stamping page 1 of $total PDFs from $corpus with $bin" >&2
i=0
for name in "${files[@]}"; do
  i=$((i + 1))
  if [ "$resume" = 1 ] && cut -f1 "$tsv" | grep -qxF -- "$name"; then continue; fi
  in=$corpus/$name
  w=$out/files/$name
  rm -rf "$w"; mkdir -p "$w"
  size=$(stat -c %s "$in")

  pdfinfo -f 1 -l 1 -box "$in" > "$w/info.in" 2>/dev/null
  read -r sw sh rot x_mm y_mm dpi < <("$py" "$helper" geom "$w/info.in" "$at_frac")
  at=$(printf '%.2f,%.2f' "$x_mm" "$y_mm")

  # the stamp command itself
  timeout --kill-after=5 60 /usr/bin/time -v -o "$w/time" \
    "$bin" stamp "$in" --shape round --page 1 --at "$at" -o "$w/out.pdf" >"$w/stdout" 2>"$w/stderr"
  rc=$?
  secs=$(sed -n 's/.*Elapsed (wall clock) time (h:mm:ss or m:ss): //p' "$w/time" 2>/dev/null |
         awk -F: '{ s = 0; for (i = 1; i <= NF; i++) s = s * 60 + $i; printf "%.2f", s }')
  rss=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$w/time" 2>/dev/null)
  sig=$(sed -n 's/.*Command terminated by signal \([0-9]*\).*/\1/p' "$w/time" 2>/dev/null)
  code=$(sed -n 's/.*Exit status: //p' "$w/time" 2>/dev/null)
  msg=$(grep -m1 -v '^usage:' "$w/stderr" | head -1)
  if [ "$rc" = 124 ] || [ "$rc" = 137 ] && [ -z "$code" ]; then outcome=timeout; msg="over 60 s"
  elif [ -n "$sig" ]; then outcome="crash"; msg="signal $sig $(kill -l "$sig" 2>/dev/null) ${msg}"
  elif [ "$code" = 0 ] && [ -s "$w/out.pdf" ]; then outcome=stamped
  elif [ "$code" = 0 ]; then outcome=stamped-no-output
  elif [ "$code" = 1 ]; then outcome=refused
    [ -e "$w/out.pdf" ] && msg="(left an output file) $msg"
  elif [ "$code" = 2 ]; then outcome=usage-error
  else outcome="other-exit-${code:-$rc}"
  fi
  [ -n "$secs" ] || secs=-
  [ -n "$rss" ] || rss=-

  qpdf=- qin=- qout=- qmsg=- pages=- box1=- page2=- rerr=- pop=(- - - - - - - - -) mu=(- - - - - - - - -)
  flagged=0
  if [ "$outcome" = stamped ]; then
    # qpdf: exit 0 clean, 2 errors, 3 warnings; only what the input did not have is blamed on stamping
    timeout 120 qpdf --check "$in" > "$w/qpdf.in" 2>&1; qin=$?
    timeout 120 qpdf --check "$w/out.pdf" > "$w/qpdf.out" 2>&1; qout=$?
    if [ "$qout" = 2 ] && [ "$qin" != 2 ]; then qpdf=new-errors
    elif [ "$qout" = 3 ] && [ "$qin" = 0 ]; then qpdf=new-warnings
    elif [ "$qout" != 0 ] && [ "$qout" != 2 ] && [ "$qout" != 3 ]; then qpdf="check-exit-$qout"
    else
      nin=$(grep -c -i -E '^WARNING|error' "$w/qpdf.in"); nout=$(grep -c -i -E '^WARNING|error' "$w/qpdf.out")
      if [ "$nout" -gt "$nin" ]; then qpdf=new-warnings; else qpdf=no-new; fi
    fi
    [ "$qpdf" = no-new ] || { qmsg=$(grep -m2 -i -E 'WARNING|error' "$w/qpdf.out" | tr '\n' ' '); flagged=1; }

    pdfinfo -f 1 -l 1 -box "$w/out.pdf" > "$w/info.out" 2>/dev/null
    pin=$(pdfinfo_pages "$w/info.in"); pout=$(pdfinfo_pages "$w/info.out")
    if [ "$pin" = "$pout" ]; then pages=same; else pages="${pin:-?}->${pout:-?}"; flagged=1; fi
    bin_=$(pdfinfo_box "$w/info.in"); bout=$(pdfinfo_box "$w/info.out")
    if [ "$bin_" = "$bout" ]; then box1=same; else box1="$(clean "$bin_") -> $(clean "$bout")"; flagged=1; fi

    render "$in" 1 "$dpi" "$w/in"
    render "$w/out.pdf" 1 "$dpi" "$w/out"
    ein=$(( $(errcount "$w/in.pop.err") + $(errcount "$w/in.mu.err") ))
    eout=$(( $(errcount "$w/out.pop.err") + $(errcount "$w/out.mu.err") ))
    if [ "$eout" -gt "$ein" ]; then
      rerr="more:$ein->$eout:$(cat "$w/out.pop.err" "$w/out.mu.err" | grep -v 'ICC support' | head -2 | tr '\n' ' ' | cut -c1-150)"
      flagged=1
    else rerr=same; fi
    read -r -a pop < <(compare_renders "$w/in.pop.ppm" "$w/out.pop.ppm" "$x_mm" "$y_mm" "$dpi" \
      "$seal_mm" "$tol_mm" "$fuzz" "$noise" "$w/diff.pop.pgm" "$out/reference.pop")
    read -r -a mu < <(compare_renders "$w/in.mu.ppm" "$w/out.mu.ppm" "$x_mm" "$y_mm" "$dpi" \
      "$seal_mm" "$tol_mm" "$fuzz" "$noise" "$w/diff.mu.pgm" "$out/reference.mu")
    [ "${pop[0]}" = ok ] && [ "${mu[0]}" = ok ] || flagged=1

    # another page must not change when page 1 is stamped
    if [ -n "$pin" ] && [ "$pin" -ge 2 ] 2>/dev/null; then
      render "$in" 2 "$dpi" "$w/in2"; render "$w/out.pdf" 2 "$dpi" "$w/out2"
      read -r -a p2 < <(compare_renders "$w/in2.pop.ppm" "$w/out2.pop.ppm" 0 0 "$dpi" 0 1000 "$fuzz" 0)
      case "${p2[0]}" in
        no-change) page2=same ;;
        in-render-failed) page2=in-render-failed ;;
        *) page2="changed:${p2[0]}:${p2[1]}px"; flagged=1 ;;
      esac
    fi
  fi

  printf '%s\t' "$name" "$size" "$outcome" "${code:-$rc}" "$(clean "${msg:--}")" "$secs" "$rss" "$sw" "$sh" "$rot" \
    "$x_mm" "$y_mm" "$dpi" "$qpdf" "$qin" "$qout" "$(clean "$qmsg")" "$pages" "$box1" "$page2" "$(clean "$rerr")" \
    "${pop[@]:0:9}" "${mu[@]:0:8}" >> "$tsv"
  printf '%s\n' "${mu[8]}" >> "$tsv"
  printf '[%d/%d] %-60s %-10s %s %s\n' "$i" "$total" "$name" "$outcome" "${pop[0]}" "${mu[0]}" >&2

  # keep what explains a flagged file; drop the rest
  if [ "$keep" = 1 ] || [ "$flagged" = 1 ] || [[ "$outcome" != stamped && "$outcome" != refused && "$outcome" != usage-error ]]; then
    if command -v convert >/dev/null; then
      for f in "$w"/*.ppm "$w"/*.pgm; do [ -f "$f" ] && convert "$f" "${f%.*}.png" 2>/dev/null && rm -f "$f"; done
    fi
  else
    rm -rf "$w"
  fi
done

"$py" "$helper" summary "$tsv" "$out/summary.txt"
