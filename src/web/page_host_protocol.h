#pragma once

#include <QByteArray>
#include <QString>

// What the program and its auxiliary browser `pagehost` say to each other. A request travels in a file
// (one per pool slot): the program writes it, the browser reads it, loads the page and writes the page's
// HTML over the same file. The notices travel as lines on a local socket that the program listens on:
//   browser -> program: "hello <token> <pid>" once it is ready (the token it was started with), and
//                       "done <slot>" when the slot's file holds the page;
//   program -> browser: "load <slot>" to load the slot's request, "quit" to end.
namespace gridora::web {

inline constexpr char kPageHostHello[] = "hello";
inline constexpr char kPageHostLoad[] = "load";
inline constexpr char kPageHostDone[] = "done";
inline constexpr char kPageHostQuit[] = "quit";
// The placeholder of the request's text in the browser's script.
inline const QString kCddataPlaceholder = QStringLiteral("[CDDATA:1]");

// The fields of one request file.
struct PageHostRequestFields {
    QString url;
    QString project; // the script file the browser runs on the loaded page; empty for none
    QString cookies; // "name=value; name2=value2"
    QString userAgent;
    QString proxy;
    QString cddata; // handed to the script in place of "[CDDATA:1]"
    bool resetPage = false;
    bool deleteCookies = false;
    bool forEditMode = false;
    bool stayOnTop = false;
    bool hided = false;
};

// The request file's text: tagged lines ended by CR LF (the last one too); the optional lines only when
// they apply. Without the edit mode it ends with the STAYONTOP line (closed by the PROXY tag, as the
// browser reads it) and the HIDED line.
QString PageHostRequestText(const PageHostRequestFields& fields);
// Writes a request file (UTF-8 with the byte-order mark) through the safe save; false when it failed.
bool CreatePageHostCEF3DATAFile(const QString& path, const PageHostRequestFields& fields,
                                QString* errorText = nullptr);
// Reads the fields back from a request's text (the browser's side); absent tags leave their fields empty.
PageHostRequestFields ParsePageHostRequest(const QString& text);

// The project path in the platform's own separators.
QString ValidatePageHostProjectPath(const QString& FN);

// The page text of a slot's answered file: its lines (any line ends, a byte-order mark skipped) each
// followed by CR LF; an empty file gives an empty text. `ok` is false when the file cannot be read.
QString ReadPageHostResponse(const QString& path, bool* ok = nullptr);

// The browser's script with every "[CDDATA:1]" replaced by a JavaScript string literal of `cddata`.
QString FillCddataIntoScript(const QString& script, const QString& cddata);

} // namespace gridora::web
