// The settings reader and writer: read, write, read again gives the same settings and the same text, and
// values set by a tool come back unless the writer left them out (then they are named).
#include "app/file_text_io.h"
#include "fuzz_support.h"

#include "project/item_orders.h"
#include "project/settings_registry.h"
#include "project/tagged_settings.h"

using namespace gridora::project;

namespace {

struct Settings {
    QString memo, title;
    QStringList files;
    int spin = 5;
    bool flag = false;

    void registerInto(SettingsRegistry& r) {
        r.add(SettingItem::text(
            "F12_MEMO2", [this] { return memo; }, [this](const QString& v) { memo = v; }));
        r.add(SettingItem::text(
            "F14_SE1", [this] { return title; }, [this](const QString& v) { title = v; }));
        r.add(SettingItem::list(
            "F35_LB1", [this] { return files; }, [this](const QStringList& v) { files = v; }));
        r.add(SettingItem::integer(
            "F12_SPIN2", [this] { return spin; }, [this](int v) { spin = v; }, 1, 100));
        r.add(SettingItem::flag(
            "F12_CHCK1", [this] { return flag; }, [this](bool v) { flag = v; }));
    }
};

int fuzzSettings(const uint8_t* data, size_t size) {
    FuzzInput in(data, size);
    const bool asFile = in.choice(2) == 0;
    if (asFile) {
        // A file from anywhere: read, written, read and written again settles at once.
        const QString text = gridora::app::normalizeLineBreaks(decodeSettingsFile(in.rest()));
        SettingsRegistry r = makeProjectRegistry();
        Settings s;
        s.registerInto(r);
        r.readText(text);
        const QString written = r.writeText();
        // The same settings (a value left out keeps what it had) read back from what was written.
        SettingsRegistry r2 = makeProjectRegistry();
        Settings s2 = s;
        s2.registerInto(r2);
        FUZZ_CHECK(
            r2.readText(gridora::app::normalizeLineBreaks(decodeSettingsFile(encodeSettingsFile(written)))));
        FUZZ_CHECK(r2.writeText() == written);
        return 0;
    }
    // Values a user typed: each comes back or is named as left out.
    SettingsRegistry r = makeProjectRegistry();
    Settings s;
    s.registerInto(r);
    s.memo = gridora::app::normalizeLineBreaks(QString::fromUtf8(in.until('\0')));
    s.title = QString::fromUtf8(in.until('\0')).remove(u'\r').remove(u'\n');
    s.spin = 1 + in.choice(100);
    s.flag = in.choice(2) == 1;
    QStringList unstorable;
    const QString text = r.writeText(&unstorable);
    SettingsRegistry r2 = makeProjectRegistry();
    Settings back;
    back.registerInto(r2);
    FUZZ_CHECK(r2.readText(gridora::app::normalizeLineBreaks(decodeSettingsFile(encodeSettingsFile(text)))));
    FUZZ_CHECK(unstorable.contains("F12_MEMO2") || back.memo == s.memo);
    FUZZ_CHECK(unstorable.contains("F14_SE1") || back.title == s.title);
    FUZZ_CHECK(back.spin == s.spin);
    FUZZ_CHECK(back.flag == s.flag);
    return 0;
}

} // namespace

GRIDORA_FUZZ_TARGET(settings, fuzzSettings)
