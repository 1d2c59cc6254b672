#include "app/curl_error_text.h"

#include <curl/curl.h>

namespace gridora::app {

namespace {

QString russianText(CURLcode code) {
    switch (code) {
    case CURLE_UNSUPPORTED_PROTOCOL:
        return QStringLiteral("Протокол адреса не поддерживается");
    case CURLE_FAILED_INIT:
        return QStringLiteral("Не удалось запустить сетевую библиотеку");
    case CURLE_URL_MALFORMAT:
        return QStringLiteral("Неверный адрес");
    case CURLE_COULDNT_RESOLVE_PROXY:
        return QStringLiteral("Не удалось найти прокси-сервер");
    case CURLE_COULDNT_RESOLVE_HOST:
        return QStringLiteral("Не удалось найти сервер по имени");
    case CURLE_COULDNT_CONNECT:
        return QStringLiteral("Не удалось подключиться к серверу");
    case CURLE_WEIRD_SERVER_REPLY:
        return QStringLiteral("Непонятный ответ сервера");
    case CURLE_REMOTE_ACCESS_DENIED:
        return QStringLiteral("Сервер отказал в доступе");
    case CURLE_FTP_ACCEPT_FAILED:
    case CURLE_FTP_ACCEPT_TIMEOUT:
        return QStringLiteral("FTP-сервер не открыл соединение для передачи (попробуйте пассивный режим)");
    case CURLE_FTP_WEIRD_PASS_REPLY:
        return QStringLiteral("FTP-сервер не принял пароль");
    case CURLE_FTP_WEIRD_PASV_REPLY:
    case CURLE_FTP_WEIRD_227_FORMAT:
    case CURLE_FTP_CANT_GET_HOST:
        return QStringLiteral("Ошибка пассивного режима FTP");
    case CURLE_FTP_COULDNT_SET_TYPE:
        return QStringLiteral("FTP-сервер не принял режим передачи");
    case CURLE_PARTIAL_FILE:
        return QStringLiteral("Передача оборвалась до конца файла");
    case CURLE_FTP_COULDNT_RETR_FILE:
        return QStringLiteral("Не удалось получить файл с FTP-сервера");
    case CURLE_QUOTE_ERROR:
        return QStringLiteral("FTP-сервер отклонил команду");
    case CURLE_HTTP_RETURNED_ERROR:
        return QStringLiteral("Сервер вернул ошибку HTTP");
    case CURLE_WRITE_ERROR:
        return QStringLiteral("Ошибка записи полученных данных");
    case CURLE_UPLOAD_FAILED:
        return QStringLiteral("Не удалось передать файл на сервер");
    case CURLE_READ_ERROR:
        return QStringLiteral("Ошибка чтения файла для передачи");
    case CURLE_OUT_OF_MEMORY:
        return QStringLiteral("Не хватает памяти");
    case CURLE_OPERATION_TIMEDOUT:
        return QStringLiteral("Время ожидания ответа сервера истекло");
    case CURLE_FTP_PORT_FAILED:
        return QStringLiteral("FTP-сервер не принял активный режим (попробуйте пассивный)");
    case CURLE_SSL_CONNECT_ERROR:
        return QStringLiteral("Не удалось установить защищённое соединение");
    case CURLE_ABORTED_BY_CALLBACK:
        return QStringLiteral("Передача прервана");
    case CURLE_TOO_MANY_REDIRECTS:
        return QStringLiteral("Слишком много перенаправлений");
    case CURLE_GOT_NOTHING:
        return QStringLiteral("Сервер закрыл соединение, ничего не ответив");
    case CURLE_SEND_ERROR:
        return QStringLiteral("Ошибка отправки данных");
    case CURLE_RECV_ERROR:
        return QStringLiteral("Ошибка приёма данных");
    case CURLE_PEER_FAILED_VERIFICATION:
        return QStringLiteral("Сертификат сервера не прошёл проверку");
    case CURLE_BAD_CONTENT_ENCODING:
        return QStringLiteral("Ответ сжат неизвестным способом");
    case CURLE_FILESIZE_EXCEEDED:
        return QStringLiteral("Файл больше допустимого размера");
    case CURLE_USE_SSL_FAILED:
        return QStringLiteral("Сервер не поддерживает защищённое соединение");
    case CURLE_LOGIN_DENIED:
        return QStringLiteral("Сервер отклонил логин или пароль");
    case CURLE_REMOTE_FILE_NOT_FOUND:
        return QStringLiteral("Файл на сервере не найден");
    case CURLE_REMOTE_DISK_FULL:
        return QStringLiteral("На сервере нет места");
    case CURLE_REMOTE_FILE_EXISTS:
        return QStringLiteral("Файл на сервере уже существует");
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
        return QStringLiteral("Ошибка настройки защищённого соединения");
    default:
        return QStringLiteral("Сетевая ошибка");
    }
}

} // namespace

QString curlErrorText(int curlCode, const QString& detail) {
    const auto code = CURLcode(curlCode);
    const QString original =
        detail.trimmed().isEmpty() ? QString::fromUtf8(curl_easy_strerror(code)) : detail.trimmed();
    return QStringLiteral("%1 (%2)").arg(russianText(code), original);
}

} // namespace gridora::app
