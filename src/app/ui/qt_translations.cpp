/*
 * Looks in Qt's own translations folder first, then beside the executable, and stops at the first
 * Russian catalogue that both loads and installs.
 */
#include "app/ui/qt_translations.h"

#include "app/executable_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace gridora::app::ui {

bool installQtTranslations(QCoreApplication& application) {
    const QLocale russian(QLocale::Russian, QLocale::Russia);
    const QStringList folders = {
        QLibraryInfo::path(QLibraryInfo::TranslationsPath),
        QDir(executableFolder()).filePath(QStringLiteral("translations")),
    };
    for (const QString& folder : folders) {
        // The application owns the translator, so an installed one lives on after this function;
        // one that fails is deleted at once.
        auto* translator = new QTranslator(&application);
        if (translator->load(russian, QStringLiteral("qtbase"), QStringLiteral("_"), folder) &&
            QCoreApplication::installTranslator(translator))
            return true;
        delete translator;
    }
    return false;
}

} // namespace gridora::app::ui
