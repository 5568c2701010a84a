/*
 * Tests how libcurl failures and HTTP statuses become Russian messages for the user, while
 * libcurl's own text goes to a network log. NetworkFailureText takes the curl code, the host and
 * libcurl's raw message. The same code can give different texts depending on the raw message. The
 * last test makes a real refused connection with the log redirected to a temporary file, then
 * restores the previous log file.
 */
#include "exchange/network_failure.h"

#include <curl/curl.h>
#include <gtest/gtest.h>

#include "exchange/http_client.h"
#include "support/temp_dir.h"
#include "support/web_server.h"
#include "util/files.h"

namespace zentrix {

namespace {

// Returns true when every byte is below 0x80. Any UTF-8 Cyrillic contains higher bytes, so a false
// result shows the text was translated.
bool Ascii(const std::string& text) {
    for (unsigned char c : text)
        if (c >= 0x80) return false;
    return true;
}

}  // namespace

// Every failure the user meets reads in Russian and names the server; none is libcurl's English.
TEST(NetworkFailure, EachFailureHasItsRussianText) {
    struct TCase {
        CURLcode code;
        const char* raw;
        const char* expected;
    };
    // The two timeout cases share a code. Only the raw text about slow transfer adds the clause
    // about data arriving too slowly. Host "h" must appear in each message.
    const TCase cases[] = {
        {CURLE_COULDNT_CONNECT, "Failed to connect to h port 1: Connection refused",
         "Не удалось подключиться к серверу h: он отказал в соединении или недоступен"},
        {CURLE_COULDNT_RESOLVE_HOST, "Could not resolve host: h",
         "Не удалось найти сервер h: такого имени нет в сети (проверьте адрес и подключение к "
         "Интернету)"},
        {CURLE_OPERATION_TIMEDOUT, "Connection timed out after 5000 milliseconds",
         "Превышено время ожидания ответа сервера h"},
        {CURLE_OPERATION_TIMEDOUT, "Operation too slow. Less than 1 bytes/sec transferred",
         "Превышено время ожидания ответа сервера h: данные идут слишком медленно"},
        {CURLE_PEER_FAILED_VERIFICATION, "SSL certificate problem: unable to get local issuer",
         "Сертификат сервера не прошел проверку: соединение не защищено (сертификату сервера h "
         "нет доверия)"},
        {CURLE_PARTIAL_FILE, "transfer closed with 10 bytes remaining to read",
         "Ошибка передачи данных: соединение с сервером h оборвалось"},
        {CURLE_WRITE_ERROR, "Failure writing output to destination",
         "Ошибка передачи данных с сервером h"},
    };
    for (const TCase& c : cases) {
        const std::string text = NetworkFailureText(c.code, "h", c.raw);
        EXPECT_EQ(text, c.expected) << c.raw;
        // A message that is pure ASCII would mean libcurl's English text leaked through.
        EXPECT_FALSE(Ascii(text));
    }
}

TEST(NetworkFailure, HttpStatusesSayWhatTheyMean) {
    // 403, 404 and 503 get their own words. Other 5xx statuses such as 599 fall back to a generic
    // server error, and other 4xx such as 418 to a generic request error.
    const std::pair<long, const char*> cases[] = {
        {403, "Сервер ответил ошибкой HTTP 403 (доступ запрещен)"},
        {404, "Сервер ответил ошибкой HTTP 404 (страница не найдена)"},
        {503, "Сервер ответил ошибкой HTTP 503 (сервис временно недоступен)"},
        {599, "Сервер ответил ошибкой HTTP 599 (ошибка сервера)"},
        {418, "Сервер ответил ошибкой HTTP 418 (ошибка запроса)"},
    };
    for (const auto& [status, expected] : cases) EXPECT_EQ(HttpStatusText(status), expected);
}

// A real refused connection: the box gets the Russian text, the log gets libcurl's words.
TEST(NetworkFailure, RawTextGoesToTheLog) {
    test::TTempDir dir;
    const std::string log = dir.File("net.log");
    // The log path is a setting shared by every client, so the previous one is saved and put back
    // afterwards.
    const std::string before = NetworkLogFile();
    SetNetworkLogFile(log);
    const std::string url = "https://127.0.0.1:" + std::to_string(test::FreeLocalPort()) + "/x";
    try {
        // This client uses default options, with no CA override, which a refused connection never
        // reaches anyway.
        THttpClient().Get(url);
        ADD_FAILURE();
    } catch (const EHttpError& e) {
        // None of libcurl's wording ("Failed to connect…") may reach the exception text.
        EXPECT_EQ(std::string(e.what()).find("Failed"), std::string::npos) << e.what();
        // rfind with position 0 tests whether the message starts with the given text.
        EXPECT_EQ(std::string(e.what()).rfind("Не удалось подключиться к серверу 127.0.0.1", 0), 0u)
            << e.what();
    }
    // The log is restored before the file is read, so a failing check below cannot leave other
    // tests logging here.
    SetNetworkLogFile(before);
    const std::string written = ReadFileBytes(log);
    // Each log entry starts with the URL followed by a tab.
    EXPECT_NE(written.find(url + "\t"), std::string::npos) << written;
    // "onnect" matches libcurl's raw wording whether it is written "Connect" or "connect".
    EXPECT_NE(written.find("onnect"), std::string::npos) << written;
}

}  // namespace zentrix
