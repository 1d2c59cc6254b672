"""Writes the workbooks the XLSX tests read, with spreadsheet libraries that are not GRIDORA's own.

usage: make_workbooks.py mixed OUT.xlsx      (openpyxl: strings, numbers, dates, booleans, formulas, gaps)
       make_workbooks.py inline OUT.xlsx     (XlsxWriter, constant memory: inline strings, cached formulas)
       make_workbooks.py big ROWS OUT.xlsx   (XlsxWriter: ROWS rows of unique shared strings)
       make_workbooks.py rich OUT.xlsx       (XlsxWriter: rich text runs, blanks, quotes, gaps, a Cyrillic sheet)
       make_workbooks.py errors OUT.xlsx     (openpyxl: error cells among values)
       make_workbooks.py prices OUT.xlsx     (XlsxWriter: a price list with the rouble sign and an emoji)
       make_workbooks.py typed ROWS OUT.xlsx (openpyxl: ROWS rows of texts, whole and fractional numbers,
                                              dates, dates with times, times, gaps and one text
                                              formula in I3)
       make_workbooks.py farcolumn ROWS OUT.xlsx (XlsxWriter, constant memory: one number in the sheet's
                                              last column, XFD, on each of ROWS rows)
       make_workbooks.py chartfirst OUT.xlsx (openpyxl: a chart sheet as the first tab, then a worksheet)
       make_workbooks.py package CASE OUT.xlsx  (a package built by hand where its layout is the point:
           x15 (a second workbookPr in extLst), indented, renamed (xl/SharedStrings.xml), folder (the
           workbook under book/), nostrings (a shared string whose part is missing), outside (a cell XFE1),
           outsiderow (A1048577), inflating (shared strings that inflate 1000:1 to 600 MB))
       make_workbooks.py ole STREAM OUT.xlsx (an OLE compound file holding one stream, e.g.
           EncryptedPackage as a password-protected workbook has, or Workbook as an old XLS book)
"""
import struct
import zipfile
import datetime
import sys


def mixed(out):
    import openpyxl
    from openpyxl.styles import Font

    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = "Товары"
    ws["A1"] = "Название"
    ws["B1"] = "Цена"
    ws["D1"] = "Дата"
    ws["E1"] = "Есть"
    ws["F1"] = "Описание"
    ws["A2"] = "Чайник «Ёлка»"
    ws["B2"] = 3.5
    ws["D2"] = datetime.date(2024, 3, 15)
    ws["E2"] = True
    ws["F2"] = "строка1\nстрока2"
    ws["A3"] = "Kettle"
    ws["B3"] = 1200
    ws["D3"] = datetime.datetime(2024, 3, 15, 13, 45, 30)
    ws["E3"] = False
    ws["F3"] = "=B2*2"
    ws["A5"] = "последняя"
    ws["B5"] = -0.25
    ws["D5"] = 12345678.9
    ws["H7"].font = Font(bold=True)  # an empty cell with a style: part of the used range
    other = wb.create_sheet("Второй")
    other["A1"] = "не тот лист"
    wb.save(out)


def inline(out):
    import xlsxwriter

    wb = xlsxwriter.Workbook(out, {"constant_memory": True})
    ws = wb.add_worksheet("Лист")
    ws.write_string(0, 0, "Артикул")
    ws.write_string(0, 1, "Сумма")
    ws.write_string(0, 2, "Текст")
    ws.write_string(1, 0, "АБВ-1")
    ws.write_formula(1, 1, "=1+2", None, 3)
    ws.write_formula(1, 2, '="ц"&"ена"', None, "цена")
    ws.write_boolean(1, 3, True)
    ws.write_number(3, 0, 0.1)
    wb.close()


def prices(out):
    import xlsxwriter

    wb = xlsxwriter.Workbook(out)
    ws = wb.add_worksheet("Цены")
    for r, row in enumerate([["Название", "Цена", "Акция"], ["Чайник", "2 499 ₽", "Скидка 10% 🔥"],
                             ["Кружка", "350", "Ёлочная"]]):
        for c, value in enumerate(row):
            ws.write_string(r, c, value)
    wb.close()


def big(rows, out):
    import xlsxwriter

    wb = xlsxwriter.Workbook(out)  # every text goes to the shared strings
    ws = wb.add_worksheet("Большой")
    ws.write_string(0, 0, "Название")
    ws.write_string(0, 1, "Номер")
    for i in range(1, rows):
        ws.write_string(i, 0, "Товар номер %d с длинным названием" % i)
        ws.write_number(i, 1, i)
    wb.close()


def farcolumn(rows, out):
    import xlsxwriter

    wb = xlsxwriter.Workbook(out, {"constant_memory": True})
    ws = wb.add_worksheet("Далеко")
    for i in range(rows):
        ws.write_number(i, 16383, i + 1)
    wb.close()


def rich(out):
    import xlsxwriter

    wb = xlsxwriter.Workbook(out)
    ws = wb.add_worksheet("Прайс «лето»")
    bold = wb.add_format({"bold": True})
    red = wb.add_format({"color": "red"})
    dates = wb.add_format({"num_format": "dd.mm.yyyy"})
    ws.write_string(0, 0, "Имя")
    ws.write_string(0, 2, "Цена")
    ws.write_rich_string(1, 0, "Чайник ", bold, "красный", " ", red, "новый")
    ws.write_string(1, 1, "  с пробелами  ")
    ws.write_number(1, 2, 1234.5)
    ws.write_string(1, 3, 'дюйм "27"')
    ws.write_datetime(1, 4, datetime.datetime(2023, 12, 31), dates)
    ws.write_boolean(1, 5, False)
    ws.write_formula(1, 6, "=C2*2", None, 2469)
    ws.write_string(3, 1, "   ")  # blanks only: an empty line that still counts as a row with a value
    ws.write_string(4, 3, "после пропуска")
    ws.write_blank(9, 9, None, bold)  # a styled empty cell: no line, no cell
    wb.close()


def errors(out):
    import openpyxl

    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = "Ошибки"
    ws["A1"] = "до"
    ws["B1"] = "#N/A"
    ws["C1"] = "после"
    ws["A2"] = "#DIV/0!"
    ws["B2"] = 7
    wb.save(out)


def typed(rows, out):
    import openpyxl

    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = "Прайс"
    ws.append(["Название", "Кол-во", "Цена", "Дата", "Изменён", "Время", "", "Описание"])
    start = datetime.date(1999, 12, 25)
    for i in range(1, rows):
        row = [
            "Товар «%d» \"в кавычках\"" % i,
            i * 7 - 35000,
            round(i * 0.37 - 100, 2) if i % 5 else i / 3,
            start + datetime.timedelta(days=i),
            datetime.datetime(2020, 1, 1, 0, 0, 0) + datetime.timedelta(seconds=i * 3607),
            datetime.time((i * 7) % 24, i % 60, (i * 13) % 60),
            None,
            "строка %d\nвторая строка" % i if i % 3 == 0 else None,
        ]
        if i % 11 == 0:
            row[2] = None  # gaps inside a row
        if i == 2:
            row.append('=LEFT(A3,5)&"!"')  # a text formula, computed by the program that saves the book
        ws.append(row)
    wb.save(out)


def chartfirst(out):
    import openpyxl
    from openpyxl.chart import BarChart, Reference

    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = "Данные"
    for i, (name, price) in enumerate([("Товар", "Цена"), ("Чайник", 10), ("Утюг", 20)], start=1):
        ws.cell(row=i, column=1, value=name)
        ws.cell(row=i, column=2, value=price)
    chart = BarChart()
    chart.add_data(Reference(ws, min_col=2, min_row=2, max_row=3))
    cs = wb.create_chartsheet("Диаграмма", 0)
    cs.add_chart(chart)
    wb.save(out)


MAIN = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
REL = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
PKG = "http://schemas.openxmlformats.org/package/2006/relationships"


def relations(items):
    return ('<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="%s">' % PKG + "".join(
        '<Relationship Id="%s" Type="%s/%s" Target="%s"/>' % (i, REL, t, target) for i, t, target in items
    ) + "</Relationships>")


def package(case, out):
    folder = "book" if case == "folder" else "xl"
    main = "main.xml" if case == "folder" else "workbook.xml"
    shared_name = "SharedStrings.xml" if case == "renamed" else "sharedStrings.xml"
    pr = '<workbookPr date1904="1"/>' if case == "x15" else "<workbookPr/>"
    ext = ""
    if case == "x15":
        ext = ('<extLst><ext uri="{B58B0392-4F1F-4190-BB64-5DF3571DCE5F}" '
               'xmlns:x15="http://schemas.microsoft.com/office/spreadsheetml/2010/11/main">'
               '<x15:workbookPr chartTrackingRefBase="1"/></ext></extLst>')
    workbook = ('<?xml version="1.0" encoding="UTF-8"?><workbook xmlns="%s" xmlns:r="%s">%s'
                '<sheets><sheet name="Лист" sheetId="1" r:id="rId1"/></sheets>%s</workbook>' % (MAIN, REL, pr, ext))
    styles = ('<?xml version="1.0" encoding="UTF-8"?><styleSheet xmlns="%s"><cellXfs count="2">'
              '<xf numFmtId="0"/><xf numFmtId="14" applyNumberFormat="1"/></cellXfs></styleSheet>' % MAIN)
    strings = ["Чайник", "Утюг"]
    rows = '<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c></row>'
    if case == "x15":
        rows += '<row r="2"><c r="A2" s="1"><v>40000</v></c></row>'
    if case == "outside":
        rows += '<row r="2"><c r="A2"><v>1</v></c><c r="XFE2"><v>2</v></c></row>'
    if case == "outsiderow":
        rows += '<row r="1048577"><c r="A1048577"><v>1</v></c></row>'
    shared = ('<?xml version="1.0" encoding="UTF-8"?><sst xmlns="%s" count="2" uniqueCount="2">' % MAIN +
              "".join("<si><t>%s</t></si>" % t for t in strings) + "</sst>")
    inline = ""
    if case == "indented":
        shared = ('<?xml version="1.0" encoding="UTF-8"?>\n<sst xmlns="%s" count="3" uniqueCount="3">\n'
                  '  <si>\n    <t>Чайник</t>\n  </si>\n'
                  '  <si>\n    <r>\n      <rPr><b/></rPr>\n      <t xml:space="preserve">Утюг </t>\n    </r>\n'
                  '    <r>\n      <t>новый</t>\n    </r>\n'
                  '    <rPh sb="0" eb="1">\n      <t>ちゃ</t>\n    </rPh>\n  </si>\n'
                  '  <si>\n    <t xml:space="preserve">  два  пробела  </t>\n  </si>\n</sst>\n' % MAIN)
        rows = ('\n    <row r="1">\n      <c r="A1" t="s">\n        <v>0</v>\n      </c>\n'
                '      <c r="B1" t="s">\n        <v>1</v>\n      </c>\n'
                '      <c r="C1" t="s"><v>2</v></c>\n'
                '      <c r="D1" t="inlineStr">\n        <is>\n          <t>встроенный</t>\n        </is>\n      </c>\n'
                '    </row>\n  ')
    if case == "inflating":
        # one string of 600 MB of the same letter: about 0.6 MB compressed
        shared = None
    sheet = ('<?xml version="1.0" encoding="UTF-8"?><worksheet xmlns="%s"><sheetData>%s</sheetData>'
             '</worksheet>' % (MAIN, rows))
    wb_rels = [("rId1", "worksheet", "worksheets/sheet1.xml"), ("rId2", "styles", "styles.xml"),
               ("rId3", "sharedStrings", "sharedStrings.xml")]
    types = ('<?xml version="1.0" encoding="UTF-8"?><Types '
             'xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
             '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
             '<Default Extension="xml" ContentType="application/xml"/>'
             '<Override PartName="/%s/%s" ContentType="application/vnd.openxmlformats-officedocument.'
             'spreadsheetml.sheet.main+xml"/></Types>' % (folder, main))
    with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("[Content_Types].xml", types)
        z.writestr("_rels/.rels", relations([("rId1", "officeDocument", "%s/%s" % (folder, main))]))
        z.writestr("%s/%s" % (folder, main), workbook)
        z.writestr("%s/_rels/%s.rels" % (folder, main), relations(wb_rels))
        z.writestr("%s/worksheets/sheet1.xml" % folder, sheet)
        z.writestr("%s/styles.xml" % folder, styles)
        if case == "inflating":
            with z.open("%s/%s" % (folder, shared_name), "w", force_zip64=True) as part:
                part.write(('<?xml version="1.0" encoding="UTF-8"?><sst xmlns="%s"><si><t>' % MAIN).encode())
                block = b"x" * (1 << 20)
                for _ in range(600):
                    part.write(block)
                part.write(b"</t></si><si><t>b</t></si></sst>")
        elif case != "nostrings":
            z.writestr("%s/%s" % (folder, shared_name), shared)


def ole(stream, out):
    """A compound file of 512-byte sectors: header, one FAT sector, one directory sector, then the stream
    (4,096 bytes, so it lies in ordinary sectors, not in the mini stream)."""
    free, end, fat_sector = 0xFFFFFFFF, 0xFFFFFFFE, 0xFFFFFFFD
    data = (b"GRIDORA test stream " * 205)[:4096]
    fat = [fat_sector, end] + [3 + i for i in range(7)] + [end]
    fat += [free] * (128 - len(fat))
    header = b"\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1" + b"\0" * 16
    header += struct.pack("<HHHHH", 0x3E, 3, 0xFFFE, 9, 6) + b"\0" * 6
    header += struct.pack("<IIIIIIII", 0, 1, 1, 0, 4096, end, 0, end) + struct.pack("<I", 0)
    header += struct.pack("<I", 0) + struct.pack("<I", free) * 108

    def entry(name, kind, start, size, child=free):
        encoded = (name + "\0").encode("utf-16-le")
        return (encoded.ljust(64, b"\0") + struct.pack("<HBB", len(encoded), kind, 1) +
                struct.pack("<III", free, free, child) + b"\0" * 16 + struct.pack("<I", 0) + b"\0" * 16 +
                struct.pack("<IQ", start, size))

    directory = entry("Root Entry", 5, end, 0, child=1) + entry(stream, 2, 2, len(data))
    directory = directory.ljust(512, b"\0")
    with open(out, "wb") as f:
        f.write(header + struct.pack("<128I", *fat) + directory + data)


if __name__ == "__main__":
    mode = sys.argv[1]
    if mode == "mixed":
        mixed(sys.argv[2])
    elif mode == "inline":
        inline(sys.argv[2])
    elif mode == "big":
        big(int(sys.argv[2]), sys.argv[3])
    elif mode == "rich":
        rich(sys.argv[2])
    elif mode == "prices":
        prices(sys.argv[2])
    elif mode == "errors":
        errors(sys.argv[2])
    elif mode == "typed":
        typed(int(sys.argv[2]), sys.argv[3])
    elif mode == "farcolumn":
        farcolumn(int(sys.argv[2]), sys.argv[3])
    elif mode == "chartfirst":
        chartfirst(sys.argv[2])
    elif mode == "package":
        package(sys.argv[2], sys.argv[3])
    elif mode == "ole":
        ole(sys.argv[2], sys.argv[3])
    else:
        sys.exit("unknown mode " + mode)
