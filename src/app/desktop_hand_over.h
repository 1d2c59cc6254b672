#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

// What the program hands to the desktop (the system's opener starts the program set for a file's type):
// web pages, folders, documents and images go; a program, a script or a desktop entry never goes, since
// handing one over would run it; any other file goes only when the user says so. Only regular files are
// read or handed over: a FIFO, a device or a socket is refused unread (opening a FIFO to read it waits
// until someone writes to it).
namespace gridora::app {

// What may be done with an address.
struct DesktopHandOver {
    enum class Kind {
        Open,   // a web page, a folder, a document or an image
        Ask,    // a file of another type: handed over only when the user agrees
        Refuse, // a program, a script, a desktop entry, not a regular file, an address of another scheme,
                // a file that is gone
    };
    Kind kind = Kind::Refuse;
    QString shown;  // the file's path (native separators) or the address, as messages name it
    QString reason; // Ask and Refuse: why, in Russian, to follow the name in a message
    QString path; // a local file or folder: its real path when judged (a link's target), what is handed over
};

// The extensions (lower-case, without the dot) of the documents and images handed over without a question:
// images, HTML, PDF, office and text files, archives and media files.
const QStringList& documentExtensions();
// The extensions of programs, scripts and desktop entries, never handed over.
const QStringList& programExtensions();
// The extensions that name data files as often as programs ("bin"): such a file is judged by its first bytes
// and its execute permission, as a file of any type the lists do not know is.
const QStringList& dataOrProgramExtensions();
// A text ending in ".<extension>" names a file rather than anything on the web (see looksLikeLocalPath):
// the extension is a document's, a data file's or a program's that is no common name of a web site's zone
// (".com", ".app" name sites more often than programs).
bool isFileNameExtension(const QString& lowerExtension);

// Decides for an address. A local file is judged by its own name and, for a link, by its target's; a file
// whose first bytes are a program's (an ELF or Windows program, a "#!" script) or a desktop entry's is a
// program whatever its name; a file with the execute permission and no document extension is one too.
DesktopHandOver desktopHandOverOf(const QUrl& url);
// The judgement made again at the moment of handing over, after any question was answered: the file may
// have been swapped or a link pointed elsewhere meanwhile. Open when what is there now may go as `agreed`
// allowed (a file asked about goes only when it is still the file the user agreed to); else Refuse with the
// reason.
DesktopHandOver desktopHandOverConfirmed(const QUrl& url, const DesktopHandOver& agreed);
// The address handed to the system's opener: a local file's real path as judged (with the address's
// section), any other address as it is.
QUrl desktopHandOverUrl(const QUrl& url, const DesktopHandOver& handOver);

// The question asked before a file of the kind Ask is handed over.
QString desktopHandOverQuestion(const DesktopHandOver& handOver);
// The message of a refusal.
QString desktopHandOverRefusal(const DesktopHandOver& handOver);

// What the system's opener said about `url`, in Russian, from its exit code (xdg-open: 1 a wrong call, 2 no
// such file, 3 no program set up for the type, 4 the program failed).
QString desktopOpenerFailure(int exitCode, const QUrl& url);
// The message of a failed hand-over: the file's path or the address, then why.
QString desktopOpenFailedMessage(const QString& shown, const QString& why);

} // namespace gridora::app
