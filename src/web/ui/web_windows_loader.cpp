#include "web/ui/web_windows_loader.h"

#include "app/executable_folder.h"
#include "app/notifier.h"
#include "app/ui/message_box_notifier.h"
#include "web/ui/browser_view.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QOpenGLContext>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <dlfcn.h>

QT_BEGIN_NAMESPACE
// QtGui's setter of the context every OpenGL context shares with (what QApplication uses for
// Qt::AA_ShareOpenGLContexts); Qt WebEngine declares it the same way.
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);
QT_END_NAMESPACE

namespace gridora::web::ui {

namespace {

BrowserViewFactory factory = nullptr;

QOpenGLContext* shareContext = nullptr;

// Qt WebEngine composes pages on the GPU through an OpenGL context shared with the program's windows.
// Asked for before the application object (Qt::AA_ShareOpenGLContexts), that context is made at start and
// brings the graphics driver into the process (about 60 MiB with Mesa) for a program that may never open a
// browser; so it is made here, as the application object would make it, before the browser's libraries
// come in (they check for it when loaded, and crash without it). Without a working OpenGL the browser
// composes in software. Qt warns that the attribute comes after the application object: expected, as the
// context it would have made then is made here.
void shareOpenGLContexts() {
    if (QOpenGLContext::globalShareContext())
        return;
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    shareContext = new QOpenGLContext;
    shareContext->setFormat(QSurfaceFormat::defaultFormat());
    shareContext->create();
    qt_gl_set_global_share_context(shareContext);
    // After the browser's own clean-up (routines run last added, first run).
    qAddPostRoutine([] {
        qt_gl_set_global_share_context(nullptr);
        delete shareContext;
        shareContext = nullptr;
    });
}

// Where the library may lie: beside the executable (the build folder, a copied program folder) and the
// installed library folder, relative to the installed executable. None when the executable's folder is not
// known.
QStringList libraryPaths() {
    const QString programFolder = app::executableFolder();
    if (programFolder.isEmpty())
        return {};
    const QDir programDir(programFolder);
    const QString file = QStringLiteral(GRIDORA_WEB_WINDOWS_FILE);
    return {programDir.filePath(file),
            QDir::cleanPath(programDir.filePath(QStringLiteral(GRIDORA_WEB_WINDOWS_INSTALL_DIR "/") + file))};
}

} // namespace

bool loadWebWindows(QString* error) {
    if (factory)
        return true;
    // A process that links the library (the web windows' tests) has its entry already.
    if (void* linked = dlsym(RTLD_DEFAULT, kBrowserViewFactorySymbol)) {
        factory = reinterpret_cast<BrowserViewFactory>(linked);
        return true;
    }
    const QStringList paths = libraryPaths();
    QStringList reasons;
    if (paths.isEmpty())
        reasons.append(app::kExecutableFolderUnknown);
    for (const QString& path : paths) {
        if (!QFileInfo::exists(path)) {
            reasons.append(QStringLiteral("нет файла %1").arg(QDir::toNativeSeparators(path)));
            continue;
        }
        shareOpenGLContexts();
        QLibrary library(path);
        library.setLoadHints(QLibrary::PreventUnloadHint);
        if (!library.load()) {
            reasons.append(library.errorString());
            continue;
        }
        factory = reinterpret_cast<BrowserViewFactory>(library.resolve(kBrowserViewFactorySymbol));
        if (factory)
            return true;
        reasons.append(library.errorString());
    }
    if (error)
        *error = reasons.join(QStringLiteral("; "));
    return false;
}

bool ensureWebWindows(app::Notifier& notifier) {
    QString error;
    if (loadWebWindows(&error))
        return true;
    notifier.show(QStringLiteral("Не удалось загрузить модуль веб-окон: %1").arg(error),
                  app::MessageKind::Error);
    return false;
}

BrowserView& createBrowserView(const QString& storageFolder, QWidget* parent) {
    QString error;
    if (!loadWebWindows(&error))
        qFatal("the web-windows library cannot be loaded: %s", qPrintable(error));
    BrowserView& view = *factory(storageFolder, parent);
    // A page's own alerts and questions are the program's boxes, owned by the control's window.
    QPointer<QWidget> control = view.widget();
    const auto owner = [control]() -> QWidget* { return control ? control->window() : nullptr; };
    view.setPageDialogs({[owner](const QString& text, bool question) {
                             return app::ui::showMessageBox(owner(), text,
                                                            question ? app::MessageKind::Confirmation
                                                                     : app::MessageKind::Information,
                                                            question ? app::MessageButtons::OkCancel
                                                                     : app::MessageButtons::Ok) ==
                                    app::MessageAnswer::Ok;
                         },
                         [owner](const QString& text, const QString& value) {
                             return app::ui::askForText(owner(), text, value);
                         }});
    return view;
}

} // namespace gridora::web::ui
