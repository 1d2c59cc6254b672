"""Writes the workbooks the XLSX tests read, with spreadsheet libraries that are not GRIDORA's own.

usage: make_workbooks.py mixed OUT.xlsx      (openpyxl: strings, numbers, dates, booleans, formulas, gaps)
       make_workbooks.py inline OUT.xlsx     (XlsxWriter, constant memory: inline strings, cached formulas)
       make_workbooks.py big ROWS OUT.xlsx   (XlsxWriter: ROWS rows of unique shared strings)
       make_workbooks.py rich OUT.xlsx       (XlsxWriter: rich text runs, blanks, quotes, gaps, a Cyrillic sheet)
       make_workbooks.py errors OUT.xlsx     (openpyxl: error cells among values)
       make_workbooks.py typed ROWS OUT.xlsx (openpyxl: ROWS rows of texts, whole and fractional numbers,
                                              dates, dates with times, times, gaps and one text
                                              formula in I3)
"""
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
    elif mode == "errors":
        errors(sys.argv[2])
    elif mode == "typed":
        typed(int(sys.argv[2]), sys.argv[3])
    else:
        sys.exit("unknown mode " + mode)
