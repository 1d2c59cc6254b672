/*
 * Builds the fixed list of tag and text pairs that a settings reset puts back, and pushes it into
 * a settings registry. The list is built on first use and then shared, so later resets go through
 * the same values in the same order. Each value passes through the registry's apply, the route a
 * value read from a project file takes, so it must be written in the form the file holds: switches
 * and numbers alike are text. To bring another setting into the reset, it is enough to add its tag
 * and text to the list.
 */
#include "project/settings_reset.h"

#include "app/content_folder.h"

namespace gridora::project {

namespace {

// Gives several tags the same value, appending them in the order written, so a group keeps its
// place in the list. The tags are turned into text as Latin-1, so they must stay within that set;
// plain ASCII names such as "F12_SPIN1" do.
void addAll(QList<ResetValue>& out, std::initializer_list<const char*> tags, const QString& value) {
    for (const char* tag : tags)
        out.append({QString::fromLatin1(tag), value});
}

// Appends group after group, and the order of the appends is the order of application. Each tag
// stands in the list once. If one were repeated, both values would be applied and the later would
// win, so look through the other groups before adding a tag; those starting with "F11" and "F17"
// are spread over two places each.
QList<ResetValue> buildResetValues() {
    const QString empty;
    const QString comma = QStringLiteral(",");
    const QString semicolon = QStringLiteral(";");
    const QString quote = QStringLiteral("\"");
    // The names no and yes are just the texts "0" and "1". They serve switches and also plain
    // numbers: F12_SPIN1 gets yes as the number 1, and F17_SPIN39 gets no as the number 0.
    // Changing either text would therefore change numeric settings too.
    const QString no = QStringLiteral("0");
    const QString yes = QStringLiteral("1");
    QList<ResetValue> v;
    // Search-replace: the start of every set.
    addAll(v, {"F12_SPIN1", "F12_SPIN3", "F12_SPIN5", "F12_SPIN7", "F12_SPIN9"}, yes);
    // Together with the line above, this sets the odd-numbered spins to 1 and the even-numbered
    // ones to 2, so F12_SPIN1 and F12_SPIN2 become the pair 1 and 2, and so on up to F12_SPIN9 and
    // F12_SPIN10.
    addAll(v, {"F12_SPIN2", "F12_SPIN4", "F12_SPIN6", "F12_SPIN8", "F12_SPIN10"}, QStringLiteral("2"));
    // Mass processing.
    addAll(v, {"F35_LB1", "F35_SYNEDIT1"}, empty);
    // Search-replace: columns, empty rules, case ignored in every set.
    addAll(v, {"F12_RB35", "F12_RB37", "F12_RB1", "F12_RB3", "F12_RB5"}, yes);
    // The numbers in these tags follow no regular step (2, 9, 1, 3, 4 here and 3, 40, 1, 2, 4
    // below), so they are spelled out and cannot be produced by counting.
    addAll(v, {"F12_MEMO2", "F12_MEMO9", "F12_MEMO1", "F12_MEMO3", "F12_MEMO4"}, empty);
    addAll(v, {"F12_CHCK3", "F12_CHCK40", "F12_CHCK1", "F12_CHCK2", "F12_CHCK4"}, no);
    // CSV load and save options: ";" and '"' both ways, UTF-8 both ways.
    v.append({{QStringLiteral("F3_EDIT1"), semicolon},
              {QStringLiteral("F3_EDIT2"), quote},
              {QStringLiteral("F3_EDIT3"), semicolon},
              {QStringLiteral("F3_EDIT4"), quote},
              {QStringLiteral("F3_CB1"), no},
              {QStringLiteral("F3_RB1"), QStringLiteral("3")},
              {QStringLiteral("F3_RB4"), QStringLiteral("3")}});
    // XLSX converter.
    v.append({{QStringLiteral("F9_LB1"), empty},
              {QStringLiteral("F9_EDIT1"), semicolon},
              {QStringLiteral("F9_EDIT2"), quote},
              {QStringLiteral("F9_RB1"), QStringLiteral("2")}});
    // Slicing.
    v.append({{QStringLiteral("F10_EDIT1"), empty},
              {QStringLiteral("F10_SPIN1"), QStringLiteral("10000")},
              {QStringLiteral("F10_SPIN2"), yes}});
    // Table tools, first part.
    addAll(v, {"F11_EDIT1", "F11_EDIT2", "F11_EDIT3"}, empty);
    addAll(v, {"F11_EDIT4", "F11_EDIT5", "F11_EDIT11", "F11_EDIT12"}, comma);
    // Kept apart from the first three because of its place in the order: it is emptied only after
    // the four separators above are set.
    addAll(v, {"F11_EDIT14"}, empty);
    addAll(v, {"F11_CHCK1", "F11_CHCK2", "F11_CHCK3", "F11_CHCK4"}, no);
    // F11_CHCK5 is switched on, unlike the four before it, so it cannot join their group. The
    // braces in F11_SE1 and the square brackets in later values are stored literally; nothing here
    // expands them.
    v.append({{QStringLiteral("F11_CHCK5"), yes},
              {QStringLiteral("F11_SPIN1"), yes},
              {QStringLiteral("F11_SPIN2"), QStringLiteral("2")},
              {QStringLiteral("F11_SPIN3"), QStringLiteral("2")},
              {QStringLiteral("F11_CB9"), no},
              {QStringLiteral("F11_CB11"), yes},
              {QStringLiteral("F11_SE1"), QStringLiteral("{CELL(1)}")}});
    // Comparison of CSV files.
    v.append({{QStringLiteral("F2_LB1"), empty}, {QStringLiteral("F2_EDIT1"), QStringLiteral("1-1")}});
    // Image download: columns, limits and threads.
    v.append({{QStringLiteral("F17_SPIN37"), QStringLiteral("3")},
              {QStringLiteral("F17_SPIN38"), QStringLiteral("2")},
              {QStringLiteral("F17_SPIN39"), no},
              {QStringLiteral("F17_SPIN41"), QStringLiteral("100")},
              {QStringLiteral("F17_SPIN50"), no},
              {QStringLiteral("F17_SPIN44"), QStringLiteral("10")},
              {QStringLiteral("F17_SPIN49"), no}});
    // Web page preview.
    v.append({QStringLiteral("F30_EDIT2"), comma});
    // All five fields get the same literal "[CELL]", while F30_EDIT2 just before them gets a
    // comma.
    addAll(v, {"F30_EDIT3", "F30_EDIT4", "F30_EDIT5", "F30_EDIT6", "F30_EDIT7"}, QStringLiteral("[CELL]"));
    v.append({{QStringLiteral("F30_SPIN3"), yes},
              {QStringLiteral("F30_SPIN4"), yes},
              {QStringLiteral("F30_SPIN5"), no},
              {QStringLiteral("F30_RB1"), yes}});
    // Image download: names, folders and switches.
    v.append({{QStringLiteral("F17_EDIT26"), comma},
              {QStringLiteral("F17_EDIT27"), app::contentPath(QStringLiteral("Images/"))},
              {QStringLiteral("F17_EDIT49"), empty},
              {QStringLiteral("F17_EDIT28"), QStringLiteral("images/")},
              {QStringLiteral("F17_EDIT35"), QStringLiteral("-")},
              {QStringLiteral("F17_EDIT53"), app::contentPath(QStringLiteral("downloaddata.txt"))},
              {QStringLiteral("F17_CHCK21"), no},
              {QStringLiteral("F17_CHCK36"), no},
              {QStringLiteral("F17_CHCK38"), no},
              {QStringLiteral("F17_CHCK14"), yes},
              {QStringLiteral("F17_TB40"), yes}});
    // Image processing.
    addAll(v, {"F19_CHCK23", "F19_CHCK24", "F19_CHCK25"}, yes);
    // These two are off while the three before them are on, hence two calls for one run of numbers
    // from 23 to 27.
    addAll(v, {"F19_CHCK26", "F19_CHCK27"}, no);
    v.append({{QStringLiteral("F19_RB27"), yes},
              {QStringLiteral("F19_SPIN58"), QStringLiteral("500")},
              {QStringLiteral("F19_SPIN59"), QStringLiteral("500")},
              {QStringLiteral("F19_TRACKBAR1"), QStringLiteral("75")}});
    // Table tools, second part: merging and splitting columns, column names.
    v.append({{QStringLiteral("F11_EDIT8"), empty},
              {QStringLiteral("F11_EDIT7"), comma},
              {QStringLiteral("F11_SPIN5"), QStringLiteral("2")},
              {QStringLiteral("F11_CHCK7"), yes},
              {QStringLiteral("F11_EDIT6"), comma},
              {QStringLiteral("F11_SPIN4"), yes},
              {QStringLiteral("F11_SPIN6"), QStringLiteral("5")},
              {QStringLiteral("F11_SPIN7"), yes},
              {QStringLiteral("F11_EDIT9"), QStringLiteral("[VALUE]")},
              {QStringLiteral("F11_CHCK6"), yes}});
    // Splitting the open table.
    v.append({{QStringLiteral("F20_SPIN55"), yes},
              {QStringLiteral("F20_SPIN56"), yes},
              {QStringLiteral("F20_SPIN57"), no},
              {QStringLiteral("F20_CHCK28"), no}});
    // Merging CSV files.
    v.append({{QStringLiteral("F21_SPIN52"), yes},
              {QStringLiteral("F21_EDIT47"), empty},
              {QStringLiteral("F21_EDIT48"), empty},
              {QStringLiteral("F21_LB2"), empty},
              {QStringLiteral("F21_CHCK34"), no},
              {QStringLiteral("F21_CHCK32"), no}});
    return v;
}

} // namespace

// The static list is built once, on the first call, and initialisation of a local static is
// thread-safe in C++. The two paths made with app::contentPath are therefore worked out at that
// moment and stay fixed for the rest of the run, so whatever contentPath depends on must be ready
// before the first call.
const QList<ResetValue>& projectResetValues() {
    static const QList<ResetValue> values = buildResetValues();
    return values;
}

// The result of apply is not looked at: a tag with neither a registered item nor a carried value
// is passed over, and one value that is not taken does not stop the rest. The reset is thus not
// all-or-nothing, and the caller is not told which items were left.
void ReSETPROjectSettings(SettingsRegistry& items) {
    for (const ResetValue& reset : projectResetValues())
        items.apply(reset.tag, reset.value);
}

} // namespace gridora::project
