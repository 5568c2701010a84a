#pragma once

#include <string>

namespace zentrix {

// The Russian text of a failed transfer (libcurl's result code) for the user: refused, name not
// found, time-out, certificate not trusted, too slow, ... The host names the server; the raw text
// (libcurl's own words) tells a stalled transfer from a time-out.
std::string NetworkFailureText(int curlCode, const std::string& host, const std::string& rawText);
// "Сервер ответил ошибкой HTTP 404 (страница не найдена)": the status with its meaning.
std::string HttpStatusText(long status);

// The library's own words go to a log file, not to the user: set once by the program (empty:
// not written). Each line: the time, the address and the raw text.
void SetNetworkLogFile(const std::string& path);
const std::string& NetworkLogFile();
void LogNetworkFailure(const std::string& url, const std::string& rawText);

}  // namespace zentrix
