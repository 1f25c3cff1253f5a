#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Stamps every PDF in a folder and measures the result: what the command did (stamped, refused,
# usage error, crash, timeout), qpdf --check of the output against the input's, and where the renders
# changed, in Poppler (pdftoppm) and in MuPDF (mutool draw): changed pixels only inside the seal's box,
# and the seal's red pixels where they were asked for.
#
#   stamp-corpus.sh [options] SEALMAKER CORPUS_DIR OUT_DIR
#     --page P         the page to stamp: 1 (default) or all; with all, pages 1, 2 and the last are checked
#     --list FILE      only the files named in FILE (one name a line, as in CORPUS_DIR)
#     --at-frac FX,FY  the seal's centre as fractions of page 1 as shown (default 0.5,0.5: the centre)
#     --limit N        only the first N files (sorted by name)
#     --resume         skip files already in OUT_DIR/results.tsv
#     --keep           keep the renders and the stamped PDF of every file, not only of flagged ones
#     --dpi D          render resolution (default 50; tiny pages are rendered at about 100 px, up to
#                      1200 dpi, and huge pages at about 2500 px)
#     --seal-mm D      the seal's diameter in mm (default 42); its box is D plus a 2 mm margin each side
#     --tol-mm T       how far the centre of the seal's red pixels may lie from where asked (default 3)
#     --fuzz F         a pixel counts as changed when a channel differs by more than F of 255 (default 32)
#     --noise N        changed pixels outside the seal's box tolerated as antialiasing noise (default 2)
#     --timeout S      seconds the stamp command may take (default 60)
#   Run it niced, one file at a time:  nice -n 15 ./stamp-corpus.sh ./sealmaker pdfs/gs out/gs
#
# Writes OUT_DIR/results.tsv (one row a file) and OUT_DIR/summary.txt (also printed); flagged files
# keep their stamped PDF and renders (PNG, and a PNG of the changed pixels) under OUT_DIR/files/NAME/.
# Needs: pdfinfo, pdftoppm (poppler-utils), mutool, qpdf, GNU time (/usr/bin/time), timeout, python3
# (python3-numpy makes the comparison fast; without it a slower pure-Python loop is used).
# Exit status: 0 when the run completed (whatever it found), 2 on a usage error.
set -uo pipefail

usage() { sed -n '2,26p' "$0" | sed 's/^# \{0,1\}//' >&2; exit 2; }

page_arg=1 list= at_frac=0.5,0.5 limit=0 resume=0 keep=0 dpi_base=50 seal_mm=42 tol_mm=3 fuzz=32 noise=2 stamp_timeout=60
while [ $# -gt 0 ]; do
  case "$1" in
    --page) page_arg=$2; shift 2 ;;
    --list) list=$2; shift 2 ;;
    --at-frac) at_frac=$2; shift 2 ;;
    --limit) limit=$2; shift 2 ;;
    --resume) resume=1; shift ;;
    --keep) keep=1; shift ;;
    --dpi) dpi_base=$2; shift 2 ;;
    --seal-mm) seal_mm=$2; shift 2 ;;
    --tol-mm) tol_mm=$2; shift 2 ;;
    --fuzz) fuzz=$2; shift 2 ;;
    --noise) noise=$2; shift 2 ;;
    --timeout) stamp_timeout=$2; shift 2 ;;
    -h|--help) usage ;;
    --*) echo "unknown option $1" >&2; usage ;;
    *) break ;;
  esac
done
[ $# -eq 3 ] || usage
case "$page_arg" in 1|all) ;; *) echo "--page takes 1 or all" >&2; usage ;; esac
bin=$(readlink -f "$1"); corpus=$(readlink -f "$2"); out=$3
[ -x "$bin" ] || { echo "not an executable: $1" >&2; exit 2; }
[ -d "$corpus" ] || { echo "not a folder: $2" >&2; exit 2; }
[ -z "$list" ] || [ -f "$list" ] || { echo "not a file: $list" >&2; exit 2; }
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
# The helper: page geometry, pixel comparison, PNG writing and the summary (python3).
cat > "$helper" <<'PY'
import sys, os, re, math, collections, statistics, zlib, struct
try:
    import numpy as np
except ImportError:
    np = None

def geom(info_path, page, frac, base_dpi, unit="1", x_mm=None, y_mm=None):
    """pdfinfo -box (or mutool pages) output -> shown width/height (pt), rotation, centre (mm), dpi.
    The centre is FX,FY of the page as shown unless x_mm,y_mm are given (the same point on every page).
    unit: the page's /UserUnit (pdfinfo does not apply it; sealmaker and MuPDF do)."""
    txt = open(info_path, errors="replace").read()
    fx, fy = (float(v) for v in frac.split(","))
    w = h = None; rot = 0
    m = re.search(r"Page\s+%d size:\s+([\d.]+) x ([\d.]+) pts" % page, txt)
    if m:
        r = re.search(r"Page\s+%d rot:\s+(-?\d+)" % page, txt)
        c = re.search(r"Page\s+%d CropBox:\s+(-?[\d.]+)\s+(-?[\d.]+)\s+(-?[\d.]+)\s+(-?[\d.]+)" % page, txt)
        w, h = float(m.group(1)), float(m.group(2))
        if c:  # the crop box is what a viewer shows
            w = abs(float(c.group(3)) - float(c.group(1))); h = abs(float(c.group(4)) - float(c.group(2)))
        rot = int(r.group(1)) % 360 if r else 0
    else:  # mutool pages: <MediaBox l= b= r= t= />, <CropBox .../>, <Rotate v= />
        box = lambda k: re.search(r'<%s l="(-?[\d.]+)" b="(-?[\d.]+)" r="(-?[\d.]+)" t="(-?[\d.]+)"' % k, txt)
        mb, cb = box("MediaBox"), box("CropBox")
        if mb:
            l, b, r_, t = (float(v) for v in mb.groups())
            if cb:
                cl, cb_, cr, ct = (float(v) for v in cb.groups())
                l, b, r_, t = max(l, cl), max(b, cb_), min(r_, cr), min(t, ct)
            w, h = abs(r_ - l), abs(t - b)
            rr = re.search(r'<Rotate v="(-?\d+)"', txt)
            rot = int(rr.group(1)) % 360 if rr else 0
    if not w or not h:
        print("? ? ? %s %s %s" % (x_mm or 105, y_mm or 148.5, base_dpi)); return
    if rot in (90, 270):
        w, h = h, w
    w, h = w * float(unit), h * float(unit)
    if x_mm is None:
        x_mm, y_mm = fx * w * 25.4 / 72, fy * h * 25.4 / 72
    dpi = float(base_dpi)
    if min(w, h) * dpi / 72 < 100:  # tiny pages at least about 100 px (up to 1200 dpi)
        dpi = min(1200.0, 100 * 72 / min(w, h))
    if max(w, h) * dpi / 72 > 2500:  # keep huge pages to about 2500 px
        dpi = 2500 * 72 / max(w, h)
    print("%.2f %.2f %d %.3f %.3f %.4f" % (w, h, rot, float(x_mm), float(y_mm), dpi))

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
    pix = data[pos:pos + w * h * ch]
    if len(pix) != w * h * ch:
        raise ValueError("short file")
    return w, h, ch, pix

def rgb(ch, pix, x, y, w):
    i = (y * w + x) * ch
    return tuple(pix[i:i + 3]) if ch == 3 else (pix[i],) * 3

def is_red(p):
    r, g, b = p
    return r >= 128 and r - g >= 60 and r - b >= 60

def changed_pixels(in_path, out_path, fuzz):
    """(width, height, [(x, y, red), ...]) of the pixels that differ by more than fuzz in a channel;
    red: the output's pixel there is reddish."""
    wa, ha, ca, a = read_pnm(in_path)
    wb, hb, cb, b = read_pnm(out_path)
    if (wa, ha) != (wb, hb):
        raise ValueError("%dx%d->%dx%d" % (wa, ha, wb, hb))
    if np is not None:
        A = np.frombuffer(a, np.uint8).reshape(ha, wa, ca).astype(np.int16)
        B = np.frombuffer(b, np.uint8).reshape(hb, wb, cb).astype(np.int16)
        if ca == 1: A = np.repeat(A, 3, axis=2)
        if cb == 1: B = np.repeat(B, 3, axis=2)
        ch = np.abs(A - B).max(axis=2) > fuzz
        R, G, Bl = B[..., 0], B[..., 1], B[..., 2]
        red = (R >= 128) & (R - G >= 60) & (R - Bl >= 60)
        ys, xs = np.nonzero(ch)
        return wa, ha, list(zip(xs.tolist(), ys.tolist(), red[ys, xs].tolist()))
    pts = []
    for y in range(ha):
        for x in range(wa):
            pa, pb = rgb(ca, a, x, y, wa), rgb(cb, b, x, y, wb)
            if pa != pb and max(abs(pa[0] - pb[0]), abs(pa[1] - pb[1]), abs(pa[2] - pb[2])) > fuzz:
                pts.append((x, y, is_red(pb)))
    return wa, ha, pts

def reference(in_path, out_path, x_mm, y_mm, dpi, fuzz, ref_path):
    """The seal's changed pixels on a blank page, as offsets from its centre (and whether red)."""
    w, h, pts = changed_pixels(in_path, out_path, fuzz)
    px = dpi / 25.4
    cx, cy = x_mm * px, y_mm * px
    with open(ref_path, "w") as f:
        f.write("%s\n" % dpi)
        for x, y, red in pts:
            f.write("%.1f %.1f %d\n" % (x + 0.5 - cx, y + 0.5 - cy, red))
    print("%d %d" % (len(pts), sum(1 for p in pts if p[2])))

def load_ref(ref_path):
    if not ref_path or not os.path.exists(ref_path):
        return None, []
    lines = open(ref_path).read().split("\n")
    return float(lines[0]), [tuple(float(v) for v in l.split()) for l in lines[1:] if l.strip()]

def expected_red(ref, ref_dpi, dpi, cx, cy, w, h):
    """How many red seal pixels the page shows, and their centre, from the blank-page seal scaled to dpi."""
    s = dpi / ref_dpi
    on = [(cx + u * s, cy + v * s) for u, v, red in ref if red
          and 0 <= cx + u * s < w and 0 <= cy + v * s < h]
    if not on:
        return 0, cx, cy
    return len(on) * s * s, sum(p[0] for p in on) / len(on), sum(p[1] for p in on) / len(on)

def orientation(pts, cx, cy, dpi, ref, ref_dpi, w, h):
    """Which turn of the blank-page seal best matches the changed pixels: (name, Dice score)."""
    if not ref or not pts or abs(ref_dpi - dpi) > 1e-6:
        return "-", "-"
    r = max(max(abs(u), abs(v)) for u, v, red in ref) + 4
    near = {(x, y) for x, y, red in pts if abs(x + 0.5 - cx) <= r and abs(y + 0.5 - cy) <= r}
    best = {}
    for name, f in (("upright", lambda u, v: (u, v)), ("turned90", lambda u, v: (-v, u)),
                    ("turned180", lambda u, v: (-u, -v)), ("turned270", lambda u, v: (v, -u)),
                    ("mirrored", lambda u, v: (-u, v))):
        rot = [f(u, v) for u, v, red in ref]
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

NFIELDS = 10
def diff(in_path, out_path, x_mm, y_mm, dpi, seal_mm, tol_mm, fuzz, noise, diff_png=None, ref_path=None):
    """Prints: verdict changed inside outside edge red centre_dx_mm centre_dy_mm bbox orientation score
    (outside: changed pixels outside the seal's box and off the page's outermost pixels; edge: on them).
    Verdicts, the first that applies: in-render-failed, out-render-failed, size-changed, no-change,
    no-seal (under 30% of the red pixels the seal shows on a blank page), misplaced (the centre of the
    red pixels more than tol_mm from where expected), outside-changed (more than noise changed pixels
    outside the seal's box), edge-changed (changes outside the box only on the page's outermost pixels,
    which the page's edge covers only incompletely: how a renderer antialiases the edge), ok."""
    for p, what in ((in_path, "in"), (out_path, "out")):
        try:
            read_pnm(p)
        except Exception:
            print("%s-render-failed 0 0 0 0 0 - - - - -" % what); return
    try:
        wa, ha, pts = changed_pixels(in_path, out_path, fuzz)
    except ValueError as e:
        print("size-changed 0 0 0 0 0 - - %s - -" % e); return
    px = dpi / 25.4
    cx, cy = x_mm * px, y_mm * px
    half = (seal_mm / 2 + 2) * px
    x0, x1, y0, y1 = cx - half, cx + half, cy - half, cy + half
    n = len(pts)
    if n == 0:
        print("no-change 0 0 0 0 0 - - - - -"); return
    inside = sum(1 for x, y, r in pts if x0 <= x + 0.5 <= x1 and y0 <= y + 0.5 <= y1)
    edge = sum(1 for x, y, r in pts if not (x0 <= x + 0.5 <= x1 and y0 <= y + 0.5 <= y1)
               and (x == 0 or y == 0 or x == wa - 1 or y == ha - 1))
    outside = n - inside - edge
    # anywhere, so that a seal off its place still counts as shown; not on the page's outermost
    # pixels, whose antialiasing can differ (an orange edge counts as red)
    reds = [(x, y) for x, y, r in pts if r and 0 < x < wa - 1 and 0 < y < ha - 1]
    if diff_png:
        mask = bytearray(wa * ha)
        for x, y, r in pts:
            mask[y * wa + x] = 255
        with open(diff_png, "wb") as f:  # a PGM; the shell turns it into PNG
            f.write(b"P5\n%d %d\n255\n" % (wa, ha) + bytes(mask))
    ref_dpi, ref = load_ref(ref_path)
    if ref:
        want, ex, ey = expected_red(ref, ref_dpi, dpi, cx, cy, wa, ha)
    else:
        want, ex, ey = 50, cx, cy
    bx0 = min(p[0] for p in pts); bx1 = max(p[0] for p in pts) + 1
    by0 = min(p[1] for p in pts); by1 = max(p[1] for p in pts) + 1
    bbox = "%.1f,%.1f-%.1f,%.1fmm" % (bx0 / px, by0 / px, bx1 / px, by1 / px)
    if reds:
        sx = sum(x + 0.5 for x, y in reds) / len(reds); sy = sum(y + 0.5 for x, y in reds) / len(reds)
        dx, dy = (sx - ex) / px, (sy - ey) / px
    else:  # where the changed pixels are, when none of them is red
        sx = sum(x + 0.5 for x, y, r in pts) / n; sy = sum(y + 0.5 for x, y, r in pts) / n
        dx, dy = (sx - cx) / px, (sy - cy) / px
    if len(reds) < 0.3 * want: verdict = "no-seal"
    elif math.hypot(dx, dy) > tol_mm: verdict = "misplaced"
    elif outside > noise: verdict = "outside-changed"
    elif edge > noise: verdict = "edge-changed"
    else: verdict = "ok"
    orient, score = orientation(pts, cx, cy, dpi, ref, ref_dpi, wa, ha)
    print("%s %d %d %d %d %d %.2f %.2f %s %s %s" % (verdict, n, inside, outside, edge, len(reds), dx, dy, bbox, orient, score))

def write_png(path, w, h, ch, pix):
    rows = b"".join(b"\0" + pix[y * w * ch:(y + 1) * w * ch] for y in range(h))
    def chunk(t, d):
        return struct.pack(">I", len(d)) + t + d + struct.pack(">I", zlib.crc32(t + d) & 0xffffffff)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2 if ch == 3 else 0, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(rows, 6)) + chunk(b"IEND", b"")
    open(path, "wb").write(png)

def to_png(path):
    try:
        w, h, ch, pix = read_pnm(path)
    except Exception:
        return
    write_png(os.path.splitext(path)[0] + ".png", w, h, ch, pix)
    os.remove(path)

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
    msg = re.sub(r"/\S+\.pdf", "IN", msg)
    for v in sorted({name, os.path.basename(name)}, key=len, reverse=True):
        if v: msg = msg.replace(v, "IN")
    msg = re.sub(r"\d+(\.\d+)?", "N", msg)
    return msg

def refusal_kind(msg):
    m = msg.lower()
    if "damaged" in m or "not a readable pdf" in m: return "damaged"
    if "is encrypted" in m or "password" in m: return "encrypted"
    if "signed" in m or "signature" in m: return "signed"
    if "no pages" in m: return "no pages"
    if ("limit" in m or "more than" in m or "too many" in m or "too large" in m or "beyond" in m
            or "expands to" in m or "too deep" in m):
        return "limits"
    if "damaged" in m or "not a readable pdf" in m or "cannot be decoded" in m or "broken" in m: return "damaged"
    return "other"

def group_key(msg):
    """The message's first words; for a damaged file also what qpdf found, without its place."""
    if " is damaged: " in msg:
        k = msg.split(" is damaged: ", 1)[1].split("; a reader would", 1)[0]
        k = re.sub(r"\s*\((object N N|trailer|file position N|offset N)[^)]*\)", "", k)
        return "IN is damaged: " + " ".join(k.split()[:10])
    k = msg.split(": ")[0] if ": " in msg[:80] else msg
    k = re.sub(r"^(page N (of|is out of range:) )?IN ", "IN ", k)
    return " ".join(k.split()[:8])

NOT_OK = lambda v: v not in ("ok", "-", "userunit-ignored")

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
        p("== refusals, by kind and by the message's first words")
        g = collections.defaultdict(list)
        for r in ref: g[(refusal_kind(r["message"]), group_key(norm_msg(r["message"], r["file"])))].append(r)
        for k, rs in sorted(g.items(), key=lambda kv: (kv[0][0], -len(kv[1]))):
            p("  %4d  [%s] %s" % (len(rs), k[0], k[1]))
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
        for col, title in (("poppler", "Poppler render"), ("mupdf", "MuPDF render")):
            c = collections.Counter(r[col] for r in st)
            p("  %s: %s" % (title, ", ".join("%s %d" % kv for kv in c.most_common())))
            c = collections.Counter(r[col + "_turn"] for r in st)
            p("    the seal's turn against the blank-page seal: %s" % ", ".join("%s %d" % kv for kv in c.most_common()))
        c = collections.Counter(r["qpdf"] for r in st)
        p("  qpdf --check of output vs input: %s" % ", ".join("%s %d" % kv for kv in c.most_common()))
        for col, title in (("pages", "page count"), ("page1_box", "page 1 size/rotation"),
                           ("page2", "page 2 (Poppler, when only page 1 is stamped)"),
                           ("render_errors", "render errors, output vs input")):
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
            lst("%s: seal missing, not where expected, or changes outside its box" % rn,
                lambda r, col=col: NOT_OK(r[col]),
                lambda r, col=col: "%s  %s page=%s changed=%s outside=%s edge=%s red=%s off=%s,%s mm bbox=%s at=%s,%s mm %s" % (
                    r["file"], r[col], r["check_page"], r[col + "_n"], r[col + "_out"], r[col + "_edge"], r[col + "_red"], r[col + "_dx"],
                    r[col + "_dy"], r[col + "_bbox"], r["x_mm"], r["y_mm"], r["checked"]))
        for col, rn in (("poppler", "Poppler"), ("mupdf", "MuPDF")):
            lst("%s: the seal turned, mirrored or unlike the blank-page seal" % rn,
                lambda r, col=col: r[col + "_turn"] not in ("upright", "-"),
                lambda r, col=col: "%s  %s match=%s (rot %s, %s)" % (r["file"], r[col + "_turn"], r[col + "_match"],
                                                                    r["rot"], r[col]))
        lst("qpdf --check: problems the stamping added", lambda r: r["qpdf"] != "no-new",
            lambda r: "%s  %s (in %s, out %s): %s" % (r["file"], r["qpdf"], r["qpdf_in"], r["qpdf_out"], r["qpdf_msg"][:200]))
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
        kb = lambda r: int(r["rss_kb"]) if r["rss_kb"].isdigit() else 0
        p("== resources of the stamp command")
        p("  time: median %.2f s, max %.2f s, total %.0f s" % (statistics.median(secs), max(secs), sum(secs)))
        if rss: p("  peak RSS: median %.0f MB, max %.0f MB" % (statistics.median(rss) / 1024, max(rss) / 1024))
        for r in sorted(ran, key=lambda r: -float(r["seconds"]))[:10]:
            p("  slowest: %6.2f s %6.0f MB  %s (%s, %s bytes)" % (float(r["seconds"]), kb(r) / 1024, r["file"], r["outcome"], r["size"]))
        for r in sorted(ran, key=lambda r: -kb(r))[:10]:
            p("  largest: %6.0f MB %6.2f s  %s (%s, %s bytes)" % (kb(r) / 1024, float(r["seconds"]), r["file"], r["outcome"], r["size"]))
    txt = "\n".join(L) + "\n"
    open(out_path, "w").write(txt)
    sys.stdout.write(txt)

COLS = ("file size outcome exit message seconds rss_kb shown_w_pt shown_h_pt rot x_mm y_mm dpi "
        "qpdf qpdf_in qpdf_out qpdf_msg pages page1_box page2 render_errors check_page checked "
        "poppler poppler_n poppler_in poppler_out poppler_edge poppler_red poppler_dx poppler_dy poppler_bbox poppler_turn poppler_match "
        "mupdf mupdf_n mupdf_in mupdf_out mupdf_edge mupdf_red mupdf_dx mupdf_dy mupdf_bbox mupdf_turn mupdf_match").split()

def csv_rows(tsv):
    with open(tsv, errors="replace") as f:
        head = f.readline().rstrip("\n").split("\t")
        for line in f:
            v = line.rstrip("\n").split("\t")
            v += [""] * (len(head) - len(v))
            yield dict(zip(head, v))

if __name__ == "__main__":
    cmd = sys.argv[1]
    if cmd == "geom": geom(sys.argv[2], int(sys.argv[3]), *sys.argv[4:])
    elif cmd == "diff":
        a = sys.argv[2:] + ["", ""]
        diff(a[0], a[1], float(a[2]), float(a[3]), float(a[4]), float(a[5]), float(a[6]), int(a[7]), int(a[8]),
             a[9] or None, a[10] or None)
    elif cmd == "reference":
        a = sys.argv[2:]
        reference(a[0], a[1], float(a[2]), float(a[3]), float(a[4]), int(a[5]), a[6])
    elif cmd == "blank": blank_pdf(sys.argv[2])
    elif cmd == "png":
        for f in sys.argv[2:]: to_png(f)
    elif cmd == "header": print("\t".join(COLS))
    elif cmd == "summary": summary(sys.argv[2], sys.argv[3])
PY

# ---------------------------------------------------------------------------------------------
clean() { printf '%s' "$1" | tr '\t\n\r' '   ' | cut -c1-300; }

# a page's /UserUnit (1 without one)
userunit() {
  local u
  u=$(timeout 60 mutool pages "$1" "$2" 2>/dev/null | sed -n 's/.*<UserUnit v="\([0-9.eE+-]*\)".*/\1/p' | head -1)
  echo "${u:-1}"
}
# pages, page-1 "size rot" from a pdfinfo output
pdfinfo_pages() { sed -n 's/^Pages: *//p' "$1" | head -1; }
pdfinfo_box() { grep -E '^Page +1 (size|rot):' "$1" | sed 's/^Page *1 //' | tr -s ' ' | tr '\n' ' '; }

# render DOC page PAGE at DPI into PREFIX.{pop,mu}.ppm; stderr into PREFIX.*.err. MU=0 skips MuPDF.
render() {
  local doc=$1 page=$2 dpi=$3 prefix=$4 mu=${5:-1}
  rm -f "$prefix.pop.ppm" "$prefix.mu.ppm"
  timeout $renderer_timeout pdftoppm -r "$dpi" -f "$page" -l "$page" -cropbox -singlefile "$doc" "$prefix.pop" \
    2>"$prefix.pop.err" || rm -f "$prefix.pop.ppm" "$prefix.pop.pgm"
  [ -f "$prefix.pop.pgm" ] && mv "$prefix.pop.pgm" "$prefix.pop.ppm"
  if [ "$mu" = 1 ]; then
    timeout $renderer_timeout mutool draw -q -r "$dpi" -o "$prefix.mu.ppm" "$doc" "$page" 2>"$prefix.mu.err" \
      || rm -f "$prefix.mu.ppm"
  fi
}
# prints: verdict changed inside outside edge red dx dy bbox turn match (11 fields, always)
compare_renders() {
  local r
  r=$(timeout 300 "$py" "$helper" diff "$@" 2>/dev/null)
  set -- $r
  [ $# -eq 11 ] && echo "$r" || echo "compare-failed - - - - - - - - - -"
}
# the lines of a qpdf --check output that tell of a problem (not its closing "No ... errors found")
qpdf_problem_lines() { grep -v -E 'No syntax or stream encoding errors found|^errors that qpdf cannot detect|operation succeeded with warnings' "$1" | grep -i -E '^WARNING|error' ; }
qpdf_problems() { qpdf_problem_lines "$1" | wc -l; }
errcount() { grep -v -i -E 'ICC support is not available' "$1" 2>/dev/null | grep -c -i -E 'error|warning' || true; }
# the worse of two verdicts: the first that is not ok
worse() { if [ "$1" = ok ] || [ "$1" = - ]; then echo "$2"; else echo "$1"; fi; }

if [ "$resume" = 1 ] && [ -f "$tsv" ]; then :; else "$py" "$helper" header > "$tsv"; fi

# the reference: the seal stamped at the centre of a blank A4 page, to tell its turn and its red
# pixels on other pages
ref=$out/files/.reference
rm -rf "$ref"; mkdir -p "$ref"
"$py" "$helper" blank "$ref/blank.pdf"
rm -f "$out/reference.pop" "$out/reference.mu"
if "$bin" stamp "$ref/blank.pdf" --shape round --page 1 --at 104.95,148.52 -o "$ref/out.pdf" 2>"$ref/stderr"; then
  render "$ref/blank.pdf" 1 "$dpi_base" "$ref/in"; render "$ref/out.pdf" 1 "$dpi_base" "$ref/out"
  n_pop=$("$py" "$helper" reference "$ref/in.pop.ppm" "$ref/out.pop.ppm" 104.951 148.519 "$dpi_base" "$fuzz" "$out/reference.pop")
  n_mu=$("$py" "$helper" reference "$ref/in.mu.ppm" "$ref/out.mu.ppm" 104.951 148.519 "$dpi_base" "$fuzz" "$out/reference.mu")
  echo "reference seal on a blank A4 page (changed, red pixels): $n_pop (Poppler), $n_mu (MuPDF) at $dpi_base dpi" >&2
else
  echo "the reference seal could not be stamped on a blank page: $(head -1 "$ref/stderr"); no turn or red checks" >&2
fi

if [ -n "$list" ]; then
  mapfile -t files < <(grep -v '^\s*$' "$list" | LC_ALL=C sort -u)
else
  mapfile -t files < <(find "$corpus" -maxdepth 1 -type f -iname '*.pdf' -printf '%f\n' | LC_ALL=C sort)
fi
[ "$limit" -gt 0 ] && files=("${files[@]:0:$limit}")
total=${#files[@]}
echo "stamping page $page_arg of $total PDFs from $corpus with $bin" >&2
i=0
for name in "${files[@]}"; do
  i=$((i + 1))
  if [ "$resume" = 1 ] && cut -f1 "$tsv" | grep -qxF -- "$name"; then continue; fi
  in=$corpus/$name
  [ -f "$in" ] || { echo "no such file: $in" >&2; continue; }
  w=$out/files/$name
  rm -rf "$w"; mkdir -p "$w"
  size=$(stat -c %s "$in")

  timeout 60 pdfinfo -f 1 -l 1 -box "$in" > "$w/info.in" 2>/dev/null
  grep -q '^Page *1 size' "$w/info.in" || timeout 60 mutool pages "$in" 1 > "$w/info.in" 2>/dev/null
  unit=$(userunit "$in" 1)
  read -r sw sh rot x_mm y_mm dpi < <("$py" "$helper" geom "$w/info.in" 1 "$at_frac" "$dpi_base" "$unit")
  at=$(printf '%.2f,%.2f' "$x_mm" "$y_mm")

  # the stamp command itself
  timeout --kill-after=5 "$stamp_timeout" /usr/bin/time -v -o "$w/time" \
    "$bin" stamp "$in" --shape round --page "$page_arg" --at "$at" -o "$w/out.pdf" >"$w/stdout" 2>"$w/stderr"
  rc=$?
  secs=$(sed -n 's/.*Elapsed (wall clock) time (h:mm:ss or m:ss): //p' "$w/time" 2>/dev/null |
         awk -F: '{ s = 0; for (i = 1; i <= NF; i++) s = s * 60 + $i; printf "%.2f", s }')
  rss=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$w/time" 2>/dev/null)
  sig=$(sed -n 's/.*Command terminated by signal \([0-9]*\).*/\1/p' "$w/time" 2>/dev/null)
  code=$(sed -n 's/.*Exit status: //p' "$w/time" 2>/dev/null)
  msg=$(grep -m1 -v -E '^(usage:|Usage:)' "$w/stderr" | head -1)
  if { [ "$rc" = 124 ] || [ "$rc" = 137 ]; } && [ -z "$code" ]; then outcome=timeout; msg="over $stamp_timeout s"
  elif [ -n "$sig" ]; then outcome="crash"; msg="signal $sig $(kill -l "$sig" 2>/dev/null) ${msg}"
  elif [ -n "$code" ] && [ "$code" -ge 128 ] 2>/dev/null; then outcome="crash"; msg="exit $code ${msg}"
  elif [ "$code" = 0 ] && [ -s "$w/out.pdf" ]; then outcome=stamped
  elif [ "$code" = 0 ]; then outcome=stamped-no-output
  elif [ "$code" = 1 ]; then outcome=refused
    [ -e "$w/out.pdf" ] && msg="(left an output file) $msg"
  elif [ "$code" = 2 ]; then outcome=usage-error
  else outcome="other-exit-${code:-$rc}"
  fi
  [ -n "$secs" ] || secs=-
  [ -n "$rss" ] || rss=-

  qpdf=- qin=- qout=- qmsg=- pages=- box1=- page2=- rerr=- check_page=- checked=-
  pop=(- - - - - - - - - - -) mu=(- - - - - - - - - - -)
  flagged=0
  if [ "$outcome" = stamped ]; then
    # qpdf: exit 0 clean, 2 errors, 3 warnings; only what the input did not have is blamed on stamping
    timeout 120 qpdf --check "$in" > "$w/qpdf.in" 2>&1; qin=$?
    timeout 120 qpdf --check "$w/out.pdf" > "$w/qpdf.out" 2>&1; qout=$?
    if [ "$qout" = 0 ]; then qpdf=no-new
    elif [ "$qout" = 2 ] && [ "$qin" != 2 ]; then qpdf=new-errors
    elif [ "$qout" = 3 ] && [ "$qin" = 0 ]; then qpdf=new-warnings
    elif [ "$qout" != 0 ] && [ "$qout" != 2 ] && [ "$qout" != 3 ]; then qpdf="check-exit-$qout"
    else
      nin=$(qpdf_problems "$w/qpdf.in"); nout=$(qpdf_problems "$w/qpdf.out")
      if [ "$nout" -gt "$nin" ]; then qpdf=new-warnings; else qpdf=no-new; fi
    fi
    [ "$qpdf" = no-new ] || { qmsg=$(qpdf_problem_lines "$w/qpdf.out" | head -2 | tr '\n' ' '); flagged=1; }

    timeout 60 pdfinfo -f 1 -l 1 -box "$w/out.pdf" > "$w/info.out" 2>/dev/null
    pin=$(pdfinfo_pages "$w/info.in"); pout=$(pdfinfo_pages "$w/info.out")
    if [ "$pin" = "$pout" ]; then pages=same; else pages="${pin:-?}->${pout:-?}"; flagged=1; fi
    bin_=$(pdfinfo_box "$w/info.in"); bout=$(pdfinfo_box "$w/info.out")
    if [ "$bin_" = "$bout" ]; then box1=same; else box1="$(clean "$bin_") -> $(clean "$bout")"; flagged=1; fi

    # the pages to check: 1, and with --page all also 2 and the last
    check=(1)
    if [ "$page_arg" = all ] && [ -n "$pin" ] && [ "$pin" -ge 2 ] 2>/dev/null; then
      check+=(2); [ "$pin" -ge 3 ] && check+=("$pin")
    fi
    ein=0 eout=0 checked=
    for pg in "${check[@]}"; do
      s=$([ "$pg" = 1 ] && echo "" || echo ".p$pg")
      if [ "$pg" = 1 ]; then pdpi=$dpi; px_mm=$x_mm; py_mm=$y_mm; punit=$unit
      else
        punit=$(userunit "$in" "$pg")
        timeout 60 pdfinfo -f "$pg" -l "$pg" -box "$in" > "$w/info$s.in" 2>/dev/null
        read -r _ _ _ px_mm py_mm pdpi < <("$py" "$helper" geom "$w/info$s.in" "$pg" "$at_frac" "$dpi_base" "$punit" "$x_mm" "$y_mm")
      fi
      render "$in" "$pg" "$pdpi" "$w/in$s"
      render "$w/out.pdf" "$pg" "$pdpi" "$w/out$s"
      ein=$(( ein + $(errcount "$w/in$s.pop.err") + $(errcount "$w/in$s.mu.err") ))
      eout=$(( eout + $(errcount "$w/out$s.pop.err") + $(errcount "$w/out$s.mu.err") ))
      read -r -a p_ < <(compare_renders "$w/in$s.pop.ppm" "$w/out$s.pop.ppm" "$px_mm" "$py_mm" "$pdpi" \
        "$seal_mm" "$tol_mm" "$fuzz" "$noise" "$w/diff$s.pop.pgm" "$out/reference.pop")
      # Poppler does not apply /UserUnit: its render of such a page is not at the page's size
      [ "$punit" = 1 ] || p_=(userunit-ignored - - - - - - - - - -)
      read -r -a m_ < <(compare_renders "$w/in$s.mu.ppm" "$w/out$s.mu.ppm" "$px_mm" "$py_mm" "$pdpi" \
        "$seal_mm" "$tol_mm" "$fuzz" "$noise" "$w/diff$s.mu.pgm" "$out/reference.mu")
      checked+="${checked:+,}$pg:${p_[0]}/${m_[0]}"
      # the row shows the first page that is not ok in either renderer (page 1 when all are)
      if [ "$check_page" = - ] || { [ "${pop[0]}" = ok ] && [ "${mu[0]}" = ok ]; }; then
        pop=("${p_[@]}"); mu=("${m_[@]}"); check_page=$pg
      fi
    done
    [ "${pop[0]}" = ok ] && [ "${mu[0]}" = ok ] || flagged=1
    if [ "$eout" -gt "$ein" ]; then
      rerr="more:$ein->$eout:$(cat "$w"/out*.pop.err "$w"/out*.mu.err 2>/dev/null | grep -v 'ICC support' | head -2 | tr '\n' ' ' | cut -c1-150)"
      flagged=1
    else rerr=same; fi

    # when only page 1 is stamped, another page must not change
    if [ "$page_arg" = 1 ] && [ -n "$pin" ] && [ "$pin" -ge 2 ] 2>/dev/null; then
      render "$in" 2 "$dpi" "$w/in2" 0; render "$w/out.pdf" 2 "$dpi" "$w/out2" 0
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
    "$check_page" "$checked" "${pop[@]:0:11}" "${mu[@]:0:10}" >> "$tsv"
  printf '%s\n' "${mu[10]}" >> "$tsv"
  printf '[%d/%d] %-60s %-10s %s %s %s\n' "$i" "$total" "$name" "$outcome" "${pop[0]}" "${mu[0]}" "$checked" >&2

  # keep what explains a flagged file; drop the rest
  if [ "$keep" = 1 ] || [ "$flagged" = 1 ] || [[ "$outcome" != stamped && "$outcome" != refused && "$outcome" != usage-error ]]; then
    "$py" "$helper" png "$w"/*.ppm "$w"/*.pgm 2>/dev/null
    rm -f "$w"/*.ppm "$w"/*.pgm
  else
    rm -rf "$w"
  fi
done

"$py" "$helper" summary "$tsv" "$out/summary.txt"
