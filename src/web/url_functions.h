#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <QUrl>

// Functions of web addresses: the URL test, host and domain parts, the key of an image address in the
// image cache, proxy texts and duplicate lists. None keeps state; any thread may call them.

namespace gridora::web {

// True for a trimmed text that begins with "http:" or "https:" (any case), or that holds a "." before
// its first "/" (a text without "/" fails).
bool IsItAnURL(QStringView Str);

// Keeps the first occurrence of every item and removes the later ones, in place; without CaseSensitive
// items are compared by their lower-case form.
void DeleteDuplicatesFromStringList(QStringList& t, bool CaseSensitive);

// Trimmed, then without one leading "http://", then one "https://" (any case), then one "//".
QString DeleteHTTPProtocol(QStringView presite);

// The key of an image address in the image cache: "\" read as "/", no scheme, the host lower-cased
// (the rest keeps its case), no leading "www." and no trailing "/".
QString PrepareAbsoluteURLForDupChecking(QStringView Str);

// A proxy text: optional credentials ending in "@", the host, ":" and the port. The host is the text
// before the first ":" (empty without one); the port is the integer after it, 8080 when there is none.
QString GetProxyIP(QStringView str);
int GetProxyPort(QStringView str);

// The lower-cased host of an address without its scheme and "www.".
QString ExtractDomainName(QStringView Str);
// The host with the scheme and "www." it was written with in front; "//" addresses get "https://".
QString ExtractDomainNameWithHTTPPart(QStringView Str);

// True when one of the Sep-separated items of Where, trimmed and lower-cased, equals the trimmed and
// lower-cased What; an empty What is never found.
bool CheckForDup(QStringView What, QStringView Where, QStringView Sep);

// The address a download asks for: trimmed, "\u002F" read as "/", "//" addresses with "http:" in front,
// an address without a scheme with "http://" in front, the fragment from "#" on dropped.
QString prepareDownloadURL(QStringView URL);

// The address as a request line carries it: spaces, control characters and every character beyond
// ASCII as percent codes of their UTF-8 bytes; everything else (an existing "%" code too) unchanged.
QByteArray encodeUrlForRequest(QStringView URL);

// The page address a browser may load for a text: an "http:" or "https:" address, or one without a scheme
// that names a host ("shop.example/p", "//shop.example/p"), which gets "http:". Every other text (a
// "file:", "data:", "javascript:" or "ftp:" address, a local or relative path) gives an invalid address,
// so that no cell can make a browser read a local file or run a script.
QUrl webPageUrl(QStringView address);
// The same address as text, as the user wrote it but for the scheme put in front ("http:" before "//",
// "http://" before a host name); empty for every text webPageUrl refuses.
QString webPageAddress(QStringView address);
// What a user is told about addresses that were refused.
inline const QString kNotWebAddressMessage = QStringLiteral("Загружаются только адреса http:// и https://");

} // namespace gridora::web
