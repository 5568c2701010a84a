// The download's reading of the lottery site's archive pages.
#include "exchange/site_pages.h"
#include "fuzz_support.h"
#include "util/html_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace zentrix;
    const std::string_view page = fuzz::Bytes(data, size);
    (void)DecodeHtmlEntities(page);
    // An EZentrix thrown while reading counts as a rejected page, not a failure.
    try {
        const std::string body = ArchiveTableBody(page);
        (void)TableLastDraw(body);
        // Each draw read must have a positive number, and one the table marks sound must also pass
        // IsSoundDraw.
        for (const auto& [d, sound] : TableDraws(body))
            if (d.Number <= 0 || (sound && !IsSoundDraw(d))) std::abort();
    } catch (const EZentrix&) {
    }
    return 0;
}
