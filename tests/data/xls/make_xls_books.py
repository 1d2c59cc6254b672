"""Makes and reads the old binary workbooks (.xls) of the XLS reader's tests with programs that are not
GRIDORA's own: openpyxl writes the sources LibreOffice converts, xlrd reads the books for comparison, and
the books whose layout is the point are rebuilt from real ones (their records changed, then put in a
compound file written here).

usage: make_xls_books.py sources DIR          (the openpyxl books LibreOffice converts to .xls, with
                                                make_workbooks.py's "typed" sheet of 300 rows)
       make_xls_books.py xlrd BOOK.xls...      (each book's first worksheet as xlrd reads it: JSON lines,
                                                a line naming the book first)
       make_xls_books.py craft CASE IN OUT...  (books rebuilt from IN, three arguments each: macrofirst, password, dimensions,
                                                upper (stream "BOOK" in the mini stream), difat (the stream
                                                padded past 109 allocation sectors), cp1258 (a BIFF5
                                                book's code page made 1258 and its texts given combining
                                                marks), sstsplit (a book made from scratch whose shared
                                                strings switch between 8-bit and 16-bit at CONTINUE
                                                records; IN is not read))
       make_xls_books.py mixed ROWS OUT.xlsx   (ROWS rows of 20 columns of mixed types, for the probe)
"""
import datetime
import json
import math
import os
import struct
import sys

END, FREE, FATSECT, DIFSECT = 0xFFFFFFFE, 0xFFFFFFFF, 0xFFFFFFFD, 0xFFFFFFFC


def sources(folder):
    import openpyxl
    from openpyxl.chart import BarChart, Reference

    long_shared = "Описание товара " * 600  # 9,600 characters: split between SST and CONTINUE records
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = "Типы"
    ws.append(["Latin text", "Кириллица", "Число", "Дата", "Время", "Дата и время", "Логическое", "Ошибка"])
    for i in range(1, 40):
        ws.append([
            "Item %d" % i,
            "Товар «%d»\nвторая строка" % i if i % 4 == 0 else "Товар %d" % i,
            i * 1.25 - 20 if i % 3 else i * 1000003,
            datetime.date(1999, 12, 25) + datetime.timedelta(days=i * 37),
            datetime.time((i * 5) % 24, (i * 7) % 60, (i * 11) % 60),
            datetime.datetime(2020, 2, 28, 23, 0, 0) + datetime.timedelta(seconds=i * 4001),
            i % 2 == 0,
            "=1/0" if i % 5 == 0 else ("=NA()" if i % 5 == 1 else None),
        ])
    ws["J2"] = '=REPT("Ж",10000)'
    ws["J3"] = '=REPT("abc",3334)'
    ws["J4"] = "=C2>0"
    ws["K2"] = long_shared
    ws["K3"] = long_shared + "конец"
    ws["L2"] = 12.5
    ws["L2"].number_format = "[h]:mm:ss"
    ws["M2"] = 0.75
    ws["M2"].number_format = "0.00%"
    ws.merge_cells("A45:C46")
    ws["A45"] = "Объединённые ячейки"
    ws["F50"] = ""
    ws["F50"].number_format = "0.00"
    chart = BarChart()
    chart.add_data(Reference(ws, min_col=3, min_row=2, max_row=10))
    cs = wb.create_chartsheet("Диаграмма", 0)
    cs.add_chart(chart)
    wb.save(folder + "/lo_types.xlsx")

    wb = openpyxl.Workbook()
    wb.epoch = openpyxl.utils.datetime.CALENDAR_MAC_1904
    ws = wb.active
    ws.append(["Дата 1904", datetime.date(2024, 2, 29), datetime.datetime(1904, 1, 2, 12, 0, 0), 3.25])
    ws.append(["время", datetime.time(6, 30, 15)])
    wb.save(folder + "/lo_1904.xlsx")

    wb = openpyxl.Workbook()  # two worksheets: the first becomes a macro sheet in "craft macrofirst"
    ws = wb.active
    ws.title = "Макро"
    ws["A1"] = "не этот лист"
    ws2 = wb.create_sheet("Данные")
    ws2.append(["Название", "Цена"])
    ws2.append(["Чайник", 10.5])
    wb.save(folder + "/lo_twosheets.xlsx")

    sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "xlsx"))
    import make_workbooks

    make_workbooks.typed(300, folder + "/lo_typed.xlsx")


def mixed(rows, out):
    import openpyxl

    wb = openpyxl.Workbook(write_only=True)
    ws = wb.create_sheet("Смесь")
    start = datetime.date(2000, 1, 1)
    for i in range(rows):
        row = []
        for c in range(20):
            k = c % 5
            if k == 0:
                row.append("Товар %d-%d" % (i, c))
            elif k == 1:
                row.append(i * 0.25 + c)
            elif k == 2:
                row.append(start + datetime.timedelta(days=(i + c) % 9000))
            elif k == 3:
                row.append(i * 31 + c)
            else:
                row.append("Кат %d" % (i % 100))
        ws.append(row)
    wb.save(out)


def dump(path):
    import xlrd

    try:
        book = xlrd.open_workbook(path, formatting_info=True)
    except Exception as e:  # said on the book's line; the next books are read all the same
        print(json.dumps({"file": path, "error": str(e)}, ensure_ascii=False))
        return
    sheet = book.sheet_by_index(0)
    print(json.dumps({"file": path, "datemode": book.datemode, "biff": book.biff_version, "sheet": sheet.name,
                      "nrows": sheet.nrows, "ncols": sheet.ncols}, ensure_ascii=False))
    for r in range(sheet.nrows):
        for c in range(sheet.ncols):
            cell = sheet.cell(r, c)
            if cell.ctype in (xlrd.XL_CELL_EMPTY, xlrd.XL_CELL_BLANK):
                continue
            xf = book.xf_list[cell.xf_index] if cell.xf_index is not None and cell.xf_index < len(book.xf_list) else None
            key = xf.format_key if xf else 0
            fmt = book.format_map.get(key)
            value = cell.value
            if isinstance(value, float) and (math.isnan(value) or math.isinf(value)):
                value = str(value)
            line = {"r": r, "c": c, "t": cell.ctype, "v": value, "k": key, "f": fmt.format_str if fmt else ""}
            if cell.ctype == xlrd.XL_CELL_ERROR:
                line["e"] = xlrd.error_text_from_code.get(value, "#N/A")
            print(json.dumps(line, ensure_ascii=False))


def stream_of(path):
    from xlrd import compdoc

    data = open(path, "rb").read()
    doc = compdoc.CompDoc(data)
    for name in ("Workbook", "Book"):
        s = doc.get_named_stream(name)
        if s is not None:
            return bytearray(s)
    raise SystemExit("no workbook stream in " + path)


def records(stream, start=0):
    at = start
    while at + 4 <= len(stream):
        rtype, size = struct.unpack_from("<HH", stream, at)
        yield at, rtype, size
        at += 4 + size


def compound(name, data, out, mini=False):
    """A compound file of 512-byte sectors holding one stream, in ordinary sectors or in the mini stream;
    as many allocation sectors as it takes, past 109 listed in DIFAT sectors."""
    sectors, fat = [], []

    def chain(blob):
        start = len(sectors)
        count = max(1, -(-len(blob) // 512))
        for i in range(count):
            sectors.append(bytes(blob[i * 512:(i + 1) * 512]).ljust(512, b"\0"))
            fat.append(start + i + 1 if i < count - 1 else END)
        return start

    root_start, root_size, minifat_start, minifat_count = END, 0, END, 0
    if mini:
        count = -(-len(data) // 64)
        ministream = bytes(data).ljust(count * 64, b"\0")
        minifat = [i + 1 if i < count - 1 else END for i in range(count)]
        minifat += [FREE] * (-len(minifat) % 128)
        root_start, root_size = chain(ministream), len(ministream)
        minifat_start = chain(struct.pack("<%dI" % len(minifat), *minifat))
        minifat_count = len(minifat) // 128
        stream_start = 0
    else:
        data = bytes(data).ljust(4096, b"\0")  # a smaller stream would belong in the mini stream
        stream_start = chain(data)

    def entry(entry_name, kind, start, size, child=FREE):
        encoded = (entry_name + "\0").encode("utf-16-le")
        return (encoded.ljust(64, b"\0") + struct.pack("<HBB", len(encoded), kind, 1) +
                struct.pack("<III", FREE, FREE, child) + b"\0" * 36 + struct.pack("<IQ", start, size))

    directory = entry("Root Entry", 5, root_start, root_size, child=1) + entry(name, 2, stream_start, len(data))
    dir_start = chain(directory.ljust(512, b"\0"))
    used = len(sectors)
    fat_count = difat_count = 0
    while True:  # enough allocation sectors for every sector, themselves included
        difat_count = max(0, -(-(fat_count - 109) // 127))
        if fat_count * 128 >= used + fat_count + difat_count:
            break
        fat_count += 1
    fat_sectors = list(range(used, used + fat_count))
    difat_sectors = list(range(used + fat_count, used + fat_count + difat_count))
    fat += [FATSECT] * fat_count + [DIFSECT] * difat_count
    fat += [FREE] * (fat_count * 128 - len(fat))
    body = b"".join(sectors) + struct.pack("<%dI" % len(fat), *fat)
    listed = fat_sectors[109:]
    for i, sector in enumerate(difat_sectors):
        part = listed[i * 127:(i + 1) * 127]
        part += [FREE] * (127 - len(part))
        body += struct.pack("<128I", *(part + [difat_sectors[i + 1] if i + 1 < difat_count else END]))
    head_list = fat_sectors[:109] + [FREE] * (109 - min(109, fat_count))
    header = b"\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1" + b"\0" * 16
    header += struct.pack("<HHHHH", 0x3E, 3, 0xFFFE, 9, 6) + b"\0" * 6
    header += struct.pack("<IIIIIIII", 0, fat_count, dir_start, 0, 4096, minifat_start, minifat_count,
                          difat_sectors[0] if difat_sectors else END)
    header += struct.pack("<I", difat_count) + struct.pack("<109I", *head_list)
    with open(out, "wb") as f:
        f.write(header + body)


def rec(rtype, data):
    return struct.pack("<HH", rtype, len(data)) + data


def split_sst_book():
    """A BIFF8 book built record by record: its shared strings split between the SST record and CONTINUE
    records in the middle of a text, the part after the boundary switching between 8-bit and 16-bit
    characters (its own flags byte), as Excel writes them."""
    latin = "Latin part " * 40  # 440 characters, 8-bit
    cyrillic = "Кириллица " * 40  # 400 characters, 16-bit
    bof = lambda kind: rec(0x0809, struct.pack("<HHHHII", 0x0600, kind, 0x0DBB, 0x07CC, 0, 0x0206))
    # SST: the first string starts 8-bit, 400 characters fit; CONTINUE goes on 16-bit with the rest and the
    # Cyrillic text; the second string starts 16-bit, its CONTINUE switches to 8-bit.
    first = latin + cyrillic
    sst = struct.pack("<II", 2, 2) + struct.pack("<HB", len(first), 0) + first[:400].encode("latin-1")
    second = "Ёлка " + "tail" * 30
    cont1 = (b"\x01" + first[400:].encode("utf-16-le") + struct.pack("<HB", len(second), 1) +
             second[:5].encode("utf-16-le"))
    cont2 = b"\x00" + second[5:].encode("latin-1")
    xfs = b"".join(rec(0x00E0, struct.pack("<HHH", 0, 0, 0xFFF5 if i < 15 else 0x0001) + b"\0" * 14)
                   for i in range(16))
    globals_head = (bof(0x0005) + rec(0x0042, struct.pack("<H", 1200)) + rec(0x0022, struct.pack("<H", 0)) +
                    rec(0x0031, struct.pack("<HHHHHHHBBBB", 200, 0, 0x7FFF, 400, 0, 0, 0, 0, 0, 0, 5) +
                        b"\x00Arial") * 4 + xfs)
    name = "Лист"
    boundsheet_len = 4 + 8 + 2 * len(name)
    tail = rec(0x00FC, sst) + rec(0x003C, cont1) + rec(0x003C, cont2) + rec(0x000A, b"")
    sheet_at = len(globals_head) + boundsheet_len + len(tail)
    boundsheet = rec(0x0085, struct.pack("<IBBBB", sheet_at, 0, 0, len(name), 1) + name.encode("utf-16-le"))
    cell = lambda r, c, i: rec(0x00FD, struct.pack("<HHHI", r, c, 15, i))
    sheet = (bof(0x0010) + rec(0x0200, struct.pack("<IIHHH", 0, 2, 0, 1, 0)) + cell(0, 0, 0) + cell(1, 0, 1) +
             rec(0x000A, b""))
    return bytearray(globals_head + boundsheet + tail + sheet)


def craft(case, source, out):
    if case == "sstsplit":
        compound("Workbook", split_sst_book(), out)
        return
    s = stream_of(source)
    sheets = [(at, size) for at, rtype, size in records(s) if rtype == 0x0085]
    if case in ("macrofirst", "chartfirst"):  # the first sheet another kind: its BOUNDSHEET and BOF say so
        at = sheets[0][0]
        s[at + 4 + 5] = 1 if case == "macrofirst" else 2
        bof = struct.unpack_from("<I", s, at + 4)[0]
        struct.pack_into("<H", s, bof + 4 + 2, 0x0040 if case == "macrofirst" else 0x0020)
    elif case == "password":  # WRITEACCESS becomes a FILEPASS record of the same length
        for at, rtype, size in records(s):
            if rtype == 0x005C:
                struct.pack_into("<HH", s, at, 0x002F, size)
                s[at + 4:at + 4 + size] = b"\x01\x00\x01\x00" + b"\x5A" * (size - 4)
                break
        else:
            raise SystemExit("no WRITEACCESS record")
    elif case == "dimensions":  # the sheet claims 2,147,483,647 rows and 32,769 columns
        bof = struct.unpack_from("<I", s, sheets[0][0] + 4)[0]
        for at, rtype, size in records(s, bof):
            if rtype == 0x0200:
                struct.pack_into("<IIHH", s, at + 4, 0, 0x7FFFFFFF, 0, 0x8001)
                break
    elif case == "cp1258":  # a BIFF5 book in the Vietnamese code page: letters and combining marks
        for at, rtype, size in records(s):
            if rtype == 0x0042:
                struct.pack_into("<H", s, at + 4, 1258)
        s = bytearray(bytes(s).replace(b"Item", b"\xC3\xD2t\xEC"))
    elif case == "difat":  # junk after the last EOF, so the stream needs more than 109 allocation sectors
        s += b"\0" * (7 * 1024 * 1024 + 123)
    name = "BOOK" if case == "upper" else "Book" if case == "cp1258" else "Workbook"
    compound(name, s, out, mini=(case == "upper"))


if __name__ == "__main__":
    mode = sys.argv[1]
    if mode == "sources":
        sources(sys.argv[2])
    elif mode == "xlrd":
        for book in sys.argv[2:]:
            dump(book)
    elif mode == "craft":
        for i in range(2, len(sys.argv) - 2, 3):
            craft(sys.argv[i], sys.argv[i + 1], sys.argv[i + 2])
    elif mode == "mixed":
        mixed(int(sys.argv[2]), sys.argv[3])
    else:
        raise SystemExit(__doc__)
