// Writes old binary workbooks with the "xlsx" package from the npm registry (not GRIDORA's own code):
// BIFF8, BIFF5 and BIFF2 books of plain texts, numbers, dates, times, booleans and error cells, one in the
// 1904 date system.
// usage: node write_sheetjs_books.js MODULE_FOLDER OUT_FOLDER
const path = require("path");
const XLSX = require(path.join(process.argv[2], "node_modules", "xlsx"));
const out = process.argv[3];

function sheet(cyrillic) {
    const rows = [];
    rows.push([{t: "s", v: "Name"}, {t: "s", v: cyrillic ? "Название" : "Title"}, {t: "s", v: "Number"},
               {t: "s", v: "Date"}, {t: "s", v: "Time"}, {t: "s", v: "When"}, {t: "s", v: "Flag"},
               {t: "s", v: "Error"}]);
    const errors = [0x00, 0x07, 0x0F, 0x17, 0x1D, 0x24, 0x2A];
    for (let i = 1; i <= 30; ++i) {
        rows.push([
            {t: "s", v: "Item " + i},
            {t: "s", v: cyrillic ? "Товар №" + i + " «ёЁ»" : "Goods #" + i},
            {t: "n", v: i % 4 === 0 ? i * 1000003 : i * 0.75 - 11},
            {t: "n", v: 36500 + i * 41, z: "dd.mm.yyyy"},
            {t: "n", v: (i * 1117 % 86400) / 86400, z: "hh:mm:ss"},
            {t: "n", v: 43000 + i * 3.3125, z: "dd.mm.yyyy hh:mm:ss"},
            {t: "b", v: i % 2 === 0},
            i % 3 === 0 ? {t: "e", v: errors[i % errors.length]} : {t: "z"},
        ]);
    }
    rows.push([]);
    rows.push([{t: "s", v: "after a gap"}, {t: "n", v: 5, z: "0.00"}]);
    const ws = {};
    let lastColumn = 0;
    rows.forEach((row, r) => row.forEach((cell, c) => {
        if (cell.t === "z")
            return;
        ws[XLSX.utils.encode_cell({r, c})] = cell;
        lastColumn = Math.max(lastColumn, c);
    }));
    ws["!ref"] = XLSX.utils.encode_range({s: {r: 0, c: 0}, e: {r: rows.length - 1, c: lastColumn}});
    return ws;
}

// A book of three cells: its stream is small enough to live in the compound file's mini stream.
const small = XLSX.utils.book_new();
XLSX.utils.book_append_sheet(small, XLSX.utils.aoa_to_sheet([["Маленькая", 1.5, true]]), "Мини");
XLSX.writeFile(small, path.join(out, "sheetjs_small.xls"), {bookType: "biff8"});

for (const [type, name, cyrillic, date1904] of [["biff8", "sheetjs_biff8.xls", true, false],
                                                 ["biff8", "sheetjs_biff8_1904.xls", true, true],
                                                 ["biff5", "sheetjs_biff5.xls", false, false],
                                                 ["biff2", "sheetjs_biff2.xls", false, false]]) {
    const wb = XLSX.utils.book_new();
    XLSX.utils.book_append_sheet(wb, sheet(cyrillic), "Data");
    if (date1904)
        wb.Workbook = {WBProps: {date1904: true}};
    XLSX.writeFile(wb, path.join(out, name), {bookType: type});
}
