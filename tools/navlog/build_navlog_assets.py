#!/usr/bin/env python3
"""Writes the navigation-log assets: the blank Excel template and the pre-filled logs.

    python3 tools/navlog/build_navlog_assets.py [assets-dir]

Python standard library only. The output is the same on every run (fixed dates, fixed order),
so the committed files change only when this tool does.

- assets/templates/Nav LOG.xlsx: one sheet "Nav LOG" with the flight's header fields, the
  columns a pilot fills in leg by leg, the estimated time of each leg worked out from its
  distance and ground speed, and the totals. Every zip entry is stored uncompressed.
- assets/Logs/...: one single-page PDF per catalogue model. Each names its destination, its
  direction, its model and its route, and lists the route's turning points; the values of a
  leg (headings, distances, times, fuel) are left for the pilot to work out on the day.
"""

import sys
import zipfile
from pathlib import Path
from xml.sax.saxutils import escape

BASE = "GMMB"  # the training base every route starts from or ends at

# (asset path, destination, direction, model, turning points between base and destination)
# The GMTT log is offered for "ALLER" although the catalogue keeps it in the RETOUR folder.
LOGS = [
    ("Logs/GMFF/ALLER/LOG.pdf", "GMFF", "ALLER", "LOG", []),
    ("Logs/GMFF/RETOUR/LOG.pdf", "GMFF", "RETOUR", "LOG", []),
    ("Logs/GMMD/ALLER/KHATOUAT OZ.pdf", "GMMD", "ALLER", "KHATOUAT OZ", ["KHATOUAT", "OZ"]),
    ("Logs/GMMD/ALLER/KHOURIBGA.pdf", "GMMD", "ALLER", "KHOURIBGA", ["KHOURIBGA"]),
    ("Logs/GMMD/ALLER/MRIZIG KHATOUAT.pdf", "GMMD", "ALLER", "MRIZIG KHATOUAT", ["MRIZIG", "KHATOUAT"]),
    ("Logs/GMMD/RETOUR/KHOURIBGA.pdf", "GMMD", "RETOUR", "KHOURIBGA", ["KHOURIBGA"]),
    ("Logs/GMMD/RETOUR/MRIZIG KHATOUAT.pdf", "GMMD", "RETOUR", "MRIZIG KHATOUAT", ["MRIZIG", "KHATOUAT"]),
    ("Logs/GMMD/RETOUR/OZ KHATOUAT.pdf", "GMMD", "RETOUR", "OZ KHATOUAT", ["OZ", "KHATOUAT"]),
    ("Logs/GMME/LOG.pdf", "GMME", "STANDARD", "LOG", []),
    ("Logs/GMMX/ALLER/LOG O. VIREL.pdf", "GMMX", "ALLER", "LOG O. VIREL", ["O. VIREL"]),
    ("Logs/GMMX/ALLER/LOG.pdf", "GMMX", "ALLER", "LOG", []),
    ("Logs/GMMX/RETOUR/LOG.pdf", "GMMX", "RETOUR", "LOG", []),
    ("Logs/GMTT/RETOUR/LOG.pdf", "GMTT", "ALLER", "LOG", []),
]

# The columns of a leg, as the template and the logs name them.
COLUMNS = [
    ("Point tournant", 18),
    ("Altitude / FL", 11),
    ("Route vraie (Rv)", 11),
    ("Vent (dir/vit)", 11),
    ("Dérive (X)", 9),
    ("Cap vrai (Cv)", 10),
    ("Déclinaison (Dm)", 12),
    ("Cap magnétique (Cm)", 13),
    ("Distance (NM)", 10),
    ("Vp (kt)", 8),
    ("Vs (kt)", 8),
    ("Temps estimé (EET, min)", 13),
    ("Heure estimée (ETA)", 12),
    ("Heure réelle (ATA)", 12),
    ("Carburant restant (L)", 13),
]

HEADER_FIELDS = [["Date", "Avion", "Immatriculation", "Pilote"], ["Départ", "Arrivée", "Dégagement", "QNH (hPa)"]]
NOTICE = "Modèle Skyvane : caps, distances, temps et carburant sont à préparer et vérifier avant chaque vol."

# ------------------------------------------------------------------ the Excel template

LEG_ROWS = 15
FIRST_LEG_ROW = 7


def column_letter(index):
    return chr(ord("A") + index)


class SharedStrings:
    def __init__(self):
        self.strings = []

    def index(self, text):
        if text not in self.strings:
            self.strings.append(text)
        return self.strings.index(text)

    def xml(self):
        items = "".join(f"<si><t>{escape(s)}</t></si>" for s in self.strings)
        return (
            '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
            '<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" '
            f'count="{len(self.strings)}" uniqueCount="{len(self.strings)}">{items}</sst>'
        )


# Cell styles (indexes into cellXfs below).
PLAIN, TITLE, HEADER, BOXED, LABEL, TOTAL = range(6)

STYLES = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">
<fonts count="3">
<font><sz val="11"/><name val="Calibri"/><family val="2"/></font>
<font><b/><sz val="16"/><name val="Calibri"/><family val="2"/></font>
<font><b/><sz val="11"/><name val="Calibri"/><family val="2"/></font>
</fonts>
<fills count="3">
<fill><patternFill patternType="none"/></fill>
<fill><patternFill patternType="gray125"/></fill>
<fill><patternFill patternType="solid"><fgColor rgb="FFD9E2F3"/><bgColor indexed="64"/></patternFill></fill>
</fills>
<borders count="2">
<border><left/><right/><top/><bottom/><diagonal/></border>
<border><left style="thin"><color auto="1"/></left><right style="thin"><color auto="1"/></right><top style="thin"><color auto="1"/></top><bottom style="thin"><color auto="1"/></bottom><diagonal/></border>
</borders>
<cellStyleXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0"/></cellStyleXfs>
<cellXfs count="6">
<xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0"/>
<xf numFmtId="0" fontId="1" fillId="0" borderId="0" xfId="0" applyFont="1" applyAlignment="1"><alignment horizontal="center"/></xf>
<xf numFmtId="0" fontId="2" fillId="2" borderId="1" xfId="0" applyFont="1" applyFill="1" applyBorder="1" applyAlignment="1"><alignment horizontal="center" vertical="center" wrapText="1"/></xf>
<xf numFmtId="0" fontId="0" fillId="0" borderId="1" xfId="0" applyBorder="1"/>
<xf numFmtId="0" fontId="2" fillId="0" borderId="0" xfId="0" applyFont="1"/>
<xf numFmtId="0" fontId="2" fillId="2" borderId="1" xfId="0" applyFont="1" applyFill="1" applyBorder="1"/>
</cellXfs>
<cellStyles count="1"><cellStyle name="Normal" xfId="0" builtinId="0"/></cellStyles>
</styleSheet>
"""


def text_cell(ref, strings, text, style):
    return f'<c r="{ref}" t="s" s="{style}"><v>{strings.index(text)}</v></c>'


def blank_cell(ref, style):
    return f'<c r="{ref}" s="{style}"/>'


def formula_cell(ref, formula, style):
    return f'<c r="{ref}" s="{style}"><f>{escape(formula)}</f></c>'


def sheet_xml(strings):
    last = column_letter(len(COLUMNS) - 1)
    rows = []
    rows.append(f'<row r="1">{text_cell("A1", strings, "LOG DE NAVIGATION", TITLE)}</row>')
    # Two lines of header fields, each label followed by the box to fill in.
    for offset, fields in enumerate(HEADER_FIELDS):
        r = 3 + offset
        cells = []
        for i, label in enumerate(fields):
            label_col = column_letter(i * 4)
            cells.append(text_cell(f"{label_col}{r}", strings, label, LABEL))
            for c in range(1, 3):
                cells.append(blank_cell(f"{column_letter(i * 4 + c)}{r}", BOXED))
        rows.append(f'<row r="{r}">{"".join(cells)}</row>')
    header_row = FIRST_LEG_ROW - 1
    cells = [text_cell(f"{column_letter(i)}{header_row}", strings, name, HEADER) for i, (name, _) in enumerate(COLUMNS)]
    rows.append(f'<row r="{header_row}" ht="45" customHeight="1">{"".join(cells)}</row>')
    distance = column_letter(next(i for i, (n, _) in enumerate(COLUMNS) if n == "Distance (NM)"))
    speed = column_letter(next(i for i, (n, _) in enumerate(COLUMNS) if n == "Vs (kt)"))
    eet = column_letter(next(i for i, (n, _) in enumerate(COLUMNS) if n.startswith("Temps estimé")))
    for r in range(FIRST_LEG_ROW, FIRST_LEG_ROW + LEG_ROWS):
        cells = []
        for i in range(len(COLUMNS)):
            ref = f"{column_letter(i)}{r}"
            if column_letter(i) == eet:
                # The leg's time in minutes, once its distance and ground speed are written.
                cells.append(formula_cell(ref, f'IF(AND(N({distance}{r})>0,N({speed}{r})>0),ROUND({distance}{r}/{speed}{r}*60,0),"")', BOXED))
            else:
                cells.append(blank_cell(ref, BOXED))
        rows.append(f'<row r="{r}">{"".join(cells)}</row>')
    total_row = FIRST_LEG_ROW + LEG_ROWS
    end = total_row - 1
    cells = []
    for i in range(len(COLUMNS)):
        ref = f"{column_letter(i)}{total_row}"
        col = column_letter(i)
        if i == 0:
            cells.append(text_cell(ref, strings, "Total", TOTAL))
        elif col in (distance, eet):
            cells.append(formula_cell(ref, f"SUM({col}{FIRST_LEG_ROW}:{col}{end})", TOTAL))
        else:
            cells.append(blank_cell(ref, TOTAL))
    rows.append(f'<row r="{total_row}">{"".join(cells)}</row>')
    notice_row = total_row + 2
    rows.append(f'<row r="{notice_row}">{text_cell(f"A{notice_row}", strings, NOTICE, PLAIN)}</row>')

    cols = "".join(f'<col min="{i + 1}" max="{i + 1}" width="{w}" customWidth="1"/>' for i, (_, w) in enumerate(COLUMNS))
    merges = [f"A1:{last}1"]
    merge_cells = "".join('<mergeCell ref="%s"/>' % m for m in merges)
    return (
        '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
        '<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" '
        'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">'
        f'<dimension ref="A1:{last}{notice_row}"/>'
        '<sheetViews><sheetView workbookViewId="0"><pane ySplit="6" topLeftCell="A7" activePane="bottomLeft" state="frozen"/></sheetView></sheetViews>'
        '<sheetFormatPr defaultRowHeight="15"/>'
        f"<cols>{cols}</cols>"
        f'<sheetData>{"".join(rows)}</sheetData>'
        f'<mergeCells count="{len(merges)}">{merge_cells}</mergeCells>'
        '<pageMargins left="0.4" right="0.4" top="0.5" bottom="0.5" header="0.3" footer="0.3"/>'
        '<pageSetup paperSize="9" orientation="landscape" fitToHeight="0"/>'
        "</worksheet>"
    )


WORKBOOK = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">
<sheets><sheet name="Nav LOG" sheetId="1" r:id="rId1"/></sheets>
<calcPr calcId="191029" fullCalcOnLoad="1"/>
</workbook>
"""

WORKBOOK_RELS = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>
<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/>
<Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/>
</Relationships>
"""

ROOT_RELS = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/>
<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties" Target="docProps/core.xml"/>
<Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/extended-properties" Target="docProps/app.xml"/>
</Relationships>
"""

CONTENT_TYPES = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">
<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>
<Default Extension="xml" ContentType="application/xml"/>
<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>
<Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>
<Override PartName="/xl/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/>
<Override PartName="/xl/sharedStrings.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/>
<Override PartName="/docProps/core.xml" ContentType="application/vnd.openxmlformats-package.core-properties+xml"/>
<Override PartName="/docProps/app.xml" ContentType="application/vnd.openxmlformats-officedocument.extended-properties+xml"/>
</Types>
"""

CORE = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<cp:coreProperties xmlns:cp="http://schemas.openxmlformats.org/package/2006/metadata/core-properties" xmlns:dc="http://purl.org/dc/elements/1.1/" xmlns:dcterms="http://purl.org/dc/terms/" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">
<dc:title>LOG de Navigation</dc:title>
<dc:creator>Skyvane</dc:creator>
<dcterms:created xsi:type="dcterms:W3CDTF">2026-01-01T00:00:00Z</dcterms:created>
</cp:coreProperties>
"""

APP = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Properties xmlns="http://schemas.openxmlformats.org/officeDocument/2006/extended-properties">
<Application>Skyvane</Application>
</Properties>
"""


def write_template(path):
    strings = SharedStrings()
    sheet = sheet_xml(strings)  # fills the shared strings
    parts = [
        ("[Content_Types].xml", CONTENT_TYPES),
        ("_rels/.rels", ROOT_RELS),
        ("docProps/core.xml", CORE),
        ("docProps/app.xml", APP),
        ("xl/workbook.xml", WORKBOOK),
        ("xl/_rels/workbook.xml.rels", WORKBOOK_RELS),
        ("xl/styles.xml", STYLES),
        ("xl/sharedStrings.xml", strings.xml()),
        ("xl/worksheets/sheet1.xml", sheet),
    ]
    path.parent.mkdir(parents=True, exist_ok=True)
    with zipfile.ZipFile(path, "w", compression=zipfile.ZIP_STORED) as archive:
        for name, text in parts:
            info = zipfile.ZipInfo(name, date_time=(2026, 1, 1, 0, 0, 0))
            info.external_attr = 0o644 << 16
            archive.writestr(info, text.encode("utf-8"))


# ------------------------------------------------------------------ the pre-filled logs

PAGE_W, PAGE_H = 842, 595  # A4 landscape, in points
MARGIN = 36


def pdf_text(text):
    data = text.encode("cp1252")
    return data.replace(b"\\", b"\\\\").replace(b"(", b"\\(").replace(b")", b"\\)")


def wrapped(text, width):
    """The words of `text` on lines of at most `width` characters (a longer word stands alone)."""
    lines = []
    for word in text.split(" "):
        if lines and len(lines[-1]) + 1 + len(word) <= width:
            lines[-1] += " " + word
        else:
            lines.append(word)
    return lines


def content_stream(destination, direction, model, points):
    route = [BASE] + points + [destination] if direction != "RETOUR" else [destination] + points + [BASE]
    ops = []

    def text(x, y, size, line, bold=False):
        ops.append(b"BT /%s %.1f Tf %.1f %.1f Td (%s) Tj ET" % (b"F2" if bold else b"F1", size, x, y, pdf_text(line)))

    y = PAGE_H - MARGIN - 20
    text(MARGIN, y, 20, "LOG DE NAVIGATION", bold=True)
    text(PAGE_W - MARGIN - 260, y, 14, f"{destination} - {direction}", bold=True)
    y -= 26
    text(MARGIN, y, 12, f"Destination : {destination}      Sens : {direction}      Modèle : {model}")
    y -= 18
    text(MARGIN, y, 12, "Route : " + " - ".join(route))

    # The legs' table: the point of departure, then one row per turning point reached.
    y -= 22
    widths = [w for _, w in COLUMNS]
    scale = (PAGE_W - 2 * MARGIN) / sum(widths)
    xs = [MARGIN]
    for w in widths:
        xs.append(xs[-1] + w * scale)
    header_h, row_h = 34, 22
    rows = len(route) + 1  # every point, then the totals
    top = y
    bottom = top - header_h - row_h * rows
    ops.append(b"0.85 0.89 0.95 rg %.1f %.1f %.1f %.1f re f 0 g" % (xs[0], top - header_h, xs[-1] - xs[0], header_h))
    ops.append(b"0.5 w")
    for x in xs:
        ops.append(b"%.1f %.1f m %.1f %.1f l S" % (x, top, x, bottom))
    for ly in [top] + [top - header_h - row_h * i for i in range(rows + 1)]:
        ops.append(b"%.1f %.1f m %.1f %.1f l S" % (xs[0], ly, xs[-1], ly))
    for i, (name, _) in enumerate(COLUMNS):
        for k, line in enumerate(wrapped(name, int((xs[i + 1] - xs[i] - 6) / 4.4))):
            text(xs[i] + 3, top - 10 - 9 * k, 7.5, line, bold=True)
    for r, point in enumerate(route):
        text(xs[0] + 3, top - header_h - row_h * (r + 1) + 7, 10, point)
    text(xs[0] + 3, bottom + 7, 10, "Total", bold=True)
    y = bottom - 24
    text(MARGIN, y, 10, f"Départ : {route[0]}      Arrivée : {route[-1]}")
    y -= 16
    text(MARGIN, y, 9, NOTICE)
    return b"\n".join(ops) + b"\n"


def write_pdf(path, destination, direction, model, points):
    stream = content_stream(destination, direction, model, points)
    objects = [
        b"<< /Type /Catalog /Pages 2 0 R >>",
        b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 %d %d] /Resources << /Font << /F1 5 0 R /F2 6 0 R >> >> /Contents 4 0 R >>"
        % (PAGE_W, PAGE_H),
        b"<< /Length %d >>\nstream\n" % len(stream) + stream + b"endstream",
        b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
        b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Bold /Encoding /WinAnsiEncoding >>",
        b"<< /Title (%s) /Producer (Skyvane) >>" % pdf_text(f"LOG de Navigation {destination} {direction} {model}"),
    ]
    out = bytearray(b"%PDF-1.4\n%\xe2\xe3\xcf\xd3\n")
    offsets = []
    for number, body in enumerate(objects, start=1):
        offsets.append(len(out))
        out += b"%d 0 obj\n" % number + body + b"\nendobj\n"
    xref = len(out)
    out += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1)
    for offset in offsets:
        out += b"%010d 00000 n \n" % offset
    out += b"trailer\n<< /Size %d /Root 1 0 R /Info %d 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (len(objects) + 1, len(objects), xref)
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_bytes(bytes(out))


def main():
    assets = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parents[2] / "assets"
    write_template(assets / "templates" / "Nav LOG.xlsx")
    for relative, destination, direction, model, points in LOGS:
        write_pdf(assets / relative, destination, direction, model, points)
    print(f"wrote the template and {len(LOGS)} logs under {assets}")


if __name__ == "__main__":
    main()
