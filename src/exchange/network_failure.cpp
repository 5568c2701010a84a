/*
 * Turns libcurl result codes and HTTP statuses into Russian messages for the user, and appends
 * libcurl's raw text to an optional log file. logMutex guards logFile for setting the path and for
 * appending, and an empty path turns logging off. Codes not listed fall through to a generic
 * message that names the host.
 */
#include "exchange/network_failure.h"

#include <curl/curl.h>

#include <mutex>

#include "util/append_file.h"
#include "util/datetime.h"
#include "util/format.h"

namespace zentrix {

namespace {

// Held for every path change and append, so two failures logged at the same time cannot mix their
// lines.
std::mutex logMutex;
std::string logFile;

}  // namespace

// Several codes share one message: both certificate codes mean the server is not trusted, and
// partial, receive and send errors all mean the connection broke mid-transfer.
std::string NetworkFailureText(int curlCode, const std::string& host, const std::string& rawText) {
    switch (static_cast<CURLcode>(curlCode)) {
        case CURLE_COULDNT_RESOLVE_HOST:
            return Format(
                "Не удалось найти сервер %s: такого имени нет в сети (проверьте адрес и "
                "подключение к Интернету)",
                {host});
        case CURLE_COULDNT_RESOLVE_PROXY:
            return "Не удалось найти proxy-сервер: такого имени нет в сети";
        case CURLE_COULDNT_CONNECT:
            return Format(
                "Не удалось подключиться к серверу %s: он отказал в соединении или "
                "недоступен",
                {host});
        // Example: a stall caught by the low-speed rule in THttpClient carries "too slow" in its
        // raw text and gets the slow-data message; any other time-out gets the plain one.
        case CURLE_OPERATION_TIMEDOUT:
            // libcurl gives the same code when the data stopped coming.
            if (rawText.find("too slow") != std::string::npos)
                return Format(
                    "Превышено время ожидания ответа сервера %s: данные идут слишком "
                    "медленно",
                    {host});
            return Format("Превышено время ожидания ответа сервера %s", {host});
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CACERT_BADFILE:
            return Format(
                "Сертификат сервера не прошел проверку: соединение не защищено "
                "(сертификату сервера %s нет доверия)",
                {host});
        case CURLE_SSL_CONNECT_ERROR:
            return Format("Не удалось установить защищенное соединение с сервером %s", {host});
        case CURLE_GOT_NOTHING:
            return Format("Сервер %s закрыл соединение, ничего не ответив", {host});
        case CURLE_PARTIAL_FILE:
        case CURLE_RECV_ERROR:
        case CURLE_SEND_ERROR:
            return Format("Ошибка передачи данных: соединение с сервером %s оборвалось", {host});
        // These two name no host, because the address itself could not be used.
        case CURLE_UNSUPPORTED_PROTOCOL:
            return "Адрес такого вида не поддерживается";
        case CURLE_URL_MALFORMAT:
            return "Адрес сервера записан неверно";
        case CURLE_TOO_MANY_REDIRECTS:
            return Format("Сервер %s перенаправляет запрос слишком много раз", {host});
        default:
            break;
    }
    return Format("Ошибка передачи данных с сервером %s", {host});
}

// Listed statuses get their own meaning; any other status gets a class meaning. Example: 418 gives
// "ошибка запроса" and 599 gives "ошибка сервера".
std::string HttpStatusText(long status) {
    const char* meaning = nullptr;
    switch (status) {
        case 400:
            meaning = "неверный запрос";
            break;
        case 401:
            meaning = "нужна авторизация";
            break;
        case 403:
            meaning = "доступ запрещен";
            break;
        case 404:
            meaning = "страница не найдена";
            break;
        case 405:
            meaning = "метод не разрешен";
            break;
        case 407:
            meaning = "proxy-сервер требует авторизации";
            break;
        case 408:
            meaning = "истекло время ожидания запроса";
            break;
        case 410:
            meaning = "страница удалена";
            break;
        case 413:
            meaning = "запрос слишком велик";
            break;
        case 429:
            meaning = "слишком много запросов, повторите позже";
            break;
        case 500:
            meaning = "внутренняя ошибка сервера";
            break;
        case 501:
            meaning = "не реализовано на сервере";
            break;
        case 502:
            meaning = "ошибка шлюза";
            break;
        case 503:
            meaning = "сервис временно недоступен";
            break;
        case 504:
            meaning = "шлюз не дождался ответа";
            break;
        default:
            meaning = status >= 500 ? "ошибка сервера" : "ошибка запроса";
            break;
    }
    return Format("Сервер ответил ошибкой HTTP %d (%s)", {status, std::string(meaning)});
}

void SetNetworkLogFile(const std::string& path) {
    std::lock_guard lock(logMutex);
    logFile = path;
}

const std::string& NetworkLogFile() {
    return logFile;
}

// With no path set, nothing is written. Each record is the time, the URL and the raw text,
// separated by tabs and ended with CRLF.
void LogNetworkFailure(const std::string& url, const std::string& rawText) {
    std::lock_guard lock(logMutex);
    if (logFile.empty()) return;
    // The log is a help for finding the cause; a failure to write it changes nothing.
    AppendToFile(logFile, Format("%s\t%s\t%s\r\n", {DateTimeText(Now()), url, rawText}));
}

}  // namespace zentrix
